#include "probe.h"

#include "KeyedArchiveDump.h"

#include <cstdio>

// archive-dump FILE: the keyed archive as an indented tree of class names, keys
// and values; exit 1 with one error line on a file that is not one.
int probeArchiveDump(const std::vector<std::string> &args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: discwright-probe archive-dump FILE\n");
    return 2;
  }
  return KeyedArchiveDumpCommand(args[0].c_str(), stdout, stderr);
}
