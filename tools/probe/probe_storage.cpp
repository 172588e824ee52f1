/*
 * Prints the tree of keys and sections in a storage file, with key lengths, indented two spaces
 * per level.
 */
#include "probe.h"

#include "RPStorage.h"

#include <cstdio>

namespace {

void dump(RPStorage &storage, int depth) {
  const std::string indent(size_t(depth) * 2, ' ');
  for (const auto &entry : storage.entriesOfCurrentSection()) {
    if (entry.kind == RPStorageEntry::Key) {
      std::printf("%skey %s %zu\n", indent.c_str(), entry.name.c_str(), entry.length);
    } else {
      std::printf("%ssection %s\n", indent.c_str(), entry.name.c_str());
      // Opening a section makes it the current one, which the recursive call then lists; closing
      // it returns to this level. A section that does not open is still named, without contents.
      if (storage.startReadSection(entry.name.c_str())) {
        dump(storage, depth + 1);
        storage.endReadSection(entry.name.c_str());
      }
    }
  }
}

}  // namespace

int probeStorageDump(const std::vector<std::string> &args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: discwright-probe storage-dump FILE\n");
    return 2;
  }
  RPStorageFileIO io(args[0].c_str(), false);
  RPStorage storage(&io);
  if (!storage.isValid()) {
    std::fprintf(stderr, "error: %s: %s\n", args[0].c_str(), storage.errorString().c_str());
    return 1;
  }
  dump(storage, 0);
  return 0;
}
