#include "RPVibranceParameter.h"

#include "RPFilterChain.h"

#include <algorithm>

RPVibranceParameter::RPVibranceParameter(float intensity, float red, float green, float blue)
    : RPFilterParameter(RPFilterParameterTypeVibrance), i_(intensity), r_(red), g_(green), b_(blue) {}

void RPVibranceParameter::updateParameter(float intensity) {
  i_ = intensity;
}

bool RPVibranceParameter::appendTo(RPFilterChain &chain) const {
  // vibrance works in RGB, so even intensity 0 changes pixels through the
  // conversions: leave it out entirely at the neutral value.
  const double i = std::clamp(double(i_), -2.0, 2.0);
  if (i == 0.0) return true;
  return chain.append("vibrance", {{"intensity", i},
                                   {"rbal", std::clamp(double(r_), -10.0, 10.0)},
                                   {"gbal", std::clamp(double(g_), -10.0, 10.0)},
                                   {"bbal", std::clamp(double(b_), -10.0, 10.0)}});
}
