/*
 * Adds an eq filter to a chain from three stored values, or nothing when they are neutral;
 * updateParameter only stores, so a change shows when appendTo next runs.
 */
#include "RPEqParameter.h"

#include "RPFilterChain.h"

#include <algorithm>

RPEqParameter::RPEqParameter(float brightness, float contrast, float saturation)
    : RPFilterParameter(RPFilterParameterTypeEq), b_(brightness), c_(contrast), s_(saturation) {}

void RPEqParameter::updateParameter(float brightness, float contrast, float saturation) {
  b_ = brightness;
  c_ = contrast;
  s_ = saturation;
}

bool RPEqParameter::appendTo(RPFilterChain &chain) const {
  // eq's own neutral values are ours (0, 1, 1) and a bit-exact identity.
  if (b_ == 0.0f && c_ == 1.0f && s_ == 1.0f) return true;
  // Only the values passed on are clamped: brightness 1.5 goes out as 1.0 while b_ keeps 1.5.
  return chain.append("eq", {{"brightness", double(std::clamp(b_, -1.0f, 1.0f))},
                             {"contrast", double(std::clamp(c_, -1000.0f, 1000.0f))},
                             {"saturation", double(std::clamp(s_, 0.0f, 3.0f))}});
}
