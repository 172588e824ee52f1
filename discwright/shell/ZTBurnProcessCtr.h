#pragma once

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <memory>

namespace Ui {
class ZTBurnProcessCtr;
}

namespace discwright {

class ZTBurnProcessCtr;

// Told when the sheet's Cancel is pressed; the receiver ends the sheet.
class ZTBurnProcessCtrDelegate {
 public:
  virtual ~ZTBurnProcessCtrDelegate() = default;
  virtual void cancelAction(QObject *sender) = 0;
};

// The progress sheet of a burn run: one value per stage (titles, menu pages,
// DVD authoring, image and burn) and Cancel, which only its delegate acts on.
// Escape and the close button do nothing, so the run alone ends the sheet
// (endSheet). One per process; made again after the window holding it went away.
class ZTBurnProcessCtr : public QDialog {
  Q_OBJECT
  Q_PROPERTY(qint64 titleCreatProgress READ titleCreatProgress WRITE setTitleCreatProgress NOTIFY
                 titleCreatProgressChanged)
  Q_PROPERTY(qint64 menuCreatProgress READ menuCreatProgress WRITE setMenuCreatProgress NOTIFY
                 menuCreatProgressChanged)
  Q_PROPERTY(
      qint64 dvdCreatProgress READ dvdCreatProgress WRITE setDvdCreatProgress NOTIFY dvdCreatProgressChanged)
  Q_PROPERTY(
      qint64 dvdBurnProgress READ dvdBurnProgress WRITE setDvdBurnProgress NOTIFY dvdBurnProgressChanged)
  Q_PROPERTY(bool needBurn READ needBurn WRITE setNeedBurn NOTIFY needBurnChanged)

 public:
  static ZTBurnProcessCtr *sharedInstance();
  ~ZTBurnProcessCtr() override;

  ZTBurnProcessCtrDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTBurnProcessCtrDelegate *delegate) { delegate_ = delegate; }

  qint64 titleCreatProgress() const { return titleCreatProgress_; }
  void setTitleCreatProgress(qint64 value);
  qint64 menuCreatProgress() const { return menuCreatProgress_; }
  void setMenuCreatProgress(qint64 value);
  qint64 dvdCreatProgress() const { return dvdCreatProgress_; }
  void setDvdCreatProgress(qint64 value);
  qint64 dvdBurnProgress() const { return dvdBurnProgress_; }
  void setDvdBurnProgress(qint64 value);
  bool needBurn() const { return needBurn_; }
  void setNeedBurn(bool needBurn);

  QWidget *titleIndicator() const;
  // The label column's width, by the interface language.
  int textWidth() const { return textWidth_; }
  static int textWidthFor(const QString &language);

  void resetProcess();
  void cancelAction(QObject *sender = nullptr);
  void languageDidChanged();
  // Closes the sheet; the only way it closes.
  void endSheet();

  // Escape: ignored.
  void reject() override {}

 signals:
  void titleCreatProgressChanged(qint64 value);
  void menuCreatProgressChanged(qint64 value);
  void dvdCreatProgressChanged(qint64 value);
  void dvdBurnProgressChanged(qint64 value);
  void needBurnChanged(bool needBurn);

 protected:
  void closeEvent(QCloseEvent *event) override;

 private:
  ZTBurnProcessCtr();
  void windowDidLoad();

  std::unique_ptr<Ui::ZTBurnProcessCtr> ui_;
  ZTBurnProcessCtrDelegate *delegate_ = nullptr;
  qint64 titleCreatProgress_ = 0, menuCreatProgress_ = 0, dvdCreatProgress_ = 0, dvdBurnProgress_ = 0;
  bool needBurn_ = true;
  int textWidth_ = 89;
};

}  // namespace discwright
