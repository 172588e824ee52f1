#pragma once

#include "RPAudioDescription.h"
#include "RPAudioFrame.h"
#include "RPBufferSrcParameter.h"
#include "RPObject.h"
#include "RPVideoDescription.h"
#include "RPVideoFrame.h"

#include <cstdint>

namespace discwright {

// What a play source asks its owner (a source video or a menu page). Called on
// the transcoder's and the player's own threads. Descriptions stay owned by
// the owner; frames and parameters go to the caller.
class ZTPlaySourceDelegate {
 public:
  virtual ~ZTPlaySourceDelegate() = default;

  // Transcoder side: the next edited frame, null at the end.
  virtual RPPtr<RPAudioFrame> ZTPlaySourceConvertDelegateNextAudio() = 0;
  virtual RPPtr<RPVideoFrame> ZTPlaySourceConvertDelegateNextVideo() = 0;
  // Player side: 0 a frame was given, 1 the end, -1 a failure (audio only).
  virtual int playDelegateNextAudioFrame(RPPtr<RPAudioFrame> *frame) = 0;
  virtual int playDelegateNextVideoFrame(RPPtr<RPVideoFrame> *frame) = 0;
  virtual const RPAudioDescription *ZTGetAudioDes() = 0;
  virtual const RPVideoDescription *ZTGetVideoDes() = 0;
  // Non-zero on success.
  virtual int seekTo(int64_t position) = 0;
  virtual int64_t mediaLength() = 0;
  virtual float videoFrameRate() = 0;
  virtual bool enableVideoStream() = 0;
  virtual bool enableAudioStream() = 0;
  virtual RPPtr<RPBufferSrcParameter> bufferSrcParameterFromStream(int stream) = 0;
  virtual int64_t getFileDuration() = 0;
  virtual int64_t getStartTime(int stream) = 0;
  virtual bool decodeEnd(int stream) = 0;
  // The reader is done for now: decoders may be freed until frames are asked for again.
  virtual void sourceIdle() {}
  // The reader wants no frames of that kind.
  virtual void ignoreStream(int /*stream*/) {}
};

}  // namespace discwright
