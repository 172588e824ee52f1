#pragma once

#include "RPFilterParameter.h"

// Vignette strength 0..1 (neutral 0); a negative value lightens the edges
// instead.
class RPVignetteParameter : public RPFilterParameter {
 public:
  explicit RPVignetteParameter(float strength);
  void updateParameter(float strength);
  float strength() const { return v_; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  float v_;
};
