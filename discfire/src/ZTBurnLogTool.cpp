/*
 * Decides which file a log entry belongs to and passes the entry on to ZTAppendLogEntry. An
 * explicit path is used as it stands; otherwise the fallback folder is built from the user's data
 * folder and the bundle identifier, which a mutex guards.
 */
#include "ZTBurnLogTool.h"

#include "ZTLogEntryWriter.h"
#include "ZTMainBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace discfire {
namespace {
std::mutex g_idMutex;
QString g_bundleId;  // empty: the application's
}  // namespace

// Setting an empty identifier returns to the application's own. Change it before the first
// fallback entry, or entries end up in two folders.
void ZTBurnLogTool::setMainBundleIdentifier(const QString &identifier) {
  std::lock_guard<std::mutex> lock(g_idMutex);
  g_bundleId = identifier;
}

QString ZTBurnLogTool::mainBundleIdentifier() {
  std::lock_guard<std::mutex> lock(g_idMutex);
  return g_bundleId.isEmpty() ? dwcommon::ZTMainBundleIdentifier() : g_bundleId;
}

QString ZTBurnLogTool::getUserSupportAppSupportDirectory() {
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return dir.isEmpty() ? QString() : dir;
}

QString ZTBurnLogTool::getLogFileDefaultPath() {
  const QString base = getUserSupportAppSupportDirectory();
  if (base.isEmpty()) return QString();
  const QString dir = QStringLiteral("%1/%2/log").arg(base, mainBundleIdentifier());
  // Runs on each lookup, so a folder deleted meanwhile is created again.
  if (!QFileInfo(dir).isDir()) QDir().mkpath(dir);
  return dir;
}

void ZTBurnLogTool::writeFile(const QString &path, const QString &string) {
  QString target = path;
  if (target.isEmpty()) {
    const QString dir = getLogFileDefaultPath();
    if (dir.isEmpty()) return;
    target = QStringLiteral("%1/log.txt").arg(dir);
  }
  dwcommon::ZTAppendLogEntry(target, string);
}

}  // namespace discfire
