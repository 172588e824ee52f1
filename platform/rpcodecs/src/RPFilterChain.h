#pragma once

// How filter parameters add their filters to a graph under construction:
// every filter is made with avfilter_graph_alloc_filter, its options set one by
// one with av_opt_set*, then initialised and linked. No value ever passes
// through filter-description text, so a path or a number cannot inject options.

#include "RPAudioDescription.h"
#include "RPVideoDescription.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

struct AVFilterContext;
struct AVFilterGraph;

struct RPFilterOption {
  enum Kind { Text, Int, Real, Rational };
  RPFilterOption(const char *k, const std::string &v) : key(k), kind(Text), text(v) {}
  RPFilterOption(const char *k, const char *v) : key(k), kind(Text), text(v) {}
  RPFilterOption(const char *k, int v) : key(k), kind(Int), integer(v) {}
  RPFilterOption(const char *k, int64_t v) : key(k), kind(Int), integer(v) {}
  RPFilterOption(const char *k, double v) : key(k), kind(Real), real(v) {}
  RPFilterOption(const char *k, int num, int den) : key(k), kind(Rational), integer(num), den(den) {}

  const char *key;
  Kind kind;
  std::string text;
  int64_t integer = 0;
  double real = 0;
  int den = 1;
};

class RPFilterChain {
 public:
  RPFilterChain(AVFilterGraph *graph, AVFilterContext *source, const RPVideoDescription *video,
                const RPAudioDescription *audio);

  // Makes, sets up and initialises one filter (not linked); null on failure.
  AVFilterContext *create(const char *filter, std::initializer_list<RPFilterOption> options);
  bool link(AVFilterContext *from, unsigned fromPad, AVFilterContext *to, unsigned toPad);
  // create() and link it after the current end, which it then becomes.
  bool append(const char *filter, std::initializer_list<RPFilterOption> options);
  bool fail(const std::string &why);

  AVFilterGraph *graph() const { return graph_; }
  AVFilterContext *end() const { return end_; }
  void setEnd(AVFilterContext *ctx) { end_ = ctx; }
  // The format entering the graph.
  const RPVideoDescription *video() const { return video_; }
  const RPAudioDescription *audio() const { return audio_; }
  const std::string &error() const { return error_; }

  // The pixel format and aspect the sink delivers; a scale stage may change them.
  int sinkPixelFormat = -1;
  int sinkSarNum = 0;
  int sinkSarDen = 0;
  // Run once the graph is configured (feeding second inputs); false fails it.
  std::vector<std::function<bool()>> afterConfig;

 private:
  AVFilterGraph *graph_;
  AVFilterContext *end_;
  const RPVideoDescription *video_;
  const RPAudioDescription *audio_;
  std::string error_;
  int counter_ = 0;
};
