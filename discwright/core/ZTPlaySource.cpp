/*
 * Passes each transcoder or player request on to the owner behind delegate_, or gives a fixed
 * answer once the owner has detached. Requests run through ask(), which holds lock_ shared, so
 * requests from several threads can run together. detachDelegate() takes the same lock exclusively
 * and clears the pointer. Several player operations are built on the transcoder ones, so a change
 * to one of those reaches both sides.
 */
#include "ZTPlaySource.h"

#include <mutex>

namespace discwright {

ZTPlaySource::ZTPlaySource(ZTPlaySourceDelegate *delegate) : delegate_(delegate) {}

ZTPlaySource::~ZTPlaySource() = default;

// The lock covers only the reading of the pointer. The caller must know by other means that the
// owner is still alive while using it.
ZTPlaySourceDelegate *ZTPlaySource::delegate() const {
  std::shared_lock lock(lock_);
  return delegate_;
}

void ZTPlaySource::detachDelegate() {
  std::unique_lock lock(lock_);
  delegate_ = nullptr;
}

// The shared lock stays held while f runs, so the owner cannot finish detaching in the middle of a
// call. For the same reason code reached from f must not call back into this object: detaching
// there would deadlock, and std::shared_mutex does not allow a thread to lock it twice. R comes
// from orElse alone, hence the typed zeros and null pointers at the calls.
template <typename R, typename F>
R ZTPlaySource::ask(R orElse, F &&f) {
  std::shared_lock lock(lock_);
  return delegate_ ? f(*delegate_) : orElse;
}

// The owner's method returns nothing, so the lambda returns a dummy 0 to give ask() a value.
void ZTPlaySource::sourceIdle() {
  ask(0, [](ZTPlaySourceDelegate &d) {
    d.sourceIdle();
    return 0;
  });
}

void ZTPlaySource::sourceIgnore(int kind) {
  ask(0, [&](ZTPlaySourceDelegate &d) {
    d.ignoreStream(kind);
    return 0;
  });
}

bool ZTPlaySource::sourceSeek(int64_t ticks) {
  ask(0, [&](ZTPlaySourceDelegate &d) { return d.seekTo(ticks); });
  return true;
}

RPPtr<RPAudioFrame> ZTPlaySource::sourceNextAudioFrame() {
  return ask(RPPtr<RPAudioFrame>(),
             [](ZTPlaySourceDelegate &d) { return d.ZTPlaySourceConvertDelegateNextAudio(); });
}

RPPtr<RPVideoFrame> ZTPlaySource::sourceNextVideoFrame() {
  return ask(RPPtr<RPVideoFrame>(),
             [](ZTPlaySourceDelegate &d) { return d.ZTPlaySourceConvertDelegateNextVideo(); });
}

int64_t ZTPlaySource::sourceDuration() {
  return ask(int64_t(0), [](ZTPlaySourceDelegate &d) { return d.getFileDuration(); });
}

RPPtr<RPBufferSrcParameter> ZTPlaySource::sourceBufferSrcParameter(int kind) {
  return ask(RPPtr<RPBufferSrcParameter>(),
             [&](ZTPlaySourceDelegate &d) { return d.bufferSrcParameterFromStream(kind); });
}

// The pointer is used after ask() has released the lock, so it is good only while the owner keeps
// the description.
const RPAudioDescription *ZTPlaySource::sourceAudioDescription() {
  return ask(static_cast<const RPAudioDescription *>(nullptr),
             [](ZTPlaySourceDelegate &d) { return d.ZTGetAudioDes(); });
}

const RPVideoDescription *ZTPlaySource::sourceVideoDescription() {
  return ask(static_cast<const RPVideoDescription *>(nullptr),
             [](ZTPlaySourceDelegate &d) { return d.ZTGetVideoDes(); });
}

bool ZTPlaySource::sourceHasVideo() {
  return ask(false, [](ZTPlaySourceDelegate &d) { return d.enableVideoStream(); });
}

bool ZTPlaySource::sourceHasAudio() {
  return ask(false, [](ZTPlaySourceDelegate &d) { return d.enableAudioStream(); });
}

// A detached source answers true, so a reader waiting for the end of decoding can stop.
bool ZTPlaySource::sourceDecodeEnd(int kind) {
  return ask(true, [&](ZTPlaySourceDelegate &d) { return d.decodeEnd(kind); });
}

int64_t ZTPlaySource::sourceStartTime(int kind) {
  return ask(int64_t(0), [&](ZTPlaySourceDelegate &d) { return d.getStartTime(kind); });
}

const RPAudioDescription *ZTPlaySource::audioFormat() {
  return sourceAudioDescription();
}

// The whole file's duration, not that of the audio stream; videoLength() and getFileLength() give
// the same number.
int64_t ZTPlaySource::audioLength() {
  return sourceDuration();
}

// The fallback 1 is the owner's code for the end; *frame is then left untouched.
int ZTPlaySource::nextAudioFrame(RPPtr<RPAudioFrame> *frame) {
  return ask(1, [&](ZTPlaySourceDelegate &d) { return d.playDelegateNextAudioFrame(frame); });
}

// Turns the owner's non-zero success into the player's 0. With no owner ask() gives 0, which
// becomes 1, a failure.
int ZTPlaySource::seek(int64_t position) {
  const int done = ask(0, [&](ZTPlaySourceDelegate &d) { return d.seekTo(position); });
  return done != 0 ? 0 : 1;
}

bool ZTPlaySource::validateAudioStream() {
  return sourceHasAudio();
}

int64_t ZTPlaySource::getFileLength() {
  return sourceDuration();
}

int ZTPlaySource::nextVideoFrame(RPPtr<RPVideoFrame> *frame) {
  return ask(1, [&](ZTPlaySourceDelegate &d) { return d.playDelegateNextVideoFrame(frame); });
}

bool ZTPlaySource::validateVideoStream() {
  return sourceHasVideo();
}

int64_t ZTPlaySource::videoLength() {
  return sourceDuration();
}

float ZTPlaySource::geFrameRate() {
  return ask(0.0f, [](ZTPlaySourceDelegate &d) { return d.videoFrameRate(); });
}

}  // namespace discwright
