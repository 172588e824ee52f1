/*
 * Ties one source video to its edits: a demuxer delivers decoded frames, and the editor context,
 * if there is one, filters them before the player or converter gets them. Opening reads the length
 * and then closes the decoders, and startBurn or burnCopy opens a new demuxer for a conversion.
 * The demuxer and context pointers are shared under lock_, so methods take their own reference
 * first and work on that. An archive carries only the path and the edits; the rest is read from
 * the video again.
 */
#include "ZTDVDVob.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPTimebase.h"
#include "ZTDVDVideo.h"
#include "ZTProjectRead.h"
#include "ZTSystemInfo.h"
#include "ZTVolumeItem.h"

namespace discwright {

using clipdesk::RPVideoEditorContext;

ZTDVDVob::ZTDVDVob() : playSource_(rpMake<ZTPlaySource>(this)) {}

// The play source holds a plain pointer back to this object and may be kept by others, so it has
// to let go before the object is gone.
ZTDVDVob::~ZTDVDVob() {
  playSource_->detachDelegate();
}

bool ZTDVDVob::hostOpenFlag() {
  return !ZTSystemInfo::sharedInstance().isAppleCpu();
}

// Stores the new source even when it fails to open, so demuxer_ is not null after this call
// whatever it returns. The slow opening happens outside the lock; until the swap, other threads
// keep using the previous source.
bool ZTDVDVob::openDemuxer(bool flag, QString *error, int decodeThreads) {
  auto source = rpMake<RPDemuxerSource>(path_.toUtf8().constData());
  source->setDecodeThreadCount(decodeThreads);
  const int result = source->openIOSource(flag);
  if (result != 0 && error) *error = QString::fromStdString(source->lastError());
  std::lock_guard guard(lock_);
  demuxer_ = source;
  return result == 0;
}

RPPtr<ZTDVDVob> ZTDVDVob::initWith(const QString &path) {
  auto vob = rpMake<ZTDVDVob>();
  vob->path_ = path;
  if (!vob->openDemuxer(hostOpenFlag(), nullptr)) return nullptr;
  vob->demuxer_->sourceSetCaching(false);
  vob->editorContext_ = rpMake<RPVideoEditorContext>();
  // Duration counts in RPTimebase units, and the division drops the fraction: 90.9 seconds are
  // stored as 90.
  vob->durationSeconds_ = int64_t(uint64_t(vob->demuxer_->sourceDuration()) / uint64_t(RPTimebase));
  vob->usable_ = true;
  // Nothing plays it yet: the length and the streams are known, the decoders
  // can go until frames are asked for.
  vob->demuxer_->closeIOSource();
  return vob;
}

// Starts from a fresh demuxer, since initWith and initWithCoder leave theirs closed.
bool ZTDVDVob::startBurn() {
  return openDemuxer(hostOpenFlag(), nullptr);
}

// Makes an independent source for a conversion, with its own demuxer and edits, so that reading it
// does not move this one's position. Null is returned with a reason if the edits do not copy or
// the video does not open.
RPPtr<ZTDVDVob> ZTDVDVob::burnCopy(int decodeThreads, QString *error) const {
  auto copy = rpMake<ZTDVDVob>();
  copy->path_ = path_;
  if (auto context = ctx()) {
    // Through the archive, as a saved project would carry it: the copy's
    // filter graphs are its own.
    ZTDVDRegisterArchiveClasses();
    const auto bytes = KeyedArchiver::archivedDataWithRootObject(context.get());
    copy->editorContext_ =
        bytes ? KeyedUnarchiver::unarchiveObjectOfClassWithData<RPVideoEditorContext>(*bytes) : nullptr;
    if (!copy->editorContext_) {
      if (error) *error = QStringLiteral("the edits of \"%1\" could not be copied").arg(path_);
      return nullptr;
    }
  }
  QString why;
  if (!copy->openDemuxer(hostOpenFlag(), &why, decodeThreads)) {
    if (error) *error = QStringLiteral("source video \"%1\" does not open: %2").arg(path_, why);
    return nullptr;
  }
  copy->durationSeconds_ = durationSeconds_;
  // Needs both the copied edits and the opened demuxer, so it cannot run earlier.
  copy->giveVolumeItemsTheLength();
  copy->usable_ = true;
  return copy;
}

void ZTDVDVob::ignoreStream(int stream) {
  if (auto d = demuxer()) d->sourceIgnore(stream);
}

void ZTDVDVob::closeDecoders() {
  if (auto d = demuxer()) d->closeIOSource();
}

// The returned reference keeps the source alive even if openDemuxer swaps in another meanwhile.
// The lock covers the pointer, not the calls made on the source.
RPPtr<RPDemuxerSource> ZTDVDVob::demuxer() const {
  std::lock_guard guard(lock_);
  return demuxer_;
}

RPPtr<RPVideoEditorContext> ZTDVDVob::ctx() const {
  std::lock_guard guard(lock_);
  return editorContext_;
}

RPPtr<RPDemuxerSource> ZTDVDVob::demuxerSource() const {
  return demuxer();
}

RPPtr<RPVideoEditorContext> ZTDVDVob::editorContext() const {
  return ctx();
}

void ZTDVDVob::setEditorContext(const RPPtr<RPVideoEditorContext> &context) {
  std::lock_guard guard(lock_);
  editorContext_ = context;
}

// Starts at 0 when there is no context, no cut model or no positive cut start.
bool ZTDVDVob::seekToCutStart() {
  auto d = demuxer();
  if (!d) return false;
  int64_t start = 0;
  if (auto c = ctx())
    if (auto cut = c->cutModel(); cut && cut->startTime() > 0) start = cut->startTime();
  return d->sourceSeek(start);
}

void ZTDVDVob::prepareCache() {
  if (auto d = demuxer()) d->sourceSetCaching(true);
}

void ZTDVDVob::endCache() {
  if (auto d = demuxer()) d->sourceSetCaching(false);
}

// Pulls one decoded frame and runs it through the edits' filter graph; without a context the frame
// is passed on as decoded.
RPPtr<RPAudioFrame> ZTDVDVob::ZTPlaySourceConvertDelegateNextAudio() {
  auto d = demuxer();
  if (!d) return nullptr;
  auto frame = d->sourceNextAudioFrame();
  if (!frame) return nullptr;
  auto c = ctx();
  return c ? c->graghAudioFrameWith(std::move(frame)) : frame;
}

RPPtr<RPVideoFrame> ZTDVDVob::ZTPlaySourceConvertDelegateNextVideo() {
  auto d = demuxer();
  if (!d) return nullptr;
  auto frame = d->sourceNextVideoFrame();
  if (!frame) return nullptr;
  auto c = ctx();
  return c ? c->graghVideoFrameWith(std::move(frame)) : frame;
}

// Answers 0 with a frame, 1 when the audio has ended, and -1 when there is no frame but the end is
// not reached, or no demuxer. `frame` is written only for 0.
int ZTDVDVob::playDelegateNextAudioFrame(RPPtr<RPAudioFrame> *frame) {
  auto result = ZTPlaySourceConvertDelegateNextAudio();
  if (result) {
    if (frame) *frame = std::move(result);
    return 0;
  }
  auto d = demuxer();
  return d && d->sourceDecodeEnd(RPStreamKindAudio) ? 1 : -1;
}

// Has no separate answer for a passing gap, unlike the audio call: whenever no frame comes, the
// result is 1.
int ZTDVDVob::playDelegateNextVideoFrame(RPPtr<RPVideoFrame> *frame) {
  auto result = ZTPlaySourceConvertDelegateNextVideo();
  if (!result) return 1;
  if (frame) *frame = std::move(result);
  return 0;
}

const RPAudioDescription *ZTDVDVob::ZTGetAudioDes() {
  auto d = demuxer();
  return d ? d->sourceAudioDescription() : nullptr;
}

const RPVideoDescription *ZTDVDVob::ZTGetVideoDes() {
  auto d = demuxer();
  return d ? d->sourceVideoDescription() : nullptr;
}

// Here 1 means success and 0 failure, the reverse of the frame calls above.
int ZTDVDVob::seekTo(int64_t position) {
  auto d = demuxer();
  return d && d->sourceSeek(position) ? 1 : 0;
}

// In RPTimebase units, unlike durationSeconds_.
int64_t ZTDVDVob::mediaLength() {
  auto d = demuxer();
  return d ? d->sourceDuration() : 0;
}

float ZTDVDVob::videoFrameRate() {
  auto d = demuxer();
  return d ? d->sourceFrameRate() : 0.0f;
}

bool ZTDVDVob::enableVideoStream() {
  auto d = demuxer();
  const RPStreamInfo *info = d ? d->sourceStreamInfo() : nullptr;
  return info && info->videoStreams != 0;
}

bool ZTDVDVob::enableAudioStream() {
  auto d = demuxer();
  const RPStreamInfo *info = d ? d->sourceStreamInfo() : nullptr;
  return info && info->audioStreams != 0;
}

RPPtr<RPBufferSrcParameter> ZTDVDVob::bufferSrcParameterFromStream(int stream) {
  auto d = demuxer();
  return d ? d->sourceBufferSrcParameter(stream) : nullptr;
}

int64_t ZTDVDVob::getFileDuration() {
  return mediaLength();
}

int64_t ZTDVDVob::getStartTime(int stream) {
  auto d = demuxer();
  return d ? d->sourceStartTime(stream) : 0;
}

// Without a demuxer the stream counts as ended, so a loop that reads until the end stops.
bool ZTDVDVob::decodeEnd(int stream) {
  auto d = demuxer();
  return !d || d->sourceDecodeEnd(stream);
}

void ZTDVDVob::encodeWithCoder(KeyedArchiver &coder) const {
  coder.encodeString(path_, "path");
  coder.encodeObject(ctx().get(), "editorContext");
}

// Does nothing until both the edits and a demuxer are there, so call it after openDemuxer.
void ZTDVDVob::giveVolumeItemsTheLength() {
  auto c = ctx();
  auto d = demuxer();
  if (!c || !d) return;
  // The item's stream length is not archived; without it a reopened fade-out
  // would start before the stream.
  for (const auto &item : c->videoItemArr())
    if (ZTVolumeItem::isVolumeItem(item.get())) ZTVolumeItem::setDuration(item.get(), d->sourceDuration());
}

// Reopens the video to learn its length. A failure adds a reason and returns before usable_ is
// set, leaving the path and edits as decoded.
void ZTDVDVob::initWithCoder(KeyedUnarchiver &coder) {
  path_ = coder.decodeStringForKey("path");
  editorContext_ = coder.decodeObjectOfClassForKey<RPVideoEditorContext>("editorContext");
  // A file without edits gets an empty context, as initWith gives a new video.
  if (!editorContext_) editorContext_ = rpMake<RPVideoEditorContext>();
  // The path comes from the project file, so it is checked before anything is opened.
  if (!ZTIsLocalMediaPath(path_)) {
    ZTProjectReadErrors::add(QStringLiteral("source video \"%1\" is not a local file").arg(path_));
    return;
  }
  QString error;
  const bool opened = openDemuxer(true, &error);
  // Valid before the result is tested, because openDemuxer sets demuxer_ on failure too.
  demuxer_->sourceSetCaching(false);
  if (!opened) {
    ZTProjectReadErrors::add(QStringLiteral("source video \"%1\" does not open: %2").arg(path_, error));
    return;
  }
  durationSeconds_ = int64_t(uint64_t(demuxer_->sourceDuration()) / uint64_t(RPTimebase));
  giveVolumeItemsTheLength();
  usable_ = true;
  // Closed last: the length has been read by now, and a project with many titles does not keep the
  // decoders of each one open.
  demuxer_->closeIOSource();
}

}  // namespace discwright
