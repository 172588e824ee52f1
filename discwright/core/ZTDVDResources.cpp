/*
 * Works out the resource folder anew on each call, so a changed setting takes effect at once, and
 * joins fixed file names to it without checking that the files exist.
 */
#include "ZTDVDResources.h"

#include "RPUserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace discwright {

namespace {

// An empty folder is refused first, since QDir would take it as the current directory.
bool holdsPreset(const QString &folder) {
  return !folder.isEmpty() && QFileInfo(QDir(folder).filePath(QStringLiteral("DVDFormat.fcfg"))).isFile();
}

}  // namespace

QString ZTDVDResources::resourcesFolder() {
  const QString fromEnvironment = qEnvironmentVariable("DISCWRIGHT_RESOURCES");
  // A folder from the environment or the settings is used as given; only the installed one must
  // hold the preset file.
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  const QString fromSettings = RPUserDefaultsValue(QStringLiteral("resourcesFolder")).toString();
  if (!fromSettings.isEmpty()) return fromSettings;
  // applicationDirPath needs an application object; without one the installed folder is skipped.
  if (QCoreApplication::instance()) {
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/discwright/Resources"));
    if (holdsPreset(installed)) return QDir::cleanPath(installed);
  }
  return QStringLiteral(DW_BUILD_RESOURCES_DIR);
}

QString ZTDVDResources::dvdFormatPath() {
  return QDir(resourcesFolder()).filePath(QStringLiteral("DVDFormat.fcfg"));
}

QString ZTDVDResources::emptyMenuPath(int64_t tvStandard) {
  return QDir(resourcesFolder())
      .filePath(tvStandard == 0 ? QStringLiteral("empty_ntsc_ac3.mpg") : QStringLiteral("empty_pal_ac3.mpg"));
}

}  // namespace discwright
