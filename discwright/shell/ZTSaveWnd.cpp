/*
 * Runs one shared save sheet whose dialog is built on demand and reused.
 * beginSheetForModalWindow() hands the dialog to the parent window's presenter, which makes it
 * that window's child; each button action first calls endSheet(), so the sheet is already finished
 * when the delegate saves or the application terminates. The dialog can die with its parent while
 * this object lives on, so window_, not ui_, tells whether the widgets still exist.
 */
#include "ZTSaveWnd.h"

#include "AppDelegate.h"
#include "ZTInternationalizationMgr.h"
#include "ZTSheetPresenter.h"
#include "ui_ZTSaveWnd.h"

#include <QCoreApplication>
#include <QStyle>

namespace discwright {

ZTSaveWnd *ZTSaveWnd::shared() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTSaveWnd *const instance = new ZTSaveWnd();
  return instance;
}

ZTSaveWnd::ZTSaveWnd() : QObject(QCoreApplication::instance()) {
  connect(dwcommon::ZTNotificationCenter::defaultCenter(), &dwcommon::ZTNotificationCenter::languageDidChange,
          this, [this] {
            if (window_) languageDidChanged();
          });
}

ZTSaveWnd::~ZTSaveWnd() {
  // Once presented, the dialog is a child of the modal window, which deletes it; only a dialog
  // without a parent is freed here.
  if (window_ && !window_->parent()) delete window_.data();
}

QDialog *ZTSaveWnd::window() {
  if (!window_) {
    auto *dialog = new QDialog();
    ui_ = std::make_unique<Ui::ZTSaveWnd>();
    ui_->setupUi(dialog);
    window_ = dialog;
    windowDidLoad();
  }
  return window_;
}

void ZTSaveWnd::windowDidLoad() {
  ui_->closeBtn->setIcon(window_->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  connect(ui_->saveBtn, &QPushButton::clicked, this, &ZTSaveWnd::saveAndQuitAction);
  connect(ui_->dontSaveBtn, &QPushButton::clicked, this, &ZTSaveWnd::quitWithoutSavingAction);
  connect(ui_->closeBtn, &QPushButton::clicked, this, &ZTSaveWnd::closeSheetAction);
  // Escape closes the sheet, as its close button does.
  connect(window_, &QDialog::rejected, this, [this] {
    if (modalWindow_) closeSheetAction();
  });
  languageDidChanged();
}

void ZTSaveWnd::languageDidChanged() {
  ZTInternationalizationMgr *mgr = ZTInternationalizationMgr::sharedObject();
  const QString language = mgr->language();
  textWidth_ = language == dwcommon::ZTLanguageFrench ? 85 : language == dwcommon::ZTLanguageGerman ? 80 : 70;
  auto text = [mgr](const char *key) { return mgr->stringForKey(QString::fromLatin1(key)); };
  ui_->continueLab->setText(text("SaveWnd_continue"));
  ui_->changesLab->setText(text("SaveWnd_changes"));
  ui_->saveBtn->setText(text("SaveWnd_Save"));
  ui_->dontSaveBtn->setText(text("SaveWnd_not"));
  ui_->dontSaveBtn->setMinimumWidth(textWidth_);
  ui_->closeBtn->setAccessibleName(text("SaveWnd_Close"));
  ui_->closeBtn->setToolTip(text("SaveWnd_Close"));
}

void ZTSaveWnd::beginSheetForModalWindow(QWidget *modalWindow) {
  if (window_ && window_->isVisible()) return;
  modalWindow_ = modalWindow;
  // KeepWhenDone, because the same dialog is shown again later. No done callback is passed, since
  // the button actions do the work themselves.
  ZTSheetPresenter::forWindow(modalWindow)->present(window(), {}, ZTSheetPresenter::KeepWhenDone);
}

void ZTSaveWnd::endSheet() {
  // Cleared before done(), so a handler run by it finds no sheet in progress. After Escape the
  // dialog is already hidden, and clearing this field is all that happens.
  modalWindow_ = nullptr;
  if (window_ && window_->isVisible()) window_->done(QDialog::Accepted);
}

void ZTSaveWnd::closeSheetAction() {
  endSheet();
}

void ZTSaveWnd::quitWithoutSavingAction() {
  endSheet();
  AppDelegate::terminate(0);
}

void ZTSaveWnd::saveAndQuitAction() {
  endSheet();
  if (delegate_) delegate_->ZTSaveWndSaveAction();
}

}  // namespace discwright
