/*
 * Builds the filters of one graph in order: create allocates a filter, sets its options and
 * initialises it, link joins two pads, and append does both behind end_ and then moves end_
 * forward. Failures return false or null and leave their text in error_. The graph owns the
 * filters made here, so one that fails is freed with the graph.
 */
#include "RPFilterChain.h"

#include "RPAVUtil.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

#include <cstdio>

RPFilterChain::RPFilterChain(AVFilterGraph *graph, AVFilterContext *source, const RPVideoDescription *video,
                             const RPAudioDescription *audio)
    : graph_(graph), end_(source), video_(video), audio_(audio) {
  // Without a stage that changes it, the sink delivers the input's pixel format.
  if (video) sinkPixelFormat = video->pixelFormat();
}

bool RPFilterChain::fail(const std::string &why) {
  // The first reason wins, so a caller's more general message cannot hide the exact cause.
  if (error_.empty()) error_ = why;
  return false;
}

AVFilterContext *RPFilterChain::create(const char *filter, std::initializer_list<RPFilterOption> options) {
  const AVFilter *f = avfilter_get_by_name(filter);
  if (!f) {
    fail(std::string("filter missing: ") + filter);
    return nullptr;
  }
  // The counter keeps names unique in the graph when a filter is used twice: eq_1, then eq_2.
  std::string name = std::string(filter) + "_" + std::to_string(counter_++);
  AVFilterContext *ctx = avfilter_graph_alloc_filter(graph_, f, name.c_str());
  if (!ctx) {
    fail(std::string("cannot make ") + filter);
    return nullptr;
  }
  for (const RPFilterOption &o : options) {
    int ret = 0;
    switch (o.kind) {
      case RPFilterOption::Text:
        // A filter's own options sit in its private child object, so setting them needs the search
        // flag, and it must happen before init.
        ret = av_opt_set(ctx, o.key, o.text.c_str(), AV_OPT_SEARCH_CHILDREN);
        break;
      case RPFilterOption::Int:
        ret = av_opt_set_int(ctx, o.key, o.integer, AV_OPT_SEARCH_CHILDREN);
        break;
      case RPFilterOption::Real: {
        const AVOption *opt = av_opt_find(ctx, o.key, nullptr, 0, AV_OPT_SEARCH_CHILDREN);
        if (opt && opt->type == AV_OPT_TYPE_STRING) {
          // Expression options are strings; a plain number is a valid expression.
          char buf[64];
          // 17 significant digits bring a double back exactly.
          std::snprintf(buf, sizeof buf, "%.17g", o.real);
          ret = av_opt_set(ctx, o.key, buf, AV_OPT_SEARCH_CHILDREN);
        } else {
          ret = av_opt_set_double(ctx, o.key, o.real, AV_OPT_SEARCH_CHILDREN);
        }
        break;
      }
      case RPFilterOption::Rational:
        ret = av_opt_set_q(ctx, o.key, AVRational{int(o.integer), o.den}, AV_OPT_SEARCH_CHILDREN);
        break;
    }
    if (ret < 0) {
      fail(std::string(filter) + "." + o.key + ": " + rpav::errorText(ret));
      return nullptr;
    }
  }
  // Some filters (scale) take their dictionary by pointer even when empty.
  AVDictionary *rest = nullptr;
  int ret = avfilter_init_dict(ctx, &rest);
  av_dict_free(&rest);
  if (ret < 0) {
    fail(std::string("init ") + filter + ": " + rpav::errorText(ret));
    return nullptr;
  }
  return ctx;
}

bool RPFilterChain::link(AVFilterContext *from, unsigned fromPad, AVFilterContext *to, unsigned toPad) {
  int ret = avfilter_link(from, fromPad, to, toPad);
  if (ret < 0)
    return fail(std::string("link ") + from->name + " -> " + to->name + ": " + rpav::errorText(ret));
  return true;
}

bool RPFilterChain::append(const char *filter, std::initializer_list<RPFilterOption> options) {
  AVFilterContext *ctx = create(filter, options);
  // On failure end_ stays at the last linked filter.
  if (!ctx || !link(end_, 0, ctx, 0)) return false;
  end_ = ctx;
  return true;
}
