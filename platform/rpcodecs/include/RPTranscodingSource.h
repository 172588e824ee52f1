#pragma once

#include "RPAudioDescription.h"
#include "RPAudioFrame.h"
#include "RPBufferSrcParameter.h"
#include "RPDemuxerSource.h"
#include "RPObject.h"
#include "RPVideoDescription.h"
#include "RPVideoFrame.h"

#include <cstdint>

// What a transcoding task pulls its frames from. The task calls it from its
// own threads, one call at a time. Frames are timed by their time stamps and
// time bases only: a source may have a variable frame rate and need not know
// its rate. The reserved slots keep the interface's order for implementations
// that fill every slot; their answers mean nothing to the task.
class RPTranscodingSource : public RPObject {
 public:
  ~RPTranscodingSource() override;

  virtual bool sourceSeek(int64_t ticks) = 0;
  // The next frame, or null at the end.
  virtual RPPtr<RPAudioFrame> sourceNextAudioFrame() = 0;
  virtual RPPtr<RPVideoFrame> sourceNextVideoFrame() = 0;
  virtual int sourceReserved0() { return 0; }
  virtual int64_t sourceDuration() = 0;
  virtual int sourceReserved1() { return 0; }
  virtual int sourceReserved2() { return 1; }
  virtual int sourceReserved3() { return 118; }
  virtual int sourceReserved4() { return 118; }
  virtual bool sourceReserved5() { return true; }
  virtual const char *sourceReserved6() { return ""; }
  virtual const RPStreamInfo *sourceStreamInfo() { return nullptr; }
  virtual int sourceReserved7() { return 0; }
  virtual void sourceSetCaching(bool) {}
  virtual RPPtr<RPBufferSrcParameter> sourceBufferSrcParameter(int kind) = 0;
  virtual const RPAudioDescription *sourceAudioDescription() = 0;
  virtual const RPVideoDescription *sourceVideoDescription() = 0;
  virtual bool sourceHasVideo() = 0;
  virtual bool sourceHasAudio() = 0;
  virtual bool sourceDecodeEnd(int kind) = 0;
  virtual float sourceFrameRate() { return 1.0f; }
  virtual int sourceReserved8() { return 1; }
  virtual int sourceReserved9() { return 1; }
  virtual const char *sourceReserved10() { return ""; }
  virtual int64_t sourceStartTime(int kind) = 0;
  // That kind (RPStreamKind) is not wanted: the source may stop reading it
  // and give none of its frames.
  virtual void sourceIgnore(int /*kind*/) {}
};
