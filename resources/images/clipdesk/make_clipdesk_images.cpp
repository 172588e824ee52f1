// Draws the video editor's pictures at build time: the trim handles, the play
// and pause pictures and the pop-up arrows. Usage: make_clipdesk_images DIR
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <functional>

namespace {

QImage canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // 72 dpi: one point is one pixel.
  image.setDotsPerMeterX(2835);
  image.setDotsPerMeterY(2835);
  return image;
}

// A trim handle 10x13: a body that narrows to a point on its value edge at the
// top, where it meets the track. `pointRight` puts the value edge on the right
// (the start handle), otherwise on the left (the end handle).
QImage handle(bool pointRight, QColor fill, QColor edge) {
  QImage image = canvas(10, 13);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPolygonF body;
  if (pointRight)
    body << QPointF(10, 0) << QPointF(10, 13) << QPointF(0.5, 13) << QPointF(0.5, 5);
  else
    body << QPointF(0, 0) << QPointF(9.5, 5) << QPointF(9.5, 13) << QPointF(0, 13);
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  p.drawPolygon(body);
  // The value edge itself, crisp.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRect(pointRight ? 9 : 0, 0, 1, 13), edge);
  return image;
}

// The play button's two faces, 24x24: a round button with a play triangle
// (paused or stopped) or two pause bars (playing).
QImage playButton(bool playing) {
  QImage image = canvas(24, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 120, 120), 1));
  p.setBrush(QColor(250, 250, 250));
  p.drawEllipse(QRectF(1, 1, 22, 22));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 60, 60));
  if (playing) {
    p.drawRect(QRectF(8, 7, 3, 10));
    p.drawRect(QRectF(13, 7, 3, 10));
  } else {
    p.drawPolygon(QPolygonF() << QPointF(9, 6.5) << QPointF(18, 12) << QPointF(9, 17.5));
  }
  return image;
}

// A pop-up arrow 8x5 pointing up or down.
QImage arrow(bool up) {
  QImage image = canvas(8, 5);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(80, 80, 80));
  if (up)
    p.drawPolygon(QPolygonF() << QPointF(0, 5) << QPointF(4, 0) << QPointF(8, 5));
  else
    p.drawPolygon(QPolygonF() << QPointF(0, 0) << QPointF(8, 0) << QPointF(4, 5));
  return image;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_clipdesk_images DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "error: cannot make %s\n", argv[1]);
    return 1;
  }
  const QColor editorFill(96, 96, 96), editorEdge(48, 48, 48);
  const QColor codeFill(70, 110, 170), codeEdge(40, 70, 120);
  const struct {
    const char *name;
    std::function<QImage()> draw;
  } pictures[] = {
      {"jiazi_left", [&] { return handle(true, editorFill, editorEdge); }},
      {"jiazi_right", [&] { return handle(false, editorFill, editorEdge); }},
      {"cutStart", [&] { return handle(true, codeFill, codeEdge); }},
      {"cutEnd", [&] { return handle(false, codeFill, codeEdge); }},
      {"bo", [] { return playButton(true); }},
      {"kaishi", [] { return playButton(false); }},
      {"shang", [] { return arrow(true); }},
      {"xiang", [] { return arrow(false); }},
  };
  for (const auto &picture : pictures) {
    const QString path = dir.filePath(QString::fromLatin1(picture.name) + QStringLiteral(".png"));
    if (!picture.draw().save(path, "PNG")) {
      std::fprintf(stderr, "error: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
