/*
 * Paints the bar from the value's place between minimum and maximum, so the range need not start
 * at 0.
 */
#include "ZTProgressIndicator.h"

#include "ZTControlDrawing.h"

#include <QPainter>

namespace dwcommon {

ZTProgressIndicator::ZTProgressIndicator(QWidget *parent) : QProgressBar(parent) {
  setTextVisible(false);
}

void ZTProgressIndicator::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  ZTDrawProgress(painter, rect(), ZTValueFraction(value(), minimum(), maximum()), width());
}

}  // namespace dwcommon
