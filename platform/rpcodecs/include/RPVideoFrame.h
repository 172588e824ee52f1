#pragma once

#include "RPFrame.h"
#include "RPVideoDescription.h"

// A decoded picture and its description (size, sample aspect ratio, pixel
// format and time base taken from the picture itself).
class RPVideoFrame : public RPFrame {
 public:
  // Takes over `source`'s content; frameRate is carried in the description.
  RPVideoFrame(AVFrame *source, int tbNum, int tbDen, int frameRateNum = 0, int frameRateDen = 1);

  bool isVideo() const override { return true; }
  // Owned by the frame; copy it to keep it beyond the frame's life.
  const RPVideoDescription *getVideoDes() const { return &des_; }
  // A new frame sharing this one's picture buffers (a write makes them private).
  RPPtr<RPVideoFrame> copy() const;
  // Re-reads size, format and aspect after the AVFrame was changed in place.
  void refreshDescription();

 protected:
  void timeBaseChanged() override;

 private:
  RPVideoDescription des_;
};
