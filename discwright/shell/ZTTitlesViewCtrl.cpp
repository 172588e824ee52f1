#include "ZTTitlesViewCtrl.h"

#include "ui_ZTTitlesViewCtrl.h"

#include <QCoreApplication>

namespace discwright {

ZTTitlesViewCtrl *ZTTitlesViewCtrl::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTTitlesViewCtrl *const instance = new ZTTitlesViewCtrl();
  return instance;
}

ZTTitlesViewCtrl::ZTTitlesViewCtrl() : QObject(QCoreApplication::instance()) {}

ZTTitlesViewCtrl::~ZTTitlesViewCtrl() {
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget *ZTTitlesViewCtrl::view() {
  if (!view_) {
    auto *widget = new QWidget();
    ui_ = std::make_unique<Ui::ZTTitlesViewCtrl>();
    ui_->setupUi(widget);
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

void ZTTitlesViewCtrl::viewDidLoad() {}

void ZTTitlesViewCtrl::closeViewWindow() {}

void ZTTitlesViewCtrl::addBtnAction(QObject *) {}

void ZTTitlesViewCtrl::setSoureRightPositionZero() {}

}  // namespace discwright
