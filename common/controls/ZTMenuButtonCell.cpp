/*
 * Paints a button as its icon and then its title over it, without the base class's own painting.
 */
#include "ZTMenuButtonCell.h"

#include "ZTButtonIcon.h"
#include "ZTControlDrawing.h"

#include <QPainter>

namespace dwcommon {

ZTMenuButtonCell::ZTMenuButtonCell(QWidget *parent) : QPushButton(parent) {}

void ZTMenuButtonCell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  ZTDrawButtonIcon(painter, *this);
  ZTDrawMenuTitle(painter, rect(), text(), font());
}

}  // namespace dwcommon
