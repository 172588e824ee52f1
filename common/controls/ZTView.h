#pragma once

#include <QWidget>

namespace dwcommon {

// A flat coloured panel. The three fields are the red, green and blue
// components, in this order, whatever their names say.
class ZTView : public QWidget {
  Q_OBJECT
  Q_PROPERTY(double redColor READ redColor WRITE setRedColor)
  Q_PROPERTY(double blackColor READ blackColor WRITE setBlackColor)
  Q_PROPERTY(double greenColor READ greenColor WRITE setGreenColor)

 public:
  explicit ZTView(QWidget *parent = nullptr);

  double redColor() const { return redColor_; }
  double blackColor() const { return blackColor_; }
  double greenColor() const { return greenColor_; }
  void setRedColor(double value);
  void setBlackColor(double value);
  void setGreenColor(double value);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  double redColor_ = 0;
  double blackColor_ = 0;
  double greenColor_ = 0;
};

}  // namespace dwcommon
