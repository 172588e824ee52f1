#pragma once

#include "ZTDVDAuthor.h"
#include "ZTDVDMenuButtons.h"
#include "ZTDVDVideo.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace discwright {

class ZTDVDMenuConvert;

// 0 dvdauthor made the folder; 1 the run failed (one code per run).
enum ZTMenuConvertEndCode : int { ZTMenuConvertEndCodeSuccess = 0, ZTMenuConvertEndCodeFailed = 1 };

// Told on the main thread.
class ZTDVDMenuConvertDelegate {
 public:
  virtual ~ZTDVDMenuConvertDelegate();
  virtual void menuConvertProcessAtPercent(ZTDVDMenuConvert *sender, float percent) = 0;
  virtual void menuConvertEnd(ZTDVDMenuConvert *sender, int endCode) = 0;
};

// What the run authors: the project's settings and pages, in plain values.
struct ZTDVDMenuConvertJob {
  int tvStandard = 0;
  int aspectRatio = 0;
  int playBackMode = 0;
  bool hasMenu = false;
  std::vector<std::vector<ZTDVDHotButton>> pageButtons;  // one list per page, in disc order
  std::vector<std::vector<double>> titleChapters;        // one list per title (ZTDVDAuthor::chapterStarts)
  QString emptyMenuFile;
};

// Muxes every menu page's buttons into its video with spumux, then authors
// the DVD-Video folder with dvdauthor. Runs synchronously on the calling
// thread; progress and the end code reach the delegate on the main thread.
// Each queued report holds a reference, so the caller may release the runner
// as soon as startMakeMenuBtn returns.
class ZTDVDMenuConvert : public RPObject {
 public:
  ZTDVDMenuConvert();
  ~ZTDVDMenuConvert() override;

  void setDelegate(ZTDVDMenuConvertDelegate *delegate) { delegate_ = delegate; }
  ZTDVDMenuConvertDelegate *delegate() const { return delegate_; }
  void setFolderPath(const QString &path) { folderPath_ = path; }
  const QString &folderPath() const { return folderPath_; }
  void setMenuPathArr(const QStringList &paths) { menuPathArr_ = paths; }
  const QStringList &menuPathArr() const { return menuPathArr_; }
  void setTitlePathArr(const QStringList &paths) { titlePathArr_ = paths; }
  const QStringList &titlePathArr() const { return titlePathArr_; }
  // Keeps the project and takes the shared log as the log. The job (settings,
  // pages, chapters, the empty menu video of its TV standard) is taken from
  // the project when startMakeMenuBtn starts, so later edits are authored.
  void setDvdVideo(ZTDVDVideo *video);
  ZTDVDVideo *dvdVideo() const { return dvdVideo_.get(); }
  // The job a project gives: one button list per page (ZTDVDMenuButtons) and
  // the chapter starts of each title inside its converted file.
  static ZTDVDMenuConvertJob jobFromProject(const ZTDVDVideo *video);
  // A job of its own, used as it stands while no project is set.
  void setJob(const ZTDVDMenuConvertJob &job) { job_ = job; }
  const ZTDVDMenuConvertJob &job() const { return job_; }
  // The log shared with the burning library ("log.txt" of the default work space).
  void setLogPath(const QString &path) { logPath_ = path; }
  const QString &logPath() const { return logPath_; }

  // The muxed page videos, in page order.
  const QStringList &spuSavePathArr() const { return spuSavePathArr_; }

  void startMakeMenuBtn();

  // The muxed page's path: the input without its extension, then "_Infor.mpg".
  static QString getSavePathWith(const QString &menuPath);
  // Removes a folder that holds nothing but a DVD-Video tree (VIDEO_TS and
  // AUDIO_TS with their usual files); a missing folder is fine. Anything else
  // there, a link, or a relative path is refused and left in place.
  static bool removeDvdFolder(const QString &path, QString *error);
  // Whether removeDvdFolder would take the folder away (or nothing is there),
  // without touching it.
  static bool canReplaceDvdFolder(const QString &path, QString *error = nullptr);

 private:
  bool startMakeDVD();
  bool checkInputs();
  bool runSpumux(int page);
  bool muxStream(const QString &input, const QString &output, const QString &document, int stream);
  void log(const QString &line);
  void sendProcessAtPercent(float percent);
  void sendDelegateCompleteCode(int code);
  float getPercentWith(int index) const;

  ZTDVDMenuConvertDelegate *delegate_ = nullptr;
  QString folderPath_, logPath_;
  QStringList menuPathArr_, titlePathArr_, spuSavePathArr_;
  ZTDVDMenuConvertJob job_;
  RPPtr<ZTDVDVideo> dvdVideo_;
};

}  // namespace discwright
