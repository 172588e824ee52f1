#pragma once

#include "ZTMenuTemplateObject.h"

namespace scenebase {

// A placed element of a menu page. The frame lives in the 852 by 480
// reference space of the page, y upwards.
class DW_EXPORT ZTMenuElement : public ZTMenuTemplateObject {
 public:
  ZTMenuElement() = default;
  ZTMenuElement(const ZTMenuElement &other) : ZTMenuTemplateObject(other), frame_(other.frame_) {}
  ZTMenuElement &operator=(const ZTMenuElement &) = delete;

  const char *className() const override { return "ZTMenuElement"; }
  void encode() const override;
  void decode() override;
  virtual ZTMenuElementType type() const = 0;

  ZTMenuRect frame() const { return frame_; }
  void setFrame(ZTMenuRect frame) { frame_ = frame; }

 private:
  ZTMenuRect frame_{};
};

}  // namespace scenebase
