#pragma once

#include <QPushButton>

namespace dwcommon {

// A flat push button filled with its own colour and outlined in grey above its
// content. The fields are red, green and blue in this order.
class ZTButtonCell : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(double redColor READ redColor WRITE setRedColor)
  Q_PROPERTY(double blackColor READ blackColor WRITE setBlackColor)
  Q_PROPERTY(double greenColor READ greenColor WRITE setGreenColor)

 public:
  explicit ZTButtonCell(QWidget *parent = nullptr);

  double redColor() const { return redColor_; }
  double blackColor() const { return blackColor_; }
  double greenColor() const { return greenColor_; }
  void setRedColor(double value);
  void setBlackColor(double value);
  void setGreenColor(double value);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  double redColor_ = 1;
  double blackColor_ = 1;
  double greenColor_ = 1;
};

}  // namespace dwcommon
