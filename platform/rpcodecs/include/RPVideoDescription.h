#pragma once

#include "RPObject.h"

#include <cstdint>

// The format of a video stream or frame. Pixel formats are FFmpeg's
// AVPixelFormat values; the sample aspect ratio is 1:1 when unknown.
class RPVideoDescription : public RPObject {
 public:
  // 720x480 yuv420p, square pixels, 30000/1001 frames per second.
  RPVideoDescription();
  RPVideoDescription(int width, int height, int pixelFormat, int sarNum, int sarDen, int timeBaseNum,
                     int timeBaseDen, int frameRateNum = 0, int frameRateDen = 1);
  RPVideoDescription(const RPVideoDescription &) = default;
  RPVideoDescription &operator=(const RPVideoDescription &) = default;

  int getWidth() const { return width_; }
  int getHeight() const { return height_; }
  // The picture as shown: the width corrected by the sample aspect ratio,
  // rounded up (720 at 32:27 shows 854 wide, so a full-width crop maps back to
  // 720 stored pixels and not 719); the height is the number of lines.
  int displayWidth() const;
  int displayHeight() const { return height_; }
  int sampleAspectRatioNum() const { return sarNum_; }
  int sampleAspectRatioDen() const { return sarDen_; }
  int timeBaseNum() const { return tbNum_; }
  int timeBaseDen() const { return tbDen_; }
  int frameRateNum() const { return frNum_; }
  int frameRateDen() const { return frDen_; }
  float frameRate() const { return frDen_ > 0 && frNum_ > 0 ? float(frNum_) / float(frDen_) : 0.0f; }
  int pixelFormat() const { return pixelFormat_; }
  int64_t bitRate() const { return bitRate_; }
  // The output format an encoder preset asks for (RPVideoFormat, 0 by default).
  int format() const { return format_; }

  void setWidth(int w) { width_ = w; }
  void setHeight(int h) { height_ = h; }
  void setSampleAspectRatio(int num, int den);
  void setTimeBase(int num, int den);
  void setFrameRate(int num, int den);
  void setPixelFormat(int format) { pixelFormat_ = format; }
  void setBitRate(int64_t bitRate) { bitRate_ = bitRate; }
  void setFormat(int format) { format_ = format; }

  // Same stored size and pixel format: frames of one can enter a graph built
  // for the other.
  bool sameFrameFormat(const RPVideoDescription &other) const {
    return width_ == other.width_ && height_ == other.height_ && pixelFormat_ == other.pixelFormat_;
  }

 private:
  int width_ = 720;
  int height_ = 480;
  int pixelFormat_ = 0;  // AV_PIX_FMT_YUV420P
  int sarNum_ = 1;
  int sarDen_ = 1;
  int tbNum_ = 1001;
  int tbDen_ = 30000;
  int frNum_ = 30000;
  int frDen_ = 1001;
  int64_t bitRate_ = 0;
  int format_ = 0;
};
