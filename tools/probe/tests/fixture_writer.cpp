// Writes a small keyed storage file for the probe's test.
#include "RPStorage.h"

int main(int argc, char **argv) {
  if (argc != 2) return 2;
  RPStorageFileIO io(argv[1], true);
  RPStorage storage(&io);
  storage.startSection("ZTMenuTemplatePackage_0");
  storage.writeBytesForKey("name", "Classic", 8);
  storage.startSection("categorys_0");
  storage.writeBytesForKey("id", "", 0);
  storage.endSection("categorys_0");
  storage.endSection("ZTMenuTemplatePackage_0");
  return storage.endWrite() ? 0 : 1;
}
