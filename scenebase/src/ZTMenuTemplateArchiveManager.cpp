#include "ZTMenuTemplateArchiveManager.h"

#include "RPUserDefaults.h"

#include <QProcess>
#include <QStringList>

namespace scenebase {
namespace {

bool runTool(const QString &program, const QStringList &arguments) {
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());  // unzip takes EOF at a prompt as "None"
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(program, arguments);
  if (!process.waitForStarted(-1)) return false;
  process.waitForFinished(-1);
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A relative path that starts with "-" would be read as an option.
QString pathArgument(const char *path) {
  const QString p = QString::fromUtf8(path);
  return p.startsWith('-') ? QStringLiteral("./") + p : p;
}

}  // namespace

bool ZTMenuTemplateArchiveManager::archiveFolderToFile(const char *folder, const char *file) {
  if (!folder || !file) return false;
  return runTool(RPToolPath("zip", "/usr/bin/zip"),
                 {"-q", "-r", "-j", pathArgument(file), pathArgument(folder)});
}

bool ZTMenuTemplateArchiveManager::unArchiveFileToFolder(const char *file, const char *folder) {
  if (!folder || !file) return false;
  return runTool(RPToolPath("unzip", "/usr/bin/unzip"),
                 {"-q", pathArgument(file), "-d", pathArgument(folder)});
}

}  // namespace scenebase
