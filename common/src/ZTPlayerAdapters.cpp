/*
 * Passes player events on to a replaceable delegate, and hands out audio and video frames from a
 * demuxer source. PlayerDelegateObject forwards each call with the player moved to the last
 * argument, and answers -1 for a frame while no delegate is set. VideoSourceItem also works
 * without a source: its readers then report the end, the file length and frame rate are 0, and the
 * formats are null.
 */
#include "ZTPlayerAdapters.h"

namespace dwcommon {

RPPlayerDelegate::~RPPlayerDelegate() = default;

void PlayerDelegateObject::setDelegate(dwcommon::RPPlayerDelegate *delegate) { delegate_ = delegate; }
dwcommon::RPPlayerDelegate *PlayerDelegateObject::delegate() const { return delegate_; }

void PlayerDelegateObject::playerDidPlaying(RPObject *player) {
  // The pointer is loaded once per call, so the null test and the call use the same delegate even
  // if setDelegate() runs in between.
  if (auto *d = delegate_.load()) d->RPPlayer_didPlaying(player);
}
void PlayerDelegateObject::playerDidStopped(RPObject *player) {
  if (auto *d = delegate_.load()) d->RPPlayer_didStoped(player);
}
void PlayerDelegateObject::playerDidPaused(RPObject *player) {
  if (auto *d = delegate_.load()) d->RPPlayer_didPaused(player);
}
void PlayerDelegateObject::playerProcess(RPObject *player, int64_t position) {
  if (auto *d = delegate_.load()) d->RPPlayer_playerProcess(position, player);
}
int PlayerDelegateObject::playerWillDisplayVideoFrame(RPObject *player, const RPVideoFrame *frame,
                                                      RPPtr<RPVideoFrame> *out, int viewIndex) {
  auto *d = delegate_.load();
  return d ? d->RPPlayer_WillDisplayFrame(frame, out, viewIndex, player) : -1;
}
int PlayerDelegateObject::playerWillPlayAudioFrame(RPObject *player, const RPAudioFrame *frame,
                                                   RPPtr<RPAudioFrame> *out) {
  auto *d = delegate_.load();
  return d ? d->RPPlayer_WillDisplayFrame(frame, out, player) : -1;
}

VideoSourceItem::VideoSourceItem(const char *path, bool openFlag) {
  if (!path) return;
  auto source = rpMake<RPDemuxerSource>(path);
  // A negative result leaves source_ empty, so an item for an unreadable file behaves like one
  // without a source.
  if (source->openIOSource(openFlag) >= 0) source_ = std::move(source);
}

// Nothing is opened here, so the caller passes a source that is already open.
VideoSourceItem::VideoSourceItem(RPDemuxerSource *source) : source_(source) {}
VideoSourceItem::~VideoSourceItem() = default;

int64_t VideoSourceItem::fileLength() const { return source_ ? source_->sourceDuration() : 0; }

const RPAudioDescription *VideoSourceItem::audioFormat() {
  return source_ ? source_->sourceAudioDescription() : nullptr;
}

int64_t VideoSourceItem::audioLength() { return 10; }

int VideoSourceItem::nextAudioFrame(RPPtr<RPAudioFrame> *frame) {
  if (!source_) return 1;
  auto next = source_->sourceNextAudioFrame();
  if (next) {
    // With a null frame argument the decoded frame is dropped, yet the source has still moved on.
    if (frame) *frame = std::move(next);
    return 0;
  }
  // No frame can mean two things: 1 is the end of the audio, -1 is no frame although decoding has
  // not ended.
  return source_->sourceDecodeEnd(1) ? 1 : -1;
}

int VideoSourceItem::seek(int64_t position) { return source_ && source_->sourceSeek(position) ? 0 : -1; }

bool VideoSourceItem::validateAudioStream() {
  const RPStreamInfo *info = source_ ? source_->sourceStreamInfo() : nullptr;
  return info && info->audioStreams >= 1;
}

int64_t VideoSourceItem::getFileLength() { return fileLength(); }

int VideoSourceItem::nextVideoFrame(RPPtr<RPVideoFrame> *frame) {
  if (!source_) return 1;
  auto next = source_->sourceNextVideoFrame();
  // Unlike the audio reader, this one answers 1 for every missing frame and never -1.
  if (!next) return 1;
  if (frame) *frame = std::move(next);
  return 0;
}

bool VideoSourceItem::validateVideoStream() {
  const RPStreamInfo *info = source_ ? source_->sourceStreamInfo() : nullptr;
  return info && info->videoStreams >= 1;
}

int64_t VideoSourceItem::videoLength() { return fileLength(); }

const RPVideoDescription *VideoSourceItem::videoFormat() {
  return source_ ? source_->sourceVideoDescription() : nullptr;
}

float VideoSourceItem::geFrameRate() { return source_ ? source_->sourceFrameRate() : 0.0f; }

}  // namespace dwcommon
