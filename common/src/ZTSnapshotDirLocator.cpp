#include "ZTSnapshotDirLocator.h"

#include "ZTMainBundle.h"

#include <QDir>
#include <QStandardPaths>

namespace dwcommon {

// Creates the folder as well as naming it; mkpath() also succeeds when the folder already exists,
// so repeated calls do no harm.
QString ZTSnapshotDirPath(const QString &bundleIdentifier) {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  const QString path = QDir(pictures).filePath(bundleIdentifier);
  QDir().mkpath(path);
  return path;
}

QString ZTSnapshotDirPath() {
  return ZTSnapshotDirPath(ZTMainBundleIdentifier());
}

// The generic location carries no application name, which is why ZTEditFileDefaultPath() adds the
// identifier itself.
QString ZTUserAppSupportDirectory() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ZTEditFileDefaultPath() {
  // Never a folder at the file-system root when the system names no place.
  if (ZTUserAppSupportDirectory().isEmpty()) return QString();
  const QString folder =
      QStringLiteral("%1/%2/EditData").arg(ZTUserAppSupportDirectory(), ZTMainBundleIdentifier());
  // Only the folder is made here; edit.data itself may not exist yet.
  QDir().mkpath(folder);
  return folder + QStringLiteral("/edit.data");
}

}  // namespace dwcommon
