#include "RPAudioFadeFilterParameter.h"

#include "RPFilterChain.h"

RPAudioFadeFilterParameter::RPAudioFadeFilterParameter(RPFilterParameterType type, int64_t length,
                                                       int64_t start)
    : RPFilterParameter(type), fadeType_(type), length_(length), start_(start) {}

void RPAudioFadeFilterParameter::updateParameter(RPFilterParameterType type, int64_t length, int64_t start) {
  setType(type);
  fadeType_ = type;
  length_ = length;
  start_ = start;
}

bool RPAudioFadeFilterParameter::appendTo(RPFilterChain &chain) const {
  if (fadeType_ != RPFilterParameterTypeAudioFadeIn && fadeType_ != RPFilterParameterTypeAudioFadeOut)
    return chain.fail("fade: unknown type");
  // afade's times are microseconds, which are our ticks; it refuses a start
  // before 0, which would fail the volume change of the same graph too.
  const int64_t start = start_ > 0 ? start_ : 0;
  const int64_t length = length_ > 0 ? length_ : 1;
  return chain.append(
      "afade", {{"t", fadeType_ == RPFilterParameterTypeAudioFadeIn ? 0 : 1}, {"st", start}, {"d", length}});
}
