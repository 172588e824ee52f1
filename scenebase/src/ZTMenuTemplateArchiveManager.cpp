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

std::optional<std::vector<std::string>> ZTMenuTemplateArchiveManager::entriesOfArchive(const char *file) {
  if (!file) return std::nullopt;
  QProcess process;
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(RPToolPath("unzip", "/usr/bin/unzip"), {"-Z1", pathArgument(file)});
  if (!process.waitForStarted(-1)) return std::nullopt;
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  std::vector<std::string> names;
  const QByteArray out = process.readAllStandardOutput();
  for (const QByteArray &line : out.split('\n')) {
    if (!line.isEmpty()) names.push_back(line.toStdString());
  }
  return names;
}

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
