#pragma once

#include <QString>
#include <QStringList>

namespace discwright {

// Why a project file did not read. The decoders of the project classes add
// their reasons while the archive of one open is being decoded on this thread;
// the holder collects them for its report.
class ZTProjectReadErrors {
 public:
  ZTProjectReadErrors();
  ~ZTProjectReadErrors();
  ZTProjectReadErrors(const ZTProjectReadErrors &) = delete;
  ZTProjectReadErrors &operator=(const ZTProjectReadErrors &) = delete;

  const QStringList &errors() const { return errors_; }
  // Adds to the collector active on this thread, if any.
  static void add(const QString &error);

 private:
  QStringList errors_;
  ZTProjectReadErrors *outer_;
};

// The rule for media paths that come from a file: an absolute path of an
// existing local regular file. Anything else ("concat:...", "http://...",
// relative names) is refused before the media layer sees it.
bool ZTIsLocalMediaPath(const QString &path);

// Largest number of titles and pages a project file may hold.
inline constexpr int ZTMaxProjectTitles = 4096;
// What DVD-Video holds: 99 titles, and a volume name of 32 bytes.
inline constexpr int ZTMaxDiscTitles = 99;
inline constexpr int ZTMaxDVDNameBytes = 32;

}  // namespace discwright
