/*
 * Feeds a menu page to its play source as if it were a media file: one still picture stamped with
 * rising frame numbers, plus music decoded from a file and passed through a filter graph. Video
 * requests go through menuFrame and sound requests through nextMusicFrame. Both reach
 * playTranscod, which opens the music on first need and so also settles how long the picture runs.
 * videoCritical_ covers the picture and its counter, audioCritical_ the music, the graph and the
 * volume item. A video request takes the audio lock while holding the video lock, so code that
 * holds the audio lock must not take the video lock.
 */
#include "ZTMenuInstance.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPStorage.h"
#include "RPTimebase.h"
#include "RPVideoFrameTool.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTProjectRead.h"
#include "ZTVolumeItem.h"

namespace discwright {

using scenebase::ZTMenuTemplate;

namespace {
constexpr int64_t kSilentMenuSeconds = 15;
}

ZTMenuInstance::ZTMenuInstance() : playSource_(rpMake<ZTPlaySource>(this)) {}

// The play source and the volume item are reference-counted and can outlive the page, so their
// pointers back to it are withdrawn. The item's is cleared only while it still names this page.
ZTMenuInstance::~ZTMenuInstance() {
  playSource_->detachDelegate();
  if (vob_ && vob_->delegate() == this) vob_->setDelegate(nullptr);
}

RPPtr<ZTMenuInstance> ZTMenuInstance::initWith(RPPtr<ZTMenuTemplate> temp) {
  auto page = rpMake<ZTMenuInstance>();
  page->temp_ = std::move(temp);
  // 30000 over 1001 is about 29.97 frames per second: the denominator holds the units in a second,
  // the numerator the units in a frame.
  page->timeBaseDen_ = 30000;
  page->timeBaseNum_ = 1001;
  page->tempWidth_ = 720;
  page->tempheight_ = 480;
  page->vob_ = ZTVolumeItem::newItem();
  if (page->vob_) page->vob_->setDelegate(page.get());
  return page;
}

// The frame counter stays, so the recomposed picture carries on at the same moment of the page.
void ZTMenuInstance::resetFrame() {
  RPCriticalSectionLocker locker(videoCritical_);
  videoFrame_ = nullptr;
}

void ZTMenuInstance::seek(int position) {
  {
    RPCriticalSectionLocker locker(videoCritical_);
    framePts_ = 0;
    videoFrame_ = nullptr;
  }
  {
    // Music that failed to open (a drive not mounted yet, a file still being
    // copied) is tried again at each rewind, not at every request.
    RPCriticalSectionLocker locker(audioCritical_);
    if (!playTranscod_) musicTried_ = false;
  }
  // Comes last because seekTo asks for the music, and the cleared musicTried_ lets that request
  // open the file again.
  seekTo(position);
}

void ZTMenuInstance::setTimeBaseDen(int den, int num) {
  RPCriticalSectionLocker locker(videoCritical_);
  timeBaseDen_ = den;
  timeBaseNum_ = num;
  if (auto frame = menuFrame()) frame->setTimeBase(num, den);
}

void ZTMenuInstance::setTempWidth(int width, int height) {
  RPCriticalSectionLocker locker(videoCritical_);
  if (width != tempWidth_ || height != tempheight_) videoFrame_ = nullptr;
}

QString ZTMenuInstance::audioPath() const {
  RPCriticalSectionLocker locker(audioCritical_);
  return audioPath_;
}

RPPtr<clipdesk::RPVideoSettingsItem> ZTMenuInstance::vob() const {
  RPCriticalSectionLocker locker(audioCritical_);
  return vob_;
}

void ZTMenuInstance::setVob(const RPPtr<clipdesk::RPVideoSettingsItem> &item) {
  RPCriticalSectionLocker locker(audioCritical_);
  vob_ = item;
}

void ZTMenuInstance::setAudioPath(const QString &path) {
  {
    RPCriticalSectionLocker locker(audioCritical_);
    audioPath_ = path;
    // Dropping the source and clearing the flag together make the next request open the new path.
    playTranscod_ = nullptr;
    musicTried_ = false;
    // A music chosen now starts with fresh volume settings.
    keepReadVolume_ = false;
  }
  if (!path.isEmpty()) {
    nextMusicFrame();  // opens the file and builds the audio graph
    return;
  }
  RPCriticalSectionLocker locker(audioCritical_);
  if (audioGragh_) audioGragh_->clearFilter();
  if (vob_) {
    ZTVolumeItem::setEnableFadeIn(vob_.get(), false);
    ZTVolumeItem::setEnableFadeOut(vob_.get(), false);
  }
}

void ZTMenuInstance::sourceIdle() {
  RPCriticalSectionLocker locker(audioCritical_);
  // playTranscod_ stays set, so later requests get the same source without going through the
  // opening steps again.
  if (playTranscod_) playTranscod_->closeIOSource();
}

RPPtr<RPDemuxerSource> ZTMenuInstance::playTranscod() {
  RPCriticalSectionLocker locker(audioCritical_);
  if (playTranscod_) return playTranscod_;
  if (audioPath_.isEmpty() || musicTried_) return nullptr;
  // A failed open is not retried on every request of the transcoder.
  musicTried_ = true;
  if (!ZTIsLocalMediaPath(audioPath_)) return nullptr;
  auto source = rpMake<RPDemuxerSource>(audioPath_.toUtf8().constData());
  source->setDecodeThreadCount(1);  // sound only
  if (source->openIOSource(true) != 0) return nullptr;
  if (keepReadVolume_ && vob_) {
    // The settings read from the project stay; they only lacked the length.
    keepReadVolume_ = false;
  } else {
    // The old item is cut off before it is replaced, so one fetched earlier through vob() no
    // longer drives this page's sound.
    if (vob_ && vob_->delegate() == this) vob_->setDelegate(nullptr);
    vob_ = ZTVolumeItem::newItem();
  }
  if (vob_) {
    ZTVolumeItem::setDuration(vob_.get(), source->sourceDuration());
    vob_->setDelegate(this);
  }
  // Before the first frame there is no graph and this does nothing; nextMusicFrame then fills the
  // graph when it creates it.
  fillAudioGraph();
  playTranscod_ = source;
  return playTranscod_;
}

// The fraction is cut, so 182.6 s of music count as 182. Music that cannot be opened counts as
// silence.
int64_t ZTMenuInstance::getMenuTime() {
  auto music = playTranscod();
  if (!music) return kSilentMenuSeconds;
  return music->sourceDuration() / 1000000;
}

int64_t ZTMenuInstance::audioLength() {
  return mediaLength();
}

// Keeps the fraction of a second that getFileDuration loses by going through getMenuTime.
int64_t ZTMenuInstance::mediaLength() {
  auto music = playTranscod();
  return music ? music->sourceDuration() : kSilentMenuSeconds * RPTimebase;
}

int64_t ZTMenuInstance::getFileDuration() {
  return getMenuTime() * RPTimebase;
}

// False only when the music opened but its stream information is missing or counts no audio
// stream. A silent page, or one whose music does not open, still answers true.
bool ZTMenuInstance::enableAudioStream() {
  if (audioPath().isEmpty()) return true;
  auto music = playTranscod();
  if (!music) return true;
  const RPStreamInfo *info = music->sourceStreamInfo();
  return info && info->audioStreams > 0;
}

const RPAudioDescription *ZTMenuInstance::ZTGetAudioDes() {
  auto music = playTranscod();
  const RPAudioDescription *des = music ? music->sourceAudioDescription() : nullptr;
  return des ? des : &defaultAudioDes_;
}

const RPVideoDescription *ZTMenuInstance::ZTGetVideoDes() {
  return &defaultVideoDes_;
}

RPPtr<RPBufferSrcParameter> ZTMenuInstance::bufferSrcParameterFromStream(int) {
  return rpMake<RPBufferSrcParameter>(&defaultVideoDes_, &defaultAudioDes_);
}

int ZTMenuInstance::seekTo(int64_t position) {
  {
    RPCriticalSectionLocker locker(videoCritical_);
    // The counter counts frames of the time base, so a seek lands on the frame
    // at that time (a count of seconds would restart the page almost at once).
    if (position <= 0 || timeBaseNum_ <= 0 || timeBaseDen_ <= 0) {
      framePts_ = 0;
    } else {
      // Ten seconds at 30000/1001 give 10 * 30000 / 1001 = 299.7, cut to frame 299. The 128-bit
      // product keeps a large position from overflowing.
      const __int128 frames = __int128(position) * timeBaseDen_ / (__int128(timeBaseNum_) * RPTimebase);
      framePts_ = uint64_t(frames);
    }
  }
  auto music = playTranscod();
  if (!music) return 1;
  RPCriticalSectionLocker locker(audioCritical_);
  return music->sourceSeek(position) ? 1 : 0;
}

// Call with videoCritical_ held. The picture is composed once and the same frame object is
// restamped on each call. A call that has a picture uses up a frame number even when it then
// returns null, so the page stays ended until a seek sets the counter back.
RPPtr<RPVideoFrame> ZTMenuInstance::menuFrame() {
  if (!temp_) return nullptr;
  if (!videoFrame_) {
    const auto bytes = temp_->templateImageDataWithAspect(temp_->aspect());
    if (!bytes) return nullptr;
    const QImage image = scenebase::imageWithBytes(*bytes);
    if (image.isNull()) return nullptr;
    RPVideoFrameTool tool;
    auto frame = tool.convertImageToFrame(image, 0, timeBaseNum_ > 0 ? timeBaseNum_ : 1,
                                          timeBaseDen_ > 0 ? timeBaseDen_ : 25);
    if (!frame) return nullptr;
    frame->setFramePts(0);
    videoFrame_ = frame;
  }
  videoFrame_->setFramePts(int64_t(framePts_));
  ++framePts_;
  if (timeBaseNum_ <= 0 || timeBaseDen_ <= 0) return nullptr;
  const int64_t frames = int64_t(timeBaseDen_) * getMenuTime();
  // The counter is already one ahead here. For 15 s at 30000/1001 the limit is 450000 / 1001 =
  // 449.55, so frames 0 to 448 are returned and the next call ends the page.
  if (float(framePts_) >= float(frames) / float(timeBaseNum_)) return nullptr;
  return videoFrame_;
}

RPPtr<RPVideoFrame> ZTMenuInstance::ZTPlaySourceConvertDelegateNextVideo() {
  RPPtr<RPVideoFrame> frame;
  {
    RPCriticalSectionLocker locker(videoCritical_);
    frame = menuFrame();
    if (!frame) return nullptr;
    const int64_t pts = frame->getAVFramePts();
    // The cached frame is restamped by the next request, so the caller gets a copy, made while the
    // lock still holds that off.
    frame = frame->copy();
    frame->setFramePts(pts);
  }
  return frame;
}

// Answers 0 with a frame and 1 without one. A null out still uses up the frame.
int ZTMenuInstance::playDelegateNextVideoFrame(RPPtr<RPVideoFrame> *out) {
  auto frame = ZTPlaySourceConvertDelegateNextVideo();
  if (!frame) return 1;
  if (out) *out = std::move(frame);
  return 0;
}

// Refills the graph from the volume item's current filters instead of altering single ones. If the
// configuration fails, the graph is emptied, and nextMusicFrame then passes the music through
// unfiltered instead of losing the sound.
bool ZTMenuInstance::fillAudioGraph() {
  if (!audioGragh_) return true;
  if (audioGragh_->numberOfFilters() > 0) audioGragh_->clearFilter();
  if (vob_)
    for (RPFilterParameter *p : vob_->filterArr()) audioGragh_->addFilterWithParameter(p);
  if (audioGragh_->numberOfFilters() == 0) return true;
  if (audioGragh_->configGraph()) return true;
  audioGragh_->clearFilter();
  return false;
}

RPPtr<RPAudioFrame> ZTMenuInstance::nextMusicFrame() {
  auto music = playTranscod();
  if (!music) return nullptr;
  RPCriticalSectionLocker locker(audioCritical_);
  // A graph may hold frames back; a bounded number of inputs per answer.
  for (int attempt = 0; attempt < 64; ++attempt) {
    auto frame = music->sourceNextAudioFrame();
    if (!frame) return nullptr;
    if (!audioGragh_) {
      // The graph's input format comes from a decoded frame, which is why the graph is not built
      // when the file opens.
      auto parameter = rpMake<RPBufferSrcParameter>(nullptr, frame->getAudioDes());
      audioGragh_ = rpMake<RPFilterGraph>(parameter.get());
      // The settings that exist already (read from the project, or made
      // before the music played) apply from the first frame on.
      fillAudioGraph();
    }
    if (audioGragh_->numberOfFilters() == 0) return frame;
    // A frame the graph does not accept is handed on unfiltered, so the music goes on.
    if (!audioGragh_->sendFrame(frame.get())) return frame;
    if (auto out = audioGragh_->receiveAudioFrame()) return out;
  }
  // To the caller, 64 inputs without any output look the same as the end of the music.
  return nullptr;
}

RPPtr<RPAudioFrame> ZTMenuInstance::ZTPlaySourceConvertDelegateNextAudio() {
  return nextMusicFrame();
}

int ZTMenuInstance::playDelegateNextAudioFrame(RPPtr<RPAudioFrame> *out) {
  auto frame = nextMusicFrame();
  if (!frame) return 1;
  if (out) *out = std::move(frame);
  return 0;
}

// Both arguments are ignored: whatever changed in the item, the whole graph is refilled.
bool ZTMenuInstance::videoNeedUpdateGraph(bool, clipdesk::RPVideoSettingType) {
  RPCriticalSectionLocker locker(audioCritical_);
  return fillAudioGraph();
}

QByteArray ZTMenuInstance::exportData() const {
  if (!temp_) return {};
  RPStorageMemoryIO io;
  RPStorage storage(&io);
  temp_->writeToStorage(&storage, 0);
  // The content is read only after endWrite has succeeded. The bytes are then copied, because io
  // ends with this call.
  if (!storage.endWrite()) return {};
  const RPBytes &bytes = io.content();
  return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

RPPtr<ZTMenuTemplate> ZTMenuInstance::templateFromData(const QByteArray &bytes) {
  if (bytes.isEmpty()) return nullptr;
  RPStorageMemoryIO io(bytes.constData(), size_t(bytes.size()));
  RPStorage storage(&io);
  if (!storage.isValid()) return nullptr;
  auto temp = rpMake<ZTMenuTemplate>();
  if (!temp->readFromStorage(&storage, 0)) return nullptr;
  return temp;
}

// A page without an exportable template writes empty data, which templateFromData turns back into
// null.
void ZTMenuInstance::encodeWithCoder(KeyedArchiver &coder) const {
  coder.encodeInt32(timeBaseDen_, "timeBaseDen");
  coder.encodeInt32(timeBaseNum_, "timeBaseNum");
  coder.encodeString(audioPath(), "audioPath");
  coder.encodeObject(vob().get(), "vob");
  coder.encodeData(exportData(), "temp");
}

void ZTMenuInstance::initWithCoder(KeyedUnarchiver &coder) {
  timeBaseDen_ = int(coder.decodeInt32ForKey("timeBaseDen"));
  timeBaseNum_ = int(coder.decodeInt32ForKey("timeBaseNum"));
  audioPath_ = coder.decodeStringForKey("audioPath");
  vob_ = coder.decodeObjectOfClassForKey<clipdesk::RPVideoSettingsItem>("vob");
  // An item of another kind is dropped for a fresh one, since the code here hands vob_ to
  // ZTVolumeItem's functions.
  if (vob_ && !ZTVolumeItem::isVolumeItem(vob_.get())) vob_ = nullptr;
  if (!vob_) vob_ = ZTVolumeItem::newItem();
  if (vob_) vob_->setDelegate(this);
  // Makes the first successful opening of the music keep this item. Without the flag, playTranscod
  // would put a new one in its place and the saved settings would be lost.
  keepReadVolume_ = true;
  temp_ = templateFromData(coder.decodeDataForKey("temp"));
  // The failure is recorded, not thrown: the page remains, isUsable answers false and menuFrame
  // gives no frames.
  if (!temp_) ZTProjectReadErrors::add(QStringLiteral("a menu page holds no readable template"));
}

}  // namespace discwright
