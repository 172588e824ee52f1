#include "testsupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace dwtest {
namespace {
fs::path g_home;

void removeHome() {
  if (!g_home.empty()) {
    std::error_code ec;
    fs::remove_all(g_home, ec);
  }
}
}  // namespace

void isolateHome() {
  if (!g_home.empty()) return;
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/dwtest-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  g_home = fs::path(buf.data());
  for (const char *sub : {".local/share", ".config", ".cache", "runtime"})
    fs::create_directories(g_home / sub);
  fs::permissions(g_home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_DATA_HOME", (g_home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_home / ".cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (g_home / "runtime").c_str(), 1);
  setenv("TMPDIR", g_home.c_str(), 1);
  std::atexit(removeHome);
}

const fs::path &homeDir() {
  isolateHome();
  return g_home;
}

fs::path makeTempDir(const std::string &name) {
  static int counter = 0;
  fs::path dir = homeDir() / (name + "-" + std::to_string(counter++));
  fs::create_directories(dir);
  return dir;
}

CommandResult run(const std::vector<std::string> &argv) {
  CommandResult result;
  if (argv.empty()) return result;
  QProcess process;
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(QString::fromStdString(argv[0]), args);
  if (!process.waitForStarted(-1)) return result;
  process.waitForFinished(-1);
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

void writeFile(const fs::path &path, const std::string &bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

fs::path sourceDir() {
  return fs::path(DW_SOURCE_DIR);
}

fs::path binaryDir() {
  return fs::path(DW_BINARY_DIR);
}

std::vector<ButtonGroup> menuButtonGroups(const std::filesystem::path &vob) {
  std::ifstream in(vob, std::ios::binary);
  std::vector<unsigned char> pack(2048);
  while (in.read(reinterpret_cast<char *>(pack.data()), std::streamsize(pack.size()))) {
    const unsigned char *p = pack.data();
    // Pack header (14 bytes), system header, then private stream 2 whose
    // first byte 0 marks the PCI (presentation control) packet.
    if (!(p[14] == 0 && p[15] == 0 && p[16] == 1 && p[17] == 0xbb)) continue;
    const size_t pes = 20 + ((size_t(p[18]) << 8) | p[19]);
    if (pes + 7 + 96 + 22 + 24 + 36 * 18 > pack.size()) continue;
    if (!(p[pes] == 0 && p[pes + 1] == 0 && p[pes + 2] == 1 && p[pes + 3] == 0xbf && p[pes + 6] == 0))
      continue;
    const unsigned char *hli = p + pes + 7 + 96;  // after the general and angle information
    if (((hli[0] << 8) | hli[1]) == 0) continue;  // no highlight in this pack
    const int mode = (hli[14] << 8) | hli[15];
    const int groups = (mode >> 12) & 3;
    const int count = hli[17];
    if (groups == 0) continue;
    const int perGroup = 36 / groups;
    std::vector<ButtonGroup> out;
    for (int g = 0; g < groups; ++g) {
      ButtonGroup group;
      group.displayType = (mode >> (8 - 4 * g)) & 7;
      for (int b = 0; b < count && b < perGroup; ++b) {
        const unsigned char *e = hli + 22 + 24 + (g * perGroup + b) * 18;
        group.buttons.push_back({((e[0] & 0x3f) << 4) | (e[1] >> 4), ((e[3] & 0x3f) << 4) | (e[4] >> 4),
                                 ((e[1] & 3) << 8) | e[2], ((e[4] & 3) << 8) | e[5]});
      }
      out.push_back(std::move(group));
    }
    return out;
  }
  return {};
}

}  // namespace dwtest
