/*
 * Paints a picture preview in two layers: a plain fitted drawing first, then the picture again in
 * the chosen stretch mode inside a deeper inset. The setters only store a value and schedule a
 * repaint, and paintEvent() passes the whole widget area to drawWithFrame(), which does the work.
 */
#include "ZTMUIImageCell.h"

#include <QPainter>

namespace scenedesk {
namespace {

// Scales both sides by one factor, so the shape is kept, and centres the result in r, even when it
// is larger than r.
QRectF centred(const QRectF &r, const QSizeF &image, double scale) {
  const QSizeF size(image.width() * scale, image.height() * scale);
  return QRectF(r.x() + (r.width() - size.width()) / 2, r.y() + (r.height() - size.height()) / 2,
                size.width(), size.height());
}

}  // namespace

ZTMUIImageCell::ZTMUIImageCell(QWidget *parent) : QWidget(parent) {}

void ZTMUIImageCell::setImage(const QImage &image) {
  image_ = image;
  update();
}

void ZTMUIImageCell::setStreachMode(int mode) {
  streachMode_ = mode;
  update();
}

void ZTMUIImageCell::setPadColor(const QColor &color) {
  padColor_ = color;
  update();
}

void ZTMUIImageCell::paintEvent(QPaintEvent *) {
  QPainter p(this);
  drawWithFrame(p, rect());
}

void ZTMUIImageCell::drawWithFrame(QPainter &p, const QRectF &f) const {
  p.save();
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  // The plain drawing first.
  p.fillRect(f, plainBackgroundColor());
  p.setPen(QPen(QColor(178, 178, 178), 1));
  p.drawRect(f.adjusted(0.5, 0.5, -0.5, -0.5));
  // Returning here also keeps the divisions by the picture's width and height below from dividing
  // by zero.
  if (image_.isNull()) {
    p.restore();
    return;
  }
  const QRectF plain = f.adjusted(2, 2, -2, -2);
  if (!plain.isEmpty())
    p.drawImage(centred(plain, image_.size(),
                        std::min(plain.width() / image_.width(), plain.height() / image_.height())),
                image_);
  const QRectF r = f.adjusted(kInset, kInset, -kInset, -kInset);
  if (r.isEmpty()) {
    p.restore();
    return;
  }
  // For a 100 by 60 cell, r is 90 by 50. A 200 by 100 picture gives sx 0.45 and sy 0.5: fit draws
  // 90 by 45, fill draws 100 by 50 and so passes r by 5 on the left and right.
  const double sx = r.width() / image_.width(), sy = r.height() / image_.height();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  switch (streachMode_) {
    case 0:
      p.drawImage(r, image_);
      break;
    case 1:
      // Without a valid pad colour, the plain drawing stays visible around the fitted picture.
      if (padColor_.isValid()) p.fillRect(r, padColor_);
      p.drawImage(centred(r, image_.size(), std::min(sx, sy)), image_);
      break;
    case 2:
      // Not clipped to r: a picture of another shape runs over the border.
      p.drawImage(centred(r, image_.size(), std::max(sx, sy)), image_);
      break;
    default:
      break;
  }
  p.restore();
}

}  // namespace scenedesk
