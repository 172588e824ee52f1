#pragma once

#include <QString>

namespace discwright {

// A few facts about the host, read once when the shared object is made and
// written to the console (the conversion log once the shell redirects it). A
// fact that cannot be read is a null string.
class ZTSystemInfo {
 public:
  static const ZTSystemInfo &sharedInstance();

  QString sysOSVersion() const { return sysOSVersion_; }
  QString sysPhysicalMemory() const { return sysPhysicalMemory_; }
  QString sysSerialNumber() const { return sysSerialNumber_; }
  QString sysProcessorName() const { return sysProcessorName_; }
  bool isAppleCpu() const { return sysProcessorName_.contains(QLatin1StringView("Apple")); }

  // The version text of a kernel release and build in the Darwin numbering:
  // "19.6.0" with "19G2021" gives "10.15.6 (19G2021)". Null when either is
  // null or the release has fewer than two components.
  static QString osVersionTextWithKernelRelease(const QString &release, const QString &build);
  // The version text on Linux: os-release's PRETTY_NAME (or NAME and VERSION_ID)
  // and the kernel release, as "Debian GNU/Linux 12 (bookworm) (6.1.0-18-amd64)".
  static QString osVersionTextWithOsRelease(const QString &osRelease, const QString &kernelRelease);
  // The processor brand with the trade marks, model numbers and everything from
  // "CPU" on dropped: "Intel(R) Core(TM) i7-8700K CPU @ 3.70GHz" gives
  // "Intel Core i7". Null for a null brand.
  static QString cleanedProcessorName(const QString &brand);
  // The first "model name" of /proc/cpuinfo; null when there is none.
  static QString processorBrandFromCpuinfo(const QString &cpuinfo);

 private:
  ZTSystemInfo();

  QString sysOSVersion_;
  QString sysPhysicalMemory_;
  QString sysSerialNumber_;
  QString sysProcessorName_;
};

}  // namespace discwright
