#pragma once

#include "ZTMenuElement.h"

#include <optional>
#include <string>

namespace scenebase {

class DW_EXPORT ZTMenuArtClip : public ZTMenuElement {
 public:
  ZTMenuArtClip() = default;
  ZTMenuArtClip(const ZTMenuArtClip &other) = default;

  const char *className() const override { return "ZTMenuArtClip"; }
  void encode() const override;
  void decode() override;
  ZTMenuElementType type() const override { return ZTMenuElementTypeArtClip; }

  // The "ic_" item in the page package's art-clip manager; none clears it.
  void setResourceID(const char *id);
  const char *resourceID() const { return resourceID_ ? resourceID_->c_str() : nullptr; }

 private:
  std::optional<std::string> resourceID_;
};

}  // namespace scenebase
