#pragma once

#include "RPFilterParameter.h"

// A rectangle of the picture, in stored pixels from the top left corner;
// arguments in the callers' order: x, y, height, width.
class RPCropParameter : public RPFilterParameter {
 public:
  RPCropParameter(int x, int y, int height, int width);
  void updateParameter(int x, int y, int height, int width);
  int x() const { return x_; }
  int y() const { return y_; }
  int height() const { return h_; }
  int width() const { return w_; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  int x_, y_, h_, w_;
};
