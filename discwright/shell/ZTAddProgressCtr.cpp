/*
 * Provides one loading sheet per process that follows the interface language and ignores requests
 * to close it, so that code ends it through endSheet().
 */
#include "ZTAddProgressCtr.h"

#include "ZTInternationalizationMgr.h"
#include "ui_ZTAddProgressCtr.h"

#include <QCloseEvent>
#include <QPointer>

namespace discwright {

namespace {
// The weak pointer turns null when the sheet is destroyed with its parent, which is how
// sharedInstance() knows to build another.
QPointer<ZTAddProgressCtr> &sharedSheet() {
  static QPointer<ZTAddProgressCtr> sheet;
  return sheet;
}
}  // namespace

ZTAddProgressCtr *ZTAddProgressCtr::sharedInstance() {
  // A sheet is a child of the window it was shown on and goes with it.
  if (!sharedSheet()) sharedSheet() = new ZTAddProgressCtr();
  return sharedSheet();
}

ZTAddProgressCtr::ZTAddProgressCtr() : ui_(std::make_unique<Ui::ZTAddProgressCtr>()) {
  ui_->setupUi(this);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &ZTAddProgressCtr::languageDidChanged);
  languageDidChanged();
}

ZTAddProgressCtr::~ZTAddProgressCtr() = default;

void ZTAddProgressCtr::languageDidChanged() {
  ui_->loadingLabel->setText(
      ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("AddProgressCtr_Loading")));
}

void ZTAddProgressCtr::endSheet() {
  // Goes straight to done(), since reject() is overridden to do nothing.
  QDialog::done(QDialog::Rejected);
}

void ZTAddProgressCtr::closeEvent(QCloseEvent *event) {
  event->ignore();
}

}  // namespace discwright
