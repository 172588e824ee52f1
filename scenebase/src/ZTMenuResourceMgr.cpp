/*
 * Keeps lists of icon, background and button records whose picture bytes live in a separate data
 * file. Adding a picture appends its bytes to storage, notes where they went in a storage item,
 * and puts a record with a fresh ID into items_; reading goes back from ID to record to storage
 * item to a checked file read. The base manager holds the list, the file and the lookups, while
 * each derived manager supplies createItem and the typed accessors. The button manager can also
 * show one built-in empty frame, which is kept outside items_ and appears after the stored items.
 */
#include "ZTMenuBgResourceMgr.h"
#include "ZTMenuButtonResourceMgr.h"
#include "ZTMenuIconResourceMgr.h"
#include "ZTMenuTemplateBaseFunction.h"

#include <cstring>

namespace scenebase {
namespace {

// A null on either side never matches, so an item without an ID or name cannot be found by passing
// null.
bool sameText(const char *a, const char *b) {
  return a && b && std::strcmp(a, b) == 0;
}

std::string newID(const char *prefix) {
  return ZTMenuTemplateBaseFunction::shareObject()->createID(prefix);
}

}  // namespace

ZTMenuResourceMgr::ZTMenuResourceMgr(const char *dataFilePath)
    : dataFile_(rpMake<ZTMenuIOStorage>(dataFilePath)) {}
ZTMenuResourceMgr::~ZTMenuResourceMgr() = default;

void ZTMenuResourceMgr::encode() const {
  ZTMenuTemplateObject::encode();
  // Only the records are written here. The picture bytes are already in the data file, so the two
  // must be kept together for the stored offsets to mean anything.
  encodeArrayForKey("itemList", int(items_.size()),
                    [&](int i, const char *key) { encodeObjectForKey(items_[size_t(i)].get(), key); });
}

void ZTMenuResourceMgr::decode() {
  ZTMenuTemplateObject::decode();
  // createItem supplies the concrete record type of the derived manager, so one loop serves them
  // all. An entry that fails to decode is left out, which moves later items to lower indexes.
  decodeArrayForKey("itemList", [&](int, const char *key) {
    auto item = createItem();
    if (item && decodeObjectForKey(item.get(), key)) addItem(item.get());
  });
}

int ZTMenuResourceMgr::numberOfItemList() const {
  return int(items_.size());
}

const char *ZTMenuResourceMgr::itemIDWithIndex(int index) const {
  // The qualified call keeps the lookup to items_; the button manager deals with its extra index
  // before it comes here.
  const ZTMenuResObject *item = ZTMenuResourceMgr::itemAtIndex(index);
  return item ? item->ID() : nullptr;
}

const char *ZTMenuResourceMgr::itemIDWithName(const char *name) const {
  if (!name) return nullptr;
  // Names need not be unique: the first item in list order wins.
  for (const auto &item : items_) {
    if (sameText(item->name(), name)) return item->ID();
  }
  return nullptr;
}

// The pointer belongs to items_ and is good only while the item stays in the list; callers must
// not release it.
ZTMenuResObject *ZTMenuResourceMgr::itemWithID(const char *id) const {
  if (!id) return nullptr;
  for (const auto &item : items_) {
    if (sameText(item->ID(), id)) return item.get();
  }
  return nullptr;
}

ZTMenuResObject *ZTMenuResourceMgr::itemAtIndex(int index) const {
  if (index < 0 || size_t(index) >= items_.size()) return nullptr;
  return items_[size_t(index)].get();
}

void ZTMenuResourceMgr::removeItemWithID(const char *id) {
  // The qualified search gives a position in items_, or -1 when the ID is null or unknown, and
  // then nothing is removed.
  const int index = ZTMenuResourceMgr::indexOfItemID(id);
  if (index >= 0) removeItemAtIndex(index);
}

void ZTMenuResourceMgr::removeItemAtIndex(int index) {
  if (index < 0 || size_t(index) >= items_.size()) return;
  // Only the record goes. Its bytes stay in the data file, so the offsets held by the other items
  // remain correct.
  items_.erase(items_.begin() + index);
}

int ZTMenuResourceMgr::indexOfItemID(const char *id) const {
  if (!id) return -1;
  for (size_t i = 0; i < items_.size(); ++i) {
    if (sameText(items_[i]->ID(), id)) return int(i);
  }
  return -1;
}

// An ID that matches nothing reports the shipped type, so this result cannot be used to test
// whether an item exists.
ZTMenuSourceType ZTMenuResourceMgr::itemSourceTypeWithID(const char *id) const {
  const ZTMenuResObject *item = itemWithID(id);
  return item ? item->sourceType() : ZTMenuSourceTypeShipped;
}

ZTMenuSourceType ZTMenuResourceMgr::itemSourceTypeAtIndex(int index) const {
  const ZTMenuResObject *item = itemAtIndex(index);
  return item ? item->sourceType() : ZTMenuSourceTypeShipped;
}

// Items added while running outside the template authoring application are marked as the user's
// own. During decode the mark is skipped, since it would overwrite the source type just read from
// the saved data.
void ZTMenuResourceMgr::addItem(ZTMenuResObject *item) {
  if (!item) return;
  if (!decoding() && !ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp())
    item->setSourceType(ZTMenuSourceTypeUser);
  // The list takes its own reference, so the add methods can let their local pointer go and still
  // return item->ID().
  items_.emplace_back(item);
}

long long ZTMenuResourceMgr::writeData(const char *bytes, long long length) {
  return dataFile_->writeData(bytes, length);
}

long long ZTMenuResourceMgr::readData(char *buffer, long long offset, long long length) const {
  return dataFile_->readData(buffer, offset, length);
}

std::optional<ZTBytes> ZTMenuResourceMgr::readDataForStorageItem(const ZTMenuStorageItem *item) const {
  if (!item) return std::nullopt;
  const long long offset = item->offset(), length = item->length();
  const long long size = dataFile_->fileSize();
  // Stored offsets are untrusted: check them against the file before allocating.
  if (offset < 0 || length <= 0 || size < 0 || offset > size || length > size - offset) return std::nullopt;
  ZTBytes bytes(static_cast<size_t>(length));
  // A short read counts as failure, so a caller never gets a buffer whose tail was not filled from
  // the file.
  if (dataFile_->readData(reinterpret_cast<char *>(bytes.data()), offset, length) != length)
    return std::nullopt;
  return bytes;
}

// The value returned by writeData becomes the item's offset, so it must be the position where
// these bytes begin. A negative value is stored as it is and later makes readDataForStorageItem
// return nothing.
RPPtr<ZTMenuStorageItem> ZTMenuResourceMgr::writeDataReturnStorage(const char *bytes, long long length) {
  auto item = rpMake<ZTMenuStorageItem>();
  item->setOffset(writeData(bytes, length));
  item->setLength(length);
  item->setDataFormat(0);
  return item;
}

const char *ZTMenuResourceMgr::thumbnailIDWithItemID(const char *id) const {
  const ZTMenuResObject *item = itemWithID(id);
  return item ? item->thumbnailID() : nullptr;
}

// An unknown ID is ignored without any sign to the caller.
void ZTMenuResourceMgr::setThumbnailIDWithItemID(const char *id, const char *thumbnailID) {
  if (ZTMenuResObject *item = itemWithID(id)) item->setThumbnailID(thumbnailID);
}

// Icons.

RPPtr<ZTMenuResObject> ZTMenuIconResourceMgr::createItem() const {
  return rpMake<ZTMenuIconItem>();
}

// The returned ID points into the new item, so copy it if it must outlive the item's removal. The
// name may be null; ZTMenuTemplate passes null for its thumbnails.
const char *ZTMenuIconResourceMgr::addIconItemWithData(const char *bytes, long long length,
                                                       const char *name) {
  auto item = rpMake<ZTMenuIconItem>();
  item->setID(newID("ic_").c_str());
  item->setName(name);
  storePicture(bytes, length, [&](ZTMenuStorageItem *s) { item->setStorageItem(s); });
  addItem(item.get());
  return item->ID();
}

std::optional<ZTBytes> ZTMenuIconResourceMgr::iconDataWithID(const char *id) const {
  // The cast gives null both for an unknown ID and for an item of another type, so one test covers
  // the two cases.
  const auto *item = dynamic_cast<const ZTMenuIconItem *>(itemWithID(id));
  return item ? readDataForStorageItem(item->storageItem()) : std::nullopt;
}

// Backgrounds.

RPPtr<ZTMenuResObject> ZTMenuBgResourceMgr::createItem() const {
  return rpMake<ZTMenuBgItem>();
}

// One background carries two pictures, one for each page shape, under a single ID. The stretch
// mode and pad colour apply to both.
const char *ZTMenuBgResourceMgr::addBgItem(const char *bytes43, long long length43, const char *bytes169,
                                           long long length169, ZTMenuStretchMode mode, ZTMenuRGBA padColor,
                                           const char *name) {
  auto item = rpMake<ZTMenuBgItem>();
  item->setName(name);
  item->setID(newID("bg_").c_str());
  storePicture(bytes43, length43, [&](ZTMenuStorageItem *s) { item->setStorageItem43(s); });
  storePicture(bytes169, length169, [&](ZTMenuStorageItem *s) { item->setStorageItem169(s); });
  item->setStretchMode(mode);
  item->setPadColor(padColor);
  addItem(item.get());
  return item->ID();
}

// The typed lookup behind the background getters; null makes each of them fall back to an empty
// result, 0 or a default colour.
const ZTMenuBgItem *ZTMenuBgResourceMgr::bgItem(const char *id) const {
  return dynamic_cast<const ZTMenuBgItem *>(itemWithID(id));
}

std::optional<ZTBytes> ZTMenuBgResourceMgr::iconDataFor43WithID(const char *id) const {
  const ZTMenuBgItem *item = bgItem(id);
  return item ? readDataForStorageItem(item->storageItem43()) : std::nullopt;
}

std::optional<ZTBytes> ZTMenuBgResourceMgr::iconDataFor169WithID(const char *id) const {
  const ZTMenuBgItem *item = bgItem(id);
  return item ? readDataForStorageItem(item->storageItem169()) : std::nullopt;
}

ZTMenuStretchMode ZTMenuBgResourceMgr::streatchModeWithID(const char *id) const {
  const ZTMenuBgItem *item = bgItem(id);
  return item ? item->stretchMode() : 0;
}

ZTMenuRGBA ZTMenuBgResourceMgr::padColorWithID(const char *id) const {
  const ZTMenuBgItem *item = bgItem(id);
  return item ? item->padColor() : ZTMenuRGBA{};
}

// Buttons.

ZTMenuButtonResourceMgr::ZTMenuButtonResourceMgr(const char *dataFilePath, bool withEmptyFrame)
    : ZTMenuResourceMgr(dataFilePath) {
  // Without the flag emptyFrame_ stays null, and the overrides below then act just like the base
  // class. The frame is never put into items_, so encode does not save it and it is built anew
  // each time.
  if (!withEmptyFrame) return;
  emptyFrame_ = rpMake<ZTMenuButtonItem>();
  emptyFrame_->setID(ZTMenuTemplateBaseFunction::shareObject()->emptyFrameID());
  emptyFrame_->setSourceType(ZTMenuSourceTypeShipped);
  emptyFrame_->setInsertFrame({0, 0, 158, 118});
}

RPPtr<ZTMenuResObject> ZTMenuButtonResourceMgr::createItem() const {
  return rpMake<ZTMenuButtonItem>();
}

// The test on emptyFrame_ comes first, so in a manager without the built-in frame its ID is
// treated like any other.
bool ZTMenuButtonResourceMgr::isEmptyFrameID(const char *id) const {
  return emptyFrame_ && sameText(id, emptyFrame_->ID());
}

// The empty frame takes the index just past the stored items. With three stored items the count is
// 4, indexes 0 to 2 are stored items and 3 is the empty frame; adding an item moves the frame to
// 4. itemIDWithIndex, itemAtIndex and indexOfItemID must all keep to this numbering.
int ZTMenuButtonResourceMgr::numberOfItemList() const {
  return ZTMenuResourceMgr::numberOfItemList() + (emptyFrame_ ? 1 : 0);
}

const char *ZTMenuButtonResourceMgr::itemIDWithIndex(int index) const {
  if (emptyFrame_ && index == ZTMenuResourceMgr::numberOfItemList()) return emptyFrame_->ID();
  return ZTMenuResourceMgr::itemIDWithIndex(index);
}

ZTMenuResObject *ZTMenuButtonResourceMgr::itemWithID(const char *id) const {
  if (isEmptyFrameID(id)) return emptyFrame_.get();
  return ZTMenuResourceMgr::itemWithID(id);
}

ZTMenuResObject *ZTMenuButtonResourceMgr::itemAtIndex(int index) const {
  if (emptyFrame_ && index == ZTMenuResourceMgr::numberOfItemList()) return emptyFrame_.get();
  return ZTMenuResourceMgr::itemAtIndex(index);
}

void ZTMenuButtonResourceMgr::removeItemWithID(const char *id) {
  if (isEmptyFrameID(id)) return;
  ZTMenuResourceMgr::removeItemWithID(id);
}

// The empty frame's index equals the size of items_, which the base method rejects as out of
// range, so the frame cannot be removed by index either.
void ZTMenuButtonResourceMgr::removeItemAtIndex(int index) {
  ZTMenuResourceMgr::removeItemAtIndex(index);
}

int ZTMenuButtonResourceMgr::indexOfItemID(const char *id) const {
  // Returns the virtual position past the stored items, which must not be used to index items_
  // directly.
  if (isEmptyFrameID(id)) return ZTMenuResourceMgr::numberOfItemList();
  return ZTMenuResourceMgr::indexOfItemID(id);
}

const char *ZTMenuButtonResourceMgr::addButtonItem(const char *frameBytes, long long frameLength,
                                                   const char *maskBytes, long long maskLength,
                                                   const char *thumbBytes, long long thumbLength,
                                                   ZTMenuRect insertFrame, const char *name) {
  auto item = rpMake<ZTMenuButtonItem>();
  item->setName(name);
  item->setID(newID("btn_").c_str());
  // The rectangle is stored with the record and comes back unchanged through insertFrameWithID.
  item->setInsertFrame(insertFrame);
  storePicture(frameBytes, frameLength, [&](ZTMenuStorageItem *s) { item->setStorageFrameIcon(s); });
  storePicture(maskBytes, maskLength, [&](ZTMenuStorageItem *s) { item->setStorageMaskIcon(s); });
  storePicture(thumbBytes, thumbLength, [&](ZTMenuStorageItem *s) { item->setStorageSampleThumbnail(s); });
  addItem(item.get());
  return item->ID();
}

// Uses the same record type as addButtonItem but fills the three navigation slots and leaves
// frame, mask and sample alone. One ID therefore stands for a whole set of previous, play and next
// pictures.
const char *ZTMenuButtonResourceMgr::addMenuButtonItem(const char *prevBytes, long long prevLength,
                                                       const char *playBytes, long long playLength,
                                                       const char *nextBytes, long long nextLength,
                                                       const char *name) {
  auto item = rpMake<ZTMenuButtonItem>();
  item->setName(name);
  item->setID(newID("mbtn_").c_str());
  storePicture(prevBytes, prevLength, [&](ZTMenuStorageItem *s) { item->setStoragePreviousIcon(s); });
  storePicture(playBytes, playLength, [&](ZTMenuStorageItem *s) { item->setStoragePlayIcon(s); });
  storePicture(nextBytes, nextLength, [&](ZTMenuStorageItem *s) { item->setStorageNextIcon(s); });
  addItem(item.get());
  return item->ID();
}

const ZTMenuButtonItem *ZTMenuButtonResourceMgr::buttonItem(const char *id) const {
  return dynamic_cast<const ZTMenuButtonItem *>(itemWithID(id));
}

std::optional<ZTBytes> ZTMenuButtonResourceMgr::frameIconDataWithID(const char *id) const {
  // The built-in frame has no storage item, so its picture comes from the shared object instead of
  // the data file. This test must come before buttonItem, which also finds the empty frame and
  // would lead to a missing storage item.
  if (isEmptyFrameID(id)) return ZTMenuTemplateBaseFunction::shareObject()->emptyFrameImageData();
  const ZTMenuButtonItem *item = buttonItem(id);
  return item ? readDataForStorageItem(item->storageFrameIcon()) : std::nullopt;
}

std::optional<ZTBytes> ZTMenuButtonResourceMgr::maskIconDataWithID(const char *id) const {
  const ZTMenuButtonItem *item = buttonItem(id);
  return item ? readDataForStorageItem(item->storageMaskIcon()) : std::nullopt;
}

std::optional<ZTBytes> ZTMenuButtonResourceMgr::thumbnailDataWithID(const char *id) const {
  const ZTMenuButtonItem *item = buttonItem(id);
  return item ? readDataForStorageItem(item->storageSampleThumbnail()) : std::nullopt;
}

// An unknown ID gives a default rectangle. For the empty frame the result is the one set in the
// constructor, 158 by 118 at the origin.
ZTMenuRect ZTMenuButtonResourceMgr::insertFrameWithID(const char *id) const {
  const ZTMenuButtonItem *item = buttonItem(id);
  return item ? item->insertFrame() : ZTMenuRect{};
}

std::optional<ZTBytes> ZTMenuButtonResourceMgr::previousIconDataWithID(const char *id) const {
  const ZTMenuButtonItem *item = buttonItem(id);
  return item ? readDataForStorageItem(item->storagePreviousIcon()) : std::nullopt;
}

std::optional<ZTBytes> ZTMenuButtonResourceMgr::playIconDataWithID(const char *id) const {
  const ZTMenuButtonItem *item = buttonItem(id);
  return item ? readDataForStorageItem(item->storagePlayIcon()) : std::nullopt;
}

std::optional<ZTBytes> ZTMenuButtonResourceMgr::nextIconDataWithID(const char *id) const {
  const ZTMenuButtonItem *item = buttonItem(id);
  return item ? readDataForStorageItem(item->storageNextIcon()) : std::nullopt;
}

const char *ZTMenuButtonResourceMgr::emptyFrameBtnID() const {
  return emptyFrame_ ? emptyFrame_->ID() : nullptr;
}

// Unlike emptyFrameBtnID, this does not depend on whether the manager was built with the empty
// frame.
std::optional<ZTBytes> ZTMenuButtonResourceMgr::emptyFrameThumbnailData() const {
  return ZTMenuTemplateBaseFunction::shareObject()->emptyFrameThumbnailData();
}

}  // namespace scenebase
