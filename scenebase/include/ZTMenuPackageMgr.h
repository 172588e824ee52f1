#pragma once

#include "ZTMenuTemplatePackage.h"

#include <string>
#include <vector>

namespace scenebase {

// The process-wide list of installed template packages.
class DW_EXPORT ZTMenuPackageMgr : public ZTMenuTemplateObject {
 public:
  // The first call scans the packages folder.
  static ZTMenuPackageMgr *shareObject();
  const char *className() const override { return "ZTMenuPackageMgr"; }

  int numberOfPackageList() const { return int(packages_.size()); }
  ZTMenuTemplatePackage *packageAtIndex(int index) const;
  // Null name: the first package.
  ZTMenuTemplatePackage *packageByName(const char *name) const;
  // Unknown or null ID: the first package (null when there is none).
  ZTMenuTemplatePackage *packageByID(const char *id) const;
  bool isEmptyContent() const;

  // Installs a package from a zip archive: only flat archives of regular files
  // are accepted, they are extracted into a private scratch folder and checked
  // before anything in the packages folder changes. Null on failure (see lastError).
  ZTMenuTemplatePackage *loadPackageFile(const char *archivePath, bool replace);
  // Installs into the folder name (which must be free) without adding to the list.
  RPPtr<ZTMenuTemplatePackage> loadPackageFileWithName(const char *archivePath, const char *name);
  // Writes a fresh archive of the package's folder; an existing file is replaced.
  static bool savePackageToFile(const ZTMenuTemplatePackage *package, const char *archivePath);
  ZTMenuTemplatePackage *newPackageByName(const char *name);
  // Takes over the caller's reference.
  void addPackage(ZTMenuTemplatePackage *package);
  void removePackageAtIndex(int index);
  void removePackage(ZTMenuTemplatePackage *package);
  // Renders every page's thumbnail again.
  void test();

  // Extracts a package archive into destination (which must not exist) the
  // safe way: entry names checked first, a scratch folder beside destination,
  // only the listed regular files accepted and configure.cfg readable.
  static bool extractPackageArchive(const char *archivePath, const std::string &destination,
                                    std::string &error);

  // Why the last install failed, in one line.
  std::string lastError() const { return lastError_; }
  // Not empty, no "/", not "." or "..", at most 255 bytes (one file name).
  static bool isValidPackageName(const std::string &name);

 private:
  ZTMenuPackageMgr();
  std::string freeFolderName(const std::string &name) const;

  std::vector<RPPtr<ZTMenuTemplatePackage>> packages_;
  std::string lastError_;
};

}  // namespace scenebase
