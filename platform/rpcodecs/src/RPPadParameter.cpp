/*
 * Sets the picture at a given place on a larger black canvas with FFmpeg's pad filter. The numbers
 * are passed on unchecked, so unfit ones are left for the filter to judge.
 */
#include "RPPadParameter.h"

#include "RPFilterChain.h"

RPPadParameter::RPPadParameter(int width, int height, int x, int y)
    : RPFilterParameter(RPFilterParameterTypePad), w_(width), h_(height), x_(x), y_(y) {}

void RPPadParameter::updateParameter(int width, int height, int x, int y) {
  w_ = width;
  h_ = height;
  x_ = x;
  y_ = y;
}

bool RPPadParameter::appendTo(RPFilterChain &chain) const {
  return chain.append("pad", {{"w", std::to_string(w_)},
                              {"h", std::to_string(h_)},
                              {"x", std::to_string(x_)},
                              {"y", std::to_string(y_)},
                              {"color", "black"}});
}
