#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class HNSetStringWindowCtr;
}

namespace scenedesk {

// The single-line name sheet, one per process. Its window is loaded when first
// needed and opened window-modal on the given window; the completion comes one
// event-loop turn after the sheet ends, with YES when it was cancelled.
class HNSetStringWindowCtr : public QObject {
  Q_OBJECT

 public:
  using CompletionHandler = std::function<void(bool cancelled)>;

  static HNSetStringWindowCtr *shareObject();
  ~HNSetStringWindowCtr() override;

  QString stringValue() const { return stringValue_; }
  // Line breaks are dropped from the text one turn later.
  void setStringValue(const QString &value);
  QString title() const { return title_; }
  void setTitle(const QString &title);

  void beginSheetModalForWindow(QWidget *window, CompletionHandler handler);
  void clickOkAction();
  void clickCancelAction();

  // The sheet window (loaded on first use); it belongs to the window it is attached to.
  QDialog *window();
  QWidget *parentWindow() const { return parentWindow_; }

 signals:
  void stringValueChanged(const QString &value);

 private:
  HNSetStringWindowCtr() = default;
  void windowDidLoad();
  void languageDidChange();
  void sheetEnded(int code);

  std::unique_ptr<Ui::HNSetStringWindowCtr> ui_;
  QPointer<QDialog> window_;
  QPointer<QWidget> parentWindow_;
  QString stringValue_;
  QString title_;
  CompletionHandler handler_;
};

}  // namespace scenedesk
