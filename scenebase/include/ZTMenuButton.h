#pragma once

#include "ZTMenuElement.h"
#include "ZTMenuTextInfo.h"

#include <optional>
#include <string>

namespace scenebase {

class DW_EXPORT ZTMenuButton : public ZTMenuElement {
 public:
  ZTMenuButton() = default;
  // Deep: own label object and own thumbnail bytes; the label cache starts empty.
  ZTMenuButton(const ZTMenuButton &other);

  const char *className() const override { return "ZTMenuButton"; }
  void encode() const override;
  void decode() override;
  ZTMenuElementType type() const override { return ZTMenuElementTypeButton; }

  // A frame-button item ("btn_", "fr_empty") or, for icon styles, a
  // menu-button item ("mbtn_").
  void setResourceID(const char *id);
  const char *resourceID() const { return resourceID_ ? resourceID_->c_str() : nullptr; }
  void setButtonType(ZTMenuButtonType type) { buttonType_ = type; }
  ZTMenuButtonType buttonType() const { return buttonType_; }
  void setButtonStyle(ZTMenuButtonStyle style) { buttonStyle_ = style; }
  ZTMenuButtonStyle buttonStyle() const { return buttonStyle_; }
  void setTarget(ZTMenuTarget target) { target_ = target; }
  ZTMenuTarget target() const { return target_; }
  void setAction(ZTMenuAction action) { action_ = action; }
  ZTMenuAction action() const { return action_; }
  void setTargetIndex(int index) { targetIndex_ = index; }
  int targetIndex() const { return targetIndex_; }

  ZTMenuTextInfo *labe() const { return labe_.get(); }
  // Drops the label string cache.
  void setLabe(ZTMenuTextInfo *label);
  // Changes the label's characters in place, keeping its attributes; makes a
  // plain label when there is none.
  void setLabeString(const char *text);
  // The plain label text, owned by the button; none without a label.
  const char *labeString() const;

  // Keeps a copy only when bytes are given and length is not 0.
  void setThumbnailData(const char *bytes, long long length);
  // The button's own buffer (null when none); never free it.
  const char *thumbnailData(long long *length) const;
  const ZTBytes &thumbnailBytes() const { return thumbnail_; }

 private:
  std::optional<std::string> resourceID_;
  ZTMenuButtonStyle buttonStyle_ = ZTMenuButtonStyleFrame;
  ZTMenuTarget target_ = 1;
  ZTMenuAction action_ = 5;
  int targetIndex_ = 0;
  RPPtr<ZTMenuTextInfo> labe_;
  ZTBytes thumbnail_;
  ZTMenuButtonType buttonType_ = ZTMenuButtonTypeTitle;
  mutable std::optional<std::string> labeStringCache_;
};

}  // namespace scenebase
