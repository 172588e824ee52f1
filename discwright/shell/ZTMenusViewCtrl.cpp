#include "ZTMenusViewCtrl.h"

#include "ui_ZTMenusViewCtrl.h"

#include <QCoreApplication>

namespace discwright {

ZTMenusViewCtrl *ZTMenusViewCtrl::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTMenusViewCtrl *const instance = new ZTMenusViewCtrl();
  return instance;
}

ZTMenusViewCtrl::ZTMenusViewCtrl() : QObject(QCoreApplication::instance()) {}

ZTMenusViewCtrl::~ZTMenusViewCtrl() {
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget *ZTMenusViewCtrl::view() {
  if (!view_) {
    auto *widget = new QWidget();
    ui_ = std::make_unique<Ui::ZTMenusViewCtrl>();
    ui_->setupUi(widget);
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

void ZTMenusViewCtrl::viewDidLoad() {}

void ZTMenusViewCtrl::saveAction(QObject *) {}

}  // namespace discwright
