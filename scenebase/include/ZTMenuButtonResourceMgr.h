#pragma once

#include "ZTMenuButtonItem.h"
#include "ZTMenuResourceMgr.h"

namespace scenebase {

// Title-button frames or navigation icon sets. The frame manager also offers
// the empty frame "fr_empty": always the last index, never saved, never removed.
class DW_EXPORT ZTMenuButtonResourceMgr : public ZTMenuResourceMgr {
 public:
  ZTMenuButtonResourceMgr(const char *dataFilePath, bool withEmptyFrame);
  const char *className() const override { return "ZTMenuButtonResourceMgr"; }
  RPPtr<ZTMenuResObject> createItem() const override;

  int numberOfItemList() const override;
  const char *itemIDWithIndex(int index) const override;
  ZTMenuResObject *itemWithID(const char *id) const override;
  ZTMenuResObject *itemAtIndex(int index) const override;
  void removeItemWithID(const char *id) override;
  void removeItemAtIndex(int index) override;
  int indexOfItemID(const char *id) const override;

  // A new "btn_" item: frame, mask and sample picture stored in that order.
  const char *addButtonItem(const char *frameBytes, long long frameLength, const char *maskBytes,
                            long long maskLength, const char *thumbBytes, long long thumbLength,
                            ZTMenuRect insertFrame, const char *name);
  std::optional<ZTBytes> frameIconDataWithID(const char *id) const;
  std::optional<ZTBytes> maskIconDataWithID(const char *id) const;
  std::optional<ZTBytes> thumbnailDataWithID(const char *id) const;
  ZTMenuRect insertFrameWithID(const char *id) const;
  // A new "mbtn_" set: previous, play and next stored in that order.
  const char *addMenuButtonItem(const char *prevBytes, long long prevLength, const char *playBytes,
                                long long playLength, const char *nextBytes, long long nextLength,
                                const char *name);
  std::optional<ZTBytes> previousIconDataWithID(const char *id) const;
  std::optional<ZTBytes> playIconDataWithID(const char *id) const;
  std::optional<ZTBytes> nextIconDataWithID(const char *id) const;
  const char *emptyFrameBtnID() const;
  std::optional<ZTBytes> emptyFrameThumbnailData() const;

 private:
  const ZTMenuButtonItem *buttonItem(const char *id) const;
  bool isEmptyFrameID(const char *id) const;

  RPPtr<ZTMenuButtonItem> emptyFrame_;
};

}  // namespace scenebase
