#pragma once

#include "RPAudioFrame.h"
#include "RPObject.h"
#include "RPVideoFrame.h"

#include <cstdint>

// Events of a player, called on the player's own threads. The frame hooks
// answer 0 when they stored a replacement frame in `out` (the player takes its
// reference) and -1 to show or play the frame unchanged.
class RPPlayerDelegate {
 public:
  virtual ~RPPlayerDelegate();
  virtual void playerDidPlaying(RPObject *player) = 0;
  virtual void playerDidStopped(RPObject *player) = 0;
  virtual void playerDidPaused(RPObject *player) = 0;
  virtual void playerProcess(RPObject *player, int64_t position) = 0;
  virtual int playerWillDisplayVideoFrame(RPObject *player, const RPVideoFrame *frame, RPPtr<RPVideoFrame> *out,
                                          int viewIndex) = 0;
  virtual int playerWillPlayAudioFrame(RPObject *player, const RPAudioFrame *frame, RPPtr<RPAudioFrame> *out) = 0;
};
