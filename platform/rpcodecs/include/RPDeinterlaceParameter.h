#pragma once

#include "RPFilterParameter.h"

// Deinterlacing that answers every frame at once, the first one included.
class RPDeinterlaceParameter : public RPFilterParameter {
 public:
  RPDeinterlaceParameter() : RPFilterParameter(RPFilterParameterTypeDeinterlace) {}
  bool appendTo(RPFilterChain &chain) const override;
};
