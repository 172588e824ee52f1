#pragma once

#include "ZTMenuTemplateObject.h"

#include <cstdint>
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
  // One entry of an archive's listing (unzip -Zl FILE): its name, whether it
  // is a plain file, and the sizes the archive claims.
  struct Entry {
    std::string name;
    bool regular = false;
    int64_t size = -1;
    int64_t packedSize = -1;
  };
  // The entries in archive order; none when the tool fails or the listing
  // does not read.
  static std::optional<std::vector<Entry>> listingOfArchive(const char *file);
  // Writes one entry (unzip -p FILE ENTRY) to a new file, at most maxBytes:
  // false when the tool fails or writes more, and the file is then removed.
  static bool extractEntryToFile(const char *file, const char *entry, const char *out, int64_t maxBytes);
  static const char *className() { return "ZTMenuTemplateArchiveManager"; }
};

}  // namespace scenebase
