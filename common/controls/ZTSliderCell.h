#pragma once

#include <QSlider>

#include <cstdint>

namespace dwcommon {

// A thin horizontal slider: a grey track with an orange value part and a white
// round knob. The system version is read once, at load.
class ZTSliderCell : public QSlider {
  Q_OBJECT

 public:
  explicit ZTSliderCell(QWidget *parent = nullptr);

  int32_t m_majorVersion = 0;
  int32_t m_minorVersion = 0;
  int32_t m_patchVersion = 0;

  // The rectangle the track is drawn in, and the knob's centre.
  QRect barRect() const;
  QPointF getCenter() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace dwcommon
