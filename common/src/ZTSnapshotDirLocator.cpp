#include "ZTSnapshotDirLocator.h"

#include "ZTMainBundle.h"

#include <QDir>
#include <QStandardPaths>

namespace dwcommon {

QString ZTSnapshotDirPath(const QString &bundleIdentifier) {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  const QString path = QDir(pictures).filePath(bundleIdentifier);
  QDir().mkpath(path);
  return path;
}

QString ZTSnapshotDirPath() {
  return ZTSnapshotDirPath(ZTMainBundleIdentifier());
}

}  // namespace dwcommon
