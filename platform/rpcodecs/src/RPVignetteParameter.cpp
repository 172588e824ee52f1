/*
 * Turns a signed strength into one vignette filter on the chain: updateParameter only stores it
 * and appendTo reads it when called, so 0.5 gives the angle PI/4 and -0.5 the same angle backward.
 */
#include "RPVignetteParameter.h"

#include "RPFilterChain.h"

#include <algorithm>
#include <cmath>

RPVignetteParameter::RPVignetteParameter(float strength)
    : RPFilterParameter(RPFilterParameterTypeVignette), v_(strength) {}

void RPVignetteParameter::updateParameter(float strength) {
  v_ = strength;
}

bool RPVignetteParameter::appendTo(RPFilterChain &chain) const {
  // Strength 0..1 is the lens angle 0..PI/2; angle 0 is a bit-exact identity.
  const double angle = std::min(std::fabs(double(v_)), 1.0) * M_PI / 2.0;
  if (angle == 0.0) return true;
  return chain.append("vignette", {{"angle", angle}, {"mode", v_ < 0 ? "backward" : "forward"}});
}
