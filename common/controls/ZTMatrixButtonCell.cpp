/*
 * Draws a checkable button by hand: bezel first, then icon, then title, so that a later layer lies
 * over an earlier one.
 */
#include "ZTMatrixButtonCell.h"

#include "ZTButtonIcon.h"
#include "ZTControlDrawing.h"

#include <QPainter>

namespace dwcommon {

ZTMatrixButtonCell::ZTMatrixButtonCell(QWidget *parent) : QPushButton(parent) {
  setCheckable(true);
}

QRect ZTMatrixButtonCell::cellFrame() const {
  // In a widget 30 px high the cell is the top 27 px.
  return rect().adjusted(0, 0, 0, -3);
}

void ZTMatrixButtonCell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  ZTDrawMatrixBezel(painter, cellFrame(), isChecked());
  ZTDrawButtonIcon(painter, *this);
  painter.setPen(isEnabled() ? Qt::black : Qt::gray);
  painter.drawText(cellFrame(), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace dwcommon
