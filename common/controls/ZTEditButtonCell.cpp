/*
 * Paints a button as its icon with the title over it, without the style's bezel; changing the
 * colour flag schedules a repaint.
 */
#include "ZTEditButtonCell.h"

#include "ZTButtonIcon.h"
#include "ZTControlDrawing.h"

#include <QPainter>

namespace dwcommon {

ZTEditButtonCell::ZTEditButtonCell(QWidget *parent) : QPushButton(parent) {}

void ZTEditButtonCell::setIsWhiteColor(bool value) {
  isWhiteColor_ = value;
  update();
}

void ZTEditButtonCell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  ZTDrawButtonIcon(painter, *this);
  ZTDrawEditTitle(painter, rect(), text(), font(), isWhiteColor_);
}

}  // namespace dwcommon
