#pragma once

#include "ZTMenuTemplateObject.h"

#include <optional>
#include <string>

namespace scenebase {

// Rich text of a text element or a button label. The text data (bytes of
// ZTMenuRichText) is the primary value; the string, font name, size and colour
// are derived from it whenever it is set and can also be set on their own.
class DW_EXPORT ZTMenuTextInfo : public ZTMenuTemplateObject {
 public:
  ZTMenuTextInfo() = default;
  ZTMenuTextInfo(const ZTMenuTextInfo &other);
  ZTMenuTextInfo &operator=(const ZTMenuTextInfo &) = delete;

  const char *className() const override { return "ZTMenuTextInfo"; }
  void encode() const override;
  void decode() override;

  // Keeps a copy only when bytes are given and length is not 0; then derives
  // the other values anew.
  void setTextData(const char *bytes, long long length);
  void setTextData(const ZTBytes &bytes) {
    setTextData(reinterpret_cast<const char *>(bytes.data()), (long long)bytes.size());
  }
  // The object's own buffer (null when none); never free it.
  const char *textData(long long *length) const;
  const ZTBytes &textBytes() const { return textData_; }
  bool hasTextData() const { return !textData_.empty(); }

  // None or "" leaves the field unset.
  void setTextString(const char *text);
  const char *textString() const { return textString_ ? textString_->c_str() : nullptr; }
  void setFontName(const char *name);
  const char *fontName() const { return fontName_ ? fontName_->c_str() : nullptr; }
  void setFontSize(int size) { fontSize_ = size; }
  int fontSize() const { return fontSize_; }
  void setTextColor(ZTMenuRGBA color) { textColor_ = color; }
  ZTMenuRGBA textColor() const { return textColor_; }

 private:
  ZTBytes textData_;
  ZTMenuRGBA textColor_{};
  int fontSize_ = 0;
  std::optional<std::string> textString_;
  std::optional<std::string> fontName_;
};

}  // namespace scenebase
