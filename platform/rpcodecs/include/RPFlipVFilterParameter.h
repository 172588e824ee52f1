#pragma once

#include "RPFilterParameter.h"

// Mirrors the picture top to bottom.
class RPFlipVFilterParameter : public RPFilterParameter {
 public:
  RPFlipVFilterParameter() : RPFilterParameter(RPFilterParameterTypeFlipV) {}
  bool appendTo(RPFilterChain &chain) const override;
};
