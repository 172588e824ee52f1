#pragma once

#include "RPFormatDescriptionMgr.h"
#include "ZTBurn.h"
#include "ZTBurnProcessCtr.h"
#include "ZTDVDMenuConvert.h"
#include "ZTDevice.h"
#include "ZTProductInfo.h"
#include "ZTtitleConvert.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QMenu;
class QAction;
class QButtonGroup;
class QComboBox;

namespace Ui {
class ZTBurnViewCtrl;
}

namespace discwright {

class ZTDVDVideo;
class ZTDVDTitleset;
class ZTDVDVideoMgr;

// The burn step: its settings (drive, TV standard by country, playback mode,
// target, folders, copies), written straight into the current project, and
// the burn run that converts the titles and menu pages, authors the DVD-Video
// folder and, for an image or a disc, builds the image and burns it.
// One shared controller, made on first use; its view comes from
// ZTBurnViewCtrl.ui on the first view() call.
class ZTBurnViewCtrl : public QObject,
                       public ZTBurnProcessCtrDelegate,
                       public discfire::ZTDeviceDelegate,
                       public discfire::ZTBurnDelegate,
                       public ZTtitleConvertDelegate,
                       public ZTDVDMenuConvertDelegate {
  Q_OBJECT

 public:
  static ZTBurnViewCtrl *sharedInstance();

  // The step's view, made (and viewDidLoad run) when asked first, and again
  // after the window that held it was destroyed.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  // Accessors over the current project.
  ZTDVDVideo *dvdVideo() const;
  ZTDVDTitleset *titleSet() const;
  int64_t burnTo() const;

  // Settings.
  void viewWillAppear();
  void languageDidChanged();
  void reFreshDeviceList();
  void burnerRefreshAction(QObject *sender = nullptr);
  void initDVDCountryTVStandardInfor();
  void questionMarkClicked(QObject *sender = nullptr);
  void setCountryTVStandard(QAction *item);
  void setTVStandard(int32_t standard);
  void backPlayModelRefresh();
  void playBackModeAction(QObject *sender = nullptr);
  void selectBurnRadio(QObject *sender = nullptr);
  void selectFolderRadio(QObject *sender = nullptr);
  void selectIsoRadio(QObject *sender = nullptr);
  void updateRadioState();
  void workSpaceSelectAction(QObject *sender = nullptr);
  void selectburnToPathAction(QObject *sender = nullptr);
  void userGuidAction(QObject *sender = nullptr);
  void readFormatData();
  QMenu *TVStandardsInf();

  // Layout widths by language: label column, settings panel, the gap before Burn.
  struct Widths {
    int textWidth, width, burnTextWidth;
  };
  static Widths widthsFor(const QString &language);

  // The run.
  void burnAction(QObject *sender = nullptr);
  void startBurnAction();
  RPFormatDescription *getFormat();
  RPFormatDescription *getFormatFor(const ZTDVDVideo &video);
  QString getAuthorOutFolderPath() const;
  QString getISOPath() const;
  // The chosen drive's device path; null when the pop-up names no drive.
  QString getDevicePath();
  static int32_t stringLenthToInt(const QString &text);
  // Whether the name can be the disc's name and one file name.
  static bool isValidDVDName(const QString &name);
  void noticeString(const QString &text);
  void noticeAndContinueBurnString(const QString &text);
  void endProcessCtr();
  void multipleCopiesBurn();

  bool hasStoped() const { return hasStoped_; }
  bool burnIng() const { return burnIng_; }
  bool noDisc() const { return noDisc_; }
  int64_t burnNum() const { return burnNum_; }
  int64_t areadyBurnNum() const { return areadyBurnNum_; }
  ZTBurnProcessCtr *processCtr();
  QMessageBox *noticeAlert();
  discfire::ZTDevice *device() const { return device_.get(); }
  discfire::ZTBurn *discwright();

  // ZTBurnProcessCtrDelegate
  void cancelAction(QObject *sender) override;
  // ZTDeviceDelegate
  void deviceMsg(int32_t code, int64_t param1, int64_t param2) override;
  // ZTBurnDelegate
  void burnStartObject(discfire::ZTBurn *sender) override;
  void burnProgress(float percent, discfire::ZTBurn *sender) override;
  void burnMsg(int32_t code, int64_t param1, discfire::ZTBurn *sender) override;
  // ZTtitleConvertDelegate
  void convertProcessAtPercent(ZTtitleConvert *sender, float percent) override;
  void convertEnd(ZTtitleConvert *sender, int endCode) override;
  // ZTDVDMenuConvertDelegate
  void menuConvertProcessAtPercent(ZTDVDMenuConvert *sender, float percent) override;
  void menuConvertEnd(ZTDVDMenuConvert *sender, int endCode) override;

 private:
  ZTBurnViewCtrl();
  ~ZTBurnViewCtrl() override;
  void viewDidLoad();
  bool eventFilter(QObject *watched, QEvent *event) override;
  void convertTitle(int64_t run, const RPPtr<ZTDVDVideo> &video);
  void convertMenu(int64_t run);
  void makeMenu(int64_t run);
  void startBurn();
  void burnToDisc();
  // A notice whose text is looked up on the main thread.
  void notice(QString (ZTProductInfo::*text)() const);
  void presentQuestion(const QString &text, int kind);
  void endQuestion();
  void questionAnswered();
  void onSheetShown(QDialog *dialog);
  QString burnToFolderOf(const ZTDVDVideo *video) const;
  QString authorFolderOf(const ZTDVDVideo *video) const;
  QString isoPathOf(const ZTDVDVideo *video) const;
  RPPtr<ZTDVDVideo> runVideo();
  // The target check before any conversion: NO (after its notice) when the
  // output cannot be written where it goes.
  bool checkTarget();
  bool stopped(int64_t run) const { return hasStoped_ || run != runId_; }
  void showProcessCtr();
  void onMain(std::function<void()> fn);
  QWidget *window() const;

  QPointer<QWidget> view_;
  std::unique_ptr<Ui::ZTBurnViewCtrl> ui_;
  QButtonGroup *targets_ = nullptr;
  QPointer<QMenu> TVStandardsInf_;
  std::unique_ptr<discfire::ZTDevice> device_;
  std::unique_ptr<discfire::ZTBurn> burner_;
  RPPtr<RPFormatDescriptionMgr> formatMgr_;
  bool showUserGuide_ = false;

  // Run state, read and written from the stage threads.
  std::atomic<bool> hasStoped_{false};
  std::atomic<bool> burnIng_{false};
  std::atomic<bool> noDisc_{false};
  std::atomic<int64_t> burnNum_{0};
  std::atomic<int64_t> areadyBurnNum_{0};
  // Each Burn press starts a run of its own; reports of an earlier run that
  // arrive later change nothing of the current one.
  std::atomic<int64_t> runId_{0};
  std::atomic<int64_t> convertingRun_{0};
  // Converting and authoring of one run at a time: a run after a Cancel waits
  // for the stopped run's work to end.
  std::mutex stageLock_;
  RPPtr<ZTtitleConvert> titleConvert_, menuConvert_;
  RPPtr<ZTDVDVideo> boundVideo_, convertingVideo_;
  RPPtr<ZTDVDVideo> runVideo_;  // the project of the current run
  std::mutex runLock_;          // the converter and authoring fields, reached from main by Cancel and reports
  std::atomic<int64_t> burnerRun_{0};
  RPPtr<ZTDVDMenuConvert> menuRun_;
  int64_t menuRunId_ = 0;

  QPointer<QMessageBox> noticeAlert_;
  QPointer<QAbstractButton> continueButton_;
  enum Question { QuestionNone, QuestionNoDisc, QuestionCopies };
  int question_ = QuestionNone;
  bool questionQueued_ = false;
  int64_t deviceListCount_ = 0;
  QAbstractButton *answer_ = nullptr;
  bool sheetWanted_ = false;
  bool sheetQueued_ = false;
};

}  // namespace discwright
