#pragma once

#include "RPFilterParameter.h"

// Mirrors the picture left to right.
class RPFlipHFilterParameter : public RPFilterParameter {
 public:
  RPFlipHFilterParameter() : RPFilterParameter(RPFilterParameterTypeFlipH) {}
  bool appendTo(RPFilterChain &chain) const override;
};
