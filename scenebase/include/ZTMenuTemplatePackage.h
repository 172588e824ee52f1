#pragma once

#include "ZTMenuBgResourceMgr.h"
#include "ZTMenuButtonResourceMgr.h"
#include "ZTMenuIconResourceMgr.h"
#include "ZTMenuTemplateCategory.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scenebase {

// A package folder: "configure.cfg" and the eight data files of its resource
// managers, with the pages grouped into categories.
class DW_EXPORT ZTMenuTemplatePackage : public ZTMenuTemplateObject {
 public:
  // Opens the package in the folder; a folder without configure.cfg opens as an
  // empty package with the category "Default".
  explicit ZTMenuTemplatePackage(const char *folderPath);
  ~ZTMenuTemplatePackage() override;
  ZTMenuTemplatePackage(const ZTMenuTemplatePackage &) = delete;
  ZTMenuTemplatePackage &operator=(const ZTMenuTemplatePackage &) = delete;

  const char *className() const override { return "ZTMenuTemplatePackage"; }
  void encode() const override;
  void decode() override;

  // Empty when the package opened; otherwise why configure.cfg could not be read.
  const std::string &openError() const { return openError_; }

  const char *name() const { return name_.c_str(); }
  void setName(const char *name) { name_ = ZTMenuLimitText(name); }
  // Made with the prefix "package" when none exists yet.
  const char *ID();
  const char *storedID() const { return id_ ? id_->c_str() : nullptr; }
  void setID(const char *id);
  const char *folderPath() const { return folderPath_.c_str(); }

  int numberOfCategoryList() const { return int(categories_.size()); }
  ZTMenuTemplateCategory *categoryAtIndex(int index) const;
  ZTMenuTemplateCategory *categoryByName(const char *name) const;
  ZTMenuTemplateCategory *addCateGoryByName(const char *name);
  void addCategory(ZTMenuTemplateCategory *category);
  void removeCategoryAtIndex(int index);
  void removeCateGory(ZTMenuTemplateCategory *category);
  ZTMenuTemplateCategory *makeCustomCategoryIfNoExist();
  bool isCustomCategory(const ZTMenuTemplateCategory *category) const;

  // Rewrites configure.cfg atomically and keeps the folder's modification
  // time, by which the package list is ordered. False when it could not be written.
  bool saveData();

  ZTMenuIconResourceMgr *artclipResManger() const { return artclip_.get(); }
  ZTMenuBgResourceMgr *backgroundResManger() const { return background_.get(); }
  ZTMenuButtonResourceMgr *frameButtonResManger() const { return frameButton_.get(); }
  ZTMenuIconResourceMgr *thumbnaiResMgr() const { return thumbnail_.get(); }
  ZTMenuIconResourceMgr *prevButtonResManger() const { return prevButton_.get(); }
  ZTMenuIconResourceMgr *playButtonResManger() const { return playButton_.get(); }
  ZTMenuIconResourceMgr *nextButtonResManger() const { return nextButton_.get(); }
  ZTMenuButtonResourceMgr *menuButtonResManager() const { return menuButton_.get(); }

  // The package's files: configure.cfg and the eight data files.
  static const std::vector<std::string> &packageFileNames();

 private:
  std::string name_;
  std::string folderPath_;
  std::optional<std::string> id_;
  std::vector<RPPtr<ZTMenuTemplateCategory>> categories_;
  RPPtr<ZTMenuIconResourceMgr> artclip_;
  RPPtr<ZTMenuBgResourceMgr> background_;
  RPPtr<ZTMenuButtonResourceMgr> frameButton_;
  RPPtr<ZTMenuIconResourceMgr> thumbnail_;
  RPPtr<ZTMenuIconResourceMgr> prevButton_;
  RPPtr<ZTMenuIconResourceMgr> playButton_;
  RPPtr<ZTMenuIconResourceMgr> nextButton_;
  RPPtr<ZTMenuButtonResourceMgr> menuButton_;
  std::string openError_;
};

}  // namespace scenebase
