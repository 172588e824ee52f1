#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <memory>

namespace Ui {
class ZTSaveWnd;
}

namespace discwright {

class ZTSaveWndDelegate {
 public:
  virtual ~ZTSaveWndDelegate() = default;
  // Save the project, then quit.
  virtual void ZTSaveWndSaveAction() = 0;
};

// The save-changes sheet of the main window's close button: save and quit,
// quit without saving, or close the sheet and change nothing.
class ZTSaveWnd : public QObject {
  Q_OBJECT

 public:
  static ZTSaveWnd *shared();

  // The sheet's window, made from ZTSaveWnd.ui when first asked for (and again
  // after the window it hung on was destroyed).
  QDialog *window();

  // Not owned: the delegate clears itself before it goes.
  ZTSaveWndDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTSaveWndDelegate *delegate) { delegate_ = delegate; }

  int textWidth() const { return textWidth_; }
  void languageDidChanged();

  void beginSheetForModalWindow(QWidget *modalWindow);
  void closeSheetAction();
  void quitWithoutSavingAction();
  void saveAndQuitAction();

 private:
  ZTSaveWnd();
  ~ZTSaveWnd() override;
  void windowDidLoad();
  void endSheet();

  QPointer<QDialog> window_;
  std::unique_ptr<Ui::ZTSaveWnd> ui_;
  QPointer<QWidget> modalWindow_;
  ZTSaveWndDelegate *delegate_ = nullptr;
  int textWidth_ = 70;
};

}  // namespace discwright
