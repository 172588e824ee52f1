/*
 * Collects the host's system version, memory size, serial number and processor name, then logs
 * them. The constructor does all of it on the first sharedInstance() call, and the fields stay
 * unchanged afterwards. Parsing is kept in static functions that take file contents as strings, so
 * they need no access to the host. A null string means a fact could not be read, and the helpers
 * pass it through to the fields and the log.
 */
#include "ZTSystemInfo.h"
#include "ZTCoreLog.h"

#include <QFile>
#include <QStringList>

#include <sys/utsname.h>
#include <unistd.h>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace discwright {

namespace {

// Whole-file read of a small system file; null when it cannot be read.
QString readSystemFile(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  // /proc and /sys files report no size, so read until the end.
  return QString::fromUtf8(file.readAll());
}

// The leading decimal integer of a text, as a lenient number parse gives it.
long leadingInteger(const QString &text) {
  const QString trimmed = text.trimmed();
  qsizetype end = 0;
  // At most 18 characters are taken, sign included, which fits a 64-bit long. "19abc" gives 19; a
  // lone sign or no leading digit makes toLong() fail, and the answer is 0.
  if (end < trimmed.size() && (trimmed[end] == u'-' || trimmed[end] == u'+')) ++end;
  while (end < trimmed.size() && trimmed[end].isDigit() && end < 18) ++end;
  bool ok = false;
  const long value = trimmed.left(end).toLong(&ok);
  return ok ? value : 0;
}

// Strips one pair of matching quotes, then turns each escaped double quote into a plain one. The
// size check keeps a single quote character from counting as both ends.
QString unquote(QString value) {
  value = value.trimmed();
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  value.replace(u"\\\""_s, u"\""_s);
  return value;
}

// The returned pointer may point into storage, so storage must outlive its use and cannot be
// shared by two values still needed.
const char *consoleText(const QString &value, QByteArray &storage) {
  if (value.isNull()) return "(null)";
  storage = value.toUtf8();
  return storage.constData();
}

}  // namespace

QString ZTSystemInfo::osVersionTextWithKernelRelease(const QString &release, const QString &build) {
  if (release.isNull() || build.isNull()) return QString();
  QStringList components;
  QString current;
  // Splits at every punctuation mark: "19.6.0" becomes 19, 6 and 0. The first less 4 gives 15, the
  // second is appended as it stands, and the rest is dropped.
  for (const QChar c : release) {
    if (c.isPunct()) {
      components.append(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  components.append(current);
  // A release without a second component would leave the minor number undefined.
  if (components.size() < 2) return QString();
  return QString::asprintf("10.%ld.", leadingInteger(components[0]) - 4) + components[1] + u" ("_s + build +
         u')';
}

QString ZTSystemInfo::osVersionTextWithOsRelease(const QString &osRelease, const QString &kernelRelease) {
  QString prettyName, name, versionId;
  const QStringList lines = osRelease.split(u'\n');
  for (const QString &line : lines) {
    // Splits at the first equals sign, so a value may contain more of them. Lines with no key and
    // comment lines are skipped; a repeated key keeps its last value.
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || line.startsWith(u'#')) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = unquote(line.mid(eq + 1));
    if (key == u"PRETTY_NAME")
      prettyName = value;
    else if (key == u"NAME")
      name = value;
    else if (key == u"VERSION_ID")
      versionId = value;
  }
  QString text = prettyName;
  // Without PRETTY_NAME, NAME "Debian" and VERSION_ID "12" give "Debian 12". With none of them the
  // text is "Linux".
  if (text.isEmpty()) text = versionId.isEmpty() ? name : name + u' ' + versionId;
  if (text.isEmpty()) text = u"Linux"_s;
  if (!kernelRelease.isEmpty()) text += u" ("_s + kernelRelease + u')';
  return text;
}

QString ZTSystemInfo::cleanedProcessorName(const QString &brand) {
  if (brand.isNull()) return QString();
  QStringList kept;
  QString piece;
  bool done = false;
  // Ends the current piece at each character that is not a letter or digit. "AMD Ryzen 7 5800X
  // 8-Core Processor" gives "AMD Ryzen Core Processor", as pieces starting with a digit are
  // dropped. The match on "CPU" is case-sensitive, and nothing after it is kept.
  auto takePiece = [&] {
    if (done) return;
    if (piece == u"CPU") {
      done = true;
    } else if (!piece.isEmpty() && piece.toLower() != u"r" && piece.toLower() != u"tm" &&
               !(piece[0] >= u'0' && piece[0] <= u'9')) {
      kept.append(piece);
    }
    piece.clear();
  };
  for (const QChar c : brand) {
    if (c.isLetterOrNumber())
      piece.append(c);
    else
      takePiece();
  }
  // The last piece has no separator after it and would otherwise be lost.
  takePiece();
  return kept.join(u' ');
}

QString ZTSystemInfo::processorBrandFromCpuinfo(const QString &cpuinfo) {
  const QStringList lines = cpuinfo.split(u'\n');
  for (const QString &line : lines) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0) continue;
    if (line.left(colon).trimmed() == u"model name") return line.mid(colon + 1).trimmed();
  }
  return QString();
}

ZTSystemInfo::ZTSystemInfo() {
  QString osRelease = readSystemFile(u"/etc/os-release"_s);
  // The second path is tried only when the first cannot be read; the two are never merged.
  if (osRelease.isNull()) osRelease = readSystemFile(u"/usr/lib/os-release"_s);
  utsname uts{};
  const QString kernel = uname(&uts) == 0 ? QString::fromUtf8(uts.release) : QString();
  // One source is enough: with only kernel "6.1.0" the text is "Linux (6.1.0)". With neither, the
  // field stays null.
  if (!osRelease.isNull() || !kernel.isNull()) sysOSVersion_ = osVersionTextWithOsRelease(osRelease, kernel);

  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf() gives -1 on failure, so both values are checked before the unsigned multiplication.
  // The result is in bytes: 4194304 pages of 4096 give "17179869184".
  if (pages > 0 && pageSize > 0)
    sysPhysicalMemory_ =
        QString::number(static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(pageSize));

  // Only root may read the serial on most machines; then it stays null.
  const QString serial = readSystemFile(u"/sys/class/dmi/id/product_serial"_s).trimmed();
  if (!serial.isEmpty()) sysSerialNumber_ = serial;

  sysProcessorName_ = cleanedProcessorName(processorBrandFromCpuinfo(readSystemFile(u"/proc/cpuinfo"_s)));

  // One buffer for each value, as consoleText() may return a pointer into it.
  QByteArray a, b, c, d;
  qCInfo(lcCore, "sysOSVersion = %s", consoleText(sysOSVersion_, a));
  qCInfo(lcCore, "sysPhysicalMemory = %s", consoleText(sysPhysicalMemory_, b));
  qCInfo(lcCore, "sysSerialNumber = %s", consoleText(sysSerialNumber_, c));
  qCInfo(lcCore, "sysProcessorName = %s", consoleText(sysProcessorName_, d));
}

const ZTSystemInfo &ZTSystemInfo::sharedInstance() {
  static const ZTSystemInfo info;  // made once, safely against concurrent first calls
  return info;
}

}  // namespace discwright
