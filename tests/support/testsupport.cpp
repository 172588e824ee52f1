#include "testsupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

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

fs::path sourceDir() { return fs::path(DW_SOURCE_DIR); }

fs::path binaryDir() { return fs::path(DW_BINARY_DIR); }

}  // namespace dwtest
