/*
 * Keeps backgrounds in the inherited item list and answers picture and fitting queries by item ID,
 * with the picture bytes held in the inherited data file.
 */
#pragma once

#include "ZTMenuBgItem.h"
#include "ZTMenuResourceMgr.h"

namespace scenebase {

class DW_EXPORT ZTMenuBgResourceMgr : public ZTMenuResourceMgr {
 public:
  using ZTMenuResourceMgr::ZTMenuResourceMgr;
  const char *className() const override { return "ZTMenuBgResourceMgr"; }
  RPPtr<ZTMenuResObject> createItem() const override;

  // A new "bg_" item; the 4:3 picture is stored first, then the 16:9 one.
  const char *addBgItem(const char *bytes43, long long length43, const char *bytes169, long long length169,
                        ZTMenuStretchMode mode, ZTMenuRGBA padColor, const char *name);
  std::optional<ZTBytes> iconDataFor43WithID(const char *id) const;
  std::optional<ZTBytes> iconDataFor169WithID(const char *id) const;
  // The plain return value cannot tell an unknown ID from a stored mode; check itemWithID first if
  // that matters.
  ZTMenuStretchMode streatchModeWithID(const char *id) const;
  ZTMenuRGBA padColorWithID(const char *id) const;

 private:
  const ZTMenuBgItem *bgItem(const char *id) const;
};

}  // namespace scenebase
