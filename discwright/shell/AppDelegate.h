#pragma once

#include "MainWindow.h"
#include "ZTInternationalizationMgr.h"
#include "ZTSaveWnd.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QToolButton;

namespace discwright {

class ZTBurnViewCtrl;
class ZTDVDTitleset;
class ZTMenusViewCtrl;
class ZTPreviewViewCtrl;
class ZTTitlesViewCtrl;

// The four workflow steps.
enum ZTWorkflowStep : int32_t {
  ZTWorkflowStepTitles = 0,
  ZTWorkflowStepMenu,
  ZTWorkflowStepPreview,
  ZTWorkflowStepBurn
};

// The application delegate: loads the main window, runs the launch sequence,
// keeps the window's size in step with the interface language and switches the
// four workflow steps under their gate.
class AppDelegate : public QObject, public MainWindowDelegate, public ZTSaveWndDelegate {
  Q_OBJECT
  Q_PROPERTY(int currentStep READ currentStep WRITE setCurrentStep NOTIFY currentStepChanged)

 public:
  // The height of the step-button bar above the step views.
  static constexpr int kStepBarHeight = 91;

  explicit AppDelegate(QObject *parent = nullptr);
  ~AppDelegate() override;

  // The delegate of the running application, if one exists.
  static AppDelegate *current();

  MainWindow *window() const { return window_.get(); }
  QMenu *languageMenu() const;
  QMenu *fileMenu() const;
  QMenu *editMenu() const;
  QMenu *helpMenu() const;
  QAction *saveMenuItem() const;
  QAction *downLoadItem() const;
  QToolButton *sourceBtn() const;
  QToolButton *menuBtn() const;
  QToolButton *previewBtn() const;
  QToolButton *burnBtn() const;

  ZTTitlesViewCtrl *titlesViewCtrl() const;
  ZTMenusViewCtrl *menusViewCtrl() const;
  ZTPreviewViewCtrl *previewViewCtrl() const;
  ZTBurnViewCtrl *burnViewCtrl() const;
  // The current project's title set, asked afresh each time.
  ZTDVDTitleset *titleSet() const;
  ZTInternationalizationMgr *lizationMgr() const;

  // The step buttons' images: the step's own picture when it is current,
  // the "_2" picture otherwise.
  QIcon soureImg() const;
  QIcon menuImg() const;
  QIcon previewImg() const;
  QIcon burnImg() const;
  static QString stepImageName(int step, int currentStep);

  QString aboutString() const { return aboutString_; }
  QString hidString() const { return hidString_; }
  QString quitString() const { return quitString_; }

  // Launch: the whole sequence, and each of its steps.
  void applicationDidFinishLaunching();
  void setStandarOut();
  void mianWindowSet();
  void closePanel();
  void setwindowTitle();
  void menuStringSet();
  void languageMenuSet();
  void setWindowSize();
  void defaultLanguageSet();
  void menuTitleItemChange();
  void applicationWillTerminate() {}

  // Off only for tests that run in the test process itself, whose output must
  // stay where it is.
  void setRedirectsStandardStreams(bool redirects) { redirectsStandardStreams_ = redirects; }

  void languageBtnAction(QAction *sender);
  void itemSeletedWith(const QString &language);
  void centerwindow();

  int currentStep() const { return currentStep_; }
  void setCurrentStep(int step);
  bool canGotoStep(int step) const;
  void titlesBtnSelectAction(QObject *sender = nullptr);
  void menusBtnSelectAction(QObject *sender = nullptr);
  void previewBtnSelectAction(QObject *sender = nullptr);
  void burnBtnSelectAction(QObject *sender = nullptr);
  // Shows the step's view and hides the other three; any other value answers
  // the titles view and changes nothing.
  QWidget *getStepViewWith(int step);
  // The place of a step view in the window's content: below the step bar.
  QRect getViewBounds() const;
  void btnTitleColor(int step);
  static void setBtnTitleColor(QToolButton *button, const QColor &color);
  static QColor stepTitleColor();

  // Menu commands.
  void menuOpenAction(QObject *sender = nullptr);
  // A file handed over by the system: answers YES and opens it after the
  // current event.
  bool applicationOpenFile(const QString &path);
  void menuSaveAction(QObject *sender = nullptr);
  void menuSaveMenuAtion(QObject *sender = nullptr);
  void menuOpenFilesAction(QObject *sender = nullptr);
  void showLogAction(QObject *sender = nullptr);
  void menuShowScrenshotInFindAction(QObject *sender = nullptr);
  void menuAboutAction(QObject *sender = nullptr);
  void menuCheckUpdateAction(QObject *sender = nullptr);
  void menuQuitAction(QObject *sender = nullptr);
  void menuHideAction(QObject *sender = nullptr);
  void menuUserGuidAction(QObject *sender = nullptr);
  void menuFAQAction(QObject *sender = nullptr);
  void menuFeedBackAction(QObject *sender = nullptr);
  void masBurnToDiscAction(QObject *sender = nullptr);
  void downLoadAction(QObject *sender = nullptr);

  // Shows the text in an alert sheet on the main window, after the current event.
  void noticeString(const QString &text);

  // The path "Reveal snapshots" shows: the folder's first entry, or the folder.
  static QString snapshotRevealPath(const QString &folder);

  // ZTSaveWndDelegate
  void ZTSaveWndSaveAction() override;

  // MainWindowDelegate
  bool windowShouldClose() override;
  void windowDidBecomeMain() override;
  void windowWillMiniaturize() override { setwindowTitle(); }
  void windowDidDeminiaturize() override { setwindowTitle(); }

  // Ends the process at once with the code; tests put their own in its place.
  static void terminate(int code = 0);
  using Terminator = std::function<void(int)>;
  static Terminator setTerminator(Terminator terminator);

 signals:
  void currentStepChanged(int step);

 private:
  void connectActions();
  void openProjectAt(const QString &path);
  // Writes the project to the path; on failure the earlier path stays and a
  // notice says so. YES when written.
  bool saveProjectChecked(const QString &path);
  // The save panel; `saved` runs after a successful write.
  void runSavePanel(std::function<void()> saved);
  void routeEditCommand(const char *method);
  // The Edit items' enabled states: the menu editor's in step 1.
  void updateEditItems();
  void followMenuEditor();
  void layoutContent();
  void refreshStepImages();
  void relabel();

  std::unique_ptr<MainWindow> window_;
  int currentStep_ = 0;
  bool centerWindow_ = false;
  bool redirectsStandardStreams_ = true;
  bool followsEditor_ = false;
  QString aboutString_;
  QString hidString_;
  QString quitString_;
};

}  // namespace discwright
