// Draws the menu template editor's pictures at build time: the two diagonal
// resize cursors of the canvas, the right panel's tab and expand pictures,
// the template list's stand-in thumbnail and the stand-in for a missing
// button icon. Usage: make_scenedesk_images DIR
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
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

// The stand-in of a template without a readable thumbnail: a grey 16:9 card
// with a picture glyph (a sun over two hills).
QImage placeholderThumbnail() {
  QImage image = canvas(200, 113);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(image.rect(), QColor(92, 92, 92));
  p.setPen(QPen(QColor(150, 150, 150), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1, 1, 198, 111));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(170, 170, 170));
  p.drawEllipse(QPointF(128, 38), 10, 10);
  p.drawPolygon(QPolygonF({{60, 88}, {88, 52}, {112, 88}}));
  p.drawPolygon(QPolygonF({{96, 88}, {122, 62}, {148, 88}}));
  return image;
}

// A double chevron for the expand button, pointing right (the panel closes)
// or left (it opens).
QImage chevron(bool right) {
  QImage image = canvas(12, 12);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 60), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  if (!right) {
    p.translate(12, 0);
    p.scale(-1, 1);
  }
  for (double x : {2.0, 6.5}) p.drawPolyline(QPolygonF({{x, 2}, {x + 4, 6}, {x, 10}}));
  return image;
}

// The right panel's tab pictures, 28x28: grey glyphs, orange while the tab is on show.
enum class TabGlyph { Background, Button, Text, ClipArt, Accessory };

QImage tabPicture(TabGlyph glyph, bool active) {
  QImage image = canvas(28, 28);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink = active ? QColor(252, 156, 104) : QColor(120, 120, 120);
  p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  switch (glyph) {
    case TabGlyph::Background:
      p.drawRect(QRectF(4, 6, 20, 16));
      p.drawPolyline(QPolygonF({{5, 20}, {11, 13}, {15, 17}, {18, 14}, {23, 20}}));
      break;
    case TabGlyph::Button:
      p.drawRoundedRect(QRectF(3, 8, 22, 12), 4, 4);
      p.drawLine(QPointF(9, 14), QPointF(19, 14));
      break;
    case TabGlyph::Text:
      p.drawLine(QPointF(6, 6), QPointF(22, 6));
      p.drawLine(QPointF(14, 6), QPointF(14, 23));
      p.drawLine(QPointF(10, 23), QPointF(18, 23));
      break;
    case TabGlyph::ClipArt: {
      QPolygonF star;
      for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 4.5 : 10.5;
        const double a = 3.14159265 * (i / 5.0 - 0.5);
        star << QPointF(14 + r * std::cos(a), 15 + r * std::sin(a));
      }
      p.drawPolygon(star);
      break;
    }
    case TabGlyph::Accessory:
      p.setBrush(ink);
      p.drawEllipse(QPointF(9, 20), 3.5, 3);
      p.drawEllipse(QPointF(20, 18), 3.5, 3);
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(QPolygonF({{12.5, 20}, {12.5, 6}, {23.5, 4}, {23.5, 18}}));
      break;
  }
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
      {"d3", placeholderThumbnail},
      {"pic_shrink", [] { return chevron(true); }},
      {"pic_extend", [] { return chevron(false); }},
      {"tab_background_btn", [] { return tabPicture(TabGlyph::Background, false); }},
      {"tab_background_btn_highlight", [] { return tabPicture(TabGlyph::Background, true); }},
      {"tab_button_btn", [] { return tabPicture(TabGlyph::Button, false); }},
      {"tab_button_btn_highlight", [] { return tabPicture(TabGlyph::Button, true); }},
      {"tab_text_btn", [] { return tabPicture(TabGlyph::Text, false); }},
      {"tab_text_btn_highlight", [] { return tabPicture(TabGlyph::Text, true); }},
      {"tab_clipart_btn", [] { return tabPicture(TabGlyph::ClipArt, false); }},
      {"tab_clipart_btn_highlight", [] { return tabPicture(TabGlyph::ClipArt, true); }},
      {"tab_Accessory_btn", [] { return tabPicture(TabGlyph::Accessory, false); }},
      {"tab_Accessory_btn_highlight", [] { return tabPicture(TabGlyph::Accessory, true); }},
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
