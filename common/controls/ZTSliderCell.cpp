/*
 * Paints a slider's track and knob by hand and leaves input to the base class. The knob is drawn
 * last, so it covers the track.
 */
#include "ZTSliderCell.h"

#include "ZTControlDrawing.h"
#include "ZTSliderKnob.h"

#include <QPainter>
#include <QStringList>
#include <QSysInfo>

namespace dwcommon {

ZTSliderCell::ZTSliderCell(QWidget *parent) : QSlider(Qt::Horizontal, parent) {
  // The system version, as major.minor.patch of the running kernel.
  const QStringList parts = QSysInfo::kernelVersion().split(QLatin1Char('.'));
  // Cuts a suffix before converting: "5.15.0-91-generic" gives 5, 15 and 0. A missing part counts
  // as 0.
  auto part = [&](int i) { return i < parts.size() ? parts[i].section(QLatin1Char('-'), 0, 0).toInt() : 0; };
  m_majorVersion = part(0);
  m_minorVersion = part(1);
  m_patchVersion = part(2);
}

QRect ZTSliderCell::barRect() const {
  // At a height of 20 the track covers rows 7 to 12.
  return QRect(0, height() / 2 - 3, width(), 6);
}

QPointF ZTSliderCell::getCenter() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  QPointF center = ZTSliderHandleCenter(*this, option);
  if (m_majorVersion == 10 && m_minorVersion == 16) center.ry() -= 1;
  return center;
}

void ZTSliderCell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  ZTDrawSliderBar(painter, barRect(), ZTValueFraction(value(), minimum(), maximum()), width());
  ZTDrawSliderKnob(painter, getCenter());
}

}  // namespace dwcommon
