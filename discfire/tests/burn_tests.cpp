/*
 * Checks the burner, the probe program, the burn tool and the polled drive backend by the ordered
 * messages they report and the files they leave. Shell scripts replace the burn tool where timing
 * or wording matters; elsewhere real tools author a one-second DVD folder, build an image from it
 * and write that to a stdio: pseudo-drive, a plain file whose presence acts as the disc. Recorder
 * gathers messages under a mutex while the test thread turns the event loop, so messages sent to
 * the main thread arrive only while a test is waiting. Tests that use ZTBurn or ZTDevice call
 * app() first for that reason.
 */
#include "DRDevice.h"
#include "RPUserDefaults.h"
#include "ZTBurn.h"
#include "ZTDevice.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <linux/cdrom.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using namespace discfire;
namespace fs = std::filesystem;

namespace {
// The application is built on the first call, and the thread making that call becomes the main
// thread that Recorder compares with. QCoreApplication keeps referring to argc and argv for its
// whole life, so they are static too.
QCoreApplication &app() {
  static int argc = 1;
  static char name[] = "discfire_tests";
  static char *argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

std::string probePath() {
  return std::string(DISCFIRE_TEST_BINARY_DIR) + "/tools/probe/discwright-probe";
}

struct Message {
  int code;
  int64_t param;
  bool onMain;
  // Leaves onMain out, so the lists built by msgs(), which set it to false, equal messages
  // received on either thread. A test that cares about the thread checks onMain itself.
  bool operator==(const Message &o) const { return code == o.code && param == o.param; }
};

// The mutex guards messages, which other threads may append to. starts and progress are used
// without it, which relies on their callbacks coming on the thread that runs the test. A Recorder
// must outlive the burner it is set on.
class Recorder : public ZTBurnDelegate {
 public:
  std::mutex mutex;
  std::vector<Message> messages;
  int starts = 0;
  std::vector<float> progress;

  std::condition_variable changed;

  void burnStartObject(ZTBurn *) override { ++starts; }
  void burnProgress(float p, ZTBurn *) override { progress.push_back(p); }
  void burnMsg(int32_t code, int64_t param1, ZTBurn *) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      messages.push_back({code, param1, QThread::currentThread() == app().thread()});
    }
    // Notified after the lock is released, so the woken waiter does not run straight into a held
    // mutex.
    changed.notify_all();
  }
  bool has(int code) {
    std::lock_guard<std::mutex> lock(mutex);
    return std::any_of(messages.begin(), messages.end(), [&](const Message &m) { return m.code == code; });
  }
  // Runs the event loop until the condition holds (messages from other threads
  // wake it at once); false after the timeout.
  bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 60000) {
    QElapsedTimer t;
    t.start();
    // The condition runs with the mutex free because has() locks it, and a std::mutex must not be
    // locked twice by one thread. It is tested before the clock, so a condition that already holds
    // succeeds even with a timeout of 0.
    while (!condition()) {
      if (t.elapsed() > timeoutMs) return false;
      app().processEvents(QEventLoop::AllEvents, 10);
      std::unique_lock<std::mutex> lock(mutex);
      // The wait has no predicate: a wakeup that is missed or spurious costs at most one more turn
      // of 10 ms, since the loop tests the condition again. The short limit also keeps the event
      // loop turning when no message comes.
      changed.wait_for(lock, std::chrono::milliseconds(10));
    }
    return true;
  }
  // Runs the event loop until an end message arrives, then until the burner's
  // queue and the main thread have delivered whatever the run sent after it.
  std::vector<Message> waitForEnd(ZTBurn &burn, std::initializer_list<int> endCodes, int timeoutMs = 60000) {
    // EXPECT rather than ASSERT, because ASSERT can only return from a void function. After a
    // timeout the caller still gets the messages that did arrive, and its comparison shows what
    // was missing.
    EXPECT_TRUE(waitUntil(
        [&] {
          for (int c : endCodes)
            if (has(c)) return true;
          return false;
        },
        timeoutMs));
    std::atomic<bool> drained{false};
    // This block goes behind the work already on the burner's queue, so once it has run, that work
    // is done. The flag is atomic because the block sets it on another thread.
    burn.burnQueue().async([&] { drained = true; });
    EXPECT_TRUE(waitUntil([&] { return drained.load(); }));
    // One more turn delivers what the queue posted to the main thread before the marker block ran;
    // without it an unwanted late message could escape the comparison.
    app().processEvents();
    std::lock_guard<std::mutex> lock(mutex);
    return messages;
  }
};

std::vector<Message> msgs(std::initializer_list<std::pair<int, int64_t>> list) {
  std::vector<Message> out;
  for (auto &p : list) out.push_back({p.first, p.second, false});
  return out;
}

// A tool path setting for one test, put back as it was.
class ToolSetting {
 public:
  // key_ is declared before old_ and so is initialized first, which lets old_ be read through it.
  // Swapping the two members would look up an unbuilt key.
  ToolSetting(const QString &tool, const QString &path)
      : key_(QStringLiteral("Tools/") + tool), old_(RPUserDefaultsValue(key_)) {
    RPUserDefaultsSetValue(key_, path);
  }
  ~ToolSetting() {
    // An invalid old value means the key was not set, so it is removed again instead of being
    // stored as an empty setting.
    if (old_.isValid())
      RPUserDefaultsSetValue(key_, old_);
    else
      RPUserDefaultsRemove(key_);
  }
  // A copy would put the old value back a second time, perhaps over a setting made since.
  ToolSetting(const ToolSetting &) = delete;
  ToolSetting &operator=(const ToolSetting &) = delete;

 private:
  QString key_;
  QVariant old_;
};

// A stand-in burn tool: a script that records its arguments and environment.
std::unique_ptr<ToolSetting> fakeTool(const fs::path &dir, const std::string &body) {
  const fs::path path = dir / "fake-burn";
  // The arguments and environment are saved before the body runs, so they exist even when the body
  // fails or is killed. The body comes last, so its exit status becomes the tool's. echo joins the
  // arguments with single spaces, which is the form the tests compare with.
  dwtest::writeFile(path, "#!/bin/sh\necho \"$@\" > \"" + (dir / "args.txt").string() +
                              "\"\n/usr/bin/env > \"" + (dir / "env.txt").string() + "\"\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
  // The caller must hold the result for as long as the script is needed, because destroying it
  // restores the previous tool path.
  return std::make_unique<ToolSetting>(QStringLiteral("discfire-burn"),
                                       QString::fromStdString(path.string()));
}

// A DVD-Video folder made with the real tools: one second of test picture.
fs::path authoredFolder(const fs::path &dir) {
  const fs::path mpg = dir / "t.mpg", out = dir / "dvd";
  auto r = dwtest::run({"/usr/bin/ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                        "testsrc=size=320x240:rate=30000/1001:duration=1", "-f", "lavfi", "-i",
                        "anullsrc=r=48000:cl=stereo", "-t", "1", "-target", "ntsc-dvd", "-y", mpg.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Set in this process so that the dvdauthor runs below can inherit it; it stays set for later
  // tests.
  setenv("VIDEO_FORMAT", "NTSC", 1);
  r = dwtest::run({"/usr/bin/dvdauthor", "-o", out.string(), "-t", mpg.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The first run adds the title set, and this second one writes the disc's table of contents over
  // it. The order matters, because -T works on title sets that are already in the folder.
  r = dwtest::run({"/usr/bin/dvdauthor", "-o", out.string(), "-T"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return out;
}
}  // namespace

// One run of a scripted tool: script becomes the body given to fakeTool, and expected is the full
// list of messages in order, so an extra or repeated message fails as well as a missing one.
struct ProtocolCase {
  const char *name;
  const char *script;
  std::vector<Message> expected;
  int noSessionWaitMs;  // long where no 999 is expected: the wait ends at the opening text
};

class BurnProtocol : public ::testing::TestWithParam<ProtocolCase> {};

// Runs each script as the burn tool and compares every message of the run. The image does not
// exist and need not, since the scripts never open it; what counts is that its relative name
// reaches the tool as an absolute path.
TEST_P(BurnProtocol, MessagesFollowTheToolsOutput) {
  app();
  const fs::path dir = dwtest::makeTempDir("proto");
  const auto tool = fakeTool(dir, GetParam().script);
  const fs::path log = dir / "log.txt";
  Recorder recorder;
  ZTBurn burn;
  // The default is checked before the next line replaces it with the case's own wait.
  EXPECT_EQ(burn.noSessionWait(), std::chrono::seconds(10));
  burn.setNoSessionWait(std::chrono::milliseconds(GetParam().noSessionWaitMs));
  burn.setDelegate(&recorder);
  EXPECT_EQ(burn.burnISOFile("missing.iso", 4, "stdio:/x/d.img", QString::fromStdString(log.string())), 0);
  const auto got = recorder.waitForEnd(burn, {ZTBurnMsgBurnEnd});
  EXPECT_EQ(got, GetParam().expected);
  // Stops here on an empty list, because back() on an empty vector is undefined.
  ASSERT_FALSE(got.empty());
  EXPECT_TRUE(got.back().onMain);  // 1002 comes on the main thread
  EXPECT_EQ(recorder.starts, 1);
  // The burn tool's argument shape with an absolute image path, and nothing of our environment.
  EXPECT_EQ(dwtest::readFile(dir / "args.txt"),
            "burn -device stdio:/x/d.img " + fs::current_path().string() + "/missing.iso\n");
  const std::string env = dwtest::readFile(dir / "env.txt");
  // The tool must get a UTF-8 locale of its own, while HOME stands for the caller's variables that
  // must not reach it.
  EXPECT_NE(env.find("LC_ALL=C.UTF-8\n"), std::string::npos);
  EXPECT_EQ(env.find("HOME="), std::string::npos);
}

// The last parameter follows the exit status: 1 for scripts ending with 0, and 0 for exit 1 and
// exit 3. Text printed twice gives a single 1005, and one opening gives none, even when split: the
// Chinese case writes two of the first character's three bytes, then the rest. In
// OpeningLateAndAgain the 200 ms wait runs out before the text at 400 ms, hence the leading 999.
// Unwritable shows that text on standard error is searched as well.
INSTANTIATE_TEST_SUITE_P(
    FakeTools, BurnProtocol,
    ::testing::Values(
        ProtocolCase{"OpeningOnce", "echo 'Opening session'; sleep 0.3; echo done", msgs({{1002, 1}}),
                     600000},
        ProtocolCase{"OpeningSplitAcrossWrites", "printf 'Open'; sleep 0.3; printf 'ing session\\n'",
                     msgs({{1002, 1}}), 600000},
        ProtocolCase{
            "ChineseOpeningSplitInsideACharacter",
            "printf '\\346\\255'; sleep 0.3; printf '\\243\\345\\234\\250\\346\\211\\223\\345\\274\\200"
            "\\344\\274\\232\\350\\257\\235\\n'",
            msgs({{1002, 1}}), 600000},
        ProtocolCase{"OpeningTwice", "echo 'Opening session'; sleep 0.5; echo 'Opening session'; sleep 0.2",
                     msgs({{1005, 0}, {1002, 1}}), 600000},
        // The tool starts after the wait began, so its first line comes after the wait.
        ProtocolCase{"OpeningLateAndAgain",
                     "sleep 0.4; echo 'Opening session'; sleep 0.3; echo 'Opening session'",
                     msgs({{999, 0}, {1005, 0}, {1002, 1}}), 200},
        ProtocolCase{"Unwritable", "echo 'Media is not writable' >&2; exit 1",
                     msgs({{998, 0}, {999, 0}, {1002, 0}}), 200},
        ProtocolCase{"FailsEarly", "exit 3", msgs({{999, 0}, {1002, 0}}), 200}),
    [](const auto &info) { return std::string(info.param.name); });

// Neither path exists, so both runs must end through the failure to start. With the session wait
// at an hour and waitForEnd giving up after 60 seconds, an end that depended on the wait would
// fail the test.
TEST(ZTBurn, AToolThatCannotStartEndsTheRunAtOnce) {
  app();
  const fs::path dir = dwtest::makeTempDir("nostart");
  const ToolSetting burnTool(QStringLiteral("discfire-burn"), QStringLiteral("/nonexistent/discfire-burn"));
  const ToolSetting mkisofs(QStringLiteral("mkisofs"), QStringLiteral("/nonexistent/mkisofs"));
  Recorder recorder;
  ZTBurn burn;
  burn.setNoSessionWait(std::chrono::hours(1));  // the end comes without waiting it out
  burn.setDelegate(&recorder);
  burn.burnISOFile("x.iso", 4, "stdio:/x/d.img", QString::fromStdString((dir / "log.txt").string()));
  EXPECT_EQ(recorder.waitForEnd(burn, {ZTBurnMsgBurnEnd}), msgs({{1002, 0}}));
  // Cleared so that the next comparison sees the second run alone. waitForEnd has already drained
  // the queue, so the first run adds nothing afterwards.
  recorder.messages.clear();
  burn.creatISO(QString::fromStdString(dir.string()), "y.iso",
                QString::fromStdString((dir / "log.txt").string()), "V");
  EXPECT_EQ(recorder.waitForEnd(burn, {ZTBurnMsgISOFailed, ZTBurnMsgISOSucceeded}), msgs({{1003, 0}}));
  // Both runs log to the same file, so finding the first tool's path here also shows that the
  // second run did not overwrite the log.
  EXPECT_NE(dwtest::readFile(dir / "log.txt").find("/nonexistent/discfire-burn"), std::string::npos);
}

TEST(ZTBurn, EndingTheEstimateStopsTheBurnTool) {
  app();
  const fs::path dir = dwtest::makeTempDir("cancel");
  // exec puts sleep in the shell's own process, so stopping the tool stops the sleep itself and
  // leaves no child behind with the output pipe open.
  const auto tool = fakeTool(dir, "exec /bin/sleep 60");
  Recorder recorder;
  ZTBurn burn;
  burn.setNoSessionWait(std::chrono::milliseconds(200));
  burn.setDelegate(&recorder);
  burn.burnISOFile("x.iso", 4, "stdio:/x/d.img", QString());
  // The first estimate tick comes a second in, after the 999.
  ASSERT_TRUE(recorder.waitUntil([&] { return !recorder.progress.empty(); }));
  EXPECT_EQ(recorder.starts, 1);
  // As in ZTBurnEstimate, a tick reports the percentage before adding its step, so the first value
  // is 0 / expected * 100 = 0.
  EXPECT_EQ(recorder.progress.front(), 0.0f);
  burn.endBurnTiming();
  // A run stopped from outside still sends its end message, with 0 because the burn did not
  // succeed.
  EXPECT_EQ(recorder.waitForEnd(burn, {ZTBurnMsgBurnEnd}), msgs({{999, 0}, {1002, 0}}));
}

// Builds an image through ZTBurn and reads it back with three independent tools. The name has
// letters outside ASCII, so it shows that the volume name keeps its UTF-8 bytes all the way.
TEST(ZTBurn, ImageOfAnAuthoredFolderHasTheVolumeNameAndUdf) {
  app();
  const fs::path dir = dwtest::makeTempDir("iso");
  const fs::path folder = authoredFolder(dir);
  const fs::path image = dir / "out.iso", log = dir / "log.txt";
  Recorder recorder;
  ZTBurn burn;
  burn.setDelegate(&recorder);
  const QString name = QStringLiteral("Ünïcødé DVD");
  burn.creatISO(QString::fromStdString(folder.string()), QString::fromStdString(image.string()),
                QString::fromStdString(log.string()), name);
  EXPECT_EQ(recorder.waitForEnd(burn, {ZTBurnMsgISOFailed, ZTBurnMsgISOSucceeded}), msgs({{1004, 0}}));
  EXPECT_EQ(recorder.starts, 1);

  auto r = dwtest::run({"/usr/bin/isoinfo", "-d", "-i", image.string()});
  EXPECT_NE(r.out.find("Volume id: " + name.toStdString()), std::string::npos) << r.out;
  // With -p, blkid probes the image itself instead of using its cache, and "-o value" prints the
  // bare type and a line end, which is why the comparison includes the newline.
  r = dwtest::run({"/usr/sbin/blkid", "-p", "-s", "TYPE", "-o", "value", image.string()});
  EXPECT_EQ(r.out, "udf\n");
  // lsdvd has to read the disc's navigation data, so listing title 01 shows that the image is
  // usable as a DVD and not merely a valid file system.
  r = dwtest::run({"/usr/bin/lsdvd", image.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Title: 01"), std::string::npos) << r.out;
  EXPECT_NE(dwtest::readFile(log).find("creat ISO--"), std::string::npos);
}

TEST(ProbeIso, AuthoredFolderGives1004AndAnEmptyOne1003) {
  const fs::path dir = dwtest::makeTempDir("probeiso");
  const fs::path folder = authoredFolder(dir);
  const std::string log = (dir / "log.txt").string();
  // The probe prints each message as code and parameter on standard output and its readable result
  // on standard error, so the two are checked apart.
  auto r = dwtest::run({probePath(), "iso", folder.string(), (dir / "a.iso").string(), "DISC", log});
  EXPECT_EQ(r.out, "1004 0\n") << r.err;
  EXPECT_NE(r.err.find("burn iso Task succeeded."), std::string::npos);
  const fs::path empty = dwtest::makeTempDir("empty");
  r = dwtest::run({probePath(), "iso", empty.string(), (dir / "b.iso").string(), "DISC", log});
  EXPECT_EQ(r.out, "1003 0\n");
  EXPECT_NE(r.err.find("burn iso Task failed."), std::string::npos);
  EXPECT_NE(dwtest::readFile(log).find("creat ISO--"), std::string::npos);
}

// Tries targets that a plain open for writing would follow, block on or truncate, then checks that
// each is still what it was. The last build succeeds over an existing image, showing that refusal
// depends on the kind of target and not on its presence.
TEST(ProbeIso, TheImageNeverWritesThroughALinkOrASpecialFile) {
  const fs::path dir = dwtest::makeTempDir("isotargets");
  const fs::path folder = authoredFolder(dir), empty = dwtest::makeTempDir("isoempty");
  const std::string log = (dir / "log.txt").string();
  dwtest::writeFile(dir / "mine.txt", "user data");
  fs::create_symlink(dir / "mine.txt", dir / "link.iso");
  // Writing through this link would create gone.txt, so the absence of that file is checked
  // afterwards.
  fs::create_symlink(dir / "gone.txt", dir / "dangling.iso");
  ASSERT_EQ(::mkfifo((dir / "fifo.iso").c_str(), 0600), 0);
  fs::create_directory(dir / "folder.iso");
  dwtest::writeFile(dir / "old.iso", "old image");
  // source is a reference, so folder and empty must outlive the array; the target is a name inside
  // dir.
  const struct {
    const char *target;
    const fs::path &source;
    const char *out;
  } cases[] = {
      {"link.iso", folder, "1003 0\n"}, {"dangling.iso", folder, "1003 0\n"},
      {"fifo.iso", folder, "1003 0\n"}, {"folder.iso", folder, "1003 0\n"},
      {"old.iso", empty, "1003 0\n"},  // a failed build keeps what was there
      {"new.iso", empty, "1003 0\n"},
  };
  for (const auto &c : cases) {
    // Opening a FIFO for writing blocks until a reader comes. The timeout turns such a hang into a
    // wrong output for that case instead of stopping the whole test run.
    auto r = dwtest::run(
        {"timeout", "60", probePath(), "iso", c.source.string(), (dir / c.target).string(), "DISC", log});
    EXPECT_EQ(r.out, c.out) << c.target << r.err;
  }
  EXPECT_EQ(dwtest::readFile(dir / "mine.txt"), "user data");
  EXPECT_TRUE(fs::is_symlink(dir / "link.iso"));
  EXPECT_FALSE(fs::exists(dir / "gone.txt"));
  EXPECT_TRUE(fs::is_fifo(dir / "fifo.iso"));
  EXPECT_EQ(dwtest::readFile(dir / "old.iso"), "old image");
  EXPECT_FALSE(fs::exists(dir / "new.iso"));

  // A good build replaces an older image, and a 33-byte name of three-byte
  // characters is cut to whole characters.
  const std::string name = "東京東京東京東京東京東";  // 11 x 3 bytes
  auto r = dwtest::run(
      {"timeout", "60", probePath(), "iso", folder.string(), (dir / "old.iso").string(), name, log});
  EXPECT_EQ(r.out, "1004 0\n") << r.err;
  r = dwtest::run({"/usr/sbin/blkid", "-p", "-s", "LABEL", "-o", "value", (dir / "old.iso").string()});
  // A volume identifier in ISO 9660 has 32 bytes. Ten characters take 30 and the eleventh would
  // end at 33, so a plain cut at 32 would leave two stray bytes of it.
  EXPECT_EQ(r.out, "東京東京東京東京東京\n");
  // The failed builds and the good one all used this directory, so one pass shows that none of
  // them left a partial file.
  for (const auto &entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << entry.path();
}

namespace {
// Builds the image with mkisofs directly, so the burn tests do not depend on ZTBurn's own image
// building. The name x.iso matters: one burn test names that path itself as the device.
fs::path smallImage(const fs::path &dir) {
  const fs::path folder = authoredFolder(dir);
  const fs::path image = dir / "x.iso";
  auto r = dwtest::run(
      {"/usr/bin/mkisofs", "-quiet", "-udf", "-dvd-video", "-o", image.string(), "--", folder.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return image;
}
}  // namespace

TEST(ProbeBurn, BurnsToAStdioPseudoDrive) {
  const fs::path dir = dwtest::makeTempDir("burn");
  const fs::path image = smallImage(dir);
  // The empty file is the inserted disc; without it the pseudo-drive counts as having none.
  dwtest::writeFile(dir / "d.img", "");
  auto r = dwtest::run(
      {probePath(), "burn", image.string(), "stdio:" + (dir / "d.img").string(), (dir / "log.txt").string()});
  EXPECT_EQ(r.out, "1002 1\n") << r.err;
  const std::string iso = dwtest::readFile(image), disc = dwtest::readFile(dir / "d.img");
  // The disc may be longer than the image, for example through padding, so only its first
  // iso.size() bytes are compared. The result goes through EXPECT_TRUE so that a mismatch does not
  // print both images.
  ASSERT_GE(disc.size(), iso.size());
  EXPECT_TRUE(disc.compare(0, iso.size(), iso) == 0);
  EXPECT_NE(dwtest::readFile(dir / "log.txt").find("burn msg--Opening session"), std::string::npos);
}

// The five devices are a missing path, a missing device node, and the image itself reached in
// three ways: as a pseudo-drive, through a symbolic link and by its bare path. The link is there
// because comparing path strings would not recognize it.
TEST(ProbeBurn, NoFalseSuccessOnAMissingDriveOrOntoTheImageItself) {
  const fs::path dir = dwtest::makeTempDir("falseburn");
  const fs::path image = smallImage(dir);
  const std::string iso = dwtest::readFile(image);
  fs::create_symlink(image, dir / "alias.iso");
  const std::string devices[] = {(dir / "no-such-drive").string(), "/dev/sr97", "stdio:" + image.string(),
                                 "stdio:" + (dir / "alias.iso").string(), (dir / "x.iso").string()};
  // Each run waits out the session's wait (shortened here): run them side by side.
  std::vector<std::future<dwtest::CommandResult>> runs;
  // std::launch::async starts each run at once. Under the default policy a run may be put off
  // until get(), which would make them run one after another.
  for (const std::string &device : devices)
    runs.push_back(std::async(std::launch::async, [&, device] {
      return dwtest::run({"timeout", "90", probePath(), "burn", image.string(), device,
                          (dir / "log.txt").string(), "--no-disc-wait", "200"});
    }));
  for (size_t i = 0; i < runs.size(); ++i) {
    const auto r = runs[i].get();
    EXPECT_EQ(r.out, "999 0\n1002 0\n") << devices[i] << r.err;
  }
  // A burn to a mistyped drive path must not create an ordinary file there and then report
  // success.
  EXPECT_FALSE(fs::exists(dir / "no-such-drive"));
  EXPECT_EQ(dwtest::readFile(image), iso);
}

namespace {
// The whole of a /proc file, or "" when it cannot be read (read() answers
// ESRCH once the process is gone, which a filebuf turns into an exception).
std::string procFile(const fs::path &path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[4096];
  // Files in /proc report a size of 0, so the content is read until read() returns 0. An error
  // also ends the loop, keeping what was read before it.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, size_t(n));
  ::close(fd);
  return bytes;
}

// The processes whose command line holds marker, zombies left out.
std::vector<pid_t> processesWith(const std::string &marker) {
  std::vector<pid_t> found;
  for (const auto &entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Process directories have purely numeric names; others such as "self" are skipped, which also
    // keeps std::stoi below from failing.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process may end while it is read: its files then read as empty.
    const std::string args = procFile(entry.path() / "cmdline");
    const std::string stat = procFile(entry.path() / "stat");
    const std::string line = stat.substr(0, stat.find('\n'));
    // The state letter follows the command name, which stands in parentheses and may hold
    // parentheses itself, so the last one is used. In "42 (a) b) Z" it is at index 8 and the state
    // at 10; the first one would point at "b".
    const size_t close = line.rfind(')');
    const bool zombie = close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
    if (!zombie && args.find(marker) != std::string::npos) found.push_back(pid_t(std::stoi(name)));
  }
  return found;
}
}  // namespace

// The device path lies in a fresh temporary directory and appears in the command lines of both the
// probe and its burn tool, so it serves as a marker that finds exactly these processes.
TEST(ProbeBurn, TheBurnToolDiesWithAKilledProgram) {
  const fs::path dir = dwtest::makeTempDir("killed");
  const fs::path image = smallImage(dir);
  const std::string device = "stdio:" + (dir / "never-inserted.img").string();
  // A failed ASSERT returns from the test early, and this destructor still runs then, so no tool
  // is left waiting for a disc.
  struct Cleanup {
    std::string marker;
    ~Cleanup() {
      for (pid_t pid : processesWith(marker)) ::kill(pid, SIGKILL);  // nothing outlives a failed run
    }
  } cleanup{device};
  QProcess program;
  program.start(QString::fromStdString(probePath()),
                {"burn", QString::fromStdString(image.string()), QString::fromStdString(device),
                 QString::fromStdString((dir / "log.txt").string())});
  ASSERT_TRUE(program.waitForStarted(10000));
  // discfire-burn waits for the disc for ever.
  QElapsedTimer t;
  t.start();
  while (processesWith(device).size() < 2 && t.elapsed() < 20000) QThread::yieldCurrentThread();
  ASSERT_EQ(processesWith(device).size(), 2u);  // the probe and its burn tool
  // kill() sends SIGKILL, which the probe cannot handle, so the burn tool has to end without any
  // help from the probe's own cleanup.
  program.kill();
  ASSERT_TRUE(program.waitForFinished(10000));
  // The tool may take a moment to die, so it gets up to 10 seconds. processesWith leaves out
  // zombies, so a dead process not yet reaped counts as gone.
  t.restart();
  while (!processesWith(device).empty() && t.elapsed() < 10000) QThread::yieldCurrentThread();
  EXPECT_TRUE(processesWith(device).empty());
}

TEST(ProbeBurn, ADiscThatComesLateOpensTheSessionAgain) {
  const fs::path dir = dwtest::makeTempDir("late");
  const fs::path image = smallImage(dir);
  QProcess probe;
  // The disc goes in once the burner has said there is none.
  probe.start(QString::fromStdString(probePath()),
              {"burn", QString::fromStdString(image.string()),
               QString::fromStdString("stdio:" + (dir / "d.img").string()),
               QString::fromStdString((dir / "log.txt").string()), "--no-disc-wait", "200"});
  ASSERT_TRUE(probe.waitForStarted());
  // One read may bring only part of a line, so the output is gathered until the whole "999 0" line
  // is there. Creating the disc sooner could let the session open within the wait, and the 999
  // would not come.
  QByteArray out;
  while (!out.contains("999 0\n") && probe.waitForReadyRead(30000)) out += probe.readAllStandardOutput();
  dwtest::writeFile(dir / "d.img", "");
  ASSERT_TRUE(probe.waitForFinished(60000));
  out += probe.readAllStandardOutput();
  EXPECT_EQ(out.toStdString(), "999 0\n1005 0\n1002 1\n") << probe.readAllStandardError().toStdString();
  const std::string iso = dwtest::readFile(image), disc = dwtest::readFile(dir / "d.img");
  EXPECT_TRUE(disc.size() >= iso.size() && disc.compare(0, iso.size(), iso) == 0);
}

// Runs the burn tool directly, without ZTBurn, and judges it by exit status and error text. The
// source file is 48 << 20 = 50331648 bytes.
TEST(DiscfireBurn, APseudoDriveDeletedDuringTheBurnIsNoSuccess) {
  const fs::path dir = dwtest::makeTempDir("deleted");
  // A bigger image, so the writer is still at work when the file goes.
  dwtest::writeFile(dir / "src/big.bin", std::string(48 << 20, 'v'));
  const fs::path image = dir / "big.iso", disc = dir / "d.img";
  auto made = dwtest::run({"/usr/bin/mkisofs", "-quiet", "-o", image.string(), "--", (dir / "src").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  dwtest::writeFile(disc, "");
  QProcess burn;
  burn.start(QStringLiteral(DISCFIRE_TEST_BINARY_DIR) + "/discfire/discfire-burn",
             {"burn", "-device", QString::fromStdString("stdio:" + disc.string()),
              QString::fromStdString(image.string())});
  ASSERT_TRUE(burn.waitForStarted());
  QByteArray out;
  // The deletion has to fall within the burn, so the test first waits for the opening text.
  while (!out.contains("Opening session") && burn.waitForReadyRead(10000))
    out += burn.readAllStandardOutput();
  ASSERT_TRUE(out.contains("Opening session")) << out.toStdString();
  fs::remove(disc);  // before the writer opened it, or while it writes: either way no disc holds the burn
  ASSERT_TRUE(burn.waitForFinished(60000));
  // On Linux a file that is already open can still be written after it is removed, so the writer
  // itself may end without an error. The tool has to notice that the name is gone.
  EXPECT_EQ(burn.exitCode(), 1);
  EXPECT_TRUE(burn.readAllStandardError().contains("The disc was removed during the burn"));
}

// The real burn tool on a pseudo-drive whose disc comes at different moments.
// The burner waits 200 ms for the session where a 999 is expected, and long
// (ending at the opening text) where none is.
TEST(ZTBurn, TheSessionOpensTwiceOnlyForADiscThatCameAfterTheWait) {
  app();
  const ToolSetting tool(QStringLiteral("discfire-burn"),
                         QStringLiteral(DISCFIRE_TEST_BINARY_DIR) + "/discfire/discfire-burn");
  // One image serves all the cases, and being static it is built once even if the test is repeated
  // in the same process.
  static const fs::path image = smallImage(dwtest::makeTempDir("session-image"));
  enum When { Present, Soon, AfterTheWait, Never };
  struct Case {
    const char *name;
    When when;
    int waitMs;
    std::vector<Message> expected;
  };
  const Case cases[] = {
      {"disc present", Present, 600000, msgs({{1002, 1}})},
      {"disc soon", Soon, 600000, msgs({{1002, 1}})},
      {"disc after the wait", AfterTheWait, 200, msgs({{999, 0}, {1005, 0}, {1002, 1}})},
      {"no disc", Never, 200, msgs({{999, 0}, {1002, 0}})},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own directory, since a disc file left by an earlier case would count as a
    // disc already present.
    const fs::path dir = dwtest::makeTempDir("session");
    const fs::path disc = dir / "d.img", log = dir / "log.txt";
    if (c.when == Present) dwtest::writeFile(disc, "");
    // Declared before the burner so that it is destroyed after it and the delegate stays valid for
    // the burner's whole life.
    Recorder recorder;
    ZTBurn burn;
    burn.setNoSessionWait(std::chrono::milliseconds(c.waitMs));
    burn.setDelegate(&recorder);
    burn.burnISOFile(QString::fromStdString(image.string()), 4,
                     QString::fromStdString("stdio:" + disc.string()), QString::fromStdString(log.string()));
    if (c.when == Soon) {
      // In once the tool has begun to wait for it.
      ASSERT_TRUE(recorder.waitUntil(
          [&] { return dwtest::readFile(log).find("Waiting for a disc") != std::string::npos; }));
      dwtest::writeFile(disc, "");
    } else if (c.when == AfterTheWait || c.when == Never) {
      // Acting only after the 999 fixes the order of messages: the disc cannot arrive within the
      // wait, and the run is not ended before the wait has been reported.
      ASSERT_TRUE(recorder.waitUntil([&] { return recorder.has(ZTBurnMsgNoSession); }));
      if (c.when == AfterTheWait)
        dwtest::writeFile(disc, "");
      else
        burn.endBurnTiming();  // the user gives up
    }
    EXPECT_EQ(recorder.waitForEnd(burn, {ZTBurnMsgBurnEnd}), c.expected);
    // A last parameter of 1 claims success, so the disc must then hold the image; the case without
    // a disc has no file to compare.
    if (c.expected.back().param == 1) {
      const std::string iso = dwtest::readFile(image), written = dwtest::readFile(disc);
      EXPECT_TRUE(written.size() >= iso.size() && written.compare(0, iso.size(), iso) == 0);
    }
  }
}

TEST(DiscfireBurn, StopsItsWriterWhenTerminated) {
  const fs::path dir = dwtest::makeTempDir("term");
  const fs::path image = smallImage(dir);
  const fs::path fifo = dir / "never-read";
  // With no reader, opening the FIFO for writing blocks, which holds the writer at a known point
  // for as long as the test needs.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // the writer blocks on it forever
  const QString helper = QStringLiteral(DISCFIRE_TEST_BINARY_DIR) + "/discfire/discfire-burn";
  QProcess burn;
  burn.start(helper, {"burn", "-device", QString::fromStdString("stdio:" + fifo.string()),
                      QString::fromStdString(image.string())});
  ASSERT_TRUE(burn.waitForStarted());
  ASSERT_TRUE(burn.waitForReadyRead(10000));
  // Terminated once its writer has the pseudo-drive open.
  auto writerRunning = [&] {
    for (const auto &entry : fs::directory_iterator("/proc")) {
      const std::string cmdline = dwtest::readFile(entry.path() / "cmdline");
      // The "dev=" prefix tells the writer from the burn tool, whose own argument is the plain
      // "stdio:" path. Matching the path alone would succeed before the writer exists.
      if (cmdline.find("dev=stdio:" + fifo.string()) != std::string::npos) return true;
    }
    return false;
  };
  QElapsedTimer t;
  t.start();
  while (!writerRunning() && t.elapsed() < 30000) burn.waitForReadyRead(20);
  ASSERT_TRUE(writerRunning());
  EXPECT_EQ(burn.state(), QProcess::Running);
  // terminate() sends SIGTERM, which the tool can handle, unlike kill(); that gives it the chance
  // to stop its writer first.
  burn.terminate();
  ASSERT_TRUE(burn.waitForFinished(10000));
  EXPECT_NE(burn.exitCode(), 0);
  EXPECT_TRUE(burn.readAllStandardOutput().contains("Opening session"));
  // No writer is left behind on the pseudo-drive.
  for (const auto &entry : fs::directory_iterator("/proc")) {
    const std::string cmdline = dwtest::readFile(entry.path() / "cmdline");
    EXPECT_EQ(cmdline.find(fifo.string()), std::string::npos) << entry.path();
  }
  // And without a disc it stops from its wait.
  burn.start(helper, {"burn", "-device", QString::fromStdString("stdio:" + (dir / "none.img").string()),
                      QString::fromStdString(image.string())});
  ASSERT_TRUE(burn.waitForReadyRead(10000));
  burn.terminate();
  ASSERT_TRUE(burn.waitForFinished(5000));
  // 143 is 128 + 15, the usual exit status for an end by SIGTERM. QProcess reports it as an exit
  // code because the tool exits with that number itself.
  EXPECT_EQ(burn.exitCode(), 143);
}

namespace {
// A drive whose tray the test opens and closes.
class TrayIO : public DRLinuxDeviceIO {
 public:
  // Atomic, as is the counter, because the backend may poll from another thread while the test
  // changes the tray.
  std::atomic<int> status{CDS_DISC_OK};
  std::atomic<int> asked{0};
  int driveStatus(const std::string &) override {
    // Counted before the status is returned, so a higher count shows that a poll has begun, not
    // that its answer has been used.
    ++asked;
    return status;
  }
  bool mmcCommand(const std::string &, const std::vector<uint8_t> &, std::vector<uint8_t> &) override {
    return false;
  }
  std::map<std::string, std::string> udevProperties(const std::string &) override { return {}; }
  // Reporting no udev is what makes the backend poll driveStatus() instead of waiting for events.
  bool udevRunning() override { return false; }
};

class DeviceRecorder : public ZTDeviceDelegate {
 public:
  std::vector<int> codes;
  void deviceMsg(int32_t code, int64_t, int64_t) override { codes.push_back(code); }
};
}  // namespace

TEST(ZTDevice, WithoutUdevTheLinuxDrivesArePolled) {
  app();
  const fs::path root = dwtest::makeTempDir("sys");
  // A small copy of the sysfs layout with a single drive, sr0, so the result does not depend on
  // the machine's real drives.
  dwtest::writeFile(root / "class/block/sr0/device/model", "M\n");
  auto io = std::make_shared<TrayIO>();
  DRSetDriveBackend(DRMakeLinuxDriveBackend(QString::fromStdString(root.string()), io, 200));
  DeviceRecorder recorder;
  ZTDevice device;
  device.setDelegate(&recorder);
  device.addObserverForDevice();
  ASSERT_NE(device.drDevice(), nullptr);
  // Runs the event loop until the drive has been asked twice more: one whole
  // poll saw the state just set.
  auto polled = [&] {
    // If the count is 5, the call that makes it 6 starts after the new status was set and sees it;
    // reaching 7 shows that the poll before it has finished.
    const int from = io->asked;
    QElapsedTimer t;
    t.start();
    while (io->asked < from + 2 && t.elapsed() < 30000) app().processEvents(QEventLoop::AllEvents, 20);
    return io->asked >= from + 2;
  };
  io->status = CDS_TRAY_OPEN;
  ASSERT_TRUE(polled());
  // The drive starts with a disc in, and that first state gives no message: the list holds the
  // tray's opening alone.
  EXPECT_EQ(recorder.codes, (std::vector<int>{1001}));
  io->status = CDS_DRIVE_NOT_READY;  // in transition: a console line only
  ASSERT_TRUE(polled());
  io->status = CDS_DISC_OK;
  ASSERT_TRUE(polled());
  // A code sent for the not-ready state would stand between these two, so this one comparison
  // covers that step as well.
  EXPECT_EQ(recorder.codes, (std::vector<int>{1001, 1000}));
  // The backend is set globally, so the fake one is taken out before later tests look for drives.
  DRSetDriveBackend(nullptr);
}
