/*
 * Feeds fixed kernel, os-release, brand and cpuinfo strings to ZTSystemInfo's static functions, so
 * the expected texts do not depend on the machine. Where a kernel release or cpuinfo text lacks
 * the needed part, the answer is a null string, tested with isNull(). The last test reads the
 * shared instance, whose values do depend on the host, and so checks only relations between them.
 */
#include "ZTSystemInfo.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using discwright::ZTSystemInfo;

namespace {

TEST(ZTSystemInfo, VersionTextFromTheKernelRelease) {
  // The kernel's major number less 4 becomes the second number and its minor the third: 19.6.0
  // gives 10.15.6.
  const struct {
    QString release, build, text;
  } cases[] = {
      {u"19.6.0"_s, u"19G2021"_s, u"10.15.6 (19G2021)"_s},
      {u"20.1.0"_s, u"20B29"_s, u"10.16.1 (20B29)"_s},
      {u"19"_s, u"19A"_s, QString()},  // no minor component
      {QString(), u"19A"_s, QString()},
      {u"19.6.0"_s, QString(), QString()},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(ZTSystemInfo::osVersionTextWithKernelRelease(c.release, c.build), c.text);
    // QString's == treats null and empty as equal, so nullness needs its own check.
    EXPECT_EQ(ZTSystemInfo::osVersionTextWithKernelRelease(c.release, c.build).isNull(), c.text.isNull());
  }
  EXPECT_EQ(
      ZTSystemInfo::osVersionTextWithOsRelease(
          u"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"_s,
          u"6.1.0-18-amd64"_s),
      u"Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)"_s);
  // Without PRETTY_NAME, name and version are joined; an empty kernel release drops the
  // parentheses too.
  EXPECT_EQ(ZTSystemInfo::osVersionTextWithOsRelease(u"NAME=Arch\nVERSION_ID=1\n"_s, QString()), u"Arch 1"_s);
  EXPECT_EQ(ZTSystemInfo::osVersionTextWithOsRelease(QString(), u"6.1"_s), u"Linux (6.1)"_s);
}

TEST(ZTSystemInfo, ProcessorBrandIsCleaned) {
  // Pieces that start with a digit go, even beside a hyphen: i7-8700K leaves i7, 8-Core leaves
  // Core.
  const std::pair<QString, QString> cases[] = {
      {u"Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz"_s, u"Intel Core i7"_s},
      {u"Apple M1"_s, u"Apple M1"_s},
      {u"AMD Ryzen 7 5800X 8-Core Processor"_s, u"AMD Ryzen Core Processor"_s},
      {u"Intel(r) Xeon(tm) Gold 6230"_s, u"Intel Xeon Gold"_s},
      {u"  "_s, u""_s},
  };
  for (const auto &[brand, name] : cases) EXPECT_EQ(ZTSystemInfo::cleanedProcessorName(brand), name);
  EXPECT_TRUE(ZTSystemInfo::cleanedProcessorName(QString()).isNull());

  EXPECT_EQ(
      ZTSystemInfo::processorBrandFromCpuinfo(
          u"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5 CPU\nflags\t: x\n"
          u"model name\t: Other\n"_s),
      u"Intel(R) Core(TM) i5 CPU"_s);
  EXPECT_TRUE(ZTSystemInfo::processorBrandFromCpuinfo(u"processor\t: 0\nBogoMIPS\t: 50\n"_s).isNull());
}

TEST(ZTSystemInfo, HostFactsAreGatheredOnce) {
  const ZTSystemInfo &info = ZTSystemInfo::sharedInstance();
  EXPECT_EQ(&info, &ZTSystemInfo::sharedInstance());
  EXPECT_GT(info.sysPhysicalMemory().toULongLong(), 0u);
  EXPECT_FALSE(info.sysOSVersion().isEmpty());
  EXPECT_EQ(info.isAppleCpu(), info.sysProcessorName().contains(u"Apple"_s));
}

}  // namespace
