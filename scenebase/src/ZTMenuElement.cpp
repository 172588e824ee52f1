/*
 * Saves, loads and copies the menu elements. Each encode and decode runs its base class first and
 * then handles its own fields under the same keys. Strings and text infos are written only when
 * set, and a missing one leaves the current value in place at decode. Copy constructors duplicate
 * text infos, while setters share the object they are given.
 */
#include "ZTMenuElement.h"

#include "ZTMenuArtClip.h"
#include "ZTMenuButton.h"
#include "ZTMenuText.h"
#include "ZTMenuTextInfoTools.h"

namespace scenebase {
namespace {

// Null becomes none, but "" stays a set value and is still encoded.
std::optional<std::string> copyOrNone(const char *text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

// A fresh info read from a sub-section; none when the section is absent.
RPPtr<ZTMenuTextInfo> readTextInfo(const ZTMenuTemplateObject &parent, const char *key) {
  // Decoding into a new object leaves an info shared with other holders untouched.
  auto info = rpMake<ZTMenuTextInfo>();
  if (!parent.decodeObjectForKey(info.get(), key)) return nullptr;
  return info;
}

}  // namespace

void ZTMenuElement::encode() const {
  ZTMenuTemplateObject::encode();
  encodeRectForKey(frame_, "frame");
}

void ZTMenuElement::decode() {
  ZTMenuTemplateObject::decode();
  decodeRectForKey("frame", frame_);
}

ZTMenuText::ZTMenuText(const ZTMenuText &other) : ZTMenuElement(other) {
  if (other.textInfo_) textInfo_ = rpMake<ZTMenuTextInfo>(*other.textInfo_);
}

void ZTMenuText::encode() const {
  ZTMenuElement::encode();
  if (textInfo_) encodeObjectForKey(textInfo_.get(), "textInfo");
}

void ZTMenuText::decode() {
  ZTMenuElement::decode();
  if (auto info = readTextInfo(*this, "textInfo")) textInfo_ = info;
}

void ZTMenuText::setTextInfo(ZTMenuTextInfo *info) {
  if (info == textInfo_.get()) return;
  textInfo_ = RPPtr<ZTMenuTextInfo>(info);
}

void ZTMenuArtClip::encode() const {
  ZTMenuElement::encode();
  if (resourceID_) encodeStringForKey(*resourceID_, "resID");
}

void ZTMenuArtClip::decode() {
  ZTMenuElement::decode();
  if (auto id = decodeStringForKey("resID")) resourceID_ = std::move(id);
}

void ZTMenuArtClip::setResourceID(const char *id) {
  resourceID_ = copyOrNone(id);
}

// The label is duplicated so that editing one button's text does not change the other's. The
// string cache is not copied; labeString fills it again from the new label.
ZTMenuButton::ZTMenuButton(const ZTMenuButton &other)
    : ZTMenuElement(other),
      resourceID_(other.resourceID_),
      buttonStyle_(other.buttonStyle_),
      target_(other.target_),
      action_(other.action_),
      targetIndex_(other.targetIndex_),
      thumbnail_(other.thumbnail_),
      buttonType_(other.buttonType_) {
  if (other.labe_) labe_ = rpMake<ZTMenuTextInfo>(*other.labe_);
}

// The thumbnail is neither written here nor read in decode, so it does not survive a save and
// load.
void ZTMenuButton::encode() const {
  ZTMenuElement::encode();
  if (resourceID_) encodeStringForKey(*resourceID_, "resID");
  encodeIntForKey(buttonStyle_, "buttonStyle");
  encodeIntForKey(buttonType_, "buttonType");
  encodeIntForKey(target_, "target");
  encodeIntForKey(action_, "action");
  encodeIntForKey(targetIndex_, "targetIndex");
  if (labe_) encodeObjectForKey(labe_.get(), "labe");
}

// Absent ints read 0, not the constructor's defaults.
void ZTMenuButton::decode() {
  ZTMenuElement::decode();
  if (auto id = decodeStringForKey("resID")) resourceID_ = std::move(id);
  buttonStyle_ = ZTMenuButtonStyle(decodeIntForKey("buttonStyle"));
  buttonType_ = ZTMenuButtonType(decodeIntForKey("buttonType"));
  target_ = decodeIntForKey("target");
  action_ = decodeIntForKey("action");
  targetIndex_ = decodeIntForKey("targetIndex");
  if (auto info = readTextInfo(*this, "labe")) {
    labe_ = info;
    labeStringCache_.reset();
  }
}

void ZTMenuButton::setResourceID(const char *id) {
  resourceID_ = copyOrNone(id);
}

void ZTMenuButton::setLabe(ZTMenuTextInfo *label) {
  if (label == labe_.get()) return;
  labe_ = RPPtr<ZTMenuTextInfo>(label);
  labeStringCache_.reset();
}

// Edits an existing label in place, which keeps its look and changes it for every holder of that
// info. That path bypasses setLabe, so the cache has to be dropped here.
void ZTMenuButton::setLabeString(const char *text) {
  labeStringCache_.reset();
  if (labe_) {
    ZTMenuTextInfoTools::setTextInfoString(labe_.get(), text);
  } else {
    // The new info arrives with count 1; adopt takes over that count, and setLabe adds the
    // button's own before this pointer releases it.
    auto label = RPPtr<ZTMenuTextInfo>::adopt(ZTMenuTextInfoTools::createTextInfoWithString(text));
    setLabe(label.get());
  }
}

// The result points into the cache and is good only until the label or its string is replaced.
// Null when there is no label or its text data does not parse.
const char *ZTMenuButton::labeString() const {
  if (!labeStringCache_ && labe_) labeStringCache_ = ZTMenuTextInfoTools::stringWithTextInfo(labe_.get());
  return labeStringCache_ ? labeStringCache_->c_str() : nullptr;
}

void ZTMenuButton::setThumbnailData(const char *bytes, long long length) {
  if (bytes && length > 0)
    thumbnail_.assign(reinterpret_cast<const uint8_t *>(bytes),
                      reinterpret_cast<const uint8_t *>(bytes) + length);
  else
    thumbnail_.clear();
}

const char *ZTMenuButton::thumbnailData(long long *length) const {
  if (length) *length = (long long)thumbnail_.size();
  return thumbnail_.empty() ? nullptr : reinterpret_cast<const char *>(thumbnail_.data());
}

}  // namespace scenebase
