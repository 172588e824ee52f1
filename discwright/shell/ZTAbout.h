#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <memory>

class QLabel;

namespace Ui {
class ZTAbout;
}

namespace discwright {

class ZTProductInfo;

// The About window: name, version and legal notice, and a link to the
// product page. It runs application-modal until its close button.
class ZTAbout : public QObject {
  Q_OBJECT

 public:
  static ZTAbout *ShareAbout();

  // Made from ZTAbout.ui when first asked for.
  QDialog *window();
  QLabel *versionLab();
  QLabel *versionLabt();
  const ZTProductInfo &productInfo() const;

  // Blocks until the window is closed.
  void showAbout();
  void languageDidChanged();
  void clickMoreInfo(QObject *sender = nullptr);

 signals:
  // The window is up and running modally (tests close it from here).
  void aboutShown(QDialog *window);

 private:
  ZTAbout();
  ~ZTAbout() override;
  void windowDidLoad();

  QPointer<QDialog> window_;
  std::unique_ptr<Ui::ZTAbout> ui_;
};

}  // namespace discwright
