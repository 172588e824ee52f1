/*
 * Lets the standard radio button paint first, then adds the ring on top while checked; unchecked,
 * it looks standard.
 */
#include "ZTRadioButtonCell.h"

#include "ZTControlDrawing.h"

#include <QPainter>

namespace dwcommon {

ZTRadioButtonCell::ZTRadioButtonCell(QWidget *parent) : QRadioButton(parent) {}

void ZTRadioButtonCell::paintEvent(QPaintEvent *event) {
  QRadioButton::paintEvent(event);
  if (!isChecked()) return;
  QPainter painter(this);
  ZTDrawRadioRing(painter, rect(), ringLineWidth());
}

}  // namespace dwcommon
