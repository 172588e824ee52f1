#pragma once

#include "ZTMenuResObject.h"
#include "ZTMenuStorageItem.h"

namespace scenebase {

// A title-button frame ("btn_": frame, mask, sample picture and the insert
// rectangle) or a navigation icon set ("mbtn_": previous, play, next).
class DW_EXPORT ZTMenuButtonItem : public ZTMenuResObject {
 public:
  const char *className() const override { return "ZTMenuButtonItem"; }
  void encode() const override;
  void decode() override;

  ZTMenuStorageItem *storageFrameIcon() const { return frame_.get(); }
  void setStorageFrameIcon(ZTMenuStorageItem *item) { frame_ = RPPtr<ZTMenuStorageItem>(item); }
  ZTMenuStorageItem *storageMaskIcon() const { return mask_.get(); }
  void setStorageMaskIcon(ZTMenuStorageItem *item) { mask_ = RPPtr<ZTMenuStorageItem>(item); }
  ZTMenuStorageItem *storageSampleThumbnail() const { return sample_.get(); }
  void setStorageSampleThumbnail(ZTMenuStorageItem *item) { sample_ = RPPtr<ZTMenuStorageItem>(item); }
  ZTMenuStorageItem *storagePreviousIcon() const { return previous_.get(); }
  void setStoragePreviousIcon(ZTMenuStorageItem *item) { previous_ = RPPtr<ZTMenuStorageItem>(item); }
  ZTMenuStorageItem *storagePlayIcon() const { return play_.get(); }
  void setStoragePlayIcon(ZTMenuStorageItem *item) { play_ = RPPtr<ZTMenuStorageItem>(item); }
  ZTMenuStorageItem *storageNextIcon() const { return next_.get(); }
  void setStorageNextIcon(ZTMenuStorageItem *item) { next_ = RPPtr<ZTMenuStorageItem>(item); }
  // Where, in the frame picture's own y-up coordinates, the title's picture goes.
  ZTMenuRect insertFrame() const { return insertFrame_; }
  void setInsertFrame(ZTMenuRect frame) { insertFrame_ = frame; }

 private:
  RPPtr<ZTMenuStorageItem> frame_, mask_, sample_, previous_, play_, next_;
  ZTMenuRect insertFrame_{};
};

}  // namespace scenebase
