#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class ZTPreviewViewCtrl;
}

namespace discwright {

// The disc preview step.
// One shared controller, made on first use; its view comes from ZTPreviewViewCtrl.ui
// on the first view() call.
class ZTPreviewViewCtrl : public QObject {
  Q_OBJECT

 public:
  static ZTPreviewViewCtrl *sharedInstance();

  // The step's view, made (and viewDidLoad run) when asked first, and again
  // after the window that held it was destroyed.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

 private:
  ZTPreviewViewCtrl();
  ~ZTPreviewViewCtrl() override;
  void viewDidLoad();

  QPointer<QWidget> view_;
  std::unique_ptr<Ui::ZTPreviewViewCtrl> ui_;
};

}  // namespace discwright
