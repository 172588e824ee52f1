#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class ZTBurnViewCtrl;
}

namespace discwright {

// The burn step: its settings and the burn run.
// One shared controller, made on first use; its view comes from ZTBurnViewCtrl.ui
// on the first view() call.
class ZTBurnViewCtrl : public QObject {
  Q_OBJECT

 public:
  static ZTBurnViewCtrl *sharedInstance();

  // The step's view, made (and viewDidLoad run) when asked first, and again
  // after the window that held it was destroyed.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

 private:
  ZTBurnViewCtrl();
  ~ZTBurnViewCtrl() override;
  void viewDidLoad();

  QPointer<QWidget> view_;
  std::unique_ptr<Ui::ZTBurnViewCtrl> ui_;
};

}  // namespace discwright
