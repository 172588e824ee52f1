#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>

#include <memory>

class QFileDialog;

namespace Ui {
class ZTMUIFrameCustomizeViewCtr;
}

namespace scenedesk {

class ZTMUIFrameCustomizeViewCtr;

// The owner of the custom frame sheet: it hides the sheet and stores the frame.
class ZTMUIFrameCustomizeViewCtrDelegate {
 public:
  virtual ~ZTMUIFrameCustomizeViewCtrDelegate() = default;
  // Missing pictures are null images.
  virtual void ZTMUIFrameCustomizeViewCtrDelegateApply(const QImage &frame, const QImage &mask,
                                                       const QImage &thumbnail, const QRectF &insertFrame,
                                                       ZTMUIFrameCustomizeViewCtr *sender) = 0;
  virtual void ZTMUIFrameCustomizeViewCtrDelegateCancel(ZTMUIFrameCustomizeViewCtr *sender) = 0;
};

// The custom frame sheet: a frame picture, its mask, a sample thumbnail and the
// rectangle inside the frame where a title's thumbnail goes. An overlay that
// its owner shows and hides; it never touches the model.
class ZTMUIFrameCustomizeViewCtr : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QImage orginImage READ orginImage WRITE setOrginImage NOTIFY imagesChanged)
  Q_PROPERTY(QImage maskImage READ maskImage WRITE setMaskImage NOTIFY imagesChanged)
  Q_PROPERTY(QImage thumbnailImage READ thumbnailImage WRITE setThumbnailImage NOTIFY imagesChanged)
  Q_PROPERTY(QRectF insertFrame READ insertFrame WRITE setInsertFrame NOTIFY insertFrameChanged)
  Q_PROPERTY(double x READ x WRITE setX NOTIFY insertFrameChanged)
  Q_PROPERTY(double y READ y WRITE setY NOTIFY insertFrameChanged)
  Q_PROPERTY(double w READ w WRITE setW NOTIFY insertFrameChanged)
  Q_PROPERTY(double h READ h WRITE setH NOTIFY insertFrameChanged)

 public:
  explicit ZTMUIFrameCustomizeViewCtr(QWidget *parent = nullptr);
  ~ZTMUIFrameCustomizeViewCtr() override;
  static ZTMUIFrameCustomizeViewCtr *frameCustomizeViewCtr(QWidget *parent = nullptr);

  QImage orginImage() const { return orginImage_; }
  void setOrginImage(const QImage &image);
  QImage maskImage() const { return maskImage_; }
  void setMaskImage(const QImage &image);
  QImage thumbnailImage() const { return thumbnailImage_; }
  void setThumbnailImage(const QImage &image);
  QRectF insertFrame() const { return insertFrame_; }
  void setInsertFrame(const QRectF &frame);
  // Each replaces one component of insertFrame.
  double x() const { return insertFrame_.x(); }
  void setX(double x);
  double y() const { return insertFrame_.y(); }
  void setY(double y);
  double w() const { return insertFrame_.width(); }
  void setW(double w);
  double h() const { return insertFrame_.height(); }
  void setH(double h);

  ZTMUIFrameCustomizeViewCtrDelegate *delegate() const { return delegate_; }
  void setDelegate(ZTMUIFrameCustomizeViewCtrDelegate *delegate) { delegate_ = delegate; }

  // No pictures, the rectangle (10, 10, 100, 100).
  void reset();
  void clickSetOrginImage();
  void clickSetMaskImage();
  void clickSetThumbnailImage();
  void clickApplyButton();
  void clickCancelButton();

  // The open panel while it is open, else null.
  QFileDialog *openPanel() const { return openPanel_; }

 signals:
  void imagesChanged();
  void insertFrameChanged();

 private:
  void pickImage(void (ZTMUIFrameCustomizeViewCtr::*set)(const QImage &));
  void showInsertFrame();
  void languageDidChange();

  std::unique_ptr<Ui::ZTMUIFrameCustomizeViewCtr> ui_;
  QImage orginImage_, maskImage_, thumbnailImage_;
  QRectF insertFrame_{10, 10, 100, 100};
  ZTMUIFrameCustomizeViewCtrDelegate *delegate_ = nullptr;
  QFileDialog *openPanel_ = nullptr;
};

}  // namespace scenedesk
