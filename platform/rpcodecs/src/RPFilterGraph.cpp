/*
 * Runs audio or video frames through an FFmpeg filter graph made from a list of parameters.
 * Filters are added first, configGraph then builds source, filters and sink, and after that
 * sendFrame and receiveFrame move frames through. Without a configured graph, frames wait in a
 * queue and come out unchanged. When a frame's format differs from the one the graph was built
 * for, sendFrame rebuilds it from the same parameters. Timestamps leave a configured graph in the
 * source's time base.
 */
#include "RPFilterGraph.h"

#include "RPAVUtil.h"
#include "RPFilterChain.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

RPBufferSrcParameter::RPBufferSrcParameter(const RPVideoDescription *video, const RPAudioDescription *audio) {
  // The descriptions are copied, so the caller's own may change or go away later.
  if (video) video_ = rpMake<RPVideoDescription>(*video);
  if (audio) audio_ = rpMake<RPAudioDescription>(*audio);
}

struct RPFilterGraph::Impl {
  RPPtr<RPBufferSrcParameter> source;
  bool audio = false;
  // The input format the FFmpeg graph is built for; follows the frames.
  RPVideoDescription video;
  RPAudioDescription sound;
  // Kept after a build, because a format change builds the graph again from this list.
  std::vector<RPPtr<RPFilterParameter>> params;
  rpav::GraphPtr graph;
  AVFilterContext *in = nullptr;
  AVFilterContext *out = nullptr;
  bool configured = false;
  std::deque<RPPtr<RPFrame>> passing;
  // Written by the thread that reads or filters, read from any thread.
  mutable std::mutex errorMutex;
  std::string error;
  void setError(std::string text) {
    std::lock_guard lock(errorMutex);
    error = std::move(text);
  }

  // Freeing the graph frees its filters, so in and out must be cleared with it. The parameters and
  // the waiting frames stay.
  void tearDown() {
    graph.reset();
    in = out = nullptr;
    configured = false;
  }
  bool build();
};

// Starts from nothing each time: source, parameters in list order, sink, configuration, then
// second inputs. in, out and configured are set only at the end, so a failed step leaves no
// half-built graph in use.
bool RPFilterGraph::Impl::build() {
  tearDown();
  graph.reset(avfilter_graph_alloc());
  if (!graph) return false;
  AVFilterGraph *g = graph.get();
  RPFilterChain chain(g, nullptr, audio ? nullptr : &video, audio ? &sound : nullptr);
  AVFilterContext *src = nullptr;
  if (!audio) {
    src = chain.create(
        "buffer", {{"width", video.getWidth()},
                   {"height", video.getHeight()},
                   {"pix_fmt", video.pixelFormat()},
                   {"time_base", video.timeBaseNum(), video.timeBaseDen()},
                   {"pixel_aspect", video.sampleAspectRatioNum(), video.sampleAspectRatioDen()},
                   {"frame_rate", std::max(video.frameRateNum(), 0), std::max(video.frameRateDen(), 1)}});
  } else {
    // Text cannot be made from a null name, so a sample format without a name is passed as "none".
    src = chain.create("abuffer",
                       {{"time_base", sound.timeBaseNum(), sound.timeBaseDen()},
                        {"sample_rate", sound.sampleRate()},
                        {"sample_fmt", av_get_sample_fmt_name(AVSampleFormat(sound.sampleFormat()))
                                           ? av_get_sample_fmt_name(AVSampleFormat(sound.sampleFormat()))
                                           : "none"},
                        {"channel_layout", sound.channelLayoutName()}});
  }
  if (!src) {
    setError(chain.error());
    tearDown();
    return false;
  }
  // The source did not exist when the chain was made, so the end is set here for the first append
  // to link to.
  chain.setEnd(src);
  bool ok = true;
  for (const RPPtr<RPFilterParameter> &p : params) {
    if (p->isAudio() != audio) {
      ok = chain.fail("a video filter in an audio graph or the reverse");
      break;
    }
    if (!p->appendTo(chain)) {
      ok = false;
      break;
    }
  }
  AVFilterContext *sink = nullptr;
  if (ok && !audio) {
    const AVFilter *f = avfilter_get_by_name("buffersink");
    sink = avfilter_graph_alloc_filter(g, f, "out");
    // Offering a single format makes FFmpeg convert at the end if the last filter puts out
    // another.
    const AVPixelFormat fmts[] = {AVPixelFormat(chain.sinkPixelFormat), AV_PIX_FMT_NONE};
    if (!sink || av_opt_set_int_list(sink, "pix_fmts", fmts, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0 ||
        avfilter_init_dict(sink, nullptr) < 0)
      ok = chain.fail("buffersink");
  } else if (ok) {
    const AVFilter *f = avfilter_get_by_name("abuffersink");
    sink = avfilter_graph_alloc_filter(g, f, "out");
    // Audio leaves in the input's sample format, rate and layout, whatever the filters work in.
    const AVSampleFormat fmts[] = {AVSampleFormat(sound.sampleFormat()), AV_SAMPLE_FMT_NONE};
    const int rates[] = {sound.sampleRate(), -1};
    if (!sink ||
        av_opt_set_int_list(sink, "sample_fmts", fmts, AV_SAMPLE_FMT_NONE, AV_OPT_SEARCH_CHILDREN) < 0 ||
        av_opt_set_int_list(sink, "sample_rates", rates, -1, AV_OPT_SEARCH_CHILDREN) < 0 ||
        av_opt_set(sink, "ch_layouts", sound.channelLayoutName().c_str(), AV_OPT_SEARCH_CHILDREN) < 0 ||
        avfilter_init_dict(sink, nullptr) < 0)
      ok = chain.fail("abuffersink");
  }
  if (ok) ok = chain.link(chain.end(), 0, sink, 0);
  if (ok) {
    int ret = avfilter_graph_config(g, nullptr);
    if (ret < 0) ok = chain.fail("configure: " + rpav::errorText(ret));
  }
  // Second inputs can take frames only once their links are configured.
  if (ok)
    for (auto &feed : chain.afterConfig)
      if (!feed()) {
        ok = chain.fail("feeding a second input");
        break;
      }
  if (!ok) {
    setError(chain.error().empty() ? "configure failed" : chain.error());
    tearDown();
    return false;
  }
  in = src;
  out = sink;
  configured = true;
  setError({});
  return true;
}

RPFilterGraph::RPFilterGraph(RPBufferSrcParameter *source) : d_(std::make_unique<Impl>()) {
  d_->source = RPPtr<RPBufferSrcParameter>(source);
  // A video description wins if both are set; with neither, configGraph refuses to build.
  if (source && source->videoDescription()) {
    d_->video = *source->videoDescription();
  } else if (source && source->audioDescription()) {
    d_->audio = true;
    d_->sound = *source->audioDescription();
  }
}

RPFilterGraph::~RPFilterGraph() = default;

// Takes effect at the next build, not in a graph already running.
void RPFilterGraph::addFilterWithParameter(RPFilterParameter *parameter) {
  if (parameter) d_->params.emplace_back(parameter);
}

int RPFilterGraph::numberOfFilters() const {
  return int(d_->params.size());
}

void RPFilterGraph::clearFilter() {
  d_->params.clear();
  d_->tearDown();
}

// Changes the list only; a running graph keeps its filters until the next build.
void RPFilterGraph::deleteFilter(int type) {
  auto &p = d_->params;
  p.erase(std::remove_if(p.begin(), p.end(),
                         [type](const RPPtr<RPFilterParameter> &f) { return f->type() == type; }),
          p.end());
}

bool RPFilterGraph::configGraph() {
  d_->passing.clear();
  if (d_->params.empty()) {
    d_->tearDown();
    return true;
  }
  if (!d_->source || (!d_->source->videoDescription() && !d_->source->audioDescription())) {
    d_->setError("no input description");
    d_->params.clear();
    return false;
  }
  if (d_->build()) return true;
  // A failed setup also empties the list, so filters must be added again before the next try;
  // without them configGraph returns true and frames pass unfiltered.
  d_->params.clear();
  return false;
}

bool RPFilterGraph::isConfigured() const {
  return d_->configured;
}

std::string RPFilterGraph::lastError() const {
  std::lock_guard lock(d_->errorMutex);
  return d_->error;
}

bool RPFilterGraph::isAudio() const {
  return d_->audio;
}

const RPBufferSrcParameter *RPFilterGraph::bufferSrcParameter() const {
  return d_->source ? d_->source.get() : nullptr;
}

bool RPFilterGraph::checkSrcWidthHeight(const RPVideoDescription *description) const {
  return description && !d_->audio && d_->video.getWidth() == description->getWidth() &&
         d_->video.getHeight() == description->getHeight() &&
         d_->video.pixelFormat() == description->pixelFormat();
}

bool RPFilterGraph::sendFrame(RPFrame *frame) {
  Impl &d = *d_;
  // isVideo equal to audio means the frame is of the wrong kind for this graph. The check also
  // makes the casts below valid.
  if (!frame || frame->isVideo() == d.audio) return false;
  if (d.configured) {
    // A frame of another size or format than the graph was built for would
    // be refused by FFmpeg: rebuild for it (parameters are kept).
    bool same = true;
    if (!d.audio) {
      const RPVideoDescription *v = static_cast<RPVideoFrame *>(frame)->getVideoDes();
      if (!d.video.sameFrameFormat(*v)) {
        // Time base and frame rate are not taken over, so output timestamps keep their unit.
        d.video.setWidth(v->getWidth());
        d.video.setHeight(v->getHeight());
        d.video.setPixelFormat(v->pixelFormat());
        d.video.setSampleAspectRatio(v->sampleAspectRatioNum(), v->sampleAspectRatioDen());
        same = false;
      }
    } else {
      const RPAudioDescription *a = static_cast<RPAudioFrame *>(frame)->getAudioDes();
      if (!d.sound.sameSampleFormat(*a)) {
        // The copy brings in the frame's time base, so the graph's own is saved and put back.
        int tbNum = d.sound.timeBaseNum(), tbDen = d.sound.timeBaseDen();
        d.sound = *a;
        d.sound.setTimeBase(tbNum, tbDen);
        same = false;
      }
    }
    // If this fails, configured is false and the frame joins the waiting queue unfiltered.
    if (!same) d.build();
  }
  if (!d.configured) {
    d.passing.emplace_back(frame);
    return true;
  }
  const AVRational inTb = d.audio ? AVRational{d.sound.timeBaseNum(), d.sound.timeBaseDen()}
                                  : AVRational{d.video.timeBaseNum(), d.video.timeBaseDen()};
  const AVRational frameTb{frame->timeBaseNum(), frame->timeBaseDen()};
  int ret;
  // A layout without channel order would not match the source's named layout.
  const bool unordered = d.audio && frame->avFrame()->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC;
  // av_cmp_q compares by value, so 1/25 and 2/50 count as equal. The frame can then go in as it
  // is, and the flag leaves the caller's reference intact.
  if (av_cmp_q(inTb, frameTb) == 0 && !unordered) {
    ret = av_buffersrc_add_frame_flags(d.in, frame->avFrame(), AV_BUFFERSRC_FLAG_KEEP_REF);
  } else {
    // The new reference shares the data but has its own pts and layout, so the caller's frame is
    // not changed. With an input base of 1/90000, pts 40 in 1/1000 becomes 3600.
    rpav::FramePtr ref = rpav::makeFrame();
    if (!ref || av_frame_ref(ref.get(), frame->avFrame()) < 0) return false;
    if (ref->pts != AV_NOPTS_VALUE) ref->pts = av_rescale_q(ref->pts, frameTb, inTb);
    if (unordered) {
      const int channels = ref->ch_layout.nb_channels;
      av_channel_layout_uninit(&ref->ch_layout);
      av_channel_layout_default(&ref->ch_layout, channels);
    }
    ret = av_buffersrc_add_frame_flags(d.in, ref.get(), 0);
  }
  if (ret < 0) {
    d.setError("send: " + rpav::errorText(ret));
    return false;
  }
  return true;
}

RPPtr<RPFrame> RPFilterGraph::receiveFrame() {
  Impl &d = *d_;
  // Waiting frames come out first, ahead of filtered ones.
  if (!d.passing.empty()) {
    RPPtr<RPFrame> f = std::move(d.passing.front());
    d.passing.pop_front();
    return f;
  }
  if (!d.configured) return nullptr;
  rpav::FramePtr f = rpav::makeFrame();
  // Null means no frame now, whether the graph needs more input or failed.
  if (!f || av_buffersink_get_frame(d.out, f.get()) < 0) return nullptr;
  // Filters may change the time base, so the sink's is read and pts converted back to the input's.
  const AVRational sinkTb = av_buffersink_get_time_base(d.out);
  if (d.audio) {
    const AVRational inTb{d.sound.timeBaseNum(), d.sound.timeBaseDen()};
    if (f->pts != AV_NOPTS_VALUE) f->pts = av_rescale_q(f->pts, sinkTb, inTb);
    return rpMake<RPAudioFrame>(f.get(), inTb.num, inTb.den);
  }
  const AVRational inTb{d.video.timeBaseNum(), d.video.timeBaseDen()};
  if (f->pts != AV_NOPTS_VALUE) f->pts = av_rescale_q(f->pts, sinkTb, inTb);
  return rpMake<RPVideoFrame>(f.get(), inTb.num, inTb.den, d.video.frameRateNum(), d.video.frameRateDen());
}

RPPtr<RPVideoFrame> RPFilterGraph::receiveVideoFrame() {
  if (d_->audio) return nullptr;
  RPPtr<RPFrame> f = receiveFrame();
  // The cast holds because sendFrame accepts only frames of the graph's kind.
  return RPPtr<RPVideoFrame>::adopt(static_cast<RPVideoFrame *>(f.leak()));
}

RPPtr<RPAudioFrame> RPFilterGraph::receiveAudioFrame() {
  if (!d_->audio) return nullptr;
  RPPtr<RPFrame> f = receiveFrame();
  return RPPtr<RPAudioFrame>::adopt(static_cast<RPAudioFrame *>(f.leak()));
}
