#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>

namespace dwcommon {

// A colour well: a framed swatch of its colour; a click picks another colour.
// The frame image ("waikuang") is loaded on first drawing unless set.
class ZTColorWell : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

 public:
  explicit ZTColorWell(QWidget *parent = nullptr);

  QColor color() const { return color_; }
  void setColor(const QColor &color);

  QImage backImg() const { return backImg_; }
  void setBackImg(const QImage &image);

 signals:
  // The user picked a colour.
  void colorChanged(const QColor &color);

 protected:
  virtual QString imagesFolder() const;
  void paintEvent(QPaintEvent *event) override;

 private:
  void pickColor();

  QColor color_ = Qt::white;
  QImage backImg_;
  bool backSet_ = false;
};

}  // namespace dwcommon
