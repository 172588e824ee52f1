#pragma once

#include <QComboBox>
#include <QImage>

namespace scenedesk {

// The flat look of the editor's pop-up and combo boxes: a filled bezel, a thin
// grey border and small arrow pictures at the right.
struct ZTMUICellLook {
  static constexpr QSize kArrowSize{8, 5};
  double redColor = 1, blackColor = 1, greenColor = 1;
  bool onlyDown = false;
  QImage upImg, downImg;

  // The sRGB colour (redColor, blackColor, greenColor).
  QColor fillColor() const;
  static QColor borderColor() { return QColor::fromRgbF(0.6f, 0.6f, 0.6f); }
  // The arrow pictures, drawn once per cell when unset.
  const QImage &upImage();
  const QImage &downImage();
  // onlyDown: one down arrow at (x + w - 16, (h - 5) / 2); else an up arrow at
  // (x + w - 11, y + h/2 - 6) above a down arrow at (x + w - 11, y + h/2 + 1).
  void drawArrows(QPainter &painter, const QRectF &frame);
  static QImage arrowImage(bool up);
};

class ZTMUIPopUpButtonCell : public QComboBox {
  Q_OBJECT
  Q_PROPERTY(double redColor READ redColor WRITE setRedColor)
  Q_PROPERTY(double blackColor READ blackColor WRITE setBlackColor)
  Q_PROPERTY(double greenColor READ greenColor WRITE setGreenColor)
  Q_PROPERTY(bool onlyDown READ onlyDown WRITE setOnlyDown)

 public:
  explicit ZTMUIPopUpButtonCell(QWidget *parent = nullptr);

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

  ZTMUICellLook look_;
};

}  // namespace scenedesk
