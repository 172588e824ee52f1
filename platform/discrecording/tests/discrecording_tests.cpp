/*
 * Checks the media tables, both drive back ends, erase report parsing, child processes and device
 * lookup without needing an optical drive. Canned command replies and a sysfs tree in a temporary
 * folder feed the Linux back end, JSON files feed the fake one, and the process tests run small
 * system tools. The last test replaces the process-wide back end and leaves it in place, so a test
 * added after it that relies on the default has to set its own.
 */
#include "DRChildProcess.h"
#include "DRDevice.h"
#include "DRErase.h"
#include "DRKeys.h"
#include "DRMediaTypes.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <linux/cdrom.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace fs = std::filesystem;

// Profiles 0x14 and 0x16 come second in their table rows, which shows that the lookup goes past
// the first profile of a row. 0x7777 is in no row and gives the unknown type, whose name still
// converts to a key because the conversion only swaps the prefix.
TEST(DRMediaTypes, ProfilesTypesAndCapabilityKeys) {
  const struct {
    int profile;
    const char *type;
    const char *key;
  } cases[] = {
      {0x11, "DRDeviceMediaTypeDVDR", "DRDeviceCanWriteDVDRKey"},
      {0x14, "DRDeviceMediaTypeDVDRW", "DRDeviceCanWriteDVDRWKey"},
      {0x1A, "DRDeviceMediaTypeDVDPlusRW", "DRDeviceCanWriteDVDPlusRWKey"},
      {0x2B, "DRDeviceMediaTypeDVDPlusRDoubleLayer", "DRDeviceCanWriteDVDPlusRDoubleLayerKey"},
      {0x16, "DRDeviceMediaTypeDVDRDualLayer", "DRDeviceCanWriteDVDRDualLayerKey"},
      {0x43, "DRDeviceMediaTypeBDRE", "DRDeviceCanWriteBDREKey"},
      {0x7777, "DRDeviceMediaTypeUnknown", "DRDeviceCanWriteUnknownKey"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(DRMediaTypeForProfile(c.profile), QString::fromLatin1(c.type)) << c.profile;
    EXPECT_EQ(DRWriteCapabilityKey(QString::fromLatin1(c.type)), QString::fromLatin1(c.key));
  }
  // Without the media type prefix there is nothing to convert.
  EXPECT_TRUE(DRWriteCapabilityKey(QStringLiteral("DVD-R")).isEmpty());

  const QVariantMap caps =
      DRWriteCapabilitiesFromUdev({{"ID_CDROM_DVD_R", "1"}, {"ID_CDROM_DVD_PLUS_RW", "0"}});
  EXPECT_TRUE(caps.value("DRDeviceCanWriteDVDRKey").toBool());
  // value() would also give false for a missing key, so this covers the "0" case only as far as
  // the result; the next check uses contains() to tell absent from false.
  EXPECT_FALSE(caps.value("DRDeviceCanWriteDVDPlusRWKey").toBool());
  EXPECT_FALSE(caps.contains("DRDeviceCanWriteDVDROMKey"));  // nothing writes a pressed disc
}

namespace {
// Answers the Linux back end's kernel calls from canned data.
class CannedIO : public DRLinuxDeviceIO {
 public:
  int status = CDS_NO_DISC;
  // The defaults describe an empty drive whose commands nevertheless answer as for a blank DVD+R.
  // State and disc details can therefore be tested apart, by changing single fields between calls.
  int profile = 0x1B;
  uint8_t discStatus = 0x00;  // blank
  bool commandsFail = false;
  std::map<std::string, std::string> props = {{"ID_CDROM_DVD_PLUS_R", "1"}};

  int driveStatus(const std::string &) override { return status; }
  bool mmcCommand(const std::string &, const std::vector<uint8_t> &cdb, std::vector<uint8_t> &data) override {
    if (commandsFail) return false;
    // Clears old contents, so the bytes a case does not set read as zero.
    std::fill(data.begin(), data.end(), 0);
    switch (cdb[0]) {
      case 0x46:
        // Profile 0x1B is sent as the bytes 00 1B, high byte first, as the back end reads it.
        data[6] = uint8_t(profile >> 8);
        data[7] = uint8_t(profile);
        return true;
      case 0x51:
        data[2] = discStatus;
        return true;
      // 0x03E7 is 999, and the back end adds one to get 1000 recorded blocks.
      case 0x25:  // last block 999
        data[2] = 0x03;
        data[3] = 0xE7;
        return true;
      // Bit 0 of byte 7 marks the address as valid. Bytes 12 to 15 hold 0x03E8, which is 1000, and
      // bytes 16 to 19 hold 0x001E8480, which is 2,000,000.
      case 0x52:  // next writable address 1000, 2,000,000 free
        data[7] = 0x01;
        data[14] = 0x03;
        data[15] = 0xE8;
        data[17] = 0x1E;
        data[18] = 0x84;
        data[19] = 0x80;
        return true;
    }
    // Any other command fails, as if the drive had refused it.
    return false;
  }
  std::map<std::string, std::string> udevProperties(const std::string &) override { return props; }
  // Keeps the back end from opening a real udev monitor.
  bool udevRunning() override { return false; }
};

void makeDrive(const fs::path &root, const std::string &name, const std::string &vendor,
               const std::string &model) {
  // The padding and line end imitate sysfs, so the name checks fail if the values are not trimmed.
  dwtest::writeFile(root / "class/block" / name / "device/vendor", vendor + "  \n");
  dwtest::writeFile(root / "class/block" / name / "device/model", model + "        \n");
}
}  // namespace

TEST(DRLinuxDriveBackend, ListsDrivesInKernelOrderWithNames) {
  const fs::path root = dwtest::makeTempDir("sys");
  // Created out of order on purpose. sr10 beside sr2 tells numeric order from text order, which
  // would put sr10 before sr2.
  makeDrive(root, "sr10", "TEN", "Ten");
  makeDrive(root, "sr1", "HL-DT-ST", "DVDRAM GH24NSD1");
  makeDrive(root, "sr0", "TSSTcorp", "CDDVDW SH-224DB");
  makeDrive(root, "sr2", "TWO", "Two");
  fs::create_directories(root / "class/block/sda/device");  // not an optical drive
  auto io = std::make_shared<CannedIO>();
  auto backend = DRMakeLinuxDriveBackend(QString::fromStdString(root.string()), io);
  const auto drives = backend->drives();
  ASSERT_EQ(drives.size(), 4u);
  EXPECT_EQ(drives[0].path, "/dev/sr0");
  EXPECT_EQ(drives[1].path, "/dev/sr1");
  EXPECT_EQ(drives[2].path, "/dev/sr2");
  EXPECT_EQ(drives[3].path, "/dev/sr10");
  EXPECT_EQ(drives[0].displayName, "TSSTcorp CDDVDW SH-224DB");
  EXPECT_EQ(drives[0].productName, "CDDVDW SH-224DB");
  // Comes from ID_CDROM_DVD_PLUS_R in the canned properties, which are the same for each drive.
  EXPECT_TRUE(drives[0].writeCapabilities.value("DRDeviceCanWriteDVDPlusRKey").toBool());

  // A root without class/block gives an empty list, not an error.
  const fs::path empty = dwtest::makeTempDir("nosys");
  EXPECT_TRUE(DRMakeLinuxDriveBackend(QString::fromStdString(empty.string()), io)->drives().empty());
}

TEST(DRLinuxDriveBackend, MediaStateAndInformationFromTheDrive) {
  const fs::path root = dwtest::makeTempDir("sys");
  makeDrive(root, "sr0", "V", "M");
  auto io = std::make_shared<CannedIO>();
  auto backend = DRMakeLinuxDriveBackend(QString::fromStdString(root.string()), io);
  // A copy, because the vector returned by drives() is gone at the end of this statement.
  const auto drive = backend->drives().at(0);
  // The -1 stands for a status query that failed. Like a drive that is not ready, it must not be
  // reported as having no disc.
  const struct {
    int status;
    const char *state;
  } states[] = {
      {CDS_DISC_OK, DRDeviceMediaStateMediaPresent}, {CDS_NO_DISC, DRDeviceMediaStateNone},
      {CDS_TRAY_OPEN, DRDeviceMediaStateNone},       {CDS_DRIVE_NOT_READY, DRDeviceMediaStateInTransition},
      {CDS_NO_INFO, DRDeviceMediaStateInTransition}, {-1, DRDeviceMediaStateInTransition}};
  for (const auto &c : states) {
    io->status = c.status;
    EXPECT_EQ(backend->mediaState(drive), QString::fromLatin1(c.state)) << c.status;
  }

  QVariantMap m = backend->mediaInfo(drive);
  EXPECT_EQ(m.value(DRDeviceMediaTypeKey).toString(), "DRDeviceMediaTypeDVDPlusR");
  EXPECT_TRUE(m.value(DRDeviceMediaIsBlankKey).toBool());
  EXPECT_FALSE(m.value(DRDeviceMediaIsErasableKey).toBool());
  EXPECT_EQ(m.value(DRDeviceMediaBlocksFreeKey).toLongLong(), 2000000);
  // READ CAPACITY is skipped for a blank disc, so this 1000 comes from the next writable address
  // in the track reply.
  EXPECT_EQ(m.value(DRDeviceMediaBlocksUsedKey).toLongLong(), 1000);
  // Profile 0x1B is write-once, so nothing can be overwritten however much is free.
  EXPECT_EQ(m.value(DRDeviceMediaBlocksOverwritableKey).toLongLong(), 0);

  io->profile = 0x1A;  // DVD+RW, written: overwritable across its recorded size
  // 0x12 puts 2 in the low two bits, so the disc is not blank, and sets bit 0x10, so it is
  // erasable.
  io->discStatus = 0x12;
  m = backend->mediaInfo(drive);
  EXPECT_FALSE(m.value(DRDeviceMediaIsBlankKey).toBool());
  EXPECT_TRUE(m.value(DRDeviceMediaIsErasableKey).toBool());
  // The larger of 1000 recorded and 2,000,000 free blocks.
  EXPECT_EQ(m.value(DRDeviceMediaBlocksOverwritableKey).toLongLong(), 2000000);

  // The first command already fails, so not even a media type is stored.
  io->commandsFail = true;
  EXPECT_TRUE(backend->mediaInfo(drive).isEmpty());
}

TEST(DRFakeDriveBackend, StdioDrivesHoldADiscWhileTheirFileExists) {
  const fs::path dir = dwtest::makeTempDir("fake");
  const std::string a = (dir / "a.img").string();
  // Covers a file-backed drive with a limited write list, a drive whose state comes from the JSON,
  // and an entry that must be skipped because it has no path.
  const std::string json =
      "{\"drives\": [{\"path\": \"stdio:" + a +
      "\", \"displayName\": \"Fake\", \"product\": \"Writer\", \"canWrite\": [\"DVDR\"]},"
      " {\"path\": \"/dev/fake1\", \"present\": true, \"mediaType\": \"DRDeviceMediaTypeDVDR\"},"
      " {\"displayName\": \"no path, skipped\"}]}";
  dwtest::writeFile(dir / "drives.json", json);
  auto backend = DRMakeFakeDriveBackend(QString::fromStdString((dir / "drives.json").string()));
  auto drives = backend->drives();
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_EQ(drives[0].displayName, "Fake");
  EXPECT_EQ(drives[0].productName, "Writer");
  EXPECT_TRUE(drives[0].writeCapabilities.value("DRDeviceCanWriteDVDRKey").toBool());
  // A canWrite list replaces the full set of capabilities, so types it does not name have no key
  // at all.
  EXPECT_FALSE(drives[0].writeCapabilities.contains("DRDeviceCanWriteDVDPlusRWKey"));

  // The drive is listed although its file does not exist yet; only the disc is missing.
  EXPECT_EQ(backend->mediaState(drives[0]), DRDeviceMediaStateNone);
  EXPECT_TRUE(backend->mediaInfo(drives[0]).isEmpty());
  // Two blocks of 2048 hold 4096 bytes, so 5000 bytes need a third. Creating the file is also what
  // inserts the disc.
  dwtest::writeFile(a, std::string(5000, 'x'));
  EXPECT_EQ(backend->mediaState(drives[0]), DRDeviceMediaStateMediaPresent);
  const QVariantMap m = backend->mediaInfo(drives[0]);
  EXPECT_EQ(m.value(DRDeviceMediaBlocksUsedKey).toLongLong(), 3);
  EXPECT_FALSE(m.value(DRDeviceMediaIsBlankKey).toBool());
  // This path is not a stdio: one, so the "present" value decides and no file is looked at.
  EXPECT_EQ(backend->mediaState(drives[1]), DRDeviceMediaStateMediaPresent);

  // A missing or broken description is a machine without drives.
  dwtest::writeFile(dir / "drives.json", "{not json");
  // The same back end object sees the broken text because it rereads the file on each call.
  EXPECT_TRUE(backend->drives().empty());
  EXPECT_TRUE(DRMakeFakeDriveBackend(QStringLiteral("/nonexistent/x.json"))->drives().empty());
}

TEST(DRErase, ParsesTheBlankingReports) {
  auto r = DRErase::parseLine(QStringLiteral("xorriso : UPDATE : Beginning to blank medium in mode 'fast'."));
  EXPECT_TRUE(r.begins);
  // The two spaces before the bracket and the one after it exercise the optional blanks in the
  // pattern.
  r = DRErase::parseLine(QStringLiteral("xorriso : UPDATE : Blanking  ( 12.5% done in 3 seconds )"));
  EXPECT_DOUBLE_EQ(r.percent, 0.125);
  EXPECT_FALSE(r.begins);
  r = DRErase::parseLine(QStringLiteral("xorriso : FAILURE : Cannot acquire drive '/dev/sr0'"));
  EXPECT_EQ(r.failure, "xorriso : FAILURE : Cannot acquire drive '/dev/sr0'");
  // Contains "Blank medium" but none of the phrases looked for, so each field keeps its default;
  // for the percentage that is a negative number.
  r = DRErase::parseLine(QStringLiteral("Blank medium detected. Will leave it untouched"));
  EXPECT_FALSE(r.begins);
  EXPECT_LT(r.percent, 0);
  EXPECT_TRUE(r.failure.isEmpty());
}

TEST(DRChildProcess, ReadsBothPipesAtOnce) {
  // Fills the error pipe far past its buffer before writing any output: a
  // reader that drains one pipe first would wait forever.
  DRChildProcess p("/bin/sh", {"-c", "head -c 300000 /dev/zero >&2; head -c 300000 /dev/zero; exit 7"}, {});
  ASSERT_TRUE(p.start());
  // Indexed by stream number, so slot 0 stays unused.
  size_t got[3] = {0, 0, 0};
  DRReadPipes(p.stdoutFd(), p.stderrFd(),
              [&](int stream, const char *, size_t size) { got[stream] += size; });
  // The exit status arrives unchanged after both pipes have been read to their end.
  EXPECT_EQ(p.waitForExit(), 7);
  EXPECT_EQ(got[1], 300000u);
  EXPECT_EQ(got[2], 300000u);
}

TEST(DRChildProcess, EnvironmentStartFailureAndTermination) {
  // env prints its whole environment, so the exact comparison below also shows that nothing was
  // inherited from the test process.
  DRChildProcess env("/usr/bin/env", {}, DRToolEnvironment());
  ASSERT_TRUE(env.start());
  std::string out;
  DRReadPipes(env.stdoutFd(), env.stderrFd(), [&](int s, const char *d, size_t n) {
    if (s == 1) out.append(d, n);
  });
  EXPECT_EQ(env.waitForExit(), 0);
  EXPECT_EQ(out, "LC_ALL=C.UTF-8\n");

  DRChildProcess missing("/nonexistent/tool", {}, {});
  std::string error;
  EXPECT_FALSE(missing.start(&error));
  // The message names the program, which is what DRErase passes on as its error text when xorriso
  // cannot be started.
  EXPECT_NE(error.find("/nonexistent/tool"), std::string::npos);
  // A process that never started has no exit status, and waiting for it returns at once with -1.
  EXPECT_EQ(missing.waitForExit(), -1);
  missing.terminate();  // nothing to signal

  DRChildProcess sleeper("/bin/sleep", {"30"}, {});
  ASSERT_TRUE(sleeper.start());
  sleeper.terminate();
  // Death by a signal is reported as 128 plus its number, as shells do: SIGTERM is 15, so 143.
  EXPECT_EQ(sleeper.waitForExit(), 128 + SIGTERM);
  EXPECT_TRUE(sleeper.hasExited());
  sleeper.terminate();  // reaped: must not signal whatever owns the pid now
  // A second wait must repeat the stored result, since the child can be reaped only once.
  EXPECT_EQ(sleeper.waitForExit(), 128 + SIGTERM);
}

TEST(DRPipeWatcher, StopsWhenAGrandchildKeepsThePipesOpen) {
  // The grandchild holds the pipes for a minute and tells its pid first.
  DRChildProcess p("/bin/sh", {"-c", "sleep 60 & echo $!; exit 0"}, {});
  ASSERT_TRUE(p.start());
  std::string out;
  // Guards out in case the callback runs on another thread. The text is read without the lock only
  // after the watcher's scope has closed.
  std::mutex m;
  {
    DRPipeWatcher watcher(p.stdoutFd(), p.stderrFd(), [&](int, const char *d, size_t n) {
      std::lock_guard<std::mutex> lock(m);
      out.append(d, n);
    });
    EXPECT_EQ(p.waitForExit(), 0);
    // The shell is gone but no end of file will come for a minute, so this has to return without
    // one.
    watcher.finish(300);
  }
  // The watcher let go while the grandchild still held the pipes.
  const pid_t grandchild = pid_t(std::stol(out));
  // Signal 0 only asks whether the process exists. If the sleep had ended, the pipes would have
  // closed and the test would have proved nothing.
  EXPECT_EQ(::kill(grandchild, 0), 0);
  ::kill(grandchild, SIGKILL);
}

TEST(DRDevice, StdioPathOutsideTheListIsAPseudoDrive) {
  // An empty description path lists no drives, so the lookup has to reach its stdio: branch.
  DRSetDriveBackend(DRMakeFakeDriveBackend(QString()));
  auto device = DRDeviceCopyDeviceForIORegistryEntryPath(QStringLiteral("stdio:/tmp/none.img"));
  ASSERT_TRUE(device);
  EXPECT_EQ(device->ioRegistryEntryPath(), "stdio:/tmp/none.img");
  // Relies on /tmp/none.img not existing, since the file's presence is the disc.
  EXPECT_EQ(device->status().value(DRDeviceMediaStateKey).toString(), DRDeviceMediaStateNone);
  // Neither listed nor a stdio: path, so the lookup returns null.
  EXPECT_FALSE(DRDeviceCopyDeviceForIORegistryEntryPath(QStringLiteral("/dev/sr9")));
}
