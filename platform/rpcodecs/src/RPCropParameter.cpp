#include "RPCropParameter.h"

#include "RPFilterChain.h"

RPCropParameter::RPCropParameter(int x, int y, int height, int width)
    : RPFilterParameter(RPFilterParameterTypeCrop), x_(x), y_(y), h_(height), w_(width) {}

void RPCropParameter::updateParameter(int x, int y, int height, int width) {
  x_ = x;
  y_ = y;
  h_ = height;
  w_ = width;
}

bool RPCropParameter::appendTo(RPFilterChain &chain) const {
  // FFmpeg refuses a size of 0 or beyond the picture (the graph then fails)
  // and clamps the position into the picture.
  return chain.append("crop", {{"w", std::to_string(w_)},
                               {"h", std::to_string(h_)},
                               {"x", std::to_string(x_)},
                               {"y", std::to_string(y_)},
                               {"exact", 1}});
}
