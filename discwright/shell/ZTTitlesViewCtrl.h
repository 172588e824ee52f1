#pragma once

#include "ZTDVDTitle.h"
#include "ZTDragView.h"
#include "ZTKeyDown.h"
#include "ZTTitlePreviewCtrl.h"
#include "ZTVobEditorWndCtrl.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

class QDialog;
class QMimeData;

namespace Ui {
class ZTTitlesViewCtrl;
}

namespace discwright {

class ZTDVDTitleset;
class ZTDiscTipMode;
class ZTTitlesItem;
class ZTTitlesListModel;

// The titles step: the grid of the project's titles, where files are added
// (open panel, menu command, drops), titles reordered by dragging, deleted
// and opened, and the disc estimate follows the total playing time.
// One shared controller, made on first use; its view comes from
// ZTTitlesViewCtrl.ui on the first view() call.
class ZTTitlesViewCtrl : public QObject,
                         public ZTKeyDownDelegate,
                         public ZTGridDropDelegate,
                         public ZTDragViewDelegate,
                         public ZTVobEditorWndCtrlDelegate {
  Q_OBJECT

 public:
  static constexpr int kMaxTitles = 99;
  static constexpr int kSidePanelWidth = 310;
  static constexpr int kSourceOffsetWithTitles = 13;

  static ZTTitlesViewCtrl *sharedInstance();

  // The step's view, made (and viewDidLoad run) when asked first, and again
  // after the window that held it was destroyed.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  ZTDVDTitleset *titleSet() const;
  ZTDiscTipMode *discTip() const;

  void languageDidChanged();
  void updateCollectViewItemSize();
  void showSoureAction(QObject *sender = nullptr);
  void hidSoureAction(QObject *sender = nullptr);
  bool hidSoure() const { return hidSoure_; }
  int rightPosition() const { return rightPosition_; }
  int soureRightPosition() const { return soureRightPosition_; }
  // Puts the drop area at its offset for a project with titles.
  void setSoureRightPositionZero();

  // The open panel for video files, which become titles.
  void addBtnAction(QObject *sender = nullptr);
  // Adds one file. YES when it was dealt with (added, or refused for the
  // title limit, which was reported); NO when it cannot become a title.
  bool addTitleWith(const QUrl &url);
  // Each path through addTitleWith; the first failure is reported once.
  bool addTitles(const QStringList &paths);
  // The external drop: returns at once; the titles are made on the thread pool.
  bool ZTPerformDragOperation(const QMimeData *dragInfo) override;
  void deleteAction(QObject *sender = nullptr);
  void removeDataWith(int64_t index);
  void moveItem(int from, int to);
  double getTotalTime() const;
  void refreshEstimate();
  void noticeString(const QString &text);
  static bool fileExist(const QString &path);
  // Closes the title preview and title editor windows.
  void closeViewWindow();
  // Editing of a title ended with Save or Cancel.
  void VobEditorWndClose() override;

  // ZTKeyDownDelegate, ZTGridDropDelegate.
  void keyDeydownAction(QKeyEvent *event) override;
  bool acceptDrop(const QMimeData *data, int index) override;

  // The paths a drop offers, in the order they are tried: the absolute paths
  // and file URLs of its text, else its local file URLs.
  static QStringList dropPaths(const QMimeData *data, bool *fromText = nullptr);

  ZTKeyDown *collectView() const;
  ZTDragView *resourceSelectView() const;
  ZTTitlesItem *itemAt(int row) const;
  ZTTitlePreviewCtrl *previewCtrl() const { return previewCtrl_; }
  ZTVobEditorWndCtrl *editorCtrl() const { return editorCtrl_; }
  // Opens the title editor window (closing the step's windows first).
  void editTitle(ZTDVDTitle *title);
  // Opens the title preview window (closing the step's windows first).
  void playTitle(ZTDVDTitle *title);

 signals:
  // A batch of adds (open panel or drop) finished on the main thread.
  void addFinished();

 private:
  ZTTitlesViewCtrl();
  ~ZTTitlesViewCtrl() override;
  void viewDidLoad();
  void layoutStep();
  void syncItems();
  void syncSelection();
  void bindEstimate();
  QWidget *window() const;
  void onMain(std::function<void()> fn);
  void beginAddSheet();
  void endAddSheet();
  void addSheetShown(QDialog *dialog);
  // One add of a batch, on any thread; `count` is the titles present or
  // accepted so far and grows with each accepted file.
  bool addTitleWith(const QUrl &url, int *count);
  int titlesForLimit() const;
  bool eventFilter(QObject *watched, QEvent *event) override;

  QPointer<QWidget> view_;
  std::unique_ptr<Ui::ZTTitlesViewCtrl> ui_;
  QPointer<ZTTitlesListModel> model_;
  QPointer<ZTDiscTipMode> boundTip_;
  bool hidSoure_ = false;
  int rightPosition_ = kSidePanelWidth;
  int soureRightPosition_ = kSourceOffsetWithTitles;
  bool addSheetWanted_ = false;
  bool addSheetQueued_ = false;
  // Titles made and posted to the main thread, not yet in the set.
  std::atomic<int> pendingAdds_{0};
  // The last editor window opened; replaced by the next one.
  QPointer<ZTVobEditorWndCtrl> editorCtrl_;
  // The last preview window opened; replaced by the next one.
  QPointer<ZTTitlePreviewCtrl> previewCtrl_;
};

}  // namespace discwright
