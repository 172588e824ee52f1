/*
 * Works out the eight handle squares around a rectangle, finds which one a point hits, and moves
 * or resizes rectangles within a constraint. The y axis points up, so the top edge is y + height.
 * A resize goes from resizeRect to the function for the dragged handle, which combines at most one
 * horizontal and one vertical edge rule, and the result is then clipped by standResizeRect. Moving
 * and resizing work on the rectangle passed in, not on the stored one.
 */
#include "JXRectAnchor.h"

#include <algorithm>

namespace scenedesk {

namespace {

// Relies on the handle types being consecutive, with left top first and right bottom last; the
// same values index anchors_, so they must run from 0 to 7.
bool isHandle(int type) {
  return type >= JXAnchorLeftTop && type <= JXAnchorRightBottom;
}

// Horizontal rules: the left edge follows the pointer and the right edge stays,
// or the right edge follows and the left stays.
void leftRule(double dx, const JXRect &r, JXRect &out) {
  // For x 100, width 50 and dx 10 the result is x 110, width 40, with the right edge still at 150.
  // When the width falls below the minimum, x is pulled back by the shortage, so the right edge
  // holds even if the pointer passes it.
  out.x = r.x + dx;
  out.width = r.width - dx;
  if (out.width < JXRectAnchor::kMinimumSide) {
    out.x -= JXRectAnchor::kMinimumSide - out.width;
    out.width = JXRectAnchor::kMinimumSide;
  }
}
void rightRule(double dx, const JXRect &r, JXRect &out) {
  out.x = r.x;
  // The left edge is fixed, so limiting the width is enough and x needs no correction.
  out.width = std::max(JXRectAnchor::kMinimumSide, r.width + dx);
}
void topRule(double dy, const JXRect &r, JXRect &out) {
  out.y = r.y;
  // A positive dy raises the top edge and makes the rectangle taller.
  out.height = std::max(JXRectAnchor::kMinimumSide, r.height + dy);
}
void bottomRule(double dy, const JXRect &r, JXRect &out) {
  // The vertical twin of leftRule: y moves, and the top edge stays where it was, also at the
  // minimum height.
  out.y = r.y + dy;
  out.height = r.height - dy;
  if (out.height < JXRectAnchor::kMinimumSide) {
    out.y -= JXRectAnchor::kMinimumSide - out.height;
    out.height = JXRectAnchor::kMinimumSide;
  }
}

}  // namespace

bool JXRectContainsPoint(const JXRect &rect, const JXPoint &point) {
  // The left and bottom edges count as inside, the right and top edges do not, so rectangles that
  // touch never share a point and an empty one contains none.
  return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y &&
         point.y < rect.y + rect.height;
}

JXRectAnchor::JXRectAnchor(const JXRect &rect) : rect_(rect) {
  for (int t = 0; t < 8; ++t)
    anchors_[size_t(t)] = {anchorXByType(t), anchorYByType(t), kAnchorSide, kAnchorSide};
}

JXRect JXRectAnchor::anchorByType(int type) const {
  // Other types give an empty rectangle, which no point can hit.
  return isHandle(type) ? anchors_[size_t(type)] : JXRect{};
}

float JXRectAnchor::anchorXByType(int type) const {
  const JXRect &r = rect_;
  switch (type) {
    case JXAnchorLeftTop:
    case JXAnchorLeftCenter:
    case JXAnchorLeftBottom:
      // The 5 shifts from the edge to the square's origin: for x 100 and width 60 the left, middle
      // and right squares start at 95, 125 and 155.
      return float(r.x - 5);
    case JXAnchorMiddleTop:
    case JXAnchorMiddleBottom:
      return float(r.x + r.width / 2 - 5);
    case JXAnchorRightTop:
    case JXAnchorRightCenter:
    case JXAnchorRightBottom:
      return float(r.x + r.width - 5);
    default:
      return 0;
  }
}

float JXRectAnchor::anchorYByType(int type) const {
  const JXRect &r = rect_;
  switch (type) {
    case JXAnchorLeftTop:
    case JXAnchorMiddleTop:
    case JXAnchorRightTop:
      // For y 20 and height 40 the top, centre and bottom squares start at 55, 35 and 15.
      return float(r.y + r.height - 5);
    case JXAnchorLeftCenter:
    case JXAnchorRightCenter:
      return float(r.y + r.height / 2 - 5);
    case JXAnchorLeftBottom:
    case JXAnchorMiddleBottom:
    case JXAnchorRightBottom:
      return float(r.y - 5);
    default:
      return 0;
  }
}

int JXRectAnchor::pointOnAnchor(const JXPoint &point) const {
  // Handles are tested before the inside because they overlap the rectangle; where squares overlap
  // each other, the lowest type wins.
  for (int t = 0; t < 8; ++t)
    if (JXRectContainsPoint(anchors_[size_t(t)], point)) return t;
  return pointIsInRect(point) ? JXAnchorInside : JXAnchorNone;
}

JXRect JXRectAnchor::moveRect(const JXRect &rect, const JXSize &delta, const JXRect &c) {
  // The size is kept and the position is pushed back: in a constraint from 0 to 100, a rectangle
  // of width 30 moved from 60 to 80 would end at 110, so x becomes 70. It must not be larger than
  // the constraint, or it cannot fit.
  JXRect r{rect.x + delta.width, rect.y + delta.height, rect.width, rect.height};
  if (r.x < c.x)
    r.x = c.x;
  else if (r.x + r.width > c.x + c.width)
    r.x = c.x + c.width - r.width;
  if (r.y < c.y)
    r.y = c.y;
  else if (r.y + r.height > c.y + c.height)
    r.y = c.y + c.height - r.height;
  return r;
}

JXRect JXRectAnchor::resizeRect(const JXRect &rect, const JXSize &delta, int type, const JXRect &constraint) {
  JXRect r = rect;
  switch (type) {
    case JXAnchorLeftTop:
      r = resizeLeftTopBySize(delta, rect);
      break;
    case JXAnchorMiddleTop:
      r = resizeMiddleTopBySize(delta, rect);
      break;
    case JXAnchorRightTop:
      r = resizeRightTopBySize(delta, rect);
      break;
    case JXAnchorLeftCenter:
      r = resizeLeftCenterBySize(delta, rect);
      break;
    case JXAnchorRightCenter:
      r = resizeRightCenterBySize(delta, rect);
      break;
    case JXAnchorLeftBottom:
      r = resizeLeftBottomBySize(delta, rect);
      break;
    case JXAnchorMiddleBottom:
      r = resizeMiddleBottomBySize(delta, rect);
      break;
    case JXAnchorRightBottom:
      r = resizeRightBottomBySize(delta, rect);
      break;
    default:
      break;
  }
  // Types that are not handles skip the resize but are still clipped.
  return standResizeRect(r, constraint);
}

JXRect JXRectAnchor::standResizeRect(const JXRect &rect, const JXRect &c) {
  JXRect r = rect;
  // Unlike moveRect, this cuts the part outside instead of shifting: with the constraint starting
  // at 0, x -10 and width 60 become x 0 and width 50, so the right edge stays at 50.
  if (r.x < c.x) {
    r.width -= c.x - r.x;
    r.x = c.x;
  } else if (r.x + r.width > c.x + c.width) {
    r.width = c.x + c.width - r.x;
  }
  if (r.y < c.y) {
    r.height -= c.y - r.y;
    r.y = c.y;
  } else if (r.y + r.height > c.y + c.height) {
    r.height = c.y + c.height - r.y;
  }
  return r;
}

JXRect JXRectAnchor::resizeLeftTopBySize(const JXSize &d, const JXRect &rect) {
  // Each rule writes one axis and reads the unchanged input, so their order does not matter.
  JXRect r = rect;
  leftRule(d.width, rect, r);
  topRule(d.height, rect, r);
  return r;
}

JXRect JXRectAnchor::resizeMiddleTopBySize(const JXSize &d, const JXRect &rect) {
  // Starting from a copy keeps x and width, which topRule does not set.
  JXRect r = rect;
  topRule(d.height, rect, r);
  return r;
}

JXRect JXRectAnchor::resizeRightTopBySize(const JXSize &d, const JXRect &rect) {
  JXRect r = rect;
  rightRule(d.width, rect, r);
  topRule(d.height, rect, r);
  return r;
}

JXRect JXRectAnchor::resizeLeftCenterBySize(const JXSize &d, const JXRect &rect) {
  JXRect r = rect;
  leftRule(d.width, rect, r);
  return r;
}

JXRect JXRectAnchor::resizeRightCenterBySize(const JXSize &d, const JXRect &rect) {
  JXRect r = rect;
  rightRule(d.width, rect, r);
  return r;
}

JXRect JXRectAnchor::resizeLeftBottomBySize(const JXSize &d, const JXRect &rect) {
  JXRect r = rect;
  leftRule(d.width, rect, r);
  bottomRule(d.height, rect, r);
  return r;
}

JXRect JXRectAnchor::resizeMiddleBottomBySize(const JXSize &d, const JXRect &rect) {
  JXRect r = rect;
  bottomRule(d.height, rect, r);
  return r;
}

JXRect JXRectAnchor::resizeRightBottomBySize(const JXSize &d, const JXRect &rect) {
  JXRect r = rect;
  rightRule(d.width, rect, r);
  // Dragging right and down by 5 is a delta of (5, -5): a 50 by 50 rectangle at (10, 10) becomes
  // 55 by 55 at (10, 5).
  bottomRule(d.height, rect, r);
  return r;
}

}  // namespace scenedesk
