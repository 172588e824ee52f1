/*
 * Scales video frames to a target size, shape and pixel format, with black bars if the proportions
 * are to be kept. The first sendFrame builds the graph unless setUpFilters was called before;
 * results are then fetched with receiveFrame. The scale stage asks its owner for the picture's
 * rectangle each time filters are appended, so the bars follow the actual input.
 */
#include "RPScaleFilterGraph.h"

#include "RPFilterChain.h"
#include "RPFilterGraph.h"

#include <algorithm>
#include <cmath>

namespace {

// Rounds to the nearest even number, at least 2, at most `limit`.
int evenWithin(double v, int limit) {
  // 811 gives 812. The limit wins over evenness, so an odd limit can be returned as it is.
  int n = int(std::lround(v / 2.0)) * 2;
  return std::clamp(n, std::min(2, limit), limit);
}

// The scale stage: the size is worked out from the graph's actual input, so a
// rebuild for a frame of a new size recomputes it.
class ScaleToParameter : public RPFilterParameter {
 public:
  // The owner is a plain pointer and must outlive this parameter; the owner's graph is what holds
  // it.
  ScaleToParameter(const RPScaleFilterGraph *owner, const RPVideoDescription &to, bool keepShape)
      : RPFilterParameter(RPFilterParameterTypeScale), owner_(owner), to_(to), keepShape_(keepShape) {}

  bool appendTo(RPFilterChain &chain) const override {
    const RPVideoDescription *in = chain.video();
    if (!in || to_.getWidth() <= 0 || to_.getHeight() <= 0) return chain.fail("scale: no size");
    int x = 0, y = 0, w = to_.getWidth(), h = to_.getHeight();
    // Without keepShape the picture is stretched over the whole output.
    if (keepShape_) owner_->pictureRect(*in, x, y, w, h);
    if (!chain.append("scale", {{"w", std::to_string(w)}, {"h", std::to_string(h)}, {"flags", "bicubic"}}))
      return false;
    // Bars are needed only when the picture came out smaller than the target in one direction.
    if ((w != to_.getWidth() || h != to_.getHeight()) &&
        !chain.append("pad", {{"w", std::to_string(to_.getWidth())},
                              {"h", std::to_string(to_.getHeight())},
                              {"x", std::to_string(x)},
                              {"y", std::to_string(y)},
                              {"color", "black"}}))
      return false;
    // FFmpeg's scale adjusts the sample aspect ratio to preserve the displayed shape, so the
    // wanted ratio has to be set after it.
    const std::string sar =
        std::to_string(to_.sampleAspectRatioNum()) + "/" + std::to_string(to_.sampleAspectRatioDen());
    if (!chain.append("setsar", {{"sar", sar}})) return false;
    chain.sinkPixelFormat = to_.pixelFormat();
    return true;
  }

 private:
  const RPScaleFilterGraph *owner_;
  RPVideoDescription to_;
  bool keepShape_;
};

}  // namespace

RPScaleFilterGraph::RPScaleFilterGraph(const RPVideoDescription *from, const RPVideoDescription *to,
                                       bool keepShape)
    : keepShape_(keepShape) {
  if (from) from_ = *from;
  if (to) to_ = *to;
}

RPScaleFilterGraph::~RPScaleFilterGraph() = default;

// Gives the whole output when the shapes match or the input has no size.
void RPScaleFilterGraph::pictureRect(const RPVideoDescription &in, int &x, int &y, int &w, int &h) const {
  const int W = to_.getWidth(), H = to_.getHeight();
  x = 0;
  y = 0;
  w = W;
  h = H;
  if (in.getWidth() <= 0 || in.getHeight() <= 0) return;
  // Displayed proportions, compared exactly: in  = iw * isar / ih, out = W * osar / H.
  const __int128 a = __int128(in.getWidth()) * in.sampleAspectRatioNum() * H * to_.sampleAspectRatioDen();
  // Both ratios are multiplied out to avoid division, and four int factors can exceed 64 bits. For
  // 1920x1080 into 1440x1080 with square pixels, a is 2073600 and b is 1555200, so h becomes 810
  // and y is 135 rounded down to 134.
  const __int128 b = __int128(W) * to_.sampleAspectRatioNum() * in.getHeight() * in.sampleAspectRatioDen();
  if (a == b) return;
  if (a > b) {  // wider than the output: bars above and below
    h = evenWithin(double(H) * double(b) / double(a), H);
    y = ((H - h) / 2) & ~1;
  } else {
    w = evenWithin(double(W) * double(a) / double(b), W);
    x = ((W - w) / 2) & ~1;
  }
}

// Holds the given source for the length of the call. A source without a video description is
// replaced by one made from the input given at construction.
bool RPScaleFilterGraph::setUpFilters(RPBufferSrcParameter *source) {
  RPPtr<RPBufferSrcParameter> src(source);
  if (!src || !src->videoDescription()) src = rpMake<RPBufferSrcParameter>(&from_, nullptr);
  graph_ = rpMake<RPFilterGraph>(src.get());
  auto scale = rpMake<ScaleToParameter>(this, to_, keepShape_);
  graph_->addFilterWithParameter(scale.get());
  return graph_->configGraph();
}

// Tells whether this graph still fits a pair of descriptions; a null never fits. The pixel format
// counts for the output only, and time base and frame rate are not compared.
bool RPScaleFilterGraph::checkInputOutput(const RPVideoDescription *from,
                                          const RPVideoDescription *to) const {
  auto same = [](const RPVideoDescription &a, const RPVideoDescription *b) {
    return b && a.getWidth() == b->getWidth() && a.getHeight() == b->getHeight() &&
           a.sampleAspectRatioNum() == b->sampleAspectRatioNum() &&
           a.sampleAspectRatioDen() == b->sampleAspectRatioDen();
  };
  return same(from_, from) && same(to_, to) && to && to_.pixelFormat() == to->pixelFormat();
}

bool RPScaleFilterGraph::sendFrame(RPVideoFrame *frame) {
  if (!graph_ && !setUpFilters(nullptr)) return false;
  return graph_->sendFrame(frame);
}

// Null until a graph has been set up.
RPPtr<RPVideoFrame> RPScaleFilterGraph::receiveFrame() {
  return graph_ ? graph_->receiveVideoFrame() : nullptr;
}
