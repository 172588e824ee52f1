#include "ZTPreviewViewCtrl.h"

#include "ui_ZTPreviewViewCtrl.h"

#include <QCoreApplication>

namespace discwright {

ZTPreviewViewCtrl *ZTPreviewViewCtrl::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTPreviewViewCtrl *const instance = new ZTPreviewViewCtrl();
  return instance;
}

ZTPreviewViewCtrl::ZTPreviewViewCtrl() : QObject(QCoreApplication::instance()) {}

ZTPreviewViewCtrl::~ZTPreviewViewCtrl() {
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget *ZTPreviewViewCtrl::view() {
  if (!view_) {
    auto *widget = new QWidget();
    ui_ = std::make_unique<Ui::ZTPreviewViewCtrl>();
    ui_->setupUi(widget);
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

void ZTPreviewViewCtrl::viewDidLoad() {}

}  // namespace discwright
