// Handle squares, hit codes and the move and resize rules of a drag.
#include "JXRectAnchor.h"

#include <gtest/gtest.h>

using namespace scenedesk;

namespace {

const JXRect kRect{100, 100, 50, 40};
const JXRect kConstraint169{10, 10, 832, 460};

void expectRect(const JXRect &got, const JXRect &want) {
  EXPECT_DOUBLE_EQ(got.x, want.x);
  EXPECT_DOUBLE_EQ(got.y, want.y);
  EXPECT_DOUBLE_EQ(got.width, want.width);
  EXPECT_DOUBLE_EQ(got.height, want.height);
}

}  // namespace

TEST(RectAnchor, SquaresSitOnTheHandlePoints) {
  const JXRectAnchor anchor(kRect);
  const double corners[8][2] = {{95, 135},  {120, 135}, {145, 135}, {95, 115},
                                {145, 115}, {95, 95},   {120, 95},  {145, 95}};
  for (int t = 0; t < 8; ++t) {
    SCOPED_TRACE(t);
    expectRect(anchor.anchorByType(t), {corners[t][0], corners[t][1], 10, 10});
    expectRect(anchor.anchors()[size_t(t)], {corners[t][0], corners[t][1], 10, 10});
  }
  for (int t : {8, 9, -1, 10}) {
    expectRect(anchor.anchorByType(t), {});
    EXPECT_EQ(anchor.anchorXByType(t), 0);
    EXPECT_EQ(anchor.anchorYByType(t), 0);
  }
}

TEST(RectAnchor, SquareCornersAreSinglePrecision) {
  // 0.1 is not exact in either precision; the square takes the float's value.
  const JXRectAnchor anchor({0.1, 0.1, 0.2, 0.2});
  EXPECT_EQ(anchor.anchorByType(0).x, double(float(0.1 - 5)));
  EXPECT_NE(anchor.anchorByType(0).x, 0.1 - 5);
}

TEST(RectAnchor, PointOnAnchorTable) {
  struct Case {
    JXRect rect;
    JXPoint point;
    int type;
  };
  const Case cases[] = {
      {kRect, {100, 140}, 0},
      {kRect, {150, 140}, 2},
      {kRect, {125, 120}, 9},
      {kRect, {105, 120}, 9},  // the right edge of square 3 lies outside it
      {kRect, {104.99, 120}, 3},
      {kRect, {10, 10}, 8},
      {kRect, {95, 95}, 5},
      {kRect, {150, 120}, 4},  // inside square 4, though on the right edge of the rectangle
      {kRect, {155, 120}, 8},  // right edge of square 4: outside
      {kRect, {125, 145}, 8},  // top edge of square 1: outside
      {kRect, {149.99, 130}, 9},
      // A 5 by 5 rectangle: the squares overlap and the lowest type wins.
      {{0, 0, 5, 5}, {2.5, 2.5}, 0},
      {{0, 0, 5, 5}, {5.1, 2.5}, 1},
      {{0, 0, 5, 5}, {7.6, -2}, 4},
      {{0, 0, 5, 5}, {6, -3}, 6},
      {{0, 0, 5, 5}, {7.6, 2.5}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(JXRectAnchor(c.rect).pointOnAnchor(c.point), c.type);
  }
}

TEST(RectAnchor, PointInRectKeepsLeftAndBottomEdges) {
  const struct {
    JXPoint p;
    bool in;
  } cases[] = {{{100, 100}, true},
               {{150, 100}, false},
               {{100, 140}, false},
               {{149.999, 139.999}, true},
               {{99.999, 120}, false}};
  for (const auto &c : cases) EXPECT_EQ(JXRectContainsPoint(kRect, c.p), c.in) << c.p.x << "," << c.p.y;
}

TEST(RectAnchor, MoveSlidesAlongTheConstraint) {
  const struct {
    JXRect rect;
    JXSize delta;
    JXRect want;
  } cases[] = {
      {{20, 20, 100, 50}, {-50, 0}, {10, 20, 100, 50}},
      {{20, 20, 100, 50}, {800, 0}, {742, 20, 100, 50}},
      {{20, 20, 100, 50}, {-50, -50}, {10, 10, 100, 50}},
      {{20, 20, 100, 50}, {0, 500}, {20, 420, 100, 50}},
      {{20, 20, 100, 50}, {5, 5}, {25, 25, 100, 50}},
      // Wider than the constraint: right edge on the constraint unless it crossed the left.
      {{20, 20, 900, 50}, {1, 0}, {-58, 20, 900, 50}},
      {{20, 20, 900, 50}, {-20, 0}, {10, 20, 900, 50}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.delta.width << "," << c.delta.height);
    expectRect(JXRectAnchor::moveRect(c.rect, c.delta, kConstraint169), c.want);
  }
}

TEST(RectAnchor, ResizeByEachHandle) {
  const struct {
    int type;
    JXSize delta;
    JXRect want;
  } cases[] = {
      {3, {60, 0}, {145, 100, 5, 40}},
      {3, {-120, 0}, {10, 100, 140, 40}},  // (-20, 100, 170, 40) before the cut
      {6, {0, -30}, {100, 70, 50, 70}},
      {6, {0, 50}, {100, 135, 50, 5}},
      {1, {0, -100}, {100, 100, 50, 5}},
      {1, {0, 10}, {100, 100, 50, 50}},
      {4, {-100, 0}, {100, 100, 5, 40}},
      {4, {10, 0}, {100, 100, 60, 40}},
      {0, {10, 10}, {110, 100, 40, 50}},
      {2, {10, 10}, {100, 100, 60, 50}},
      {5, {10, 10}, {110, 110, 40, 30}},
      {7, {10, 10}, {100, 110, 60, 30}},
      {7, {-100, 100}, {100, 135, 5, 5}},
      {8, {10, 10}, {100, 100, 50, 40}},
      {9, {10, 10}, {100, 100, 50, 40}},
      // The cut applies no minimum: a side can end below 5.
      {4, {800, 0}, {100, 100, 742, 40}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " by " << c.delta.width << "," << c.delta.height);
    expectRect(JXRectAnchor::resizeRect(kRect, c.delta, c.type, kConstraint169), c.want);
  }
  expectRect(JXRectAnchor::resizeLeftCenterBySize({-120, 0}, kRect), {-20, 100, 170, 40});
  expectRect(JXRectAnchor::standResizeRect({5, 5, 8, 8}, kConstraint169), {10, 10, 3, 3});
}
