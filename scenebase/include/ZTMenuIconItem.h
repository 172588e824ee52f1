/*
 * Adds one storage reference to the inherited name and IDs; the picture's bytes stay in a data
 * file.
 */
#pragma once

#include "ZTMenuResObject.h"
#include "ZTMenuStorageItem.h"

namespace scenebase {

// One picture: clip art or a page thumbnail.
class DW_EXPORT ZTMenuIconItem : public ZTMenuResObject {
 public:
  const char *className() const override { return "ZTMenuIconItem"; }
  void encode() const override;
  void decode() override;

  ZTMenuStorageItem *storageItem() const { return storageItem_.get(); }
  void setStorageItem(ZTMenuStorageItem *item) { storageItem_ = RPPtr<ZTMenuStorageItem>(item); }

 private:
  // Null until set, and again after setStorageItem(nullptr).
  RPPtr<ZTMenuStorageItem> storageItem_;
};

}  // namespace scenebase
