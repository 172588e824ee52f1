/*
 * Holds three picture adjustments as given until appendTo adds them to a filter chain.
 */
#pragma once

#include "RPFilterParameter.h"

// Brightness (neutral 0), contrast (neutral 1) and saturation (neutral 1).
class RPEqParameter : public RPFilterParameter {
 public:
  RPEqParameter(float brightness, float contrast, float saturation);
  // All three are floats, so swapped arguments still compile; keep this order.
  void updateParameter(float brightness, float contrast, float saturation);
  float brightness() const { return b_; }
  float contrast() const { return c_; }
  float saturation() const { return s_; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  float b_, c_, s_;
};
