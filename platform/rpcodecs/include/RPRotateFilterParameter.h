#pragma once

#include "RPFilterParameter.h"

#include <cstdint>

// Turns the picture counter-clockwise by whole degrees into a picture of the
// given size. Quarter and half turns are exact pixel moves (the size follows
// the turn); other angles rotate onto a black canvas of that size.
class RPRotateFilterParameter : public RPFilterParameter {
 public:
  RPRotateFilterParameter(uint64_t angle, uint64_t width, uint64_t height);
  uint64_t angle() const { return angle_; }
  uint64_t width() const { return width_; }
  uint64_t height() const { return height_; }
  bool appendTo(RPFilterChain &chain) const override;

 private:
  uint64_t angle_, width_, height_;
};
