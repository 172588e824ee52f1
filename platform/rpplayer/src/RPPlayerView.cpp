/*
 * Keeps the latest picture and its display width under a mutex and paints them fitted to the
 * widget. Painting copies both under the lock and draws after releasing it, so a slow draw does
 * not block setPicture().
 */
#include "RPPlayerView.h"

#include <QPainter>

RPPlayerView::RPPlayerView(QWidget *parent) : QWidget(parent) {
  // Qt no longer clears the background, so paintEvent has to fill the whole widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QPalette p = palette();
  p.setColor(QPalette::Window, Qt::black);
  setPalette(p);
}

void RPPlayerView::setPicture(const QImage &image, double displayWidth) {
  {
    QMutexLocker lock(&mutex_);
    image_ = image;
    displayWidth_ = displayWidth;
  }
  update();
}

QImage RPPlayerView::picture() const {
  QMutexLocker lock(&mutex_);
  return image_;
}

QRectF RPPlayerView::fitRect(double w, double h, double W, double H) {
  if (w <= 0 || h <= 0 || W <= 0 || H <= 0) return QRectF();
  // The same rule as the editor's overlays use, in single precision, so that
  // overlays lie exactly on the picture.
  const float r = float(h) / float(w);
  const float R = float(H) / float(W);
  // A picture shown as 768 by 576 in a view of 1920 by 1080 has r 0.75 against R 0.5625, so it
  // takes the full height, is 1440 wide and starts at x 240.
  if (r >= R) {
    const float width = float(H) / r;
    return QRectF((float(W) - width) * 0.5f, 0, width, H);
  }
  const float height = float(W) * r;
  return QRectF(0, (float(H) - height) * 0.5f, W, height);
}

void RPPlayerView::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  QImage image;
  double displayWidth;
  {
    QMutexLocker lock(&mutex_);
    image = image_;
    displayWidth = displayWidth_ > 0 ? displayWidth_ : image_.width();
  }
  if (image.isNull()) return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(fitRect(displayWidth, image.height(), width(), height()), image);
}
