/*
 * Paints four small images with QPainter and picks one by exact name. Nothing is cached, so each
 * call draws a new image for the caller. The pictures start from one canvas helper that fixes
 * pixel format, resolution and background; coordinates are pixels with y growing downwards.
 */
#include "ZTBuiltinPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstring>

namespace scenebase {
namespace {

QImage canvas(int w, int h, QColor fill) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(2835);  // 72 dpi
  image.setDotsPerMeterY(2835);
  // QImage leaves new pixels uninitialised, so even the transparent canvas needs this fill.
  image.fill(fill);
  return image;
}

// A film frame on grey: the thumbnail of a page that has none.
QImage defaultTemplate() {
  QImage image = canvas(200, 113, QColor(64, 64, 72));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(110, 110, 124));
  p.drawRoundedRect(QRectF(60, 26, 80, 61), 6, 6);
  p.setBrush(QColor(64, 64, 72));
  // Two rows of five holes in the background colour: x runs 66, 81, 96, 111, 126, so the last ends
  // at 134 and both sides keep 6 pixels to the frame (60 to 140).
  for (int i = 0; i < 5; ++i) {
    p.drawRect(QRectF(66 + i * 15, 30, 8, 6));
    p.drawRect(QRectF(66 + i * 15, 77, 8, 6));
  }
  QPainterPath play;
  play.moveTo(92, 46);
  play.lineTo(112, 56.5);
  play.lineTo(92, 67);
  play.closeSubpath();
  p.fillPath(play, QColor(220, 220, 230));
  return image;
}

// The empty frame draws nothing.
QImage noFrame() { return canvas(160, 120, Qt::transparent); }

// A crossed-out box.
QImage noFrameThumbnail() {
  QImage image = canvas(64, 48, QColor(245, 245, 245));
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 150, 150), 2));
  p.drawRect(QRectF(4, 4, 56, 40));
  p.setPen(QPen(QColor(200, 40, 40), 3));
  p.drawLine(QPointF(8, 40), QPointF(56, 8));
  return image;
}

// Sky, sun and hills: stands in for a title's picture inside a frame.
QImage sampleThumbnail() {
  QImage image = canvas(160, 120, Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 120);
  sky.setColorAt(0, QColor(70, 130, 210));
  sky.setColorAt(1, QColor(190, 220, 250));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(250, 210, 70));
  p.drawEllipse(QPointF(118, 34), 14, 14);
  QPainterPath hills;
  hills.moveTo(0, 120);
  hills.lineTo(0, 84);
  // The curve bends towards its control point without reaching it: from 84 by way of 56 back to
  // 84, the crest lies at y 70.
  hills.quadTo(40, 56, 80, 84);
  hills.quadTo(120, 60, 160, 80);
  hills.lineTo(160, 120);
  hills.closeSubpath();
  p.fillPath(hills, QColor(70, 150, 80));
  return image;
}

}  // namespace

QImage builtinPicture(const char *name) {
  // strcmp must not be given null.
  if (!name) return QImage();
  if (!std::strcmp(name, "pic_defaultTemplate")) return defaultTemplate();
  if (!std::strcmp(name, "pic_noFrame")) return noFrame();
  if (!std::strcmp(name, "pic_noFrameThumbnail")) return noFrameThumbnail();
  if (!std::strcmp(name, "pic_defaultSampleThumbnail")) return sampleThumbnail();
  return QImage();
}

}  // namespace scenebase
