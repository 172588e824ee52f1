/*
 * Turns converted menu pages and titles into a DVD-Video folder by driving two external tools. A
 * run enters at startMakeMenuBtn, which fixes the job, compares file counts, has checkInputs look
 * at the videos, muxes page by page, and goes on to startMakeDVD only when no page failed. The
 * steps share job_ and spuSavePathArr_, both indexed by page, so their order must stay in step.
 * The calling thread is blocked until the tools end, and each way out sends one end code. The
 * static folder functions check a whole tree before the first file in it is deleted.
 */
#include "ZTDVDMenuConvert.h"
#include "ZTCoreLog.h"

#include "RPChildLifetime.h"
#include "RPDemuxerSource.h"
#include "RPFileCheck.h"
#include "RPUserDefaults.h"
#include "ZTDVDSpumux.h"
#include "ZTLogEntryWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <unistd.h>

namespace discwright {

ZTDVDMenuConvertDelegate::~ZTDVDMenuConvertDelegate() = default;

namespace {

// A tool's own report of failure: spumux and dvdauthor may exit 0 after one.
bool hasErrorLine(const QByteArray &output) {
  // A carriage return counts as a line start too: "50%\rERR: x" matches, while "no ERR: here" does
  // not.
  static const QRegularExpression err(QStringLiteral("(^|[\\r\\n])ERR:"));
  return err.match(QString::fromUtf8(output)).hasMatch();
}

// Capitals and exact digit counts are required: "VTS_01_1.VOB" passes, "VTS_1_1.VOB" and
// "video_ts.ifo" do not.
bool isDvdFileName(const QString &name) {
  static const QRegularExpression pattern(QStringLiteral("^(VIDEO_TS|VTS_[0-9]{2}_[0-9])\\.(IFO|BUP|VOB)$"));
  return pattern.match(name).hasMatch();
}

}  // namespace

ZTDVDMenuConvert::ZTDVDMenuConvert() = default;

ZTDVDMenuConvert::~ZTDVDMenuConvert() = default;

// Only the last extension goes: "/w/page.1.mpg" gives "/w/page.1_Infor.mpg". A name such as ".mpg"
// has an empty base, so the whole file name is kept and gives ".mpg_Infor.mpg". Inputs in one
// folder that differ only in extension share one output path.
QString ZTDVDMenuConvert::getSavePathWith(const QString &menuPath) {
  const QFileInfo info(menuPath);
  const QString base = info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
  return info.path() + '/' + base + QStringLiteral("_Infor.mpg");
}

namespace {
// The DVD files of a folder that holds nothing but a DVD-Video tree; NO with
// the reason otherwise. A missing folder holds none.
bool dvdFolderFiles(const QString &path, QStringList &files, QFileInfoList &entries, QString *error) {
  // A refusal can come after some files were already listed, so the lists mean something only when
  // the result is true.
  auto fail = [&](const QString &why) {
    if (error) *error = why;
    return false;
  };
  if (path.isEmpty() || QFileInfo(path).isRelative())
    return fail(QStringLiteral("the output folder is not an absolute path"));
  // Checked on the cleaned path without following links: "LINK/" would
  // otherwise pass as the folder it points to.
  const QString clean = RPCleanAbsolutePath(path);
  switch (RPPathKindOf(clean)) {
    // Success with both lists empty; a caller that goes on to delete has to test for the missing
    // folder itself.
    case RPPathKind::Missing:
      return true;
    case RPPathKind::SymLink:
      return fail(QStringLiteral("the output folder is a symbolic link: ") + path);
    case RPPathKind::Directory:
      break;
    default:
      return fail(QStringLiteral("the output path is not a folder: ") + path);
  }
  const QDir dir(clean);
  // Hidden and system entries are listed as well, since one left out here would not be noticed
  // until the folder refuses to go, after the DVD files are deleted.
  entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo &entry : entries) {
    const QString name = entry.fileName();
    if (entry.isSymLink() || !entry.isDir() || (name != "VIDEO_TS" && name != "AUDIO_TS"))
      return fail(QStringLiteral("the output folder holds other files: ") + entry.filePath());
    const auto inner =
        QDir(entry.filePath())
            .entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &file : inner) {
      if (file.isSymLink() || !file.isFile() || !isDvdFileName(file.fileName()))
        return fail(QStringLiteral("the output folder holds other files: ") + file.filePath());
      files << file.filePath();
    }
  }
  return true;
}
}  // namespace

bool ZTDVDMenuConvert::canReplaceDvdFolder(const QString &path, QString *error) {
  QStringList files;
  QFileInfoList entries;
  return dvdFolderFiles(path, files, entries, error);
}

bool ZTDVDMenuConvert::removeDvdFolder(const QString &path, QString *error) {
  QStringList files;  // checked first, removed only when everything is a DVD file
  QFileInfoList entries;
  if (!dvdFolderFiles(path, files, entries, error)) return false;
  const QString clean = RPCleanAbsolutePath(path);
  // The check accepts a missing folder, but the final rmdir would fail on it and report an error.
  if (RPPathKindOf(clean) == RPPathKind::Missing) return true;
  const QDir dir(clean);
  auto fail = [&](const QString &why) {
    if (error) *error = why;
    return false;
  };
  // The first failure ends the removal; files deleted before it stay deleted.
  for (const QString &file : files)
    if (!QFile::remove(file)) return fail(QStringLiteral("cannot remove ") + file);
  // Results are not looked at here: a subfolder that stays makes the rmdir of the parent below
  // fail, and that is reported. rmdir takes only empty folders, so a file added after the check is
  // not deleted with them.
  for (const QFileInfo &entry : entries) dir.rmdir(entry.fileName());
  if (!QDir().rmdir(clean)) return fail(QStringLiteral("cannot remove the output folder ") + path);
  return true;
}

// The run's own lines are entries of the burn log's form.
void ZTDVDMenuConvert::log(const QString &line) {
  dwcommon::ZTAppendLogEntry(logPath_, line);
}

// Appends a tool's output whole, through one descriptor of its own.
static void appendToLog(const QString &logPath, const QByteArray &text) {
  if (logPath.isEmpty() || text.isEmpty()) return;
  // O_APPEND puts each write at the current end of the file, which matters because the log has
  // other writers. A log that cannot be opened does not affect the run's result.
  const int fd =
      ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0664);
  if (fd < 0) return;
  const char *p = text.constData();
  qsizetype left = text.size();
  // write may take only part of the text, so the loop continues from where it stopped; an error
  // drops the rest.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, size_t(left));
    if (n <= 0) break;
    p += n;
    left -= n;
  }
  ::close(fd);
}

// With 3 pages the divisor is 4: index 1 gives 0.25 and index 2 gives 0.5. Index 0 would give 0
// and is reported as 0.1. The extra 1 in the divisor leaves room for the authoring step and avoids
// a division by zero without pages.
float ZTDVDMenuConvert::getPercentWith(int index) const {
  const float pages = float(job_.pageButtons.size());
  const float value = float(index) / (pages + 1.0f);
  return value == 0.0f ? 0.1f : value;
}

// The delegate is captured as a plain pointer, so it must outlive the reports already queued;
// setting another delegate does not call them back. Without an application object there is no
// event loop to post to, and the call is made directly on this thread.
void ZTDVDMenuConvert::sendProcessAtPercent(float percent) {
  ZTDVDMenuConvertDelegate *d = delegate_;
  if (!d) return;
  auto call = [self = RPPtr<ZTDVDMenuConvert>(this), d, percent] {
    d->menuConvertProcessAtPercent(self.get(), percent);
  };
  if (auto *app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, call, Qt::QueuedConnection);
  else
    call();
}

void ZTDVDMenuConvert::sendDelegateCompleteCode(int code) {
  ZTDVDMenuConvertDelegate *d = delegate_;
  if (!d) return;
  // Posted to the same receiver as the progress reports, so it is delivered after those sent
  // earlier from this thread.
  auto call = [self = RPPtr<ZTDVDMenuConvert>(this), d, code] { d->menuConvertEnd(self.get(), code); };
  if (auto *app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, call, Qt::QueuedConnection);
  else
    call();
}

// What spumux and dvdauthor accept without a word but make a broken disc of:
// audio other than 48 kHz and pictures of the other TV standard.
bool ZTDVDMenuConvert::checkInputs() {
  const int lines = ZTDVDMenuHeight(job_.tvStandard);
  // Menu files count only when the job has a menu; leftover paths in menuPathArr_ are otherwise
  // ignored.
  QStringList files = titlePathArr_;
  if (job_.hasMenu) files += menuPathArr_;
  for (const QString &file : files) {
    auto source = rpMake<RPDemuxerSource>(file.toUtf8().constData());
    if (source->openIOSource(true) != 0) {
      log(QStringLiteral("cannot open ") + file);
      return false;
    }
    const RPVideoDescription *video = source->sourceVideoDescription();
    if (!video || video->getWidth() != 720 || video->getHeight() != lines) {
      log(file + QStringLiteral(" is not a %1-line DVD video").arg(lines));
      return false;
    }
    const RPAudioDescription *audio = source->sourceAudioDescription();
    // A file without an audio stream passes; only a present stream with another rate is refused.
    if (audio && audio->sampleRate() != 48000) {
      log(file + QStringLiteral(" has audio at %1 Hz, not 48000 Hz").arg(audio->sampleRate()));
      return false;
    }
  }
  return true;
}

// One spumux pass: stream `stream` of the document muxed into input, to output.
bool ZTDVDMenuConvert::muxStream(const QString &input, const QString &output, const QString &document,
                                 int stream) {
  const QString tool = RPToolPath("spumux", "/usr/bin/spumux");
  QProcess process;
  RPEndWithThisProcess(process);
  // The tool works as a filter: video comes in on standard input and leaves on standard output,
  // which leaves standard error for its messages.
  process.setStandardInputFile(input);
  process.setStandardOutputFile(output, QIODevice::Truncate);
  QStringList args;
  if (stream != 0) args << "-s" << QString::number(stream);
  process.start(tool, args << document);
  // The -1 here and below means no time limit, so a large page is not cut off.
  if (!process.waitForStarted(-1)) {
    log(QStringLiteral("cannot start ") + tool);
    return false;
  }
  process.waitForFinished(-1);
  const QByteArray err = process.readAllStandardError();
  appendToLog(logPath_, err);
  static const QRegularExpression added(QStringLiteral("INFO: ([0-9]+) subtitles added"));
  const auto m = added.match(QString::fromUtf8(err));
  // Exit code 0 alone is not enough: the output must also say that something was added. "INFO: 1
  // subtitles added" passes, "INFO: 0 subtitles added" or no such line fails the page.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && !hasErrorLine(err) &&
         m.hasMatch() && m.captured(1).toInt() >= 1;
}

// The page must be a valid index of both menuPathArr_ and job_.pageButtons; the count comparison
// in startMakeMenuBtn ensures it.
bool ZTDVDMenuConvert::runSpumux(int page) {
  const QString input = menuPathArr_[page];
  const QString output = getSavePathWith(input);
  const auto &buttons = job_.pageButtons[size_t(page)];
  QFile::remove(output);
  QFile(output).open(QIODevice::WriteOnly);
  // Recorded before the result is known, so that entry i belongs to page i even after a failure.
  spuSavePathArr_ << output;
  const QString document = ZTDVDSpumux().xmlDoc(buttons, job_.tvStandard);
  if (job_.aspectRatio != 0) return muxStream(input, output, document, 0);
  // 16:9: the widescreen stream first, then the letterbox one into its output.
  const QString wide = output + QStringLiteral(".wide");
  // The second document is written only after the first pass has ended, because both calls of
  // xmlDoc rewrite the same base image. A failed first pass skips the second.
  const bool ok =
      muxStream(input, wide, document, 0) &&
      muxStream(wide, output,
                ZTDVDSpumux().xmlDoc(ZTDVDLetterboxButtons(buttons, job_.tvStandard), job_.tvStandard, true),
                1);
  QFile::remove(wide);
  return ok;
}

void ZTDVDMenuConvert::startMakeMenuBtn() {
  // A project replaces whatever setJob gave.
  if (dvdVideo_) job_ = jobFromProject(dvdVideo_.get());
  if (!logPath_.isEmpty() && !QFile::exists(logPath_)) QFile(logPath_).open(QIODevice::Append);
  sendProcessAtPercent(getPercentWith(0));
  // Without this a second run would append its pages after the old ones and break the pairing with
  // job_.pageButtons.
  spuSavePathArr_.clear();

  const int pages = job_.hasMenu ? int(job_.pageButtons.size()) : 0;
  // The later loops index the path lists and the job's lists together, so unequal counts must stop
  // the run here. At least one title is required; a menu is not.
  if ((job_.hasMenu && menuPathArr_.size() != pages) ||
      titlePathArr_.size() != qsizetype(job_.titleChapters.size()) || titlePathArr_.isEmpty()) {
    log(QStringLiteral("the converted files do not match the project's pages and titles"));
    sendDelegateCompleteCode(ZTMenuConvertEndCodeFailed);
    return;
  }
  if (!checkInputs()) {
    sendDelegateCompleteCode(ZTMenuConvertEndCodeFailed);
    return;
  }
  bool failed = false;
  for (int i = 0; i < pages; ++i) {
    sendProcessAtPercent(getPercentWith(i));
    if (!runSpumux(i)) {
      qCWarning(lcCore, "spu failed!");
      failed = true;  // the other pages are still muxed, for the log
    }
  }
  if (failed) {
    sendDelegateCompleteCode(ZTMenuConvertEndCodeFailed);
    return;
  }
  sendDelegateCompleteCode(startMakeDVD() ? ZTMenuConvertEndCodeSuccess : ZTMenuConvertEndCodeFailed);
}

bool ZTDVDMenuConvert::startMakeDVD() {
  ZTDVDAuthorInput input;
  input.tvStandard = job_.tvStandard;
  input.aspectRatio = job_.aspectRatio;
  input.playBackMode = job_.playBackMode;
  input.hasMenu = job_.hasMenu;
  input.emptyMenuFile = job_.emptyMenuFile;
  // Without a menu spuSavePathArr_ is empty and no page is passed on.
  for (qsizetype i = 0; i < spuSavePathArr_.size(); ++i)
    input.pages.push_back({spuSavePathArr_[i], job_.pageButtons[size_t(i)]});
  for (qsizetype a = 0; a < titlePathArr_.size(); ++a)
    input.titles.push_back({titlePathArr_[a], job_.titleChapters[size_t(a)]});
  const QString document = ZTDVDAuthor().xmlDoc(input);

  // The folder checked is the folder dvdauthor writes.
  const QString folder = RPCleanAbsolutePath(folderPath_);
  QString why;
  // From here on the previous disc folder is gone, even if dvdauthor then fails.
  if (!removeDvdFolder(folder, &why)) {
    log(why);
    qCWarning(lcCore, "Task failed.");
    return false;
  }
  const QString tool = RPToolPath("dvdauthor", "/usr/bin/dvdauthor");
  QProcess process;
  RPEndWithThisProcess(process);
  // Both channels arrive as one text, so the log keeps them together and hasErrorLine sees errors
  // from either.
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  process.start(tool, {"-o", folder, "-x", document});
  if (!process.waitForStarted(-1)) {
    log(QStringLiteral("cannot start ") + tool);
    qCWarning(lcCore, "Task failed.");
    return false;
  }
  process.waitForFinished(-1);
  const QByteArray out = process.readAllStandardOutput();
  appendToLog(logPath_, out);
  const bool ok =
      process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && !hasErrorLine(out);
  if (ok)
    qCInfo(lcCore, "Task succeeded.");
  else
    qCWarning(lcCore, "Task failed.");
  return ok;
}

}  // namespace discwright
