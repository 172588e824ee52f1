#pragma once

#include <QSlider>

namespace dwcommon {

// A thin horizontal slider in dark grey, with a dark round knob.
class ZTBlackSliderCell : public QSlider {
  Q_OBJECT

 public:
  explicit ZTBlackSliderCell(QWidget *parent = nullptr);

  QRect barRect() const;
  QPointF getCenter() const;

 protected:
  // How far the knob sits above the middle of its place.
  virtual double knobRise() const { return 1.0; }
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace dwcommon
