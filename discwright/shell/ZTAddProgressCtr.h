#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class ZTAddProgressCtr;
}

namespace discwright {

// The sheet shown while files are being added. Escape and the close button do
// nothing: only the add that began it ends it (endSheet). One per process;
// made again after the window holding it went away.
class ZTAddProgressCtr : public QDialog {
  Q_OBJECT

 public:
  static ZTAddProgressCtr *sharedInstance();
  ~ZTAddProgressCtr() override;

  void languageDidChanged();
  void endSheet();
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  ZTAddProgressCtr();
  std::unique_ptr<Ui::ZTAddProgressCtr> ui_;
};

}  // namespace discwright
