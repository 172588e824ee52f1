#include "ZTMenuPackageMgr.h"
#include "ScenebaseLog.h"

#include "RPStorage.h"
#include "ZTMenuTemplateArchiveManager.h"
#include "ZTMenuTemplateBaseFunction.h"

#include <QDebug>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

// Limits of an installed package: per file, in total, and the compression
// ratio of a large file (the shipped package stays under 10:1).
constexpr int64_t kPackageEntryLimit = int64_t(512) << 20;
constexpr int64_t kPackageTotalLimit = int64_t(1) << 30;
constexpr int64_t kPackageArchiveLimit = kPackageTotalLimit + (int64_t(64) << 20);
constexpr int64_t kPackageRatioFloor = int64_t(16) << 20;
constexpr int64_t kPackageRatioLimit = 100;

// Copies a regular file, opened non-blocking so a FIFO or device is refused
// rather than waited on or read without end.
bool copyRegularFile(const char *from, const std::string &to, int64_t limit) {
  const int in = ::open(from, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return false;
  struct stat st;
  bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= limit;
  const int out = ok ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
  ok = ok && out >= 0;
  int64_t copied = 0;
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    copied += n;
    ok = copied <= limit;
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += std::max<ssize_t>(w, 0);
    }
  }
  if (out >= 0) ::close(out);
  ::close(in);
  return ok;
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
  // A name starting with "." would install into a folder the scan never lists.
  return !name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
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
  // unzip reads its archive argument as a pattern ("br[1].zip" opens
  // "br1.zip"), so it only ever sees a private copy with a plain name.
  const std::string copy = scratch + "/.source.zip";
  if (!copyRegularFile(archivePath, copy, kPackageArchiveLimit))
    return fail(std::string("not a readable archive file: ") + archivePath);
  // Entry names and sizes are checked before extraction: unzip quietly strips
  // "../", and a small archive can list gigabytes.
  const auto entries = ZTMenuTemplateArchiveManager::listingOfArchive(copy.c_str());
  if (!entries || entries->empty()) return fail(std::string("not a readable zip archive: ") + archivePath);
  const auto known = ZTMenuTemplatePackage::packageFileNames();
  std::set<std::string> names;
  int64_t total = 0;
  for (const auto &entry : *entries) {
    const std::string &name = entry.name;
    const bool bad = name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
                     name.find('\\') != std::string::npos;
    if (bad) return fail("archive entry refused (a package archive holds only flat files): " + name);
    if (!entry.regular) return fail("archive entry refused (not a regular file): " + name);
    if (std::find(known.begin(), known.end(), name) == known.end())
      return fail("archive entry refused (not a package file): " + name);
    if (!names.insert(name).second) return fail("archive entry stored twice: " + name);
    const bool ratioTooHigh = entry.size > kPackageRatioFloor &&
                              entry.size / std::max<int64_t>(1, entry.packedSize) > kPackageRatioLimit;
    if (entry.size < 0 || entry.size > kPackageEntryLimit || ratioTooHigh)
      return fail("archive entry too large: " + name);
    total += entry.size;
    if (total > kPackageTotalLimit) return fail("the archive holds too much data");
  }
  if (!names.count("configure.cfg")) return fail("the archive holds no configure.cfg");
  // Each entry is written by us, stopped at its listed size: a lying listing
  // gains nothing.
  for (const auto &entry : *entries) {
    if (!ZTMenuTemplateArchiveManager::extractEntryToFile(copy.c_str(), entry.name.c_str(),
                                                          (scratch + "/" + entry.name).c_str(), entry.size))
      return fail("the archive did not extract as listed: " + entry.name);
  }
  ::unlink(copy.c_str());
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

namespace {
// Extracts and opens a package in destination; removes it again when it does not open.
RPPtr<ZTMenuTemplatePackage> installInto(const char *archivePath, const std::string &destination,
                                         std::string &error) {
  if (!ZTMenuPackageMgr::extractPackageArchive(archivePath, destination, error)) return nullptr;
  auto package = rpMake<ZTMenuTemplatePackage>(destination.c_str());
  if (!package->openError().empty()) {
    removeInsidePackages(destination);
    error = package->openError();
    return nullptr;
  }
  return package;
}
}  // namespace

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
  return installInto(archivePath, root + "/" + name, lastError_);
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
    auto fresh = installInto(archivePath, root + "/" + scratchName, lastError_);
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
