#pragma once

#include "ZTMUIPopUpButtonCell.h"

namespace scenedesk {

// An editable combo box drawn the standard way, with the editor's flat button
// area, border and arrows painted over it.
class ZTMUIComboBoxCell : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(double redColor READ redColor WRITE setRedColor)
  Q_PROPERTY(double blackColor READ blackColor WRITE setBlackColor)
  Q_PROPERTY(double greenColor READ greenColor WRITE setGreenColor)
  Q_PROPERTY(bool onlyDown READ onlyDown WRITE setOnlyDown)

 public:
  explicit ZTMUIComboBoxCell(QWidget *parent = nullptr);

  double redColor() const { return look_.redColor; }
  void setRedColor(double v) { look_.redColor = v, update(); }
  double blackColor() const { return look_.blackColor; }
  void setBlackColor(double v) { look_.blackColor = v, update(); }
  double greenColor() const { return look_.greenColor; }
  void setGreenColor(double v) { look_.greenColor = v, update(); }
  bool onlyDown() const { return look_.onlyDown; }
  void setOnlyDown(bool v) { look_.onlyDown = v, update(); }
  QImage upImg() { return look_.upImage(); }
  void setUpImg(const QImage &image) { look_.upImg = image, update(); }
  QImage downImg() { return look_.downImage(); }
  void setDownImg(const QImage &image) { look_.downImg = image, update(); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  ZTMUICellLook look_;
};

}  // namespace scenedesk
