/*
 * Paints a combo box with a flat look of its own instead of the system style. The cell keeps its
 * colours, arrow mode and arrow pictures in a ZTMUICellLook, whose arrows are created on first use
 * and then reused.
 */
#include "ZTMUIPopUpButtonCell.h"

#include <QPainter>
#include <QStyleOptionComboBox>

namespace scenedesk {

// The names do not match the channels: blackColor feeds green and greenColor feeds blue. Values of
// 1, 0.5 and 0 in member order give an orange.
QColor ZTMUICellLook::fillColor() const {
  return QColor::fromRgbF(float(redColor), float(blackColor), float(greenColor), 1.0f);
}

QImage ZTMUICellLook::arrowImage(bool up) {
  // An 8 by 5 triangle, drawn row by row so its pixels are exact: the wide row
  // 8 pixels, then 6, 4 and 2, and the point 2 pixels wide.
  QImage image(kArrowSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before the triangle is drawn.
  image.fill(Qt::transparent);
  const QColor ink(72, 72, 72);
  for (int i = 0; i < 5; ++i) {
    // The cap at 3 keeps the last row 2 pixels wide; an inset of 4 would leave it empty.
    const int inset = std::min(i, 3);
    const int row = up ? 4 - i : i;
    for (int x = inset; x < 8 - inset; ++x) image.setPixelColor(x, row, ink);
  }
  return image;
}

// Setting a null picture brings the built-in arrow back at the next call.
const QImage &ZTMUICellLook::upImage() {
  if (upImg.isNull()) upImg = arrowImage(true);
  return upImg;
}

const QImage &ZTMUICellLook::downImage() {
  if (downImg.isNull()) downImg = arrowImage(false);
  return downImg;
}

void ZTMUICellLook::drawArrows(QPainter &painter, const QRectF &f) {
  painter.save();
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setOpacity(1);
  if (onlyDown) {
    painter.drawImage(QPointF(f.x() + f.width() - 16, (f.height() - 5) / 2), downImage());
  } else {
    // In a frame 100 wide and 24 high at the origin, the arrows start at (89, 6) and (89, 13),
    // which leaves two rows between them.
    painter.drawImage(QPointF(f.x() + f.width() - 11, f.y() + f.height() / 2 - 6), upImage());
    painter.drawImage(QPointF(f.x() + f.width() - 11, f.y() + f.height() / 2 + 1), downImage());
  }
  painter.restore();
}

ZTMUIPopUpButtonCell::ZTMUIPopUpButtonCell(QWidget *parent) : QComboBox(parent) {}

void ZTMUIPopUpButtonCell::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // The full width on every system: there is no narrower legacy bezel here.
  const QRectF f = rect();
  p.fillRect(f, look_.fillColor());
  p.setPen(QPen(ZTMUICellLook::borderColor(), 1));
  p.drawRect(f.adjusted(0.5, 0.5, -0.5, -0.5));
  // Ends 20 pixels before the right edge, clear of the arrows, which start 16 or 11 pixels from
  // it.
  const QRect textRect = rect().adjusted(6, 0, -20, 0);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
             fontMetrics().elidedText(currentText(), Qt::ElideRight, textRect.width()));
  look_.drawArrows(p, f);
}

}  // namespace scenedesk
