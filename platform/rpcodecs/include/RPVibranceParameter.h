#pragma once

#include "RPFilterParameter.h"

// Vibrance intensity (neutral 0, -2..2) and the red, green and blue balance
// (neutral 1).
class RPVibranceParameter : public RPFilterParameter {
 public:
  RPVibranceParameter(float intensity, float red, float green, float blue);
  void updateParameter(float intensity);
  float intensity() const { return i_; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  float i_, r_, g_, b_;
};
