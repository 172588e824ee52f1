// Draws the menu template editor's pictures at build time: the two diagonal
// resize cursors of the canvas and the stand-in for a missing button icon. Usage: make_scenedesk_images DIR
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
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

// A 16x16 double arrow along a diagonal, black with a white outline so it shows
// on any page. `falling` runs from the top-left to the bottom-right corner
// (the left-top and right-bottom handles), otherwise from the bottom-left to
// the top-right (the right-top and left-bottom handles). The hot spot is the
// centre.
QImage diagonalCursor(bool falling) {
  QImage image = canvas(16, 16);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A level double arrow about the origin, turned onto the diagonal.
  const QPolygonF arrow({{-9, 0},
                         {-4, -4.5},
                         {-4, -1.5},
                         {4, -1.5},
                         {4, -4.5},
                         {9, 0},
                         {4, 4.5},
                         {4, 1.5},
                         {-4, 1.5},
                         {-4, 4.5}});
  p.translate(8, 8);
  p.rotate(falling ? 45 : -45);
  p.setPen(QPen(Qt::white, 1));
  p.setBrush(Qt::black);
  p.drawPolygon(arrow);
  return image;
}

// A 48x48 light grey tile with a grey rim: the stand-in for a navigation icon
// that is missing or does not decode.
QImage emptyIcon() {
  QImage image = canvas(48, 48);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(150, 150, 150), 2));
  p.setBrush(QColor(235, 235, 235));
  p.drawRoundedRect(QRectF(3, 3, 42, 42), 8, 8);
  return image;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_scenedesk_images DIR\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  if (!QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "error: cannot make %s\n", argv[1]);
    return 1;
  }
  const struct {
    const char *name;
    std::function<QImage()> draw;
  } pictures[] = {
      {"pic_resize_turn_slant_cursor", [] { return diagonalCursor(true); }},
      {"pic_resize_slant_cursor", [] { return diagonalCursor(false); }},
      {"pic_emptyIcon", emptyIcon},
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
