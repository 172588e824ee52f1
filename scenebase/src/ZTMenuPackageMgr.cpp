#include "ZTMenuPackageMgr.h"
#include "ScenebaseLog.h"

#include "RPStorage.h"
#include "ZTMenuTemplateArchiveManager.h"
#include "ZTMenuTemplateBaseFunction.h"

#include <QDebug>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace scenebase {
namespace {

ZTMenuTemplateBaseFunction *base() {
  return ZTMenuTemplateBaseFunction::shareObject();
}

bool sameText(const char *a, const char *b) {
  return a && b && std::strcmp(a, b) == 0;
}

std::string packagesFolder() {
  const char *folder = base()->packagesDefaultFolder();
  return folder ? folder : "";
}

// A scratch folder of this process (mode 0700) next to the packages, so that
// the final move is a rename on one file system; its "." name keeps it out of
// the package scan.
std::string makeScratchFolder(const std::string &parent) {
  std::string pattern = parent + "/.install-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data())) return std::string();
  return buf.data();
}

// Deletes a folder only when it lies below the packages folder and is no link.
bool removeInsidePackages(const std::string &folder) {
  const std::string root = packagesFolder();
  if (root.empty() || folder.empty()) return false;
  std::error_code ec;
  const fs::path canonicalRoot = fs::canonical(root, ec);
  if (ec) return false;
  const fs::path target = fs::path(folder).lexically_normal();
  if (fs::symlink_status(target, ec).type() != fs::file_type::directory) return false;
  const fs::path canonicalTarget = fs::canonical(target, ec);
  if (ec) return false;
  const fs::path relative = canonicalTarget.lexically_relative(canonicalRoot);
  if (relative.empty() || relative == "." || *relative.begin() == "..") return false;
  base()->removeItemAtPath(canonicalTarget.string().c_str());
  return true;
}

// Whether the folder holds a configure.cfg with a package section.
bool readableConfigure(const std::string &folder, std::string &error) {
  const std::string path = folder + "/configure.cfg";
  RPStorageFileIO io(path.c_str(), false);
  RPStorage storage(&io);
  if (!storage.isValid()) {
    error = "configure.cfg cannot be read: " + storage.errorString();
    return false;
  }
  if (!storage.startReadSection("ZTMenuTemplatePackage_0")) {
    error = "configure.cfg holds no package";
    return false;
  }
  return true;
}

}  // namespace

ZTMenuPackageMgr *ZTMenuPackageMgr::shareObject() {
  static ZTMenuPackageMgr *manager = new ZTMenuPackageMgr;  // lives for the process
  return manager;
}

ZTMenuPackageMgr::ZTMenuPackageMgr() {
  const std::string root = packagesFolder();
  if (root.empty()) return;
  base()->enumerateSubFolderOfParent(root.c_str(), [&](const char *path) {
    auto package = rpMake<ZTMenuTemplatePackage>(path);
    if (!package->openError().empty()) {
      // One damaged package must not hide the others.
      qCWarning(lcScenebase, "template package not opened: %s", package->openError().c_str());
      return;
    }
    packages_.push_back(package);
  });
}

ZTMenuTemplatePackage *ZTMenuPackageMgr::packageAtIndex(int index) const {
  if (index < 0 || size_t(index) >= packages_.size()) return nullptr;
  return packages_[size_t(index)].get();
}

ZTMenuTemplatePackage *ZTMenuPackageMgr::packageByName(const char *name) const {
  if (!name) return packageAtIndex(0);
  for (const auto &p : packages_) {
    if (sameText(p->name(), name)) return p.get();
  }
  return nullptr;
}

ZTMenuTemplatePackage *ZTMenuPackageMgr::packageByID(const char *id) const {
  if (id) {
    for (const auto &p : packages_) {
      if (sameText(p->ID(), id)) return p.get();
    }
  }
  return packageAtIndex(0);
}

bool ZTMenuPackageMgr::isEmptyContent() const {
  for (const auto &p : packages_) {
    for (int i = 0; i < p->numberOfCategoryList(); ++i) {
      if (p->categoryAtIndex(i)->numberOfTemplateList() > 0) return false;
    }
  }
  return true;
}

bool ZTMenuPackageMgr::isValidPackageName(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name.size() <= 255;
}

// The name itself or "%s_%d" with the smallest n that no installed package
// bears and no folder on disk holds.
std::string ZTMenuPackageMgr::freeFolderName(const std::string &name) const {
  const std::string root = packagesFolder();
  const auto taken = [&](const std::string &candidate) {
    std::error_code ec;
    return packageByName(candidate.c_str()) != nullptr ||
           fs::symlink_status(root + "/" + candidate, ec).type() != fs::file_type::not_found;
  };
  if (!taken(name)) return name;
  for (int n = 1;; ++n) {
    const std::string candidate = name + "_" + std::to_string(n);
    if (!taken(candidate)) return candidate;
  }
}

bool ZTMenuPackageMgr::extractPackageArchive(const char *archivePath, const std::string &destination,
                                             std::string &error) {
  std::error_code ec;
  if (!archivePath || fs::status(archivePath, ec).type() != fs::file_type::regular) {
    error = std::string("no archive at ") + (archivePath ? archivePath : "(none)");
    return false;
  }
  if (fs::symlink_status(destination, ec).type() != fs::file_type::not_found) {
    error = "the package folder " + destination + " exists already";
    return false;
  }
  // Entry names are checked before extraction: unzip quietly strips "../".
  const auto entries = ZTMenuTemplateArchiveManager::entriesOfArchive(archivePath);
  if (!entries || entries->empty()) {
    error = std::string("not a readable zip archive: ") + archivePath;
    return false;
  }
  std::set<std::string> names;
  for (const std::string &entry : *entries) {
    const bool bad = entry.empty() || entry == "." || entry == ".." || entry.find('/') != std::string::npos ||
                     entry.find('\\') != std::string::npos;
    if (bad) {
      error = "archive entry refused (a package archive holds only flat files): " + entry;
      return false;
    }
    if (!names.insert(entry).second) {
      error = "archive entry stored twice: " + entry;
      return false;
    }
  }
  if (!names.count("configure.cfg")) {
    error = "the archive holds no configure.cfg";
    return false;
  }
  const std::string scratch = makeScratchFolder(fs::path(destination).parent_path().string());
  if (scratch.empty()) {
    error = "cannot make a scratch folder for " + destination;
    return false;
  }
  const auto fail = [&](const std::string &why) {
    base()->removeItemAtPath(scratch.c_str());
    error = why;
    return false;
  };
  if (!ZTMenuTemplateArchiveManager::unArchiveFileToFolder(archivePath, scratch.c_str()))
    return fail(std::string("unzip failed on ") + archivePath);
  // Only regular files, exactly the listed ones: no links, devices or folders.
  size_t count = 0;
  for (fs::directory_iterator it(scratch, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (it->symlink_status().type() != fs::file_type::regular)
      return fail("archive entry refused (not a regular file): " + entry);
    if (!names.count(entry)) return fail("archive entry refused: " + entry);
    ++count;
  }
  if (ec || count != names.size()) return fail("the archive did not extract as listed");
  if (!readableConfigure(scratch, error)) return fail(error);
  if (::rename(scratch.c_str(), destination.c_str()) != 0)
    return fail("cannot move the package to " + destination);
  return true;
}

RPPtr<ZTMenuTemplatePackage> ZTMenuPackageMgr::loadPackageFileWithName(const char *archivePath,
                                                                       const char *name) {
  lastError_.clear();
  const std::string root = packagesFolder();
  if (!archivePath || !name || root.empty()) {
    lastError_ = "no archive or no packages folder";
    return nullptr;
  }
  if (!isValidPackageName(name)) {
    lastError_ = std::string("not a valid package name: ") + name;
    return nullptr;
  }
  const std::string destination = root + "/" + name;
  if (!extractPackageArchive(archivePath, destination, lastError_)) return nullptr;
  auto package = rpMake<ZTMenuTemplatePackage>(destination.c_str());
  if (!package->openError().empty()) {
    removeInsidePackages(destination);
    lastError_ = package->openError();
    return nullptr;
  }
  return package;
}

ZTMenuTemplatePackage *ZTMenuPackageMgr::loadPackageFile(const char *archivePath, bool replace) {
  lastError_.clear();
  if (!archivePath) {
    lastError_ = "no archive";
    return nullptr;
  }
  const std::string name = base()->createNameFromPath(archivePath);
  if (!isValidPackageName(name)) {
    lastError_ = "not a valid package name: " + name;
    return nullptr;
  }
  ZTMenuTemplatePackage *old = replace ? packageByName(name.c_str()) : nullptr;
  RPPtr<ZTMenuTemplatePackage> keepOld(old);
  const std::string root = packagesFolder();
  if (old) {
    // The old package goes only once the new one has been extracted and read;
    // until then it stays installed, so extract into a scratch name first.
    const std::string scratchName = freeFolderName("." + name + ".new");
    auto fresh = loadPackageFileWithName(archivePath, scratchName.c_str());
    if (!fresh) return nullptr;
    removePackage(old);
    const std::string finalName = freeFolderName(name);
    const std::string destination = root + "/" + finalName;
    fresh = nullptr;
    if (::rename((root + "/" + scratchName).c_str(), destination.c_str()) != 0) {
      lastError_ = "cannot move the package to " + destination;
      removeInsidePackages(root + "/" + scratchName);
      return nullptr;
    }
    auto package = rpMake<ZTMenuTemplatePackage>(destination.c_str());
    packages_.push_back(package);
    return package.get();
  }
  auto package = loadPackageFileWithName(archivePath, freeFolderName(name).c_str());
  if (!package) return nullptr;
  packages_.push_back(package);
  return package.get();
}

bool ZTMenuPackageMgr::savePackageToFile(const ZTMenuTemplatePackage *package, const char *archivePath) {
  if (!package || !archivePath || !*archivePath) return false;
  const fs::path target = fs::absolute(fs::path(archivePath));
  // zip updates an existing archive in place and refuses an empty file, so it
  // writes into a name that does not exist yet, which then replaces the target.
  const std::string scratch = makeScratchFolder(target.parent_path().string());
  if (scratch.empty()) return false;
  const std::string fresh = scratch + "/package.zip";
  bool ok = ZTMenuTemplateArchiveManager::archiveFolderToFile(package->folderPath(), fresh.c_str());
  std::error_code ec;
  ok = ok && fs::status(fresh, ec).type() == fs::file_type::regular;
  ok = ok && ::rename(fresh.c_str(), target.c_str()) == 0;
  base()->removeItemAtPath(scratch.c_str());
  return ok;
}

ZTMenuTemplatePackage *ZTMenuPackageMgr::newPackageByName(const char *name) {
  const std::string root = packagesFolder();
  if (!name || root.empty() || !isValidPackageName(name)) return nullptr;
  std::string folder = root + "/" + name;
  for (int n = 1; base()->folderExist(folder.c_str()) || base()->fileExist(folder.c_str()); ++n)
    folder = root + "/" + name + "_" + std::to_string(n);
  base()->createFolder(folder.c_str());
  if (!base()->folderExist(folder.c_str())) return nullptr;
  auto package = rpMake<ZTMenuTemplatePackage>(folder.c_str());
  packages_.push_back(package);
  return package.get();
}

void ZTMenuPackageMgr::addPackage(ZTMenuTemplatePackage *package) {
  if (package) packages_.push_back(RPPtr<ZTMenuTemplatePackage>::adopt(package));
}

void ZTMenuPackageMgr::removePackageAtIndex(int index) {
  if (index < 0 || size_t(index) >= packages_.size()) return;
  RPPtr<ZTMenuTemplatePackage> package = packages_[size_t(index)];
  packages_.erase(packages_.begin() + index);
  removeInsidePackages(package->folderPath());
}

void ZTMenuPackageMgr::removePackage(ZTMenuTemplatePackage *package) {
  for (size_t i = 0; i < packages_.size(); ++i) {
    if (packages_[i].get() == package) return removePackageAtIndex(int(i));
  }
}

void ZTMenuPackageMgr::test() {
  for (const auto &p : packages_) {
    for (int c = 0; c < p->numberOfCategoryList(); ++c) {
      ZTMenuTemplateCategory *category = p->categoryAtIndex(c);
      for (int t = 0; t < category->numberOfTemplateList(); ++t)
        category->templateAtIndex(t)->updateThumbnail();
    }
  }
}

}  // namespace scenebase
