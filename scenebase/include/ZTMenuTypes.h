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

namespace scenebase {

struct ZTMenuPoint {
  float x = 0, y = 0;
  friend bool operator==(const ZTMenuPoint &, const ZTMenuPoint &) = default;
};

struct ZTMenuSize {
  float width = 0, height = 0;
  friend bool operator==(const ZTMenuSize &, const ZTMenuSize &) = default;
};

enum ZTMenuElementType : int {
  ZTMenuElementTypeText = 0,
  ZTMenuElementTypeButton = 1,
  ZTMenuElementTypeArtClip = 2
};

enum ZTMenuButtonType : int {
  ZTMenuButtonTypeTitle = 0,
  ZTMenuButtonTypePrevious = 1,
  ZTMenuButtonTypePlay = 2,
  ZTMenuButtonTypeNext = 3
};

// 0 frame image, 1 label only, 2 icon, 3 frame image and label, 4 icon and label.
enum ZTMenuButtonStyle : int {
  ZTMenuButtonStyleFrame = 0,
  ZTMenuButtonStyleLabel = 1,
  ZTMenuButtonStyleIcon = 2,
  ZTMenuButtonStyleFrameLabel = 3,
  ZTMenuButtonStyleIconLabel = 4
};

// Stored and copied; nothing interprets them.
using ZTMenuTarget = int;
using ZTMenuAction = int;

// 0 stretch, 1 fit on the pad colour, any other value fill; both centred.
using ZTMenuStretchMode = int;

// 1 for 16:9 (canvas 852 by 480), 0 for 4:3 (canvas 768 by 576).
enum DVDMenuAspect : int { DVDMenuAspect43 = 0, DVDMenuAspect169 = 1 };

// 0 for 480-line video, any other value for 576 lines.
using ZTDVDSYSType = int;

}  // namespace scenebase
