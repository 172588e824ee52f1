/*
 * Keeps a text twice: as serialised rich text and as plain string, font, size and colour fields.
 * Setting the bytes derives the plain fields again through ZTMenuTextInfoTools. The plain setters
 * leave the bytes alone and decode fills each field directly, so the two forms may differ.
 */
#include "ZTMenuTextInfo.h"

#include "ZTMenuTextInfoTools.h"

namespace scenebase {
namespace {

std::optional<std::string> nonEmpty(const char *text) {
  if (!text || !*text) return std::nullopt;
  return std::string(text);
}

}  // namespace

// setTextData comes first because it overwrites the plain fields with derived ones; the
// assignments after it then restore the other object's own values.
ZTMenuTextInfo::ZTMenuTextInfo(const ZTMenuTextInfo &other) : ZTMenuTemplateObject(other) {
  setTextData(other.textData_);
  textString_ = other.textString_;
  fontName_ = other.fontName_;
  fontSize_ = other.fontSize_;
  textColor_ = other.textColor_;
}

void ZTMenuTextInfo::encode() const {
  ZTMenuTemplateObject::encode();
  if (!textData_.empty()) encodeDataForKey("textData", textData_);
  if (textString_) encodeStringForKey(*textString_, "textString");
  if (fontName_) encodeStringForKey(*fontName_, "fontName");
  encodeIntForKey(fontSize_, "fontSize");
  encodeRGBAForKey(textColor_, "textColor");
}

// Stored fields are taken as they are, not derived again from the data.
void ZTMenuTextInfo::decode() {
  ZTMenuTemplateObject::decode();
  if (auto data = decodeDataForKey("textData")) textData_ = std::move(*data);
  // A stored empty string is a value of its own: it reads back as "".
  if (auto s = decodeStringForKey("textString")) textString_ = std::move(*s);
  if (auto s = decodeStringForKey("fontName")) fontName_ = std::move(*s);
  fontSize_ = decodeIntForKey("fontSize");
  decodeRGBAForKey("textColor", textColor_);
}

// Null bytes or a length of zero or less clear the data, which also resets the plain fields.
void ZTMenuTextInfo::setTextData(const char *bytes, long long length) {
  if (bytes && length > 0)
    textData_.assign(reinterpret_cast<const uint8_t *>(bytes),
                     reinterpret_cast<const uint8_t *>(bytes) + length);
  else
    textData_.clear();
  ZTMenuTextInfoTools::updateTextInfo(this);
}

// The pointer aims into the stored vector, so it holds only until the data changes.
const char *ZTMenuTextInfo::textData(long long *length) const {
  if (length) *length = (long long)textData_.size();
  return textData_.empty() ? nullptr : reinterpret_cast<const char *>(textData_.data());
}

void ZTMenuTextInfo::setTextString(const char *text) {
  textString_ = nonEmpty(text);
}
void ZTMenuTextInfo::setFontName(const char *name) {
  fontName_ = nonEmpty(name);
}

}  // namespace scenebase
