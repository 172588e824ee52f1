/*
 * Replaces the style's progress bar with a level drawn from value and maximum; the minimum takes
 * no part.
 */
#include "ZTLevelIndicatorCell.h"

#include "ZTControlDrawing.h"

#include <QPainter>

namespace dwcommon {

ZTLevelIndicatorCell::ZTLevelIndicatorCell(QWidget *parent) : QProgressBar(parent) {
  setTextVisible(false);
}

void ZTLevelIndicatorCell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  ZTDrawLevel(painter, rect(), value(), maximum());
}

}  // namespace dwcommon
