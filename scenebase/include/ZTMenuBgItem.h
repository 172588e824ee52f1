/*
 * Pairs two picture locations with a stretch mode and a pad colour. The storage items only say
 * where bytes lie, so reading a picture also needs the manager whose data file holds them.
 */
#pragma once

#include "ZTMenuResObject.h"
#include "ZTMenuStorageItem.h"

namespace scenebase {

// A menu background: a picture per aspect, how it is fitted and the colour around it.
class DW_EXPORT ZTMenuBgItem : public ZTMenuResObject {
 public:
  const char *className() const override { return "ZTMenuBgItem"; }
  void encode() const override;
  void decode() override;

  ZTMenuStorageItem *storageItem43() const { return storageItem43_.get(); }
  // Replaces the earlier reference without touching the data file; null leaves this aspect without
  // a picture.
  void setStorageItem43(ZTMenuStorageItem *item) { storageItem43_ = RPPtr<ZTMenuStorageItem>(item); }
  ZTMenuStorageItem *storageItem169() const { return storageItem169_.get(); }
  void setStorageItem169(ZTMenuStorageItem *item) { storageItem169_ = RPPtr<ZTMenuStorageItem>(item); }
  ZTMenuStretchMode stretchMode() const { return stretchMode_; }
  void setStretchMode(ZTMenuStretchMode mode) { stretchMode_ = mode; }
  ZTMenuRGBA padColor() const { return padColor_; }
  void setPadColor(ZTMenuRGBA color) { padColor_ = color; }

 private:
  // Both stay null until set, so check the getters' results before use.
  RPPtr<ZTMenuStorageItem> storageItem43_;
  RPPtr<ZTMenuStorageItem> storageItem169_;
  ZTMenuStretchMode stretchMode_ = 0;
  ZTMenuRGBA padColor_{};
};

}  // namespace scenebase
