/*
 * Saves and loads the name, ID, thumbnail ID and source type of a menu resource, and limits text
 * length on UTF-8 character borders. Empty strings are not written, and decode leaves a string
 * untouched when its key is absent.
 */
#include "ZTMenuResObject.h"

#include <cstring>

namespace scenebase {

std::string ZTMenuLimitText(const char *text) {
  if (!text) return std::string();
  // Looking one byte past the limit is enough to tell text that is too long from text that just
  // fits. If the cut lands on the third byte of a character, the loop steps back two and drops
  // that character whole.
  size_t n = strnlen(text, ZTMenuTextFieldMax + 1);
  if (n > ZTMenuTextFieldMax) {
    n = ZTMenuTextFieldMax;
    // Step back over continuation bytes so no character is cut in half.
    while (n > 0 && (uint8_t(text[n]) & 0xC0) == 0x80) --n;
  }
  return std::string(text, n);
}

// sourceType_ is not carried over; the ZTMenuTemplate copy constructor sets it itself.
ZTMenuResObject::ZTMenuResObject(const ZTMenuResObject &other)
    : ZTMenuTemplateObject(other), name_(other.name_), id_(other.id_), thumbnailID_(other.thumbnailID_) {}

void ZTMenuResObject::encode() const {
  ZTMenuTemplateObject::encode();
  if (!name_.empty()) encodeStringForKey(name_, "name");
  if (!id_.empty()) encodeStringForKey(id_, "ID");
  if (!thumbnailID_.empty()) encodeStringForKey(thumbnailID_, "thumbnailID");
  encodeIntForKey(sourceType_, "sourceType");
}

void ZTMenuResObject::decode() {
  ZTMenuTemplateObject::decode();
  if (auto s = decodeStringForKey("name")) setName(s->c_str());
  if (auto s = decodeStringForKey("ID")) setID(s->c_str());
  if (auto s = decodeStringForKey("thumbnailID")) setThumbnailID(s->c_str());
  sourceType_ = ZTMenuSourceType(decodeIntForKey("sourceType"));
}

}  // namespace scenebase
