#pragma once

#include "ZTMenuIconItem.h"
#include "ZTMenuResourceMgr.h"

namespace scenebase {

class DW_EXPORT ZTMenuIconResourceMgr : public ZTMenuResourceMgr {
 public:
  using ZTMenuResourceMgr::ZTMenuResourceMgr;
  const char *className() const override { return "ZTMenuIconResourceMgr"; }
  RPPtr<ZTMenuResObject> createItem() const override;

  // A new "ic_" item; its ID stays valid while the item is in the manager.
  const char *addIconItemWithData(const char *bytes, long long length, const char *name);
  std::optional<ZTBytes> iconDataWithID(const char *id) const;
};

}  // namespace scenebase
