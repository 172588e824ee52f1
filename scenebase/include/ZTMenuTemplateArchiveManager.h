#pragma once

#include "ZTMenuTemplateObject.h"

#include <optional>
#include <string>
#include <vector>

namespace scenebase {

// Packs a package folder into a flat zip archive and unpacks one, with the
// system's zip and unzip run from an argument vector.
class DW_EXPORT ZTMenuTemplateArchiveManager {
 public:
  // zip -q -r -j FILE FOLDER; true when the tool ran and ended with status 0.
  static bool archiveFolderToFile(const char *folder, const char *file);
  // unzip -q FILE -d FOLDER; true when the tool ran and ended with status 0.
  static bool unArchiveFileToFolder(const char *file, const char *folder);
  // The entry names of an archive (unzip -Z1 FILE), one per entry; none when
  // the tool fails.
  static std::optional<std::vector<std::string>> entriesOfArchive(const char *file);
  static const char *className() { return "ZTMenuTemplateArchiveManager"; }
};

}  // namespace scenebase
