/*
 * Wraps an FFmpeg frame together with the time base its stamps are counted in, and keeps a
 * description of the picture or sound beside it. The base class owns the AVFrame; the video and
 * audio classes copy its properties into their description on construction and through
 * refreshDescription. A new time base reaches the description through the timeBaseChanged hook.
 */
#include "RPFrame.h"
#include "RPAudioFrame.h"
#include "RPTimebase.h"
#include "RPVideoFrame.h"

#include "RPAVUtil.h"

extern "C" {
#include <libavutil/mathematics.h>
}

RPFrame::RPFrame(AVFrame *source, int tbNum, int tbDen)
    : frame_(av_frame_alloc()), tbNum_(1), tbDen_(RPTimebase) {
  if (!frame_) abort();  // out of memory: nothing sensible is left to do
  // Moves the content out of the source, which is left blank but still belongs to the caller.
  if (source) av_frame_move_ref(frame_, source);
  if (tbNum > 0 && tbDen > 0) {
    tbNum_ = tbNum;
    tbDen_ = tbDen;
  }
}

RPFrame::~RPFrame() {
  av_frame_free(&frame_);
}

int64_t RPFrame::getAVFramePts() const {
  return frame_->pts;
}

void RPFrame::setFramePts(int64_t pts) {
  frame_->pts = pts;
}

// Converts to microseconds: a stamp of 3 in a time base of 1/25 gives 120000. A missing stamp
// stays missing instead of being scaled as a number.
int64_t RPFrame::ptsInTicks() const {
  if (frame_->pts == AV_NOPTS_VALUE) return AV_NOPTS_VALUE;
  return av_rescale_q(frame_->pts, AVRational{tbNum_, tbDen_}, AV_TIME_BASE_Q);
}

// Changes how stamps are read, not the stamps themselves.
void RPFrame::setTimeBase(int num, int den) {
  if (num <= 0 || den <= 0) return;
  tbNum_ = num;
  tbDen_ = den;
  timeBaseChanged();
}

RPVideoFrame::RPVideoFrame(AVFrame *source, int tbNum, int tbDen, int frameRateNum, int frameRateDen)
    : RPFrame(source, tbNum, tbDen) {
  des_.setFrameRate(frameRateNum, frameRateDen);
  refreshDescription();
}

void RPVideoFrame::refreshDescription() {
  const AVFrame *f = avFrame();
  des_.setWidth(f->width);
  des_.setHeight(f->height);
  des_.setPixelFormat(f->format);
  des_.setSampleAspectRatio(f->sample_aspect_ratio.num, f->sample_aspect_ratio.den);
  des_.setTimeBase(timeBaseNum(), timeBaseDen());
}

void RPVideoFrame::timeBaseChanged() {
  des_.setTimeBase(timeBaseNum(), timeBaseDen());
}

// The copy shares the picture data by reference count. The temporary reference is emptied by the
// constructor's move, and its holder then frees just the shell.
RPPtr<RPVideoFrame> RPVideoFrame::copy() const {
  rpav::FramePtr ref = rpav::makeFrame();
  if (!ref || av_frame_ref(ref.get(), avFrame()) < 0) return nullptr;
  return rpMake<RPVideoFrame>(ref.get(), timeBaseNum(), timeBaseDen(), des_.frameRateNum(),
                              des_.frameRateDen());
}

RPAudioFrame::RPAudioFrame(AVFrame *source, int tbNum, int tbDen) : RPFrame(source, tbNum, tbDen) {
  refreshDescription();
}

int RPAudioFrame::numberOfSamples() const {
  return avFrame()->nb_samples;
}

void RPAudioFrame::refreshDescription() {
  const AVFrame *f = avFrame();
  // The mask field is meaningful only for native channel order; other orders are described by
  // their count with a mask of 0.
  uint64_t mask = f->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? f->ch_layout.u.mask : 0;
  des_.setChannels(f->ch_layout.nb_channels, mask);
  des_.setSampleRate(f->sample_rate);
  des_.setSampleFormat(f->format);
  des_.setFrameSize(f->nb_samples);
  des_.setTimeBase(timeBaseNum(), timeBaseDen());
}

void RPAudioFrame::timeBaseChanged() {
  des_.setTimeBase(timeBaseNum(), timeBaseDen());
}

RPPtr<RPAudioFrame> RPAudioFrame::copy() const {
  rpav::FramePtr ref = rpav::makeFrame();
  if (!ref || av_frame_ref(ref.get(), avFrame()) < 0) return nullptr;
  return rpMake<RPAudioFrame>(ref.get(), timeBaseNum(), timeBaseDen());
}
