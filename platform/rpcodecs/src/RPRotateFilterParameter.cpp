#include "RPRotateFilterParameter.h"

#include "RPFilterChain.h"

#include <cmath>

RPRotateFilterParameter::RPRotateFilterParameter(uint64_t angle, uint64_t width, uint64_t height)
    : RPFilterParameter(RPFilterParameterTypeRotate), angle_(angle), width_(width), height_(height) {}

bool RPRotateFilterParameter::appendTo(RPFilterChain &chain) const {
  // Callers may pass a negative angle through the unsigned argument.
  const int degrees = int(((int64_t(angle_) % 360) + 360) % 360);
  switch (degrees) {
    case 0: {
      // No turn is an identity only at the picture's own size; any other
      // size is still asked for, centred on a black canvas.
      const RPVideoDescription *in = chain.video();
      if (width_ == 0 || height_ == 0 || !in ||
          (width_ == uint64_t(in->getWidth()) && height_ == uint64_t(in->getHeight())))
        return true;
      break;
    }
    case 90:  // counter-clockwise
      return chain.append("transpose", {{"dir", "cclock"}});
    case 270:
      return chain.append("transpose", {{"dir", "clock"}});
    case 180:
      return chain.append("hflip", {}) && chain.append("vflip", {});
    default:
      break;
  }
  if (width_ == 0 || height_ == 0 || width_ > 16384 || height_ > 16384)
    return chain.fail("rotate: output size out of range");
  // FFmpeg's rotate turns clockwise for positive angles; ours are counter-clockwise.
  return chain.append("rotate", {{"a", -double(degrees) * M_PI / 180.0},
                                 {"ow", std::to_string(width_)},
                                 {"oh", std::to_string(height_)},
                                 {"c", "black"}});
}
