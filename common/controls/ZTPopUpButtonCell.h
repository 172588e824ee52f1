#pragma once

#include <QComboBox>
#include <QImage>

namespace dwcommon {

// A flat pop-up button: filled with its own colour, outlined, with small up and
// down arrow images at the right. The images are loaded by name ("shang",
// "xiang") from imagesFolder() on first drawing unless set.
class ZTPopUpButtonCell : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(double redColor READ redColor WRITE setRedColor)
  Q_PROPERTY(double blackColor READ blackColor WRITE setBlackColor)
  Q_PROPERTY(double greenColor READ greenColor WRITE setGreenColor)

 public:
  explicit ZTPopUpButtonCell(QWidget *parent = nullptr);

  double redColor() const { return redColor_; }
  double blackColor() const { return blackColor_; }
  double greenColor() const { return greenColor_; }
  void setRedColor(double value);
  void setBlackColor(double value);
  void setGreenColor(double value);

  QImage upImg() const { return upImg_; }
  QImage downImg() const { return downImg_; }
  void setUpImg(const QImage &image);
  void setDownImg(const QImage &image);

 protected:
  // The folder the arrow images come from: the application's images. A copy in
  // another library answers its own.
  virtual QString imagesFolder() const;
  void paintEvent(QPaintEvent *event) override;

 private:
  double redColor_ = 1;
  double blackColor_ = 1;
  double greenColor_ = 1;
  QImage upImg_;
  QImage downImg_;
  bool upSet_ = false;
  bool downSet_ = false;
};

}  // namespace dwcommon
