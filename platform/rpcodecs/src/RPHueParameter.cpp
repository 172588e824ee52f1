#include "RPHueParameter.h"

#include "RPFilterChain.h"

#include <algorithm>

RPHueParameter::RPHueParameter(float hue, float saturation, float brightness, float reserved)
    : RPFilterParameter(RPFilterParameterTypeHue),
      h_(hue),
      s_(saturation),
      b_(brightness),
      reserved_(reserved) {}

void RPHueParameter::updateParameter(float hue) {
  h_ = hue;
}

bool RPHueParameter::appendTo(RPFilterChain &chain) const {
  // Our neutral 1.0 is FFmpeg's h=0 (no turn); saturation and brightness are
  // offsets from FFmpeg's neutral s=1 and b=0.
  const double degrees = (double(h_) - 1.0) * 180.0;
  const double s = std::clamp(1.0 + double(s_), -10.0, 10.0);
  const double b = std::clamp(double(b_), -10.0, 10.0);
  if (degrees == 0.0 && s == 1.0 && b == 0.0) return true;
  return chain.append("hue", {{"h", degrees}, {"s", s}, {"b", b}});
}
