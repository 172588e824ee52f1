/*
 * Tests the foundation library: reference counting and its smart pointer, the reentrant lock,
 * temporary folders, stored settings, file checks and the lifetime of child tools. Most cases are
 * plain calls, but the last ones work on the real system, with forked processes, pipes, links and
 * a redirected TMPDIR. The settings test writes to the user's settings and removes its key again,
 * and the stale-folder test puts TMPDIR back at its end.
 */
#include "RPCriticalSection.h"
#include "RPObject.h"
#include "RPTemporaryFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

// Counts its destructions in an int owned by the test, which must outlive the object.
struct Probe : RPObject {
  explicit Probe(int *destroyed) : destroyed_(destroyed) {}
  ~Probe() override { ++*destroyed_; }
  int *destroyed_;
};

TEST(RPObject, CountStartsAtOneAndLastReleaseDestroys) {
  int destroyed = 0;
  auto *p = new Probe(&destroyed);
  EXPECT_EQ(p->retainCount(), 1);
  p->retain();
  EXPECT_EQ(p->retainCount(), 2);
  p->release();
  EXPECT_EQ(destroyed, 0);
  p->release();
  EXPECT_EQ(destroyed, 1);
}

TEST(RPObject, CountIsThreadSafe) {
  int destroyed = 0;
  auto *p = new Probe(&destroyed);
  std::vector<std::thread> threads;
  // With 8 threads making 10000 balanced pairs each, one lost update would leave a count other
  // than 1 or destroy the object early.
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([p] {
      for (int i = 0; i < 10000; ++i) {
        p->retain();
        p->release();
      }
    });
  for (auto &t : threads) t.join();
  EXPECT_EQ(p->retainCount(), 1);
  p->release();
  EXPECT_EQ(destroyed, 1);
}

TEST(RPPtr, AdoptRetainMoveAndReset) {
  int destroyed = 0;
  {
    auto a = rpMake<Probe>(&destroyed);
    EXPECT_EQ(a->retainCount(), 1);
    RPPtr<Probe> b = a;  // copy retains
    EXPECT_EQ(a->retainCount(), 2);
    RPPtr<RPObject> c = std::move(b);  // move to base keeps the count
    EXPECT_FALSE(b);
    EXPECT_EQ(a->retainCount(), 2);
    c = nullptr;
    EXPECT_EQ(a->retainCount(), 1);
    RPPtr<Probe> d(a.get());  // raw construction retains
    EXPECT_EQ(a->retainCount(), 2);
    // leak() hands the reference to the raw pointer without releasing it, so the explicit release
    // below brings the count from 2 back to 1 and only `a` is left to destroy the object.
    Probe *raw = d.leak();
    raw->release();
    EXPECT_EQ(destroyed, 0);
  }
  EXPECT_EQ(destroyed, 1);
}

struct Other : RPObject {};

// Pointers convert as the raw pointers do: up to a base, never down or across.
static_assert(std::is_constructible_v<RPPtr<RPObject>, const RPPtr<Probe> &>);
static_assert(std::is_constructible_v<RPPtr<RPObject>, RPPtr<Probe> &&>);
static_assert(std::is_convertible_v<RPPtr<Probe>, RPPtr<const Probe>>);
static_assert(!std::is_constructible_v<RPPtr<Probe>, const RPPtr<RPObject> &>);
static_assert(!std::is_constructible_v<RPPtr<Probe>, RPPtr<RPObject> &&>);
static_assert(!std::is_constructible_v<RPPtr<Probe>, RPPtr<Other>>);
static_assert(!std::is_constructible_v<RPPtr<Probe>, RPPtr<const Probe>>);

TEST(RPCriticalSection, ReentrantAndExclusive) {
  RPCriticalSection section;
  int counter = 0;
  {
    RPCriticalSectionLocker outer(section);
    // A lock that is not reentrant would hang here.
    RPCriticalSectionLocker inner(section);  // same thread enters again
    ++counter;
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        RPCriticalSectionLocker lock(section);
        ++counter;
      }
    });
  for (auto &t : threads) t.join();
  // One increment from the nested lockers plus 4 times 10000 from the threads; counter is a plain
  // int, so only the lock keeps the sum exact.
  EXPECT_EQ(counter, 40001);
}

TEST(RPTemporaryFolder, PrivateAndStable) {
  const std::string &folder = RPTemporaryFolder();
  ASSERT_FALSE(folder.empty());
  // Equal addresses show that the second call returns the same string, not a new folder of equal
  // name.
  EXPECT_EQ(&folder, &RPTemporaryFolder());
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // The mask drops the file type bits, leaving the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(RPTemporaryPath("spumux.xml"), folder + "/spumux.xml");
}

}  // namespace

#include "RPUserDefaults.h"

namespace {
TEST(RPUserDefaults, StoresValuesAndToolPaths) {
  // Expects nothing stored under this key beforehand, since a stored path would win over the
  // default.
  EXPECT_EQ(RPToolPath("spumux", "/usr/bin/spumux"), "/usr/bin/spumux");
  RPUserDefaultsSetValue("Tools/spumux", "/opt/spumux");
  EXPECT_EQ(RPToolPath("spumux", "/usr/bin/spumux"), "/opt/spumux");
  RPUserDefaultsRemove("Tools/spumux");
  // After the removal the caller's fallback comes back, here 7, rather than the old path.
  EXPECT_EQ(RPUserDefaultsValue("Tools/spumux", 7).toInt(), 7);
}
}  // namespace

#include "RPChildLifetime.h"
#include "RPFileCheck.h"
#include "testsupport.h"

#include <QProcess>

#include <chrono>
#include <csignal>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gone, or a zombie nobody reaps (a container's first process may not).
bool ended(pid_t pid) {
  // The state in /proc is read instead of calling waitpid, because the process asked about need
  // not be a child of the test.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The command name stands in parentheses and may itself hold spaces or a ')', so the last one is
  // searched for. In "42 (sleep) Z 1" it is at index 9 and the state letter at 11.
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Polls until the condition holds, and gives false once the limit has passed with it still unmet.
template <class Condition>
bool waitUntil(Condition condition, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
  return true;
}

TEST(RPFileCheck, OnlyRegularFilesAreReadAndOutputsAreSeenWithoutLinks) {
  const fs::path dir = dwtest::makeTempDir("filecheck");
  dwtest::writeFile(dir / "small", "12345");
  fs::create_symlink(dir / "small", dir / "link");
  fs::create_directory(dir / "folder");
  fs::create_directory_symlink(dir / "folder", dir / "folderLink");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The limit is inclusive: the five bytes of "small" are read with a limit of 5 and refused with
  // 4. The pipe has no writer and /dev/zero has no end, so a reader that did not check the kind of
  // file first could block or run on.
  const struct {
    std::string path;
    qint64 limit;
    bool reads;
  } cases[] = {
      {(dir / "small").string(), 5, true},    {(dir / "small").string(), 4, false},
      {(dir / "link").string(), 5, true},     {(dir / "fifo").string(), 5, false},
      {"/dev/zero", 1 << 20, false},          {(dir / "folder").string(), 5, false},
      {(dir / "missing").string(), 5, false},
  };
  for (const auto &c : cases) {
    QByteArray bytes;
    QString why;
    const QString path = QString::fromStdString(c.path);
    EXPECT_EQ(RPReadRegularFile(path, c.limit, bytes, &why), c.reads) << c.path;
    // A refused read must leave the output empty, without a partial result.
    EXPECT_EQ(bytes, c.reads ? QByteArray("12345") : QByteArray()) << c.path;
    EXPECT_EQ(why.isEmpty(), c.reads) << c.path;
    // Size plays no part in the kind of file, so the row with limit 4 is regular although it is
    // not read.
    EXPECT_EQ(RPIsRegularFile(path), c.reads || c.limit == 4) << c.path;
  }
  const QString folderLink = QString::fromStdString((dir / "folderLink").string());
  // With a trailing slash or "/." the system would follow the link and see a directory; the
  // cleaned path must still name the link itself.
  for (const QString &written : {folderLink, folderLink + "/", folderLink + "/.", folderLink + "//"})
    EXPECT_EQ(RPPathKindOf(RPCleanAbsolutePath(written)), RPPathKind::SymLink) << written.toStdString();
  EXPECT_EQ(RPPathKindOf(RPCleanAbsolutePath(folderLink + "/../folder")), RPPathKind::Directory);
}

TEST(RPChildLifetime, ToolsDieWithAKilledProgram) {
  // The tool is a grandchild of the test, so its pid has to come back through a pipe.
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    // The "program": starts a long tool and is then killed.
    QProcess tool;
    RPEndWithThisProcess(tool);
    tool.start("/bin/sleep", {"600"});
    // A tool that did not start is reported as 0, which the ASSERT_GT in the parent catches.
    const pid_t pid = tool.waitForStarted(10000) ? pid_t(tool.processId()) : 0;
    [[maybe_unused]] ssize_t n = ::write(report[1], &pid, sizeof pid);
    ::pause();
    ::_exit(0);
  }
  ::close(report[1]);
  pid_t tool = 0;
  ASSERT_EQ(::read(report[0], &tool, sizeof tool), ssize_t(sizeof tool));
  ::close(report[0]);
  ASSERT_GT(tool, 0);
  // Shows the tool alive before the kill, so that its end afterwards means something.
  EXPECT_FALSE(ended(tool));
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  EXPECT_TRUE(waitUntil([&] { return ended(tool); }, std::chrono::seconds(10)));
  ::kill(tool, SIGKILL);  // whatever happened, nothing is left running
}

TEST(RPTemporaryFolder, StaleFoldersOfDeadProcessesAreRemoved) {
  const fs::path base = dwtest::makeTempDir("tmpbase");
  const char *old = std::getenv("TMPDIR");
  const std::string saved = old ? old : "";
  ::setenv("TMPDIR", base.c_str(), 1);
  // A child that has exited and been waited for supplies a pid that no longer belongs to a
  // process.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ::waitpid(dead, nullptr, 0);
  const std::string deadName = "discwright-" + std::to_string(dead) + "-";
  // The parent is a running process other than this one, so the folder is spared by the liveness
  // probe and not by the check for our own pid.
  const std::string liveName = "discwright-" + std::to_string(::getppid()) + "-";
  dwtest::writeFile(base / (deadName + "abcdef") / "spumux.xml", "x");
  dwtest::writeFile(base / (liveName + "abcdef") / "spumux.xml", "x");
  dwtest::writeFile(base / "kept" / "file", "x");
  // A link with a dead owner's name must survive, and so must the folder it points to.
  fs::create_directory_symlink(base / "kept", base / (deadName + "ghijkl"));
  // Eight characters follow the last dash where six are required, so the name is not recognised as
  // one of ours.
  dwtest::writeFile(base / (deadName + "toolong1") / "f", "x");
  RPRemoveStaleTemporaryFolders();
  EXPECT_FALSE(fs::exists(base / (deadName + "abcdef")));
  EXPECT_TRUE(fs::exists(base / (liveName + "abcdef") / "spumux.xml"));
  EXPECT_TRUE(fs::exists(base / "kept" / "file"));
  EXPECT_TRUE(fs::is_symlink(base / (deadName + "ghijkl")));
  EXPECT_TRUE(fs::exists(base / (deadName + "toolong1") / "f"));
  if (old)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
}

}  // namespace
