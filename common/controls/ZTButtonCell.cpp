/*
 * Paints a push button in layers: a fill mixed from three colour fields, then the style's label,
 * then the outline. Each setter stores its field and schedules a repaint.
 */
#include "ZTButtonCell.h"

#include "ZTControlDrawing.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace dwcommon {

ZTButtonCell::ZTButtonCell(QWidget *parent) : QPushButton(parent) {}

void ZTButtonCell::setRedColor(double value) {
  // Kept as given; the limit to 0..1 is applied when painting.
  redColor_ = value;
  update();
}
void ZTButtonCell::setBlackColor(double value) {
  blackColor_ = value;
  update();
}
void ZTButtonCell::setGreenColor(double value) {
  greenColor_ = value;
  update();
}

void ZTButtonCell::paintEvent(QPaintEvent *) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  ZTDrawButtonBezel(painter, rect(), ZTFieldColor(redColor_, blackColor_, greenColor_));
  painter.drawControl(QStyle::CE_PushButtonLabel, option);
  // The outline lies above the content.
  ZTDrawButtonOutline(painter, rect());
}

}  // namespace dwcommon
