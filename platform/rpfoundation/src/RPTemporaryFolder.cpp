#include "RPTemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::string g_folder;

void removeFolder() {
  if (g_folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}
}  // namespace

const std::string &RPTemporaryFolder() {
  static std::once_flag once;
  std::call_once(once, [] {
    const char *base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/discwright-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) {  // mkdtemp creates the folder with mode 0700
      g_folder = buf.data();
      std::atexit(removeFolder);
    }
  });
  return g_folder;
}

std::string RPTemporaryPath(const std::string &name) {
  const std::string &folder = RPTemporaryFolder();
  return folder.empty() ? std::string() : folder + "/" + name;
}
