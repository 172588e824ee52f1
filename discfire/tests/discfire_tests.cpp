/*
 * Tests the log, output scanner, burn estimate and drive queries in process, and runs drive
 * listing, watching and erasing through a separate probe program. In-process drive tests install a
 * fake backend before they build a ZTDevice, while the probe learns of its fake drives from an
 * environment variable. A fake drive is backed by an image file in a temporary folder, so creating
 * or deleting that file inserts or removes the medium. The bundle identifier, the drive backend
 * and the stored tool path outlive a single call, so a test that changes one must set it up afresh
 * or put it back.
 */
#include "DRDevice.h"
#include "DRKeys.h"
#include "RPUserDefaults.h"
#include "ZTBurnLogTool.h"
#include "ZTDevice.h"
#include "ZTMainBundle.h"
#include "ZTOutputScanner.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <thread>

using namespace discfire;
namespace fs = std::filesystem;

namespace {

// Cases that name another program put the application's identifier back.
const dwtest::KeptState keepBundleIdentifier([] {
  // The last log test relies on this: it expects the application's own identifier, although an
  // earlier case in the same process set another one.
  return std::function<void()>([] { ZTBurnLogTool::setMainBundleIdentifier(QString()); });
});
// Checks the shape of the time stamp, not its validity. It holds no capture group, so a pattern
// built around it can still use \1 for its own first group.
const char *kStamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d";

// The folder is fixed when the tests are built, so the probe must still be in that build tree when
// they run.
QString probePath() {
  return QStringLiteral(DISCFIRE_TEST_BINARY_DIR) + "/tools/probe/discwright-probe";
}

// Writes drives.json into dir and returns its path. The image files are named but not created, so
// a drive has no medium until the test makes its file. Numbers start at 1: files[0] becomes "Fake
// 1" with product "Writer 1". The texts go in without JSON escaping, so paths must hold no quotes
// or backslashes.
QString fakeDrives(const fs::path &dir, const std::vector<std::string> &files) {
  std::string json = "{\"drives\": [";
  for (size_t i = 0; i < files.size(); ++i) {
    // A comma goes before each entry but the first, since JSON allows none after the last.
    if (i) json += ",";
    json += "{\"path\": \"stdio:" + (dir / files[i]).string() + "\", \"displayName\": \"Fake " +
            std::to_string(i + 1) + "\", \"product\": \"Writer " + std::to_string(i + 1) + "\"}";
  }
  json += "]}";
  dwtest::writeFile(dir / "drives.json", json);
  return QString::fromStdString((dir / "drives.json").string());
}
}  // namespace

TEST(ZTBurnLogTool, NewLogStartsWithTheBareTextThenEntriesFollow) {
  const fs::path dir = dwtest::makeTempDir("log");
  const QString path = QString::fromStdString((dir / "log.txt").string());
  ZTBurnLogTool::writeFile(path, "abc");
  ZTBurnLogTool::writeFile(path, "def");
  ZTBurnLogTool::writeFile(path, "");
  const QString text = QString::fromStdString(dwtest::readFile(dir / "log.txt"));
  // The anchors make the pattern cover the whole file: the first write gives both a bare line and
  // a stamped entry, an empty text still gives an entry, and no newline follows the last one. One
  // arg() call fills all three %1 places.
  const QRegularExpression re(
      QStringLiteral("\\Aabc\\n%1  ---  abc\\n%1  ---  def\\n%1  ---  \\z").arg(kStamp));
  EXPECT_TRUE(re.match(text).hasMatch()) << text.toStdString();

  // A log that cannot be written loses the entry quietly.
  ZTBurnLogTool::writeFile(QStringLiteral("/nonexistent/dir/log.txt"), "lost");
  EXPECT_FALSE(fs::exists("/nonexistent/dir/log.txt"));
}

TEST(ZTBurnLogTool, WithoutAPathTheFallbackFolderIsMade) {
  // The identifier becomes the folder name below .local/share in the test's home, so this value
  // must show up in the expected path.
  ZTBurnLogTool::setMainBundleIdentifier(QStringLiteral("org.example.test"));
  ZTBurnLogTool::writeFile(QString(), QStringLiteral("ünï"));
  const fs::path expected = dwtest::homeDir() / ".local/share/org.example.test/log/log.txt";
  ASSERT_TRUE(fs::exists(expected));
  EXPECT_EQ(ZTBurnLogTool::getLogFileDefaultPath(),
            QString::fromStdString((dwtest::homeDir() / ".local/share/org.example.test/log").string()));
  // Searching backwards from position 0 can match only at the start, so this is a "begins with"
  // test. The accented letters also show that the text is stored as UTF-8.
  EXPECT_TRUE(dwtest::readFile(expected).rfind("ünï\n", 0) == 0);
}

TEST(ZTBurnLogTool, EntriesFromEightThreadsStayWhole) {
  const fs::path dir = dwtest::makeTempDir("log");
  const QString path = QString::fromStdString((dir / "log.txt").string());
  constexpr int kThreads = 8, kEntries = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread repeats a letter of its own, from a to h, so a mixed entry would show two
      // letters in one line.
      const QString text = QString(QChar('a' + t)).repeated(3000);  // longer than a pipe's atomic write
      for (int i = 0; i < kEntries; ++i) ZTBurnLogTool::writeFile(path, text);
    });
  for (auto &t : threads) t.join();
  const QStringList lines = QString::fromStdString(dwtest::readFile(dir / "log.txt")).split('\n');
  // The new log begins with one bare line, and a newline stands before each entry rather than
  // after it, so 8 * 200 entries give 1601 lines with no empty one at the end.
  ASSERT_EQ(lines.size(), 1 + kThreads * kEntries);
  // One captured letter followed by 2999 copies of it makes exactly the 3000 characters that a
  // thread wrote.
  const QRegularExpression entry(QStringLiteral("\\A%1  ---  ([a-h])\\1{2999}\\z").arg(kStamp));
  // Starts at 1 because the bare first line has no stamp.
  for (int i = 1; i < lines.size(); ++i) ASSERT_TRUE(entry.match(lines[i]).hasMatch()) << i;
}

TEST(ZTOutputScanner, FindsTextsSplitAcrossReadsOncePerLine) {
  // The search works on bytes, so the Chinese text is passed as UTF-8. Each feed() returns how
  // many new lines were found to hold one of the texts.
  ZTLineSearch search({QByteArrayLiteral("Opening session"), QStringLiteral("正在打开会话").toUtf8()});
  EXPECT_EQ(search.feed("Open", 4), 0);
  EXPECT_EQ(search.feed("ing sess", 8), 0);
  EXPECT_EQ(search.feed("ion", 3), 1);      // found before the line ends
  EXPECT_EQ(search.feed(" more\n", 6), 0);  // the same line counts once
  EXPECT_EQ(search.feed("\n", 1), 0);
  // Each line is 15 characters and a newline, so 32 bytes are two complete lines, and both count.
  EXPECT_EQ(search.feed("Opening session\nOpening session\n", 32), 2);
  const QByteArray chinese = QStringLiteral("正在打开会话\n").toUtf8();
  // Each of these characters takes three bytes in UTF-8, so two bytes end within the first one,
  // and the search must carry them over to the next call.
  EXPECT_EQ(search.feed(chinese.constData(), 2), 0);  // split inside a character
  EXPECT_EQ(search.feed(chinese.constData() + 2, size_t(chinese.size() - 2)), 1);

  ZTUtf8Chunks chunks;
  // Four bytes are one whole character and the first byte of the next. That byte is held back
  // until the following call completes it, instead of being decoded on its own.
  EXPECT_EQ(chunks.feed(chinese.constData(), 4), QStringLiteral("正"));
  EXPECT_EQ(chunks.feed(chinese.constData() + 4, size_t(chinese.size() - 4)), QStringLiteral("在打开会话\n"));
}

TEST(ZTBurnEstimate, TicksFollowTheStepTable) {
  ZTBurnEstimate e;
  e.start(0);
  EXPECT_DOUBLE_EQ(e.expected(), 30.0);
  std::vector<double> sent;
  // Running 130 ticks goes well past number 114, where the value reaches 99, so the resting phase
  // is checked too.
  for (int i = 0; i < 130; ++i) sent.push_back(e.tick());
  EXPECT_DOUBLE_EQ(sent[0], 0);
  EXPECT_NEAR(sent[15], 50, 1e-9);
  EXPECT_NEAR(sent[113], 98.8333, 1e-3);
  EXPECT_LT(sent[113], 99);
  for (int i = 114; i < 130; ++i) EXPECT_NEAR(sent[size_t(i)], 99, 1e-9) << i;
  // Compared exactly, unlike the values above, because a resting estimate must not drift at all.
  EXPECT_EQ(sent[114], sent[129]);  // at rest

  e.start(4.0 * 1024 * 1024 * 1024);
  // 4 GiB are 4096 MiB, and 4096 / 2 + 30 = 2078, which agrees with the 30 expected for an empty
  // burn.
  EXPECT_DOUBLE_EQ(e.expected(), 2078.0);
}

namespace {
// Keeps the message codes in order of arrival and drops the two values that come with them.
class Recorder : public ZTDeviceDelegate {
 public:
  std::vector<int> codes;
  void deviceMsg(int32_t code, int64_t, int64_t) override { codes.push_back(code); }
};
}  // namespace

TEST(ZTDevice, NamesPathsAndTheMediumOfTheSelectedDrive) {
  const fs::path dir = dwtest::makeTempDir("drives");
  const QString json = fakeDrives(dir, {"a.img", "b.img"});
  // The backend is set before the ZTDevice is built, so that the device finds the fake drives.
  DRSetDriveBackend(DRMakeFakeDriveBackend(json));
  ZTDevice device;
  ASSERT_EQ(device.devicesCount(), 2);
  EXPECT_EQ(device.deviceNameWith(0), "Fake 1(Writer 1)");
  EXPECT_EQ(device.deviceNameWith(1), "Fake 2(Writer 2)");
  // An index past the end and a negative one both give a null string, so callers need no range
  // check of their own.
  EXPECT_TRUE(device.deviceNameWith(2).isNull());
  EXPECT_TRUE(device.deviceNameWith(-1).isNull());
  EXPECT_EQ(device.RegistryEntryPathWith(1), QString::fromStdString("stdio:" + (dir / "b.img").string()));
  EXPECT_TRUE(device.RegistryEntryPathWith(2).isNull());

  // No medium yet.
  EXPECT_TRUE(device.cpDiscType().isNull());
  EXPECT_FALSE(device.canWriteDisc());
  EXPECT_TRUE(device.getDiscInf().isEmpty());
  EXPECT_EQ(device.blockSize(), 0);

  // Creating the empty file puts a blank medium into the first drive, which is the selected one by
  // default. The same ZTDevice must notice it without being built anew.
  dwtest::writeFile(dir / "a.img", "");
  EXPECT_EQ(device.cpDiscType(), "DRDeviceMediaTypeDVDPlusRW");
  EXPECT_TRUE(device.canWriteDisc());
  EXPECT_TRUE(device.bDiscIsBlank());
  EXPECT_EQ(device.blockSize(), 2048);
  // 2295104 blocks of 2048 bytes are 4700372992 bytes, more than 32 bits can hold, hence the LL.
  EXPECT_EQ(device.llDiscBlocksFreeSize(), 2295104LL * 2048);
  EXPECT_EQ(device.llDiscBlocksUsedSize(), 0);
  EXPECT_FALSE(device.bDiscIsAppendable());

  // With two drives, index 5 selects none. The answers must then be the empty ones and not those
  // of the drive selected before.
  device.setSelectDevicesIndex(5);
  EXPECT_TRUE(device.cpDiscType().isNull());
  EXPECT_FALSE(device.canWriteDisc());
  EXPECT_EQ(device.llDiscBlocksFreeSize(), 0);
}

TEST(ZTDevice, AMediumTypeWithoutAWriteEntryCannotBeWritten) {
  const fs::path dir = dwtest::makeTempDir("drives");
  // The drive lists only DVDR as writable while the medium is a DVD+R, so the type is reported and
  // writing is still refused. The list is a bare array here, without the "drives" object that
  // fakeDrives() writes.
  dwtest::writeFile(dir / "drives.json",
                    "[{\"path\": \"/dev/fake0\", \"present\": true, \"canWrite\": [\"DVDR\"],"
                    " \"mediaType\": \"DRDeviceMediaTypeDVDPlusR\"}]");
  DRSetDriveBackend(DRMakeFakeDriveBackend(QString::fromStdString((dir / "drives.json").string())));
  ZTDevice device;
  EXPECT_EQ(device.cpDiscType(), "DRDeviceMediaTypeDVDPlusR");
  EXPECT_FALSE(device.canWriteDisc());
}

TEST(ZTDevice, NoDrivesMeansNothingFailsAndNothingIsSent) {
  DRSetDriveBackend(DRMakeFakeDriveBackend(QString()));
  // Declared before the device so that it is destroyed after it, and the delegate pointer stays
  // valid for the device's whole life.
  Recorder recorder;
  ZTDevice device;
  device.setDelegate(&recorder);
  device.addObserverForDevice();
  EXPECT_EQ(device.devicesCount(), 0);
  EXPECT_EQ(device.drDevice(), nullptr);
  EXPECT_TRUE(device.deviceNameWith(0).isNull());
  EXPECT_FALSE(device.canWriteDisc());
  EXPECT_FALSE(device.bDiscIsBlank());
  EXPECT_EQ(device.llDiscBlocksUsedSize(), 0);
  EXPECT_TRUE(recorder.codes.empty());
}

TEST(ProbeDrives, FakeDrivesAreNamedInOrderAndTheMachineHasNone) {
  const fs::path dir = dwtest::makeTempDir("drives");
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // A backend set in this process would not reach the child process, so the drives travel in its
  // environment.
  env.insert("DISCFIRE_FAKE_DRIVES", fakeDrives(dir, {"a.img", "b.img"}));
  probe.setProcessEnvironment(env);
  probe.start(probePath(), {"drives"});
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.exitCode(), 0);
  const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  // One line gives the count, then one line follows for each drive, numbered from 1.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "drives 2");
  EXPECT_TRUE(lines[1].startsWith("1-Fake 1(Writer 1)\t"));
  EXPECT_TRUE(lines[2].startsWith("2-Fake 2(Writer 2)\t"));

  // The real machine: whatever it holds, listing works (CI has no drive, so 0).
  env.remove("DISCFIRE_FAKE_DRIVES");
  probe.setProcessEnvironment(env);
  probe.start(probePath(), {"drives"});
  ASSERT_TRUE(probe.waitForFinished(30000));
  EXPECT_EQ(probe.exitCode(), 0);
  const QString out = QString::fromUtf8(probe.readAllStandardOutput());
  EXPECT_TRUE(out.startsWith("drives ")) << out.toStdString();
  // With an optical drive present the count depends on the machine, so the exact check is left out
  // there.
  if (!QDir("/sys/class/block").entryList({"sr*"}, QDir::AllEntries | QDir::System).isEmpty()) return;
  EXPECT_EQ(out, "drives 0\n");
}

TEST(ProbeWatch, OnlyTheFirstDrivesMediaChangesAreReported) {
  const fs::path dir = dwtest::makeTempDir("drives");
  dwtest::writeFile(dir / "a.img", "");
  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DISCFIRE_FAKE_DRIVES", fakeDrives(dir, {"a.img", "b.img"}));
  probe.setProcessEnvironment(env);
  // The duration is far longer than the test needs, so the probe is still watching until it is
  // terminated below.
  probe.start(probePath(), {"watch", "--seconds", "600"});
  ASSERT_TRUE(probe.waitForStarted());
  QByteArray out;
  // Gathers output until the line has appeared, or gives up after 30 seconds of silence or when
  // the probe ends. The text stays in out between calls, so the final comparison sees everything
  // the probe printed.
  auto waitForLine = [&](const QByteArray &line) {
    while (!out.contains(line) && probe.waitForReadyRead(30000)) out += probe.readAllStandardOutput();
    return out.contains(line);
  };
  ASSERT_TRUE(waitForLine("watching 1\n"));  // observation has begun
  // The second drive changes before the first, so a report about it would come out ahead of the
  // awaited 1001 line or soon after it.
  fs::remove(dir / "b.img");
  dwtest::writeFile(dir / "b.img", "");  // the second drive is not observed
  fs::remove(dir / "a.img");
  ASSERT_TRUE(waitForLine("1001 0 0\n"));
  dwtest::writeFile(dir / "a.img", "");
  fs::remove(dir / "b.img");
  ASSERT_TRUE(waitForLine("1000 0 0\n"));
  probe.terminate();
  ASSERT_TRUE(probe.waitForFinished(20000));
  out += probe.readAllStandardOutput();
  const QStringList lines = QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
  // Comparing the whole list also rules out repeated messages and messages about b.img, which
  // waitForLine() alone would let pass.
  EXPECT_EQ(lines, QStringList({"watching 1", "1001 0 0", "1000 0 0"}));
}

TEST(ProbeErase, QuickErasesAStdioPseudoDrive) {
  const fs::path dir = dwtest::makeTempDir("erase");
  // Returns the printed lines without the empty ones; the outcome is judged by the messages, not
  // by the exit code.
  auto erase = [&](const std::string &device) {
    const auto r = dwtest::run({probePath().toStdString(), "erase", device});
    QStringList lines = QString::fromStdString(r.out).split('\n', Qt::SkipEmptyParts);
    return lines;
  };
  // A written medium: begins at 0 % (1000, then 1001), then ends done.
  dwtest::writeFile(dir / "w.img", std::string(1 << 20, 'x'));
  EXPECT_EQ(erase("stdio:" + (dir / "w.img").string()), QStringList({"1000 0 0", "1001 0 0", "1002 1 0"}));
  // A blank one is left untouched, and that is a finished erase.
  dwtest::writeFile(dir / "b.img", "");
  EXPECT_EQ(erase("stdio:" + (dir / "b.img").string()), QStringList({"1002 1 0"}));
  // A drive that is not there fails, and so does a pseudo-drive without its
  // file (no disc) or a plain path the blanking tool would take for one.
  EXPECT_EQ(erase("/dev/sr99"), QStringList({"1002 0 0"}));
  EXPECT_EQ(erase("stdio:" + (dir / "missing.img").string()), QStringList({"1002 0 0"}));
  EXPECT_EQ(erase((dir / "plain.img").string()), QStringList({"1002 0 0"}));
  // A failed erase must not leave a new file behind, because an existing file would afterwards
  // count as a disc in the drive.
  EXPECT_FALSE(fs::exists(dir / "missing.img"));
  EXPECT_FALSE(fs::exists(dir / "plain.img"));
}

TEST(ProbeErase, ProgressAndFailuresOfTheBlankingTool) {
  const fs::path dir = dwtest::makeTempDir("erasetool");
  const fs::path tool = dir / "fake-xorriso";
  // The probe is another process, so the replacement tool is handed to it through the stored
  // defaults.
  RPUserDefaultsSetValue(QStringLiteral("Tools/xorriso"), QString::fromStdString(tool.string()));
  // The destructor removes the setting however the test is left, even by an early return or an
  // exception.
  struct Restore {
    ~Restore() { RPUserDefaultsRemove(QStringLiteral("Tools/xorriso")); }  // the real tool for later tests
  } restore;
  dwtest::writeFile(dir / "d.img", "disc");  // a pseudo-drive holds a disc while its file exists
  // Turns the body into an executable shell script and runs the probe on it, so each case decides
  // what the tool prints and how it exits.
  auto erase = [&](const std::string &body) {
    dwtest::writeFile(tool, "#!/bin/sh\n" + body + "\n");
    fs::permissions(tool, fs::perms::owner_all);
    return dwtest::run({probePath().toStdString(), "erase", "stdio:" + (dir / "d.img").string()});
  };
  // Real drives report their progress; a report past 0 % sends only 1001.
  auto r = erase(
      "echo \"xorriso : UPDATE : Blanking  ( 50.0% done in 3 seconds )\" >&2\n"
      "echo \"xorriso : UPDATE : Blanking  ( 99.0% done in 6 seconds )\" >&2");
  // Two progress lines give two 1001 messages, and the tool's exit code of zero gives the closing
  // 1002 with 1 for success.
  EXPECT_EQ(r.out, "1001 0 0\n1001 0 0\n1002 1 0\n");
  EXPECT_NE(r.err.find("************ Erase Disc:Complete ************"), std::string::npos);

  // The exit code is not zero, so the end message carries 0, and the tool's own failure line must
  // turn up in the error text.
  r = erase("echo \"xorriso : FAILURE : -blank: Medium is not erasable\" >&2; exit 32");
  EXPECT_EQ(r.out, "1002 0 0\n");
  EXPECT_NE(
      r.err.find(
          "err = Failed to Erase the DVD. Error info: xorriso : FAILURE : -blank: Medium is not erasable."),
      std::string::npos)
      << r.err;
}

TEST(ZTBurnLogTool, TheFallbackFolderIsNamedAfterTheApplication) {
  const QString id = dwcommon::ZTMainBundleIdentifier();
  // Stops the test here if the identifier is empty, since the folder checked below would then have
  // no name of its own.
  ASSERT_FALSE(id.isEmpty());
  EXPECT_EQ(ZTBurnLogTool::mainBundleIdentifier(), id);
  ZTBurnLogTool::writeFile(QString(), QStringLiteral("x"));
  EXPECT_TRUE(fs::exists(dwtest::homeDir() / ".local/share" / id.toStdString() / "log/log.txt"));
}
