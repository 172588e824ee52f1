/*
 * Builds the About dialog on first request, fills it from the product info and the translated
 * strings, and runs it modally. The accessors go through window(), which creates dialog and
 * widgets together. The dialog is held weakly and made again if it has been deleted.
 */
#include "ZTAbout.h"

#include "ZTInternationalizationMgr.h"
#include "ZTProductInfo.h"
#include "ui_ZTAbout.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTimer>
#include <QUrl>

namespace discwright {

ZTAbout *ZTAbout::ShareAbout() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTAbout *const instance = new ZTAbout();
  return instance;
}

ZTAbout::ZTAbout() : QObject(QCoreApplication::instance()) {
  connect(dwcommon::ZTNotificationCenter::defaultCenter(), &dwcommon::ZTNotificationCenter::languageDidChange,
          this, [this] {
            // languageDidChanged() dereferences window_ and ui_, so it must not run before the
            // dialog exists; windowDidLoad() applies the current language then.
            if (window_) languageDidChanged();
          });
}

ZTAbout::~ZTAbout() {
  delete window_.data();
}

QDialog *ZTAbout::window() {
  if (!window_) {
    auto *dialog = new QDialog();
    ui_ = std::make_unique<Ui::ZTAbout>();
    ui_->setupUi(dialog);
    window_ = dialog;
    // window_ and ui_ must both be set by now, because loading ends in languageDidChanged(), which
    // uses them.
    windowDidLoad();
  }
  return window_;
}

QLabel *ZTAbout::versionLab() {
  // The comma operator runs window() first, so ui_ is filled before it is read.
  return window(), ui_->versionLab;
}
QLabel *ZTAbout::versionLabt() {
  return window(), ui_->versionLabt;
}
const ZTProductInfo &ZTAbout::productInfo() const {
  return ZTProductInfo::productInfo();
}

void ZTAbout::windowDidLoad() {
  ui_->nameLab->setText(productInfo().ZTAppName());
  ui_->iconLab->setPixmap(QPixmap(QStringLiteral(":/Resources/images/Burn.png")));
  connect(ui_->moreInfoBtn, &QPushButton::clicked, this, [this] { clickMoreInfo(ui_->moreInfoBtn); });
  languageDidChanged();
}

void ZTAbout::languageDidChanged() {
  ZTInternationalizationMgr *mgr = ZTInternationalizationMgr::sharedObject();
  window_->setWindowTitle(mgr->stringForKey(QStringLiteral("Menu_AboutTitle")));
  ui_->versionLabt->setText(productInfo().copyright());
  ui_->versionLab->setText(productInfo().version());
  ui_->moreInfoBtn->setText(mgr->stringForKey(QStringLiteral("About_MoreInfo")));
}

void ZTAbout::showAbout() {
  QDialog *dialog = window();
  if (dialog->isVisible()) return;
  dialog->setWindowModality(Qt::ApplicationModal);
  // Closing the window (its close button or Escape) ends the modal run.
  QTimer::singleShot(0, this, [this, dialog] {
    if (dialog->isVisible()) emit aboutShown(dialog);
  });
  // exec() runs its own event loop. The zero timer set before it fires inside that loop, when the
  // dialog is up.
  dialog->exec();
}

void ZTAbout::clickMoreInfo(QObject *) {
  QDesktopServices::openUrl(QUrl(productInfo().ZTProductInfoUrl()));
}

}  // namespace discwright
