#pragma once

#include "RPObject.h"

#include <cstdint>
#include <string>

// The format of an audio stream or frame. Sample formats are FFmpeg's
// AVSampleFormat values; the layout is a native channel mask (0: the default
// layout for the channel count).
class RPAudioDescription : public RPObject {
 public:
  // 48 kHz stereo, planar float.
  RPAudioDescription();
  RPAudioDescription(int sampleRate, int channels, uint64_t channelMask, int sampleFormat, int timeBaseNum,
                     int timeBaseDen);
  RPAudioDescription(const RPAudioDescription &) = default;
  RPAudioDescription &operator=(const RPAudioDescription &) = default;

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // The mask of the layout; the default layout of the count when none was set.
  uint64_t channelLayout() const;
  // FFmpeg's name of the layout ("stereo", "5.1"...).
  std::string channelLayoutName() const;
  int sampleFormat() const { return sampleFormat_; }
  int timeBaseNum() const { return tbNum_; }
  int timeBaseDen() const { return tbDen_; }
  int64_t bitRate() const { return bitRate_; }
  int frameSize() const { return frameSize_; }

  void setSampleRate(int rate) { sampleRate_ = rate; }
  void setChannels(int channels, uint64_t mask = 0);
  void setSampleFormat(int format) { sampleFormat_ = format; }
  void setTimeBase(int num, int den);
  void setBitRate(int64_t bitRate) { bitRate_ = bitRate; }
  void setFrameSize(int samples) { frameSize_ = samples; }

  bool sameSampleFormat(const RPAudioDescription &o) const {
    return sampleRate_ == o.sampleRate_ && channels_ == o.channels_ && channelLayout() == o.channelLayout() &&
           sampleFormat_ == o.sampleFormat_;
  }

 private:
  int sampleRate_ = 48000;
  int channels_ = 2;
  uint64_t channelMask_ = 0;
  int sampleFormat_ = 8;  // AV_SAMPLE_FMT_FLTP
  int tbNum_ = 1;
  int tbDen_ = 48000;
  int64_t bitRate_ = 0;
  int frameSize_ = 0;
};
