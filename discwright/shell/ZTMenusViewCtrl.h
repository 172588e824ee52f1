#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class ZTMenusViewCtrl;
}

namespace discwright {

// The menu step: the menu template editor and its pages.
// One shared controller, made on first use; its view comes from ZTMenusViewCtrl.ui
// on the first view() call.
class ZTMenusViewCtrl : public QObject {
  Q_OBJECT

 public:
  static ZTMenusViewCtrl *sharedInstance();

  // The step's view, made (and viewDidLoad run) when asked first, and again
  // after the window that held it was destroyed.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  // Keeps the edited template as a custom template.
  void saveAction(QObject *sender);

 private:
  ZTMenusViewCtrl();
  ~ZTMenusViewCtrl() override;
  void viewDidLoad();

  QPointer<QWidget> view_;
  std::unique_ptr<Ui::ZTMenusViewCtrl> ui_;
};

}  // namespace discwright
