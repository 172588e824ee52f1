/*
 * Writes and reads the keyed sections of the menu resource records: icons, backgrounds, buttons
 * and the storage items they point to. A storage item holds an offset, a length and a format
 * number instead of picture bytes; ZTMenuResourceMgr uses the offset and length to fetch the bytes
 * from its data file. Each encode and decode runs its base class first and then its own keys, and
 * a key string must be the same on both sides or saved data no longer loads.
 */
#include "ZTMenuBgItem.h"
#include "ZTMenuButtonItem.h"
#include "ZTMenuIconItem.h"
#include "ZTMenuStorageItem.h"

namespace scenebase {
namespace {

// A null slot writes no key at all, which lets readStorageItem tell an absent picture from a
// stored one.
void writeStorageItem(const ZTMenuTemplateObject &owner, const RPPtr<ZTMenuStorageItem> &item,
                      const char *key) {
  if (item) owner.encodeObjectForKey(item.get(), key);
}

// Attached only when its sub-section exists.
void readStorageItem(const ZTMenuTemplateObject &owner, RPPtr<ZTMenuStorageItem> &slot, const char *key) {
  // decodeObjectForKey fills an existing object, so one is made first; when the call returns false
  // that object is dropped and the slot keeps what it held.
  auto item = rpMake<ZTMenuStorageItem>();
  if (owner.decodeObjectForKey(item.get(), key)) slot = item;
}

}  // namespace

void ZTMenuStorageItem::encode() const {
  ZTMenuTemplateObject::encode();
  encodeInt64ForKey(offset_, "offset");
  encodeInt64ForKey(length_, "length");
  encodeIntForKey(dataFormat_, "dataFormat");
}

void ZTMenuStorageItem::decode() {
  ZTMenuTemplateObject::decode();
  offset_ = decodeInt64ForKey("offset");
  length_ = decodeInt64ForKey("length");
  dataFormat_ = decodeIntForKey("dataFormat");
}

void ZTMenuIconItem::encode() const {
  ZTMenuResObject::encode();
  writeStorageItem(*this, storageItem_, "storageItem");
}

void ZTMenuIconItem::decode() {
  ZTMenuResObject::decode();
  readStorageItem(*this, storageItem_, "storageItem");
}

void ZTMenuBgItem::encode() const {
  ZTMenuResObject::encode();
  writeStorageItem(*this, storageItem43_, "storageItem43");
  writeStorageItem(*this, storageItem169_, "storageItem169");
  encodeIntForKey(stretchMode_, "stretchMode");
  encodeRGBAForKey(padColor_, "padColor");
}

void ZTMenuBgItem::decode() {
  ZTMenuResObject::decode();
  readStorageItem(*this, storageItem43_, "storageItem43");
  readStorageItem(*this, storageItem169_, "storageItem169");
  stretchMode_ = decodeIntForKey("stretchMode");
  decodeRGBAForKey("padColor", padColor_);
}

void ZTMenuButtonItem::encode() const {
  ZTMenuResObject::encode();
  writeStorageItem(*this, frame_, "storageFrameIcon");
  writeStorageItem(*this, mask_, "storageMaskIcon");
  writeStorageItem(*this, sample_, "storageSampleThumbnail");
  writeStorageItem(*this, previous_, "storagePreviousIcon");
  writeStorageItem(*this, play_, "storagePlayIcon");
  writeStorageItem(*this, next_, "storageNextIcon");
  encodeRectForKey(insertFrame_, "insertFrame");
}

void ZTMenuButtonItem::decode() {
  ZTMenuResObject::decode();
  readStorageItem(*this, frame_, "storageFrameIcon");
  readStorageItem(*this, mask_, "storageMaskIcon");
  readStorageItem(*this, sample_, "storageSampleThumbnail");
  readStorageItem(*this, previous_, "storagePreviousIcon");
  readStorageItem(*this, play_, "storagePlayIcon");
  readStorageItem(*this, next_, "storageNextIcon");
  decodeRectForKey("insertFrame", insertFrame_);
}

}  // namespace scenebase
