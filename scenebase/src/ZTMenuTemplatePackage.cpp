/*
 * Represents one template package: a folder with a configuration file and a resource file for each
 * of its managers. The constructor creates the managers, then reads configure.cfg into them and
 * into the category list; saveData writes the same structure back. encode and decode must agree on
 * keys, and decode needs the managers to exist already. Categories carry the package's ID, which
 * is created on first use.
 */
#include "ZTMenuTemplatePackage.h"

#include "RPStorage.h"
#include "ZTMenuTemplateBaseFunction.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

namespace scenebase {
namespace {

std::string joined(const std::string &folder, const char *file) {
  return folder + "/" + file;
}

const char *const kConfigure = "configure.cfg";

}  // namespace

const std::vector<std::string> &ZTMenuTemplatePackage::packageFileNames() {
  static const std::vector<std::string> names = {kConfigure,     "artclipRes.data", "bgRes.data",
                                                 "frbtRes.data", "thuRes.data",     "prbtRes.data",
                                                 "plbtRes.data", "nxbtRes.data",    "mubtRes.data"};
  return names;
}

ZTMenuTemplatePackage::ZTMenuTemplatePackage(const char *folderPath)
    : folderPath_(folderPath ? folderPath : "") {
  auto *base = ZTMenuTemplateBaseFunction::shareObject();
  name_ = ZTMenuLimitText(base->getPathLastComponent(folderPath_.c_str()));
  artclip_ = rpMake<ZTMenuIconResourceMgr>(joined(folderPath_, "artclipRes.data").c_str());
  background_ = rpMake<ZTMenuBgResourceMgr>(joined(folderPath_, "bgRes.data").c_str());
  frameButton_ = rpMake<ZTMenuButtonResourceMgr>(joined(folderPath_, "frbtRes.data").c_str(), true);
  thumbnail_ = rpMake<ZTMenuIconResourceMgr>(joined(folderPath_, "thuRes.data").c_str());
  prevButton_ = rpMake<ZTMenuIconResourceMgr>(joined(folderPath_, "prbtRes.data").c_str());
  playButton_ = rpMake<ZTMenuIconResourceMgr>(joined(folderPath_, "plbtRes.data").c_str());
  nextButton_ = rpMake<ZTMenuIconResourceMgr>(joined(folderPath_, "nxbtRes.data").c_str());
  menuButton_ = rpMake<ZTMenuButtonResourceMgr>(joined(folderPath_, "mubtRes.data").c_str(), false);

  const std::string configure = joined(folderPath_, kConfigure);
  // A missing file is not an error: it means a new package, which keeps the name taken from the
  // folder and starts with empty settings.
  if (base->fileExist(configure.c_str())) {
    RPStorageFileIO io(configure.c_str(), false);
    RPStorage storage(&io);
    // A damaged file is an error, not an empty package that a later save
    // would write over the user's pages.
    if (!storage.isValid())
      openError_ = configure + ": " + storage.errorString();
    else if (!readFromStorage(&storage, 0))
      openError_ = configure + ": no package section";
  }
  // Runs after the read, so it applies to a new package, a failed read and a file without
  // categories alike. A package thus has at least one category once it is constructed.
  if (categories_.empty()) addCateGoryByName("Default");
}

ZTMenuTemplatePackage::~ZTMenuTemplatePackage() = default;

void ZTMenuTemplatePackage::encode() const {
  ZTMenuTemplateObject::encode();
  encodeStringForKey(name_, "name");
  // Tests id_ directly because ID() would create one, and encode must not change the package.
  if (id_) encodeStringForKey(*id_, "ID");
  encodeArrayForKey("categoryList", int(categories_.size()),
                    [&](int i, const char *key) { encodeObjectForKey(categories_[size_t(i)].get(), key); });
  encodeObjectForKey(artclip_.get(), "artclipResManger");
  // The keys have to stay exactly as spelled, odd ones included, since decode looks up the same
  // strings and existing files contain them.
  encodeObjectForKey(background_.get(), "backgroundResdManger");
  encodeObjectForKey(frameButton_.get(), "frameButtonResManger");
  encodeObjectForKey(thumbnail_.get(), "thumbnaiResMgr");
  encodeObjectForKey(prevButton_.get(), "prevButtonResManger");
  encodeObjectForKey(playButton_.get(), "playButtonResManger");
  encodeObjectForKey(nextButton_.get(), "nextButtonResManger");
  encodeObjectForKey(menuButton_.get(), "menuButtonResManager");
}

void ZTMenuTemplatePackage::decode() {
  ZTMenuTemplateObject::decode();
  if (auto n = decodeStringForKey("name")) name_ = ZTMenuLimitText(n->c_str());
  // The ID has to be read before the categories. Otherwise the ID() call below would create a new
  // one and the categories would carry that instead of the stored ID.
  if (auto id = decodeStringForKey("ID")) setID(id->c_str());
  decodeArrayForKey("categoryList", [&](int, const char *key) {
    auto category = rpMake<ZTMenuTemplateCategory>();
    category->setPackageID(ID());
    // A category that cannot be read is released and not added. addCategory sets the package ID
    // again, so it holds even if decoding the category changed it.
    if (decodeObjectForKey(category.get(), key)) addCategory(category.get());
  });
  // The managers are filled in place, and the results are ignored so that a package lacking one of
  // these sections still loads.
  decodeObjectForKey(artclip_.get(), "artclipResManger");
  decodeObjectForKey(background_.get(), "backgroundResdManger");
  decodeObjectForKey(frameButton_.get(), "frameButtonResManger");
  decodeObjectForKey(thumbnail_.get(), "thumbnaiResMgr");
  decodeObjectForKey(prevButton_.get(), "prevButtonResManger");
  decodeObjectForKey(playButton_.get(), "playButtonResManger");
  decodeObjectForKey(nextButton_.get(), "nextButtonResManger");
  decodeObjectForKey(menuButton_.get(), "menuButtonResManager");
}

// Creates the ID on first request and keeps it, so later calls return the same text. The pointer
// is valid until setID changes the ID.
const char *ZTMenuTemplatePackage::ID() {
  if (!id_) id_ = ZTMenuLimitText(ZTMenuTemplateBaseFunction::shareObject()->createID("package").c_str());
  return id_->c_str();
}

void ZTMenuTemplatePackage::setID(const char *id) {
  // Null clears the ID, and the next call to ID() then makes a new one.
  id_ = id ? std::optional<std::string>(ZTMenuLimitText(id)) : std::nullopt;
}

ZTMenuTemplateCategory *ZTMenuTemplatePackage::categoryAtIndex(int index) const {
  if (index < 0 || size_t(index) >= categories_.size()) return nullptr;
  return categories_[size_t(index)].get();
}

ZTMenuTemplateCategory *ZTMenuTemplatePackage::categoryByName(const char *name) const {
  if (!name) return nullptr;
  for (const auto &c : categories_) {
    if (std::strcmp(c->name(), name) == 0) return c.get();
  }
  return nullptr;
}

// Adds a category under a name that is still free. If "Menu" is taken it tries "Menu_1", then
// "Menu_2", numbering from the base name so that suffixes do not pile up.
ZTMenuTemplateCategory *ZTMenuTemplatePackage::addCateGoryByName(const char *name) {
  const std::string base = ZTMenuLimitText(name);
  std::string chosen = base;
  for (int n = 1; categoryByName(chosen.c_str()); ++n) {
    char buf[ZTMenuTextFieldMax + 32];
    std::snprintf(buf, sizeof buf, "%s_%d", base.c_str(), n);
    chosen = ZTMenuLimitText(buf);
  }
  auto category = rpMake<ZTMenuTemplateCategory>(chosen.c_str());
  addCategory(category.get());
  // The pointer outlives the local reference because the category list holds one of its own; it is
  // valid while the category stays in the list or is held elsewhere.
  return category.get();
}

void ZTMenuTemplatePackage::addCategory(ZTMenuTemplateCategory *category) {
  if (!category) return;
  category->setPackageID(ID());
  categories_.emplace_back(category);
}

void ZTMenuTemplatePackage::removeCategoryAtIndex(int index) {
  if (index < 0 || size_t(index) >= categories_.size()) return;
  categories_.erase(categories_.begin() + index);
}

void ZTMenuTemplatePackage::removeCateGory(ZTMenuTemplateCategory *category) {
  for (size_t i = 0; i < categories_.size(); ++i) {
    // Compares by identity, not by name, and returns right after erasing because the erase shifts
    // the indexes the loop depends on.
    if (categories_[i].get() == category) return removeCategoryAtIndex(int(i));
  }
}

// Safe to call repeatedly: looking first keeps addCateGoryByName from adding a second, numbered
// custom category.
ZTMenuTemplateCategory *ZTMenuTemplatePackage::makeCustomCategoryIfNoExist() {
  if (ZTMenuTemplateCategory *c = categoryByName(ZTMenuCustomName)) return c;
  return addCateGoryByName(ZTMenuCustomName);
}

// True only for the first category bearing the custom name in this package; one of the same name
// from another package does not count.
bool ZTMenuTemplatePackage::isCustomCategory(const ZTMenuTemplateCategory *category) const {
  return category && category == categoryByName(ZTMenuCustomName);
}

// Writes configure.cfg while leaving the folder's times as they were. They have to be read before
// the write starts, since the write changes them. The result reports the write alone; failing to
// restore the times does not count.
bool ZTMenuTemplatePackage::saveData() {
  struct stat before {};
  const bool haveTime = ::stat(folderPath_.c_str(), &before) == 0;
  const std::string configure = joined(folderPath_, kConfigure);
  bool ok;
  {
    // The inner block destroys the storage and then its file object before the times are restored,
    // so nothing they do on closing can touch the folder afterwards.
    RPStorageFileIO io(configure.c_str(), true);
    RPStorage storage(&io);
    writeToStorage(&storage, 0);
    ok = storage.endWrite();
  }
  // The rename that replaced configure.cfg touched the folder; the package
  // list is ordered by the folder's time, so put it back.
  if (haveTime) {
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, folderPath_.c_str(), times, 0);
  }
  return ok;
}

}  // namespace scenebase
