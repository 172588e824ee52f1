#include "RPVolumeParameter.h"

#include "RPFilterChain.h"

RPVolumeParameter::RPVolumeParameter(int base, int gain)
    : RPFilterParameter(RPFilterParameterTypeVolume), base_(base), gain_(gain) {}

void RPVolumeParameter::updateParameter(int base, int gain) {
  base_ = base;
  gain_ = gain;
}

bool RPVolumeParameter::appendTo(RPFilterChain &chain) const {
  if (base_ <= 0) return chain.fail("volume: base must be positive");
  if (gain_ == base_) return true;
  const double factor = gain_ > 0 ? double(gain_) / double(base_) : 0.0;
  // The sink is pinned to the input's sample format, so float precision here
  // does not leak into the output format.
  return chain.append("volume", {{"volume", factor}, {"precision", "float"}});
}
