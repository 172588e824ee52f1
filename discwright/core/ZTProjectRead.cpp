/*
 * Links the error collectors of each thread into a stack, so add() reaches the innermost one, and
 * checks media paths read from project files.
 */
#include "ZTProjectRead.h"

#include <QFileInfo>

namespace discwright {

namespace {
thread_local ZTProjectReadErrors *tCurrent = nullptr;
}

ZTProjectReadErrors::ZTProjectReadErrors() : outer_(tCurrent) {
  tCurrent = this;
}

ZTProjectReadErrors::~ZTProjectReadErrors() {
  // Gives errors back to the enclosing collector, so collectors must end in reverse order on the
  // thread that made them.
  tCurrent = outer_;
}

void ZTProjectReadErrors::add(const QString &error) {
  if (tCurrent) tCurrent->errors_.append(error);
}

// A null character would cut the path short in system calls. isFile() follows symbolic links, so a
// link to a regular file passes.
bool ZTIsLocalMediaPath(const QString &path) {
  if (path.isEmpty() || path.contains(QChar(0)) || !path.startsWith(QLatin1Char('/'))) return false;
  const QFileInfo info(path);
  return info.isFile();
}

}  // namespace discwright
