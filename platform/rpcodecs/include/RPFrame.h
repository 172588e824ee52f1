#pragma once

#include "RPObject.h"

#include <cstdint>

struct AVFrame;

// A decoded frame: the sole owner of one AVFrame (whose buffers FFmpeg counts
// itself), with the time base its pts counts in. Frames are handed over by
// reference count and never copied implicitly; copy() makes a new frame that
// shares the picture or sample buffers.
class RPFrame : public RPObject {
 public:
  RPFrame(const RPFrame &) = delete;
  RPFrame &operator=(const RPFrame &) = delete;
  ~RPFrame() override;

  AVFrame *avFrame() const { return frame_; }
  virtual bool isVideo() const = 0;

  // Presentation time in the frame's time base (AV_NOPTS_VALUE when unknown).
  int64_t getAVFramePts() const;
  void setFramePts(int64_t pts);
  // The presentation time in RPTimebase ticks.
  int64_t ptsInTicks() const;
  void setTimeBase(int num, int den);
  int timeBaseNum() const { return tbNum_; }
  int timeBaseDen() const { return tbDen_; }

 protected:
  // Takes over the content of `source` (which is left blank), or makes an
  // empty frame when it is null.
  RPFrame(AVFrame *source, int tbNum, int tbDen);
  virtual void timeBaseChanged() {}

 private:
  AVFrame *frame_;
  int tbNum_;
  int tbDen_;
};
