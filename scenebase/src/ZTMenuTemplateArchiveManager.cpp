/*
 * Lists, unpacks and builds zip archives by running the zip and unzip command-line tools as child
 * processes; each call blocks without a timeout until its child ends. A call succeeds only if the
 * tool started, exited normally and returned 0. The detailed listing builds on the plain name
 * listing, and single-entry extraction copies the tool's output itself so that it can enforce a
 * byte limit. No state is kept between calls.
 */
#include "ZTMenuTemplateArchiveManager.h"

#include "RPChildLifetime.h"
#include "RPUserDefaults.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace scenebase {
namespace {

bool runTool(const QString &program, const QStringList &arguments) {
  QProcess process;
  RPEndWithThisProcess(process);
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
  RPEndWithThisProcess(process);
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

// Runs unzip twice because a name with spaces cannot be recovered from blank-separated columns.
// The plain list supplies the names, the long list the sizes, and the two are paired by position.
// Any disagreement gives nullopt, not a partial list.
std::optional<std::vector<ZTMenuTemplateArchiveManager::Entry>>
ZTMenuTemplateArchiveManager::listingOfArchive(const char *file) {
  const auto names = entriesOfArchive(file);
  if (!names) return std::nullopt;
  QProcess process;
  RPEndWithThisProcess(process);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(RPToolPath("unzip", "/usr/bin/unzip"), {"-Zl", pathArgument(file)});
  if (!process.waitForStarted(-1)) return std::nullopt;
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  // "-rw-r--r--  3.0 unx  2845292 bx  2807860 defN 26-Dec-26 17:06 NAME":
  // entry lines in the order of the names; the header and summary lines do
  // not have numbers in the size columns.
  std::vector<Entry> entries;
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
    // For the sample line above, fields[3] is 2845292, fields[5] is 2807860 and the name starts at
    // fields[9], hence the minimum of 10.
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 10 || !digits.match(QString::fromLatin1(fields[3])).hasMatch() ||
        !digits.match(QString::fromLatin1(fields[5])).hasMatch())
      continue;
    const size_t index = entries.size();
    // Compares with the raw line, since simplified() would merge double spaces inside a name. A
    // mismatch ends the listing before a size can be given to the wrong entry.
    if (index >= names->size() || !line.endsWith(QByteArray::fromStdString((*names)[index])))
      return std::nullopt;
    Entry entry;
    entry.name = (*names)[index];
    entry.regular = fields[0].startsWith('-');
    bool ok1 = false, ok2 = false;
    entry.size = fields[3].toLongLong(&ok1);
    entry.packedSize = fields[5].toLongLong(&ok2);
    if (!ok1 || !ok2) return std::nullopt;
    entries.push_back(std::move(entry));
  }
  if (entries.size() != names->size()) return std::nullopt;
  return entries;
}

bool ZTMenuTemplateArchiveManager::extractEntryToFile(const char *file, const char *entry, const char *out,
                                                      int64_t maxBytes) {
  if (!file || !entry || !out || maxBytes < 0) return false;
  // O_EXCL makes open fail if the path exists, even as a link, so the unlink on failure is reached
  // only for a file created here. O_CLOEXEC keeps the descriptor out of the child.
  const int fd = ::open(out, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  QProcess process;
  RPEndWithThisProcess(process);
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start(RPToolPath("unzip", "/usr/bin/unzip"),
                {"-p", "-q", pathArgument(file), QString::fromUtf8(entry)});
  bool ok = process.waitForStarted(-1);
  int64_t written = 0;
  const auto take = [&](const QByteArray &chunk) {
    // Counted before writing, so the file never grows past maxBytes: with a limit of 10 and chunks
    // of 6 and 6, the second raises the count to 12 and none of it is written.
    written += chunk.size();
    if (written > maxBytes) return false;
    for (qsizetype done = 0; done < chunk.size();) {
      const ssize_t n = ::write(fd, chunk.constData() + done, size_t(chunk.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += n;
    }
    return true;
  };
  while (ok) {
    if (process.bytesAvailable() == 0 && !process.waitForReadyRead(-1)) break;
    ok = take(process.read(1 << 20));
  }
  if (ok) ok = take(process.readAll());
  // Stops unzip from unpacking the rest of an unwanted entry, as the wait below has no time limit.
  if (!ok && process.state() != QProcess::NotRunning) process.kill();
  process.waitForFinished(-1);
  // unzip reports a checksum error by its exit code after the bytes are out, so a fully written
  // file may still be discarded.
  ok = ok && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  ::close(fd);
  if (!ok) ::unlink(out);
  return ok;
}

// With -j the folder parts are dropped: a/b/x.png inside the folder is stored as x.png.
bool ZTMenuTemplateArchiveManager::archiveFolderToFile(const char *folder, const char *file) {
  if (!folder || !file) return false;
  return runTool(RPToolPath("zip", "/usr/bin/zip"),
                 {"-q", "-r", "-j", pathArgument(file), pathArgument(folder)});
}

// No overwrite option is given, so unzip asks about a file that already exists; the null input set
// by runTool answers, and the old file stays.
bool ZTMenuTemplateArchiveManager::unArchiveFileToFolder(const char *file, const char *folder) {
  if (!folder || !file) return false;
  return runTool(RPToolPath("unzip", "/usr/bin/unzip"),
                 {"-q", pathArgument(file), "-d", pathArgument(folder)});
}

}  // namespace scenebase
