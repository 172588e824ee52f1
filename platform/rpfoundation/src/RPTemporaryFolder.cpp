/*
 * Gives the process one private temporary folder, made on first use and deleted at normal exit.
 * The pid in a folder's name ties it to its owner, so the first call also sweeps away folders
 * whose process has gone. If creation fails, the folder stays an empty string and paths built from
 * it are empty too.
 */
#include "RPTemporaryFolder.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {
std::string g_folder;

std::string baseFolder() {
  const char *base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

// "discwright-<pid>-XXXXXX": the pid of its owner, or 0 when the name is not one of ours.
pid_t ownerOf(const std::string &name) {
  static const std::string prefix = "discwright-";
  if (name.compare(0, prefix.size(), prefix) != 0) return 0;
  size_t at = prefix.size();
  long long pid = 0;
  // The bound on pid stops a long run of digits before the multiplication can overflow.
  while (at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < (1LL << 31))
    pid = pid * 10 + (name[at++] - '0');
  // "discwright-412-abcdef" gives 412, while "discwright-412-toolong1" has eight characters after
  // the dash and gives 0.
  if (at == prefix.size() || at >= name.size() || name[at] != '-' || name.size() - at - 1 != 6) return 0;
  return pid > 0 && pid < (1LL << 31) ? pid_t(pid) : 0;
}

void removeFolder() {
  if (g_folder.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(g_folder, ec);
}
}  // namespace

const std::string &RPTemporaryFolder() {
  static std::once_flag once;
  // A failed mkdtemp still completes the once, so it is not tried again.
  std::call_once(once, [] {
    RPRemoveStaleTemporaryFolders();
    std::string pattern = baseFolder() + "/discwright-" + std::to_string(::getpid()) + "-XXXXXX";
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

void RPRemoveStaleTemporaryFolders() {
  std::error_code ec;
  const std::string base = baseFolder();
  for (std::filesystem::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const pid_t owner = ownerOf(name);
    if (owner == 0 || owner == ::getpid()) continue;
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;  // still running, or not ours to ask
    struct stat st;
    const std::string path = base + "/" + name;
    // lstat does not follow links, so a link with a matching name is left alone along with its
    // target.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) continue;
    std::error_code removeError;
    std::filesystem::remove_all(path, removeError);
  }
}
