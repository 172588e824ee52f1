/*
 * A menu element that holds rich text in a reference-counted info, stored after the base element's
 * fields.
 */
#pragma once

#include "ZTMenuElement.h"
#include "ZTMenuTextInfo.h"

namespace scenebase {

class DW_EXPORT ZTMenuText : public ZTMenuElement {
 public:
  ZTMenuText() = default;
  // Deep: the copy has its own text info.
  ZTMenuText(const ZTMenuText &other);

  const char *className() const override { return "ZTMenuText"; }
  void encode() const override;
  void decode() override;
  ZTMenuElementType type() const override { return ZTMenuElementTypeText; }

  ZTMenuTextInfo *textInfo() const { return textInfo_.get(); }
  // Shares the given info instead of copying it; null leaves the element without one.
  void setTextInfo(ZTMenuTextInfo *info);

 private:
  RPPtr<ZTMenuTextInfo> textInfo_;
};

}  // namespace scenebase
