/*
 * Holds the stream formats that a filter graph is built from, with pixel and sample formats kept
 * as plain ints. Constructors send ratios and channel data through the setters, so bad input is
 * handled in one place. The ratio setters differ in what they do with a value that is not
 * positive: square pixels, the previous time base, or a 0/1 frame rate.
 */
#include "RPAudioDescription.h"
#include "RPVideoDescription.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/common.h>
#include <libavutil/pixfmt.h>
#include <libavutil/rational.h>
#include <libavutil/samplefmt.h>
}

// Formats travel as plain ints, so the build stops if FFmpeg renumbers either of these.
static_assert(AV_PIX_FMT_YUV420P == 0);
static_assert(AV_SAMPLE_FMT_FLTP == 8);

RPVideoDescription::RPVideoDescription() = default;

RPVideoDescription::RPVideoDescription(int width, int height, int pixelFormat, int sarNum, int sarDen,
                                       int timeBaseNum, int timeBaseDen, int frameRateNum, int frameRateDen)
    : width_(width), height_(height), pixelFormat_(pixelFormat) {
  setSampleAspectRatio(sarNum, sarDen);
  setTimeBase(timeBaseNum, timeBaseDen);
  setFrameRate(frameRateNum, frameRateDen);
}

int RPVideoDescription::displayWidth() const {
  if (sarNum_ == sarDen_) return width_;
  // Rounds up, in 64 bits so the product cannot overflow: 720 wide at 12:11 gives (8640 + 10) /
  // 11, so 786.
  int64_t num = int64_t(width_) * sarNum_;
  return int((num + sarDen_ - 1) / sarDen_);
}

void RPVideoDescription::setSampleAspectRatio(int num, int den) {
  if (num <= 0 || den <= 0) {
    num = 1;
    den = 1;
  }
  av_reduce(&sarNum_, &sarDen_, num, den, 1 << 30);
}

void RPVideoDescription::setTimeBase(int num, int den) {
  if (num > 0 && den > 0) {
    tbNum_ = num;
    tbDen_ = den;
  }
}

void RPVideoDescription::setFrameRate(int num, int den) {
  frNum_ = num > 0 && den > 0 ? num : 0;
  frDen_ = num > 0 && den > 0 ? den : 1;
}

RPAudioDescription::RPAudioDescription() = default;

RPAudioDescription::RPAudioDescription(int sampleRate, int channels, uint64_t channelMask, int sampleFormat,
                                       int timeBaseNum, int timeBaseDen)
    : sampleRate_(sampleRate), sampleFormat_(sampleFormat) {
  setChannels(channels, channelMask);
  setTimeBase(timeBaseNum, timeBaseDen);
}

void RPAudioDescription::setChannels(int channels, uint64_t mask) {
  channels_ = channels;
  channelMask_ = mask;
}

uint64_t RPAudioDescription::channelLayout() const {
  // The mask counts only if its bits match the channel count: 0x3 with 2 channels is returned as
  // is, but with 6 the default layout is used. A result of 0 means that default has no native
  // layout.
  if (channelMask_ && av_popcount64(channelMask_) == channels_) return channelMask_;
  AVChannelLayout layout;
  av_channel_layout_default(&layout, channels_);
  uint64_t mask = layout.order == AV_CHANNEL_ORDER_NATIVE ? layout.u.mask : 0;
  av_channel_layout_uninit(&layout);
  return mask;
}

std::string RPAudioDescription::channelLayoutName() const {
  AVChannelLayout layout;
  uint64_t mask = channelLayout();
  if (mask)
    av_channel_layout_from_mask(&layout, mask);
  else
    av_channel_layout_default(&layout, channels_);
  char buf[128] = {0};
  av_channel_layout_describe(&layout, buf, sizeof buf);
  av_channel_layout_uninit(&layout);
  return buf;
}

void RPAudioDescription::setTimeBase(int num, int den) {
  if (num > 0 && den > 0) {
    tbNum_ = num;
    tbDen_ = den;
  }
}
