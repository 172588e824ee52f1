/*
 * Gives the test programs a throwaway home folder, puts process state back between cases, and
 * supplies helpers that run programs and read DVD files back. The folder path lives in g_home,
 * which the temporary folders and folder keepers build on and which is deleted at exit. State
 * takers collect in one list; the listener calls them at the start of a case and runs the
 * functions they returned at its end. A case can also be sent to a child process, recognised there
 * by an environment variable.
 */
#include "testsupport.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace dwtest {
namespace {
// Empty until isolateHome() has made the folder, so it doubles as the "already done" flag.
fs::path g_home;

void removeHome() {
  if (!g_home.empty()) {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in an exit handler.
    fs::remove_all(g_home, ec);
  }
}
}  // namespace

void isolateHome() {
  if (!g_home.empty()) return;
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/dwtest-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer with its own
  // terminating zero.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::abort();
  g_home = fs::path(buf.data());
  for (const char *sub : {".local/share", ".config", ".cache", "runtime"})
    fs::create_directories(g_home / sub);
  // The XDG rules want the runtime folder open to its owner alone, whatever the umask gave it.
  fs::permissions(g_home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  setenv("HOME", g_home.c_str(), 1);
  setenv("XDG_DATA_HOME", (g_home / ".local/share").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_home / ".config").c_str(), 1);
  setenv("XDG_CACHE_HOME", (g_home / ".cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (g_home / "runtime").c_str(), 1);
  // Changed after the original value was read above. Temporary files made from here on, also by
  // child processes, land in the private home and go away with it.
  setenv("TMPDIR", g_home.c_str(), 1);
  std::atexit(removeHome);
}

const fs::path &homeDir() {
  isolateHome();
  return g_home;
}

fs::path makeTempDir(const std::string &name) {
  static int counter = 0;
  // The counter is shared by all names: "a" followed by "b" gives a-0 and b-1.
  fs::path dir = homeDir() / (name + "-" + std::to_string(counter++));
  fs::create_directories(dir);
  return dir;
}

// The exit code stays -1 when argv is empty, the program does not start, or it ends by a crash;
// callers cannot tell these apart from the code alone.
CommandResult run(const std::vector<std::string> &argv) {
  CommandResult result;
  if (argv.empty()) return result;
  QProcess process;
  QStringList args;
  for (size_t i = 1; i < argv.size(); ++i) args << QString::fromStdString(argv[i]);
  // A program that reads its input gets end of file at once and does not wait on the terminal.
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
    // The system header's length field follows its four-byte start code at offset 14, so its
    // content begins at 14 + 6 = 20. A length of 18 puts the next packet at 38.
    const size_t pes = 20 + ((size_t(p[18]) << 8) | p[19]);
    // One check covers the reads below: 7 bytes up to the PCI data, 96 of general and angle
    // information, 22 of highlight information, 24 of colours and 36 button entries of 18 bytes.
    // From offset 38 that ends at 835, well inside the 2048-byte pack.
    if (pes + 7 + 96 + 22 + 24 + 36 * 18 > pack.size()) continue;
    if (!(p[pes] == 0 && p[pes + 1] == 0 && p[pes + 2] == 1 && p[pes + 3] == 0xbf && p[pes + 6] == 0))
      continue;
    const unsigned char *hli = p + pes + 7 + 96;  // after the general and angle information
    if (((hli[0] << 8) | hli[1]) == 0) continue;  // no highlight in this pack
    const int mode = (hli[14] << 8) | hli[15];
    // Bits 12 and 13 hold the number of groups, and the display types follow in steps of four
    // bits. A mode of 0x2120 means two groups, the first of type 1 and the second of type 2.
    const int groups = (mode >> 12) & 3;
    const int count = hli[17];
    if (groups == 0) continue;
    // The 36 entries are split evenly between the groups: 36, 18 or 12 each.
    const int perGroup = 36 / groups;
    std::vector<ButtonGroup> out;
    for (int g = 0; g < groups; ++g) {
      ButtonGroup group;
      group.displayType = (mode >> (8 - 4 * g)) & 7;
      // The count applies to every group; the second bound keeps a larger count from running into
      // the next group's entries.
      for (int b = 0; b < count && b < perGroup; ++b) {
        // With two groups, the first button of the second group is entry 18.
        const unsigned char *e = hli + 22 + 24 + (g * perGroup + b) * 18;
        // Coordinates are ten bits wide and straddle bytes: bytes 05 22 d0 give x0 = (5 << 4) | 2
        // = 82 and x1 = (2 << 8) | 208 = 720. Bytes 3 to 5 hold y0 and y1 in the same way.
        group.buttons.push_back({((e[0] & 0x3f) << 4) | (e[1] >> 4), ((e[3] & 0x3f) << 4) | (e[4] >> 4),
                                 ((e[1] & 3) << 8) | e[2], ((e[4] & 3) << 8) | e[5]});
      }
      out.push_back(std::move(group));
    }
    return out;
  }
  return {};
}

namespace {

// A function-local static, because KeptState objects in other source files may register before
// this file's own globals are initialised.
std::vector<StateTaker> &keepers() {
  static std::vector<StateTaker> list;
  return list;
}

// The user defaults as RPUserDefaults keeps them, put back through QSettings
// itself so that its cache of the file stays right.
std::function<void()> takeUserDefaults() {
  auto open = [] {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Discwright"), QStringLiteral("Discwright"));
  };
  std::vector<std::pair<QString, QVariant>> values;
  {
    auto settings = open();
    for (const QString &key : settings->allKeys()) values.emplace_back(key, settings->value(key));
  }
  // The values are captured by copy, so the snapshot outlives this call and whatever the case does
  // to the settings.
  return [open, values] {
    auto settings = open();
    // Writing the old values back would leave keys the case added, so everything is cleared first.
    settings->clear();
    for (const auto &[key, value] : values) settings->setValue(key, value);
    settings->sync();
  };
}

// Holds the undo functions of the running case. The user defaults are taken first and, as the list
// is run backwards, restored last, after the registered keepers.
class StateKeeper : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo &) override {
    restores_.clear();
    restores_.push_back(takeUserDefaults());
    for (const auto &take : keepers()) restores_.push_back(take());
  }
  void OnTestEnd(const ::testing::TestInfo &) override {
    // A taker may return an empty function when it has nothing to put back.
    for (auto it = restores_.rbegin(); it != restores_.rend(); ++it)
      if (*it) (*it)();
    restores_.clear();
  }
  std::vector<std::function<void()>> restores_;
};

// Carries the full "Suite.Name" of the case to the child process.
const char *const kFreshCase = "DWTEST_FRESH_CASE";

}  // namespace

void keepState(StateTaker take) {
  keepers().push_back(std::move(take));
}

// Compares the folder's direct entries by path. A changed file, or one added inside a subfolder
// that was already there, is left as the case made it.
StateTaker homeFolderEntries(fs::path relative) {
  return [relative] {
    const fs::path folder = homeDir() / relative;
    std::error_code ec;
    const bool existed = fs::exists(folder, ec);
    std::set<fs::path> before;
    if (existed)
      for (const auto &entry : fs::directory_iterator(folder, ec)) before.insert(entry.path());
    return std::function<void()>([folder, existed, before] {
      std::error_code ec2;
      if (!existed) {
        fs::remove_all(folder, ec2);
        return;
      }
      // Paths are gathered before removal, since deleting entries while iterating leaves it
      // unspecified what the iterator still reports.
      std::vector<fs::path> added;
      for (const auto &entry : fs::directory_iterator(folder, ec2))
        if (!before.count(entry.path())) added.push_back(entry.path());
      for (const auto &path : added) fs::remove_all(path, ec2);
    });
  };
}

void installStateKeeper() {
  ::testing::UnitTest::GetInstance()->listeners().Append(new StateKeeper);  // gtest owns it
}

bool runInFreshProcess() {
  const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running case there is no name to filter by, so the caller carries on in this
  // process.
  if (!info) return false;
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  const char *fresh = std::getenv(kFreshCase);
  // True in the child, where the case body has to run; without this check the child would start
  // another child.
  if (fresh && name == fresh) return false;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kFreshCase), QString::fromStdString(name));
  child.setProcessEnvironment(env);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.setStandardInputFile(QProcess::nullDevice());
  // The link leads to the running test binary itself. The child's main makes its own home, below
  // this one because TMPDIR is inherited.
  child.start(QStringLiteral("/proc/self/exe"), {QString::fromStdString("--gtest_filter=" + name)});
  const bool finished = child.waitForStarted(-1) && child.waitForFinished(-1);
  const QByteArray output = child.readAll();
  // A non-fatal check, so a failure is recorded and the function still returns true to keep the
  // body from running here too.
  EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
      << "the case failed in a process of its own:\n"
      << output.toStdString();
  return true;
}

std::vector<std::vector<std::string>> vmgmButtonCommands(const std::filesystem::path &dvdFolder,
                                                         const std::filesystem::path &scratch,
                                                         std::string *error) {
  std::filesystem::create_directories(scratch);
  QProcess unauthor;
  unauthor.setWorkingDirectory(QString::fromStdString(scratch.string()));
  unauthor.start(QStringLiteral("dvdunauthor"), {QString::fromStdString(dvdFolder.string())});
  // A program that cannot start, runs past 60 seconds, crashes or exits with another code than 0
  // ends up here.
  if (!unauthor.waitForFinished(60000) || unauthor.exitStatus() != QProcess::NormalExit ||
      unauthor.exitCode() != 0) {
    if (error) *error = "dvdunauthor failed: " + unauthor.readAllStandardError().toStdString();
    return {};
  }
  std::vector<std::vector<std::string>> pages;
  QXmlStreamReader r(QByteArray::fromStdString(readFile(scratch / "dvdauthor.xml")));
  bool inVmgm = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement() && r.name() == QStringLiteral("vmgm")) inVmgm = true;
    if (r.isEndElement() && r.name() == QStringLiteral("vmgm")) inVmgm = false;
    // Buttons of title set menus lie outside the vmgm element and are skipped.
    if (!inVmgm || !r.isStartElement()) continue;
    // A menu without buttons keeps its empty list, so list positions match the order of the menus.
    if (r.name() == QStringLiteral("pgc")) pages.emplace_back();
    // readElementText also consumes the closing tag; simplified() turns line breaks and runs of
    // spaces inside the command into single spaces.
    if (r.name() == QStringLiteral("button") && !pages.empty())
      pages.back().push_back(r.readElementText().simplified().toStdString());
  }
  return pages;
}

}  // namespace dwtest
