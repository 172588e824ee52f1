#include "ZTMUIComboBoxCell.h"

#include <QPainter>

namespace scenedesk {

ZTMUIComboBoxCell::ZTMUIComboBoxCell(QWidget *parent) : ZTMUIPopUpButtonCell(parent) {
  setEditable(true);
}

void ZTMUIComboBoxCell::paintEvent(QPaintEvent *event) {
  QComboBox::paintEvent(event);
  QPainter p(this);
  const QRectF f = rect();
  const QColor fill = look_.fillColor();
  // The flat button area over the standard one, then the standard border covered.
  p.fillRect(QRectF(f.x() + f.width() - 25, f.y(), 25, f.height()), fill);
  p.setPen(QPen(fill, 10));
  p.setBrush(Qt::NoBrush);
  p.drawRect(f);
  p.setPen(QPen(ZTMUICellLook::borderColor(), 1));
  p.drawRect(f.adjusted(0.5, 0.5, -0.5, -0.5));
  look_.drawArrows(p, f);
}

}  // namespace scenedesk
