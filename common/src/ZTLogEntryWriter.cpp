#include "ZTLogEntryWriter.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <mutex>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace dwcommon {
namespace {
std::mutex g_logMutex;

bool writeAll(int fd, const QByteArray &bytes) {
  const char *p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}

// Creates the log holding the bare text, atomically: readers never see a
// half-written file, and a log another process created first is kept.
void createWithText(const QByteArray &path, const QByteArray &text) {
  QByteArray tmpl = path + ".XXXXXX";
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return;
  const bool ok = writeAll(fd, text);
  ::close(fd);
  if (!ok || ::renameat2(AT_FDCWD, tmpl.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) != 0)
    ::unlink(tmpl.constData());
}
}  // namespace

void ZTAppendLogEntry(const QString &path, const QString &string) {
  if (path.isEmpty()) return;
  const QByteArray file = QFile::encodeName(path);
  const QByteArray text = string.toUtf8();
  const QByteArray entry =
      "\n" + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8() +
      "  ---  " + text;

  std::lock_guard<std::mutex> lock(g_logMutex);
  if (::access(file.constData(), F_OK) != 0) createWithText(file, text);
  // One write of the whole entry on an appending descriptor keeps it in one piece.
  const int fd = ::open(file.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd < 0) return;
  writeAll(fd, entry);
  ::close(fd);
}

}  // namespace dwcommon
