#pragma once

#include "RPFilterParameter.h"

// Sharpening: luma amount (neutral 1.0; above sharpens, below blurs), luma
// matrix width and height, chroma matrix width and height (odd, 3..23), and
// chroma amount (neutral 0).
class RPUnsharpParameter : public RPFilterParameter {
 public:
  RPUnsharpParameter(float amount, float lumaX, float lumaY, float chromaX, float chromaY,
                     float chromaAmount);
  void updateParameter(float amount);
  float amount() const { return amount_; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  float amount_, lx_, ly_, cx_, cy_, ca_;
};
