#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class ZTTitlesViewCtrl;
}

namespace discwright {

// The titles step: the list of titles, the drop area and the side panel.
// One shared controller, made on first use; its view comes from ZTTitlesViewCtrl.ui
// on the first view() call.
class ZTTitlesViewCtrl : public QObject {
  Q_OBJECT

 public:
  static ZTTitlesViewCtrl *sharedInstance();

  // The step's view, made (and viewDidLoad run) when asked first, and again
  // after the window that held it was destroyed.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  // Closes the title preview and title editor windows.
  void closeViewWindow();
  // The open panel for video files, which become titles.
  void addBtnAction(QObject *sender);
  // Puts the drop area at its offset for a project with titles.
  void setSoureRightPositionZero();

 private:
  ZTTitlesViewCtrl();
  ~ZTTitlesViewCtrl() override;
  void viewDidLoad();

  QPointer<QWidget> view_;
  std::unique_ptr<Ui::ZTTitlesViewCtrl> ui_;
};

}  // namespace discwright
