#include "ZTBurnViewCtrl.h"

#include "ui_ZTBurnViewCtrl.h"

#include <QCoreApplication>

namespace discwright {

ZTBurnViewCtrl *ZTBurnViewCtrl::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTBurnViewCtrl *const instance = new ZTBurnViewCtrl();
  return instance;
}

ZTBurnViewCtrl::ZTBurnViewCtrl() : QObject(QCoreApplication::instance()) {}

ZTBurnViewCtrl::~ZTBurnViewCtrl() {
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget *ZTBurnViewCtrl::view() {
  if (!view_) {
    auto *widget = new QWidget();
    ui_ = std::make_unique<Ui::ZTBurnViewCtrl>();
    ui_->setupUi(widget);
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

void ZTBurnViewCtrl::viewDidLoad() {}

}  // namespace discwright
