/*
 * Runs a reusable dialog that asks for one line of text. beginSheetModalForWindow keeps the
 * completion handler, attaches the dialog to the caller's window and opens it; the buttons end it
 * with code 1 or 0, and sheetEnded turns that code into the handler's answer. The text lives in
 * stringValue_, which is kept in step with the field, so it outlasts the dialog.
 */
#include "HNSetStringWindowCtr.h"

#include "ZTInternationalizationMgr.h"
#include "ui_HNSetStringWindowCtr.h"

#include <QCoreApplication>
#include <QTimer>

namespace scenedesk {

HNSetStringWindowCtr *HNSetStringWindowCtr::shareObject() {
  static HNSetStringWindowCtr *shared = [] {
    // Runs while the application object is being destroyed, so the shared pointer must not be used
    // after that.
    auto *controller = new HNSetStringWindowCtr;
    // Ends with the application, before the widgets' library goes.
    qAddPostRoutine([] { delete shareObject(); });
    return controller;
  }();
  return shared;
}

HNSetStringWindowCtr::~HNSetStringWindowCtr() {
  // A dialog with a parent is deleted by that parent; one never attached, or detached again, has
  // to be deleted here.
  if (window_ && !window_->parentWidget()) delete window_.data();
}

QDialog *HNSetStringWindowCtr::window() {
  // The QPointer turns null when a parent window takes the dialog with it, and the next call then
  // builds a new one, filled from the stored text and title.
  if (!window_) {
    auto *dialog = new QDialog;
    ui_ = std::make_unique<Ui::HNSetStringWindowCtr>();
    ui_->setupUi(dialog);
    ui_->stringField->setText(stringValue_);
    connect(ui_->stringField, &QLineEdit::textEdited, this, &HNSetStringWindowCtr::setStringValue);
    connect(ui_->okButton, &QPushButton::clicked, this, &HNSetStringWindowCtr::clickOkAction);
    connect(ui_->cancelButton, &QPushButton::clicked, this, &HNSetStringWindowCtr::clickCancelAction);
    connect(dialog, &QDialog::finished, this, &HNSetStringWindowCtr::sheetEnded);
    // With the dialog as context, the connection ends with it, so a rebuilt dialog does not add a
    // second one.
    connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, dialog,
            [this] { languageDidChange(); });
    window_ = dialog;
    languageDidChange();
    windowDidLoad();
  }
  return window_;
}

void HNSetStringWindowCtr::windowDidLoad() {
  if (title_.isEmpty()) setTitle(QStringLiteral("name"));
  ui_->titleLabel->setText(title_);
}

void HNSetStringWindowCtr::languageDidChange() {
  auto *localization = ZTInternationalizationMgr::sharedObject();
  ui_->okButton->setText(localization->stringForKey(QStringLiteral("Menu_OK")));
  ui_->cancelButton->setText(localization->stringForKey(QStringLiteral("Menu_Cancel")));
}

void HNSetStringWindowCtr::setTitle(const QString &title) {
  title_ = title;
  if (window_) ui_->titleLabel->setText(title_);
}

void HNSetStringWindowCtr::setStringValue(const QString &value) {
  stringValue_ = value;
  // The comparison leaves the field alone while the user types, since setText would move the
  // cursor to the end.
  if (window_ && ui_->stringField->text() != value) ui_->stringField->setText(value);
  emit stringValueChanged(stringValue_);
  if (value.contains(u'\n') || value.contains(u'\r')) {
    QString cleaned = value;
    cleaned.remove(u'\n').remove(u'\r');
    // Observers hear both values: "a\nb" first, then "ab". The second call finds no breaks, so it
    // posts nothing more.
    QTimer::singleShot(0, this, [this, cleaned] { setStringValue(cleaned); });
  }
}

void HNSetStringWindowCtr::beginSheetModalForWindow(QWidget *parent, CompletionHandler handler) {
  QDialog *sheet = window();
  parentWindow_ = parent;
  handler_ = std::move(handler);
  // The sheet belongs to the window it is attached to and goes with it.
  sheet->setParent(parent, Qt::Sheet);
  sheet->setWindowModality(Qt::WindowModal);
  ui_->stringField->setText(stringValue_);
  ui_->stringField->setFocus();
  sheet->open();
}

void HNSetStringWindowCtr::clickOkAction() {
  if (!window_) return;
  // End any edit in progress so the typed text reaches stringValue.
  if (QWidget *focus = window_->focusWidget()) focus->clearFocus();
  if (ui_->stringField->text() != stringValue_) setStringValue(ui_->stringField->text());
  window_->done(1);
}

void HNSetStringWindowCtr::clickCancelAction() {
  if (window_) window_->done(0);
}

void HNSetStringWindowCtr::sheetEnded(int code) {
  // Taking the handler out first lets it begin another sheet without its successor being
  // overwritten.
  CompletionHandler handler = std::move(handler_);
  handler_ = nullptr;
  QTimer::singleShot(0, this, [this, code, handler] {
    if (window_) {
      if (QWidget *focus = window_->focusWidget()) focus->clearFocus();
    }
    if (handler) handler(code != 1);
  });
}

}  // namespace scenedesk
