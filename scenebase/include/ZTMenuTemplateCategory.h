#pragma once

#include "ZTMenuTemplate.h"

#include <optional>
#include <string>
#include <vector>

namespace scenebase {

// The name of the category that holds the user's own pages.
DW_EXPORT extern const char *const ZTMenuCustomName;  // "User Custom"

// A named, ordered group of pages inside a package.
class DW_EXPORT ZTMenuTemplateCategory : public ZTMenuTemplateObject {
 public:
  explicit ZTMenuTemplateCategory(const char *name = nullptr);
  ~ZTMenuTemplateCategory() override;
  ZTMenuTemplateCategory(const ZTMenuTemplateCategory &) = delete;
  ZTMenuTemplateCategory &operator=(const ZTMenuTemplateCategory &) = delete;

  const char *className() const override { return "ZTMenuTemplateCategory"; }
  void encode() const override;
  void decode() override;

  // Null is ignored.
  void setName(const char *name);
  const char *name() const { return name_.c_str(); }

  int numberOfTemplateList() const { return int(templates_.size()); }
  ZTMenuTemplate *templateAtIndex(int index) const;
  ZTMenuTemplate *templateByName(const char *name) const;
  // In application mode, outside reading, the page is named by the custom
  // rule, becomes user-made and gets a new thumbnail.
  void addTemplate(ZTMenuTemplate *page);
  void addTemplateWithCategory(const ZTMenuTemplateCategory *other);
  ZTMenuTemplate *addTemplateByName(const char *name);
  void removeTemplateAtIndex(int index);
  void removeTemplate(ZTMenuTemplate *page);
  void removeAllTemplate();
  // Out-of-range indexes are clamped into the list.
  void insertTemplateAtIndex(ZTMenuTemplate *page, int index);
  // To to - 1 when from < to, else to; a target past the end clamps.
  void moveTemplatePositionToIndex(int from, int to);
  void replaceTemplateAtIndex(ZTMenuTemplate *page, int index);
  int indexOfTemplate(const ZTMenuTemplate *page) const;
  void setPackageID(const char *id);
  const char *packageID() const { return packageID_ ? packageID_->c_str() : nullptr; }

  // The name the custom rule gives the next user page.
  std::string nextCustomName() const;

 private:
  void takeIn(ZTMenuTemplate *page, bool rename);

  std::string name_;
  std::optional<std::string> packageID_;
  std::vector<RPPtr<ZTMenuTemplate>> templates_;
};

}  // namespace scenebase
