/*
 * Classifies paths and reads files through POSIX calls, so that content comes only from regular
 * files. The path check follows links but vouches for the name only at that moment; the reader
 * therefore tests the descriptor it has already opened, which a later swap of the name cannot
 * change. Both return false on failure and put a readable reason in why when it is given.
 */
#include "RPFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString kindText(mode_t mode) {
  if (S_ISDIR(mode)) return QStringLiteral("a folder");
  if (S_ISFIFO(mode)) return QStringLiteral("a pipe");
  if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("a device");
  if (S_ISSOCK(mode)) return QStringLiteral("a socket");
  return QStringLiteral("not a regular file");
}

bool fail(QString *why, const QString &text) {
  if (why) *why = text;
  return false;
}
}  // namespace

bool RPIsRegularFile(const QString &path, QString *why) {
  if (path.isEmpty()) return fail(why, QStringLiteral("no file named"));
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0)
    return fail(why, QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  if (!S_ISREG(st.st_mode)) return fail(why, QStringLiteral("%1 is %2").arg(path, kindText(st.st_mode)));
  return true;
}

bool RPReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString *why) {
  bytes.clear();
  if (path.isEmpty()) return fail(why, QStringLiteral("no file named"));
  // O_NONBLOCK lets open return at once on a FIFO that has no writer; O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0)
    return fail(why,
                QStringLiteral("cannot open %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    ok = fail(why, QStringLiteral("%1 is %2").arg(path, kindText(st.st_mode)));
  } else if (ok && st.st_size > maxBytes) {
    ok = fail(why, QStringLiteral("%1 is too large").arg(path));
  } else if (ok) {
    // Read up to one byte past the limit, in case the file grows meanwhile.
    bytes.resize(qsizetype(st.st_size));
    qsizetype got = 0;
    char chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0 || fail(why, QStringLiteral("cannot read %1").arg(path));
        break;
      }
      // The size from fstat can be outdated, or zero as in /proc, so the limit is applied to bytes
      // really read. With maxBytes 10 and got 8, a chunk of 3 makes 11 and is refused.
      if (got + n > maxBytes) {
        ok = fail(why, QStringLiteral("%1 is too large").arg(path));
        break;
      }
      if (got + n > bytes.size()) bytes.resize(got + n);
      std::memcpy(bytes.data() + got, chunk, size_t(n));
      got += n;
    }
    // Cuts the unfilled tail when the file shrank after fstat.
    bytes.resize(got);
  } else {
    fail(why, QStringLiteral("cannot read %1").arg(path));
  }
  ::close(fd);
  // A failed read leaves no partial content with the caller.
  if (!ok) bytes.clear();
  return ok;
}

QString RPCleanAbsolutePath(const QString &path) {
  if (path.isEmpty()) return path;
  return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

RPPathKind RPPathKindOf(const QString &path) {
  struct stat st;
  // Missing also stands for other lstat failures, such as a parent folder that may not be
  // searched.
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0) return RPPathKind::Missing;
  if (S_ISLNK(st.st_mode)) return RPPathKind::SymLink;
  if (S_ISREG(st.st_mode)) return RPPathKind::Regular;
  if (S_ISDIR(st.st_mode)) return RPPathKind::Directory;
  return RPPathKind::Other;
}
