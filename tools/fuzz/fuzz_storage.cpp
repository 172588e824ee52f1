// Feeds arbitrary bodies to the keyed-storage reader. The header and checksum
// are made to match so the parser itself sees the input; the raw input is also
// read as a whole file.
#include "RPStorage.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>

namespace {

void walk(RPStorage &storage, int depth) {
  for (const auto &entry : storage.entriesOfCurrentSection()) {
    if (entry.kind == RPStorageEntry::Key) {
      auto value = storage.readBytesForKey(entry.name.c_str());
      if (!value || value->size() != entry.length) __builtin_trap();
    } else if (depth < 80 && storage.startReadSection(entry.name.c_str())) {
      walk(storage, depth + 1);
      storage.endReadSection(entry.name.c_str());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  {
    RPStorageMemoryIO io(data, size);
    RPStorage storage(&io);
    walk(storage, 0);
  }
  RPBytes content = {'R', 'P', 'K', 'S', 1, 0, 0, 0};
  for (int i = 0; i < 8; ++i) content.push_back(uint8_t(uint64_t(size) >> (8 * i)));
  const uint32_t crc = uint32_t(crc32(0, data, uInt(size)));
  for (int i = 0; i < 4; ++i) content.push_back(uint8_t(crc >> (8 * i)));
  content.insert(content.end(), data, data + size);
  RPStorageMemoryIO io(content);
  RPStorage storage(&io);
  walk(storage, 0);
  return 0;
}
