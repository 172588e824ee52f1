/*
 * Paints a horizontal slider from its own geometry: the bar first, filled to the value's share of
 * the range, then the knob over it.
 */
#include "ZTBlackSliderCell.h"

#include "ZTControlDrawing.h"
#include "ZTSliderKnob.h"

#include <QPainter>

namespace dwcommon {

ZTBlackSliderCell::ZTBlackSliderCell(QWidget *parent) : QSlider(Qt::Horizontal, parent) {}

QRect ZTBlackSliderCell::barRect() const {
  // Eight pixels about the middle: at height 20 the bar spans y 6 to 14.
  return QRect(0, height() / 2 - 4, width(), 8);
}

QPointF ZTBlackSliderCell::getCenter() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  return ZTSliderHandleCenter(*this, option) - QPointF(0, knobRise());
}

void ZTBlackSliderCell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  ZTDrawBlackSliderBar(painter, barRect(), ZTValueFraction(value(), minimum(), maximum()));
  ZTDrawBlackSliderKnob(painter, getCenter());
}

}  // namespace dwcommon
