#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

class QFileDialog;

namespace Ui {
class ZTMUIIconButtonCustomizeViewCtr;
}

namespace scenedesk {

class ZTMUIIconButtonCustomizeViewCtr;

// The owner of the custom icon-set sheet: it hides the sheet and stores the set.
class ZTMUIIconButtonCustomizeDelegate {
 public:
  virtual ~ZTMUIIconButtonCustomizeDelegate() = default;
  // Missing pictures are null images.
  virtual void ZTMUIIconButtonCustomizeDelegateApply(const QImage &previous, const QImage &play,
                                                     const QImage &next,
                                                     ZTMUIIconButtonCustomizeViewCtr *sender) = 0;
  virtual void ZTMUIIconButtonCustomizeDelegateCancel(ZTMUIIconButtonCustomizeViewCtr *sender) = 0;
};

// The custom icon-set sheet: the previous, play and next pictures. An overlay
// that its owner shows and hides; it never touches the model.
class ZTMUIIconButtonCustomizeViewCtr : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QImage previous READ previous WRITE setPrevious NOTIFY imagesChanged)
  Q_PROPERTY(QImage play READ play WRITE setPlay NOTIFY imagesChanged)
  Q_PROPERTY(QImage next READ next WRITE setNext NOTIFY imagesChanged)

 public:
  explicit ZTMUIIconButtonCustomizeViewCtr(QWidget *parent = nullptr);
  ~ZTMUIIconButtonCustomizeViewCtr() override;
  static ZTMUIIconButtonCustomizeViewCtr *iconCustomizeViewCtr(QWidget *parent = nullptr);

  QImage previous() const { return previous_; }
  void setPrevious(const QImage &image);
  QImage play() const { return play_; }
  void setPlay(const QImage &image);
  QImage next() const { return next_; }
  void setNext(const QImage &image);

  ZTMUIIconButtonCustomizeDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUIIconButtonCustomizeDelegate *delegate) { delegate_ = delegate; }

  void reset();
  void clickSetPreviousImage();
  void clickSetPlayImage();
  void clickSetNextImage();
  void clickApplyButton();
  void clickCancelButton();

  QFileDialog *openPanel() const { return openPanel_; }

 signals:
  void imagesChanged();

 private:
  void pickImage(void (ZTMUIIconButtonCustomizeViewCtr::*set)(const QImage &));
  void languageDidChange();

  std::unique_ptr<Ui::ZTMUIIconButtonCustomizeViewCtr> ui_;
  QImage previous_, play_, next_;
  ZTMUIIconButtonCustomizeDelegate *delegate_ = nullptr;
  QFileDialog *openPanel_ = nullptr;
};

}  // namespace scenedesk
