#pragma once

#include "RPFilterParameter.h"

// Hue turn (neutral 1.0: 0 turns the hue by -180 degrees, 2 by +180), then
// offsets of saturation and brightness (neutral 0); the fourth value is kept
// for the callers and has no effect.
class RPHueParameter : public RPFilterParameter {
 public:
  RPHueParameter(float hue, float saturation, float brightness, float reserved);
  void updateParameter(float hue);
  float hue() const { return h_; }
  float saturation() const { return s_; }
  float brightness() const { return b_; }
  float reserved() const { return reserved_; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  float h_, s_, b_, reserved_;
};
