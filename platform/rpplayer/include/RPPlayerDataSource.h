#pragma once

#include "RPAudioDescription.h"
#include "RPAudioFrame.h"
#include "RPObject.h"
#include "RPVideoDescription.h"
#include "RPVideoFrame.h"

#include <cstdint>

// What the player pulls its audio from. Frames handed out through an out
// pointer carry one reference that the player takes over.
class RPAudioPlayerDataSource {
 public:
  virtual ~RPAudioPlayerDataSource();
  virtual const RPAudioDescription *audioFormat() = 0;
  virtual int64_t audioLength() = 0;
  // 0 a frame was given, 1 the end, -1 a failure.
  virtual int nextAudioFrame(RPPtr<RPAudioFrame> *frame) = 0;
  // Absolute position in ticks; 0 on success.
  virtual int seek(int64_t position) = 0;
  virtual bool validateAudioStream() = 0;
};

// What the player pulls its pictures (and sound) from. The player calls one
// operation at a time, from its own threads.
class RPVideoPlayerDataSource : public RPAudioPlayerDataSource {
 public:
  virtual int64_t getFileLength() = 0;
  // 0 a frame was given, 1 none.
  virtual int nextVideoFrame(RPPtr<RPVideoFrame> *frame) = 0;
  virtual bool validateVideoStream() = 0;
  virtual int64_t videoLength() = 0;
  virtual const RPVideoDescription *videoFormat() = 0;
  virtual float geFrameRate() = 0;
};
