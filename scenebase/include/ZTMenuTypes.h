#pragma once

#include <cstdint>
#include <vector>

namespace scenebase {

using ZTBytes = std::vector<uint8_t>;

// Geometry of the template model: y grows upwards, origin at the lower left.
struct ZTMenuRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const ZTMenuRect &, const ZTMenuRect &) = default;
};

struct ZTMenuRGBA {
  float red = 0, green = 0, blue = 0, alpha = 0;
  friend bool operator==(const ZTMenuRGBA &, const ZTMenuRGBA &) = default;
};

// 0 shipped (made in the authoring tool), 1 made by the user in the application.
enum ZTMenuSourceType : int { ZTMenuSourceTypeShipped = 0, ZTMenuSourceTypeUser = 1 };

}  // namespace scenebase
