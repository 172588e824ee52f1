#pragma once

#include "RPFilterParameter.h"

// Places the picture at x, y on a black canvas of width by height.
class RPPadParameter : public RPFilterParameter {
 public:
  RPPadParameter(int width, int height, int x, int y);
  void updateParameter(int width, int height, int x, int y);
  bool appendTo(RPFilterChain &chain) const override;

 private:
  int w_, h_, x_, y_;
};
