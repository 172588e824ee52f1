#pragma once

#include "RPObject.h"
#include "RPVideoFrame.h"

#include <QImage>

#include <memory>

// Conversions between frames and images through swscale, with the frame's
// own colour matrix and range.
class RPVideoFrameTool : public RPObject {
 public:
  RPVideoFrameTool();
  ~RPVideoFrameTool() override;

  // The picture at its stored size (or scaled to width by height) as a 32-bit
  // RGB image; a null image on failure.
  QImage convertFrameToBitmap(const RPVideoFrame *frame) const;
  QImage convertFrameToBitmap(const RPVideoFrame *frame, int width, int height) const;
  // A new frame of the image in `pixelFormat` (FFmpeg's AVPixelFormat; BT.601
  // limited range for YUV, as DVD video is), pts 0 in the given time base;
  // null on failure.
  RPPtr<RPVideoFrame> convertImageToFrame(const QImage &image, int pixelFormat = 0, int timeBaseNum = 1,
                                          int timeBaseDen = 25) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};
