#pragma once

#include <array>

namespace scenedesk {

// Handle codes around a rectangle, then none and inside.
enum JXAnchorType : int {
  JXAnchorLeftTop = 0,
  JXAnchorMiddleTop = 1,
  JXAnchorRightTop = 2,
  JXAnchorLeftCenter = 3,
  JXAnchorRightCenter = 4,
  JXAnchorLeftBottom = 5,
  JXAnchorMiddleBottom = 6,
  JXAnchorRightBottom = 7,
  JXAnchorNone = 8,
  JXAnchorInside = 9
};

// Plain geometry with y growing upwards: a rectangle's top edge is y + height.
struct JXPoint {
  double x = 0, y = 0;
  friend bool operator==(const JXPoint &, const JXPoint &) = default;
};
struct JXSize {
  double width = 0, height = 0;
  friend bool operator==(const JXSize &, const JXSize &) = default;
};
struct JXRect {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const JXRect &, const JXRect &) = default;
};

// The one point-in-rectangle rule of the editor: the left and bottom edges
// belong to the rectangle, the right and top edges do not.
bool JXRectContainsPoint(const JXRect &rect, const JXPoint &point);

// The eight 10 by 10 handle squares around a rectangle, which handle a point
// lies on, and the move and resize rules of a drag inside a constraint.
class JXRectAnchor {
 public:
  static constexpr double kAnchorSide = 10;
  static constexpr double kMinimumSide = 5;

  explicit JXRectAnchor(const JXRect &rect);

  const JXRect &bounds() const { return rect_; }
  // Types 0 to 7 in order.
  const std::array<JXRect, 8> &anchors() const { return anchors_; }
  // The zero rectangle outside 0 to 7.
  JXRect anchorByType(int type) const;
  // The square's lower-left corner, rounded to single precision; 0 outside 0 to 7.
  float anchorXByType(int type) const;
  float anchorYByType(int type) const;
  // The lowest type whose square holds the point, else inside, else none.
  int pointOnAnchor(const JXPoint &point) const;
  bool pointIsInRect(const JXPoint &point) const { return JXRectContainsPoint(rect_, point); }

  // Moves by delta and slides along the constraint's sides.
  static JXRect moveRect(const JXRect &rect, const JXSize &delta, const JXRect &constraint);
  // Resizes by one handle (each side kept at least 5), then cuts to the
  // constraint, after which no minimum applies. Other types leave it unchanged
  // before the cut.
  static JXRect resizeRect(const JXRect &rect, const JXSize &delta, int type, const JXRect &constraint);
  static JXRect standResizeRect(const JXRect &rect, const JXRect &constraint);

  static JXRect resizeLeftTopBySize(const JXSize &delta, const JXRect &rect);
  static JXRect resizeMiddleTopBySize(const JXSize &delta, const JXRect &rect);
  static JXRect resizeRightTopBySize(const JXSize &delta, const JXRect &rect);
  static JXRect resizeLeftCenterBySize(const JXSize &delta, const JXRect &rect);
  static JXRect resizeRightCenterBySize(const JXSize &delta, const JXRect &rect);
  static JXRect resizeLeftBottomBySize(const JXSize &delta, const JXRect &rect);
  static JXRect resizeMiddleBottomBySize(const JXSize &delta, const JXRect &rect);
  static JXRect resizeRightBottomBySize(const JXSize &delta, const JXRect &rect);

 private:
  JXRect rect_;
  std::array<JXRect, 8> anchors_;
};

}  // namespace scenedesk
