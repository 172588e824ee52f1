#pragma once

#include "ZTMenuIOStorage.h"
#include "ZTMenuResObject.h"
#include "ZTMenuStorageItem.h"

#include <memory>
#include <optional>
#include <vector>

namespace scenebase {

// An ordered list of resource items of one kind and the append-only data file
// that holds their pictures. Items only say where their bytes lie.
class DW_EXPORT ZTMenuResourceMgr : public ZTMenuTemplateObject {
 public:
  explicit ZTMenuResourceMgr(const char *dataFilePath);
  ~ZTMenuResourceMgr() override;
  ZTMenuResourceMgr(const ZTMenuResourceMgr &) = delete;
  ZTMenuResourceMgr &operator=(const ZTMenuResourceMgr &) = delete;

  const char *className() const override { return "ZTMenuResourceMgr"; }
  void encode() const override;
  void decode() override;

  virtual int numberOfItemList() const;
  // Null when index is out of range.
  virtual const char *itemIDWithIndex(int index) const;
  virtual const char *itemIDWithName(const char *name) const;
  virtual ZTMenuResObject *itemWithID(const char *id) const;
  virtual ZTMenuResObject *itemAtIndex(int index) const;
  virtual void removeItemWithID(const char *id);
  virtual void removeItemAtIndex(int index);
  // -1 when absent.
  virtual int indexOfItemID(const char *id) const;
  virtual ZTMenuSourceType itemSourceTypeWithID(const char *id) const;
  virtual ZTMenuSourceType itemSourceTypeAtIndex(int index) const;
  // A new empty item of the manager's kind; none in the base.
  virtual RPPtr<ZTMenuResObject> createItem() const { return nullptr; }
  virtual bool needSaveItem(ZTMenuResObject *) const { return true; }

  // Appends an item; in application mode, outside reading, it becomes user-made.
  void addItem(ZTMenuResObject *item);
  // The offset where the bytes start, or -1.
  long long writeData(const char *bytes, long long length);
  long long readData(char *buffer, long long offset, long long length) const;
  // None for a null item and for one whose offset or length is negative or
  // points past the data file: a buffer never holds bytes that were not read.
  std::optional<ZTBytes> readDataForStorageItem(const ZTMenuStorageItem *item) const;
  // A new storage item for the appended bytes (offset -1 when the write failed).
  RPPtr<ZTMenuStorageItem> writeDataReturnStorage(const char *bytes, long long length);
  const char *thumbnailIDWithItemID(const char *id) const;
  void setThumbnailIDWithItemID(const char *id, const char *thumbnailID);
  // Unreferenced bytes stay in the data file.
  void clearRedundanceData() {}

  const char *dataFilePath() const { return dataFile_->path(); }

 protected:
  // The real items, without any virtual entry.
  const std::vector<RPPtr<ZTMenuResObject>> &items() const { return items_; }
  // Stores a picture when given and attaches it with the setter.
  template <typename Setter>
  void storePicture(const char *bytes, long long length, Setter &&set) {
    if (!bytes || length <= 0) return;
    auto storage = writeDataReturnStorage(bytes, length);
    set(storage.get());
  }

 private:
  RPPtr<ZTMenuIOStorage> dataFile_;
  std::vector<RPPtr<ZTMenuResObject>> items_;
};

}  // namespace scenebase
