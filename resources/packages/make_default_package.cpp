// Draws the default template package "DiscwrightSource" and packs it as a flat
// package archive. Runs as the template authoring tool (shipped content, no
// package IDs in pages), in a private data folder of its own.
//   dw_make_default_package OUTPUT.package RESOURCES_DIR
#include "ZTBuiltinPictures.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTextInfoTools.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace scenebase;

namespace {

using Painter = std::function<void(QPainter &, double w, double h)>;

// Pictures of this program made from a Painter start here, at 2835 dots per metre (72 dpi), so a
// point equals a pixel. With `opaque` the ground is black, and strokes or soft edges painted over
// it cannot leave a see-through pixel; backgrounds need that, while frames, icons and clip art
// rely on the transparent ground.
QImage draw(int w, int h, const Painter &paint, bool opaque = false) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(2835);
  image.setDotsPerMeterY(2835);
  image.fill(opaque ? Qt::black : Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p, w, h);
  return image;
}

// LZW-compressed TIFF: the shipped package stays small.
ZTBytes tiff(const QImage &image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  writer.setCompression(1);
  ZTBytes bytes;
  // A failed write leaves `bytes` empty, so the one test below covers both a failure and an empty
  // result. As the program exits there, callers can use the returned picture without checking it.
  if (writer.write(image)) bytes.assign(data.begin(), data.end());
  if (bytes.empty()) {
    std::fprintf(stderr,
                 "error: TIFF pictures cannot be written (is the Qt image formats plugin installed?)\n");
    std::exit(1);
  }
  return bytes;
}

// The pointer is borrowed and has no closing zero. It is valid while the ZTBytes lives unchanged,
// which is why callers keep the picture in a named variable and pass len() along with it.
const char *cstr(const ZTBytes &b) {
  return reinterpret_cast<const char *>(b.data());
}
long long len(const ZTBytes &b) {
  return (long long)b.size();
}

// ---- Backgrounds -------------------------------------------------------------

void dots(QPainter &p, double w, double h, int count, QColor color, double rmin, double rmax, unsigned seed) {
  // The fixed seed makes the program scatter the same dots on each run. Positions are drawn as a
  // share of w and h, so both aspects of a background get a similar scatter. The two radii are
  // drawn separately, which makes the dots ellipses.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ux(0, w), uy(0, h), ur(rmin, rmax);
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  for (int i = 0; i < count; ++i) p.drawEllipse(QPointF(ux(rng), uy(rng)), ur(rng), ur(rng));
}

// The fill always starts at the top edge and ends at `h`, which need not be the picture's height:
// beach() passes 60 percent of it to paint the sky alone.
void vertical(QPainter &p, double w, double h, QColor top, QColor bottom) {
  QLinearGradient g(0, 0, 0, h);
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  p.fillRect(QRectF(0, 0, w, h), g);
}

void velvet(QPainter &p, double w, double h) {
  // The radius reaches past the corners. At 852 by 480 it is 596 while a corner is 489 from the
  // centre, so the corners stop at about 0.82 of the way to the dark red.
  QRadialGradient g(w / 2, h / 2, std::max(w, h) * 0.7);
  g.setColorAt(0, QColor(150, 20, 40));
  g.setColorAt(1, QColor(40, 0, 10));
  p.fillRect(QRectF(0, 0, w, h), g);
  p.setPen(QPen(QColor(212, 175, 55), 3));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(12, 12, w - 24, h - 24));
  p.setPen(QPen(QColor(212, 175, 55, 160), 1));
  p.drawRect(QRectF(20, 20, w - 40, h - 40));
}

void midnight(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(10, 20, 60), QColor(30, 60, 120));
  p.setPen(QPen(QColor(255, 255, 255, 22), 1));
  // Lines lean right by the full height, so they must start at -h. Starting at 0 would leave the
  // upper left triangle bare.
  for (double x = -h; x < w; x += 24) p.drawLine(QPointF(x, h), QPointF(x + h, 0));
}

void cinema(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(45, 45, 50), QColor(15, 15, 18));
  p.setPen(Qt::NoPen);
  // One film band at the top and one at the bottom. The holes are 14 high and start 10 down, which
  // leaves 10 below them in the 34 of the band.
  for (double y : {0.0, h - 34}) {
    p.fillRect(QRectF(0, y, w, 34), QColor(5, 5, 5));
    p.setBrush(QColor(200, 200, 190));
    for (double x = 10; x < w; x += 30) p.drawRoundedRect(QRectF(x, y + 10, 16, 14), 3, 3);
  }
}

void winterNight(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(5, 15, 50), QColor(60, 90, 160));
  // Stars keep to the upper 70 percent, y below 336 on a 480 high picture, clear of the hills
  // painted next.
  dots(p, w, h * 0.7, 120, QColor(255, 255, 255, 200), 1, 2.5, 3);
  QPainterPath hills;
  hills.moveTo(0, h);
  // Low enough that white labels stay on the night sky.
  hills.lineTo(0, h * 0.93);
  hills.quadTo(w * 0.3, h * 0.86, w * 0.55, h * 0.94);
  hills.quadTo(w * 0.8, h * 0.87, w, h * 0.92);
  hills.lineTo(w, h);
  p.fillPath(hills, QColor(235, 240, 255));
}

void festive(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(10, 90, 40), QColor(0, 40, 20));
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> ux(0, w), uy(0, h);
  const QColor colors[] = {QColor(200, 30, 30), QColor(230, 190, 60), QColor(250, 250, 250)};
  for (int i = 0; i < 40; ++i) {
    const QPointF c(ux(rng), uy(rng));
    // The light spot sits up and left of the ball's centre. The far rim is about 13.2 from it,
    // beyond the radius of 12, and takes the plain end colour.
    QRadialGradient g(c - QPointF(3, 3), 12);
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, colors[i % 3]);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, 9, 9);
  }
}

void beach(QPainter &p, double w, double h) {
  // Sky, sea and sand share the height without a gap: at 480 they end at 288, 360 and 480. When
  // changing one share, adjust the next, or the black ground shows through.
  vertical(p, w, h * 0.6, QColor(80, 170, 240), QColor(200, 235, 255));
  p.fillRect(QRectF(0, h * 0.6, w, h * 0.15), QColor(30, 120, 190));
  p.fillRect(QRectF(0, h * 0.75, w, h * 0.25), QColor(240, 215, 150));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 220, 80));
  p.drawEllipse(QPointF(w * 0.85, h * 0.16), h * 0.07, h * 0.07);
}

void parchment(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(245, 230, 195), QColor(220, 195, 150));
  p.setPen(QPen(QColor(150, 120, 80, 70), 1));
  for (double x = 0; x < w; x += 40) p.drawLine(QPointF(x, 0), QPointF(x, h));
  for (double y = 0; y < h; y += 40) p.drawLine(QPointF(0, y), QPointF(w, y));
  QPen route(QColor(180, 40, 40), 3, Qt::DashLine);
  p.setPen(route);
  QPainterPath path;
  // The route is given in shares of the size, so it keeps its shape in both aspects, unlike the
  // grid with its fixed step of 40 pixels.
  path.moveTo(w * 0.05, h * 0.9);
  path.cubicTo(w * 0.3, h * 0.5, w * 0.6, h * 0.95, w * 0.95, h * 0.6);
  p.drawPath(path);
}

void mountains(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(250, 180, 120), QColor(255, 230, 200));
  const QColor layers[] = {QColor(120, 100, 140), QColor(80, 70, 110), QColor(40, 40, 70)};
  for (int l = 0; l < 3; ++l) {
    QPainterPath m;
    m.moveTo(0, h);
    // Ridges go from far to near, and later ones cover earlier ones. Their bases lie at 0.55, 0.67
    // and 0.79 of the height; adding `l` to the parity puts the peaks of one ridge above the
    // valleys of the next.
    const double base = h * (0.55 + 0.12 * l);
    for (int i = 0; i <= 8; ++i) m.lineTo(w * i / 8.0, base - ((i + l) % 2 ? h * 0.12 : 0));
    m.lineTo(w, h);
    p.fillPath(m, layers[l]);
  }
}

void cityNight(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(10, 10, 30), QColor(50, 30, 80));
  std::mt19937 rng(5);
  // Towers take 20 to 50 percent of the height, 96 to 240 pixels at 480. They are 44 wide in steps
  // of 48, so a strip of sky stays between them.
  std::uniform_int_distribution<int> bh(int(h * 0.2), int(h * 0.5));
  for (double x = 0; x < w; x += 48) {
    const double top = h - bh(rng);
    p.fillRect(QRectF(x, top, 44, h - top), QColor(25, 25, 40));
    for (double wy = top + 8; wy < h - 8; wy += 16)
      for (double wx = x + 6; wx < x + 40; wx += 12)
        if ((int(wx + wy) / 4) % 3) p.fillRect(QRectF(wx, wy, 6, 8), QColor(250, 220, 120, 200));
  }
}

void ivory(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(255, 250, 240), QColor(245, 225, 225));
  dots(p, w, h, 60, QColor(240, 170, 190, 70), 8, 30, 21);
}

void confetti(QPainter &p, double w, double h) {
  vertical(p, w, h, QColor(70, 20, 110), QColor(140, 50, 160));
  std::mt19937 rng(13);
  std::uniform_real_distribution<double> ux(0, w), uy(0, h), ua(0, 180);
  const QColor colors[] = {Qt::yellow, Qt::cyan, QColor(255, 120, 180), Qt::white, QColor(120, 255, 120)};
  for (int i = 0; i < 160; ++i) {
    p.save();
    // Moving first and turning second spins the piece about its own middle, because the rectangle
    // is centred on the origin. Without save and restore the moves would add up from piece to
    // piece.
    p.translate(ux(rng), uy(rng));
    p.rotate(ua(rng));
    p.fillRect(QRectF(-4, -2, 8, 4), colors[i % 5]);
    p.restore();
  }
}

void stripes(QPainter &p, double w, double h) {
  p.fillRect(QRectF(0, 0, w, h), QColor(20, 110, 130));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 140, 160));
  // Bands are 30 wide in steps of 60, so both colours get equal stripes. As in midnight(), the
  // start at -h fills the upper left corner.
  for (double x = -h; x < w; x += 60) {
    QPolygonF band({QPointF(x, h), QPointF(x + 30, h), QPointF(x + 30 + h, 0), QPointF(x + h, 0)});
    p.drawPolygon(band);
  }
  // Painted last, so the light centre and the darker rim lie over the stripes too.
  QRadialGradient glow(w / 2, h / 2, w * 0.6);
  glow.setColorAt(0, QColor(255, 255, 255, 60));
  glow.setColorAt(1, QColor(0, 0, 0, 80));
  p.fillRect(QRectF(0, 0, w, h), glow);
}

// ---- Frames, icons, clip art -------------------------------------------------

struct Frame {
  const char *name;
  QColor color;
  int style;  // 0 plain, 1 double line, 2 polaroid, 3 film, 4 rounded
};

// 160 by 120 with a transparent window; insert rectangles are y-up.
constexpr int kFrameW = 160, kFrameH = 120;

// The one source for the opening of a frame: frameImage() cuts it, maskImage() paints it white and
// main() registers it as the insert rectangle. Changing the numbers here keeps the three in step.
// The polaroid has 28 below the window and 120 - 28 - 80 = 12 above it.
ZTMenuRect windowOf(int style) {
  if (style == 2) return {12, 28, 136, 80};  // polaroid: wide bottom margin
  return {12, 12, 136, 96};
}

// Turns a y-up rectangle into the y-down one QPainter needs. The polaroid window {12, 28, 136, 80}
// in a height of 120 gets its top at 120 - 28 - 80 = 12 and its bottom at 92.
QRectF topDown(ZTMenuRect r, double h) {
  return QRectF(r.x, h - r.y - r.height, r.width, r.height);
}

QImage frameImage(const Frame &f) {
  return draw(kFrameW, kFrameH, [&](QPainter &p, double w, double h) {
    const QRectF window = topDown(windowOf(f.style), h);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(1, 1, w - 2, h - 2), f.style == 4 ? 16 : 4, f.style == 4 ? 16 : 4);
    QPainterPath hole;
    hole.addRoundedRect(window, f.style == 4 ? 10 : 1, f.style == 4 ? 10 : 1);
    QLinearGradient g(0, 0, w, h);
    g.setColorAt(0, f.color.lighter(150));
    g.setColorAt(0.5, f.color);
    g.setColorAt(1, f.color.darker(150));
    // The window is cut from the shape instead of being painted over, so the transparent ground
    // from draw() remains there.
    p.fillPath(outer.subtracted(hole), g);
    if (f.style == 1) {
      p.setPen(QPen(f.color.darker(200), 1.5));
      p.drawRect(window.adjusted(-5, -5, 5, 5));
    }
    if (f.style == 3) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(240, 240, 240));
      // Eleven holes to a row, the first at x 8 and the last from 148 to 155. At y 3 to 8 and 112
      // to 117 both rows fit the 12 pixel margins above and below the film window.
      for (double x = 8; x < w - 8; x += 14) {
        p.drawRect(QRectF(x, 3, 7, 5));
        p.drawRect(QRectF(x, h - 8, 7, 5));
      }
    }
  });
}

QImage maskImage(const Frame &f) {
  return draw(kFrameW, kFrameH, [&](QPainter &p, double, double h) {
    p.fillRect(QRectF(0, 0, kFrameW, kFrameH), Qt::black);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The corner radii must equal those of the hole in frameImage(), otherwise the white area and
    // the opening differ at the corners.
    p.drawRoundedRect(topDown(windowOf(f.style), h), f.style == 4 ? 10 : 1, f.style == 4 ? 10 : 1);
  });
}

// Sized like the standard 136 by 96 window. The sky repeats after three variants, so the six
// frames use each colour twice.
QImage sampleImage(int variant) {
  return draw(136, 96, [&](QPainter &p, double w, double h) {
    const QColor skies[] = {QColor(90, 160, 230), QColor(250, 160, 90), QColor(120, 80, 170)};
    vertical(p, w, h, skies[variant % 3], Qt::white);
    QPainterPath hill;
    hill.moveTo(0, h);
    hill.quadTo(w * 0.4, h * 0.45, w, h * 0.75);
    hill.lineTo(w, h);
    p.fillPath(hill, QColor(70, 150, 80));
  });
}

// `set` indexes the fills directly and must be 0, 1 or 2. It also picks the plate: disc, rounded
// square or diamond.
QImage arrowIcon(int set, int kind) {  // kind: 0 previous, 1 play, 2 next
  return draw(48, 48, [&](QPainter &p, double w, double h) {
    const QColor fills[] = {QColor(255, 255, 255, 230), QColor(230, 180, 40), QColor(60, 160, 220)};
    p.setPen(QPen(QColor(0, 0, 0, 120), 2));
    p.setBrush(fills[set]);
    if (set == 0)
      p.drawEllipse(QRectF(2, 2, w - 4, h - 4));
    else if (set == 1)
      p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 10, 10);
    else
      p.drawPolygon(
          QPolygonF({QPointF(w / 2, 2), QPointF(w - 2, h / 2), QPointF(w / 2, h - 2), QPointF(2, h / 2)}));
    QPainterPath mark;
    if (kind == 1) {
      mark.moveTo(18, 14);
      mark.lineTo(34, 24);
      mark.lineTo(18, 34);
    } else {
      // The sign mirrors one outline about x = 24. For next, the tip is at 32 and the notch at 25;
      // for previous they are at 16 and 23.
      const double dir = kind == 0 ? -1 : 1;
      mark.moveTo(24 - dir * 8, 14);
      mark.lineTo(24 + dir * 8, 24);
      mark.lineTo(24 - dir * 8, 34);
      mark.lineTo(24 - dir * 8, 28);
      mark.lineTo(24 + dir * 1, 24);
      mark.lineTo(24 - dir * 8, 20);
    }
    mark.closeSubpath();
    // The first set has a nearly white disc, on which a white mark would vanish, so its mark is
    // dark.
    p.fillPath(mark, set == 0 ? QColor(40, 40, 40) : Qt::white);
  });
}

// Corners alternate between the outer radius r1 and the inner r2. The quarter turn taken off puts
// the first tip at the top, as y grows downwards; five points give ten corners, 36 degrees apart.
QPainterPath starPath(QPointF c, double r1, double r2, int points) {
  QPainterPath path;
  for (int i = 0; i < points * 2; ++i) {
    const double a = M_PI / points * i - M_PI / 2;
    const double r = i % 2 ? r2 : r1;
    const QPointF q(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    if (i == 0)
      path.moveTo(q);
    else
      path.lineTo(q);
  }
  path.closeSubpath();
  return path;
}

// The painter works in shares of the size it is given; main() draws the pieces at 96 by 96.
struct Clip {
  const char *name;
  Painter paint;
};

// The order counts: TemplateDesign::clips holds positions in this list, such as 4 for the camera
// and 9 for the music. Add new pieces at the end, or the pages get other pictures.
std::vector<Clip> clipArt() {
  return {
      {"Star",
       [](QPainter &p, double w, double h) {
         p.fillPath(starPath({w / 2, h / 2}, w / 2 - 2, w / 5, 5), QColor(250, 210, 40));
       }},
      {"Heart",
       [](QPainter &p, double w, double h) {
         QPainterPath heart;
         heart.moveTo(w / 2, h * 0.9);
         // The second curve mirrors the first about the middle: -0.2 becomes 1.2 and 0.25 becomes
         // 0.75. Control points outside the picture just pull the curve; the outline itself stays
         // within.
         heart.cubicTo(-w * 0.2, h * 0.45, w * 0.25, -h * 0.1, w / 2, h * 0.3);
         heart.cubicTo(w * 0.75, -h * 0.1, w * 1.2, h * 0.45, w / 2, h * 0.9);
         p.fillPath(heart, QColor(220, 40, 70));
       }},
      {"Snowflake",
       [](QPainter &p, double w, double h) {
         p.setPen(QPen(QColor(230, 245, 255), 4, Qt::SolidLine, Qt::RoundCap));
         for (int i = 0; i < 6; ++i) {
           p.save();
           p.translate(w / 2, h / 2);
           p.rotate(60 * i);
           // An arm is drawn pointing up from the centre, and the rotation places it. Ending 4
           // short of the edge leaves room for the round cap of the thick pen.
           p.drawLine(QPointF(0, 0), QPointF(0, -h / 2 + 4));
           p.drawLine(QPointF(0, -h / 4), QPointF(8, -h / 4 - 8));
           p.drawLine(QPointF(0, -h / 4), QPointF(-8, -h / 4 - 8));
           p.restore();
         }
       }},
      {"Balloon",
       [](QPainter &p, double w, double h) {
         p.setPen(QPen(QColor(80, 80, 80), 1.5));
         p.drawLine(QPointF(w / 2, h * 0.7), QPointF(w / 2 + 4, h - 2));
         QRadialGradient g(w * 0.4, h * 0.25, w * 0.5);
         g.setColorAt(0, QColor(255, 180, 180));
         g.setColorAt(1, QColor(210, 30, 60));
         p.setPen(Qt::NoPen);
         p.setBrush(g);
         p.drawEllipse(QRectF(w * 0.18, 2, w * 0.64, h * 0.68));
       }},
      {"Camera",
       [](QPainter &p, double w, double h) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(50, 50, 60));
         p.drawRoundedRect(QRectF(4, h * 0.3, w - 8, h * 0.55), 8, 8);
         p.drawRect(QRectF(w * 0.35, h * 0.18, w * 0.3, h * 0.15));
         p.setBrush(QColor(150, 190, 230));
         p.drawEllipse(QPointF(w / 2, h * 0.57), w * 0.18, w * 0.18);
       }},
      {"Airplane",
       [](QPainter &p, double w, double h) {
         QPainterPath plane;
         plane.moveTo(w * 0.05, h * 0.55);
         plane.lineTo(w * 0.95, h * 0.45);
         plane.lineTo(w * 0.95, h * 0.52);
         plane.lineTo(w * 0.05, h * 0.62);
         plane.closeSubpath();
         plane.addPolygon(QPolygonF({QPointF(w * 0.45, h * 0.5), QPointF(w * 0.3, h * 0.15),
                                     QPointF(w * 0.4, h * 0.15), QPointF(w * 0.65, h * 0.48)}));
         plane.addPolygon(QPolygonF({QPointF(w * 0.45, h * 0.58), QPointF(w * 0.32, h * 0.9),
                                     QPointF(w * 0.42, h * 0.9), QPointF(w * 0.65, h * 0.55)}));
         p.fillPath(plane, QColor(240, 240, 250));
       }},
      {"Flower",
       [](QPainter &p, double w, double h) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(250, 130, 180));
         for (int i = 0; i < 6; ++i) {
           p.save();
           p.translate(w / 2, h / 2);
           p.rotate(60 * i);
           p.drawEllipse(QRectF(-w * 0.12, -h * 0.45, w * 0.24, h * 0.36));
           p.restore();
         }
         p.setBrush(QColor(250, 220, 60));
         // Drawn after the petals, whose inner ends begin 0.09 of the height from the centre; the
         // disc of 0.12 hides them.
         p.drawEllipse(QPointF(w / 2, h / 2), w * 0.12, h * 0.12);
       }},
      {"Gift",
       [](QPainter &p, double w, double h) {
         p.fillRect(QRectF(6, h * 0.35, w - 12, h * 0.6), QColor(40, 120, 200));
         p.fillRect(QRectF(2, h * 0.25, w - 4, h * 0.14), QColor(60, 150, 230));
         // Comes after box and lid so that it crosses both, from the lid's top at 0.25 to the
         // box's bottom at 0.95 of the height.
         p.fillRect(QRectF(w / 2 - 5, h * 0.25, 10, h * 0.7), QColor(240, 200, 40));
         p.setPen(QPen(QColor(240, 200, 40), 4));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(w / 2 - 18, h * 0.08, 16, 14));
         p.drawEllipse(QRectF(w / 2 + 2, h * 0.08, 16, 14));
       }},
      {"Sun",
       [](QPainter &p, double w, double h) {
         p.setPen(QPen(QColor(250, 180, 30), 4, Qt::SolidLine, Qt::RoundCap));
         for (int i = 0; i < 12; ++i) {
           const double a = M_PI / 6 * i;
           p.drawLine(QPointF(w / 2 + std::cos(a) * w * 0.3, h / 2 + std::sin(a) * h * 0.3),
                      QPointF(w / 2 + std::cos(a) * w * 0.46, h / 2 + std::sin(a) * h * 0.46));
         }
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(255, 210, 50));
         p.drawEllipse(QPointF(w / 2, h / 2), w * 0.25, h * 0.25);
       }},
      {"Music",
       [](QPainter &p, double w, double h) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(250, 250, 250));
         p.drawEllipse(QRectF(w * 0.15, h * 0.65, w * 0.28, h * 0.22));
         p.drawEllipse(QRectF(w * 0.57, h * 0.55, w * 0.28, h * 0.22));
         // A stem ends flush with the right side of its note head: 0.37 + 0.06 equals 0.15 + 0.28.
         // The beam spans the outer edges of both stems.
         p.drawRect(QRectF(w * 0.37, h * 0.15, w * 0.06, h * 0.62));
         p.drawRect(QRectF(w * 0.79, h * 0.08, w * 0.06, h * 0.6));
         p.drawPolygon(QPolygonF({QPointF(w * 0.37, h * 0.15), QPointF(w * 0.85, h * 0.05),
                                  QPointF(w * 0.85, h * 0.17), QPointF(w * 0.37, h * 0.27)}));
       }},
  };
}

// ---- Pages -------------------------------------------------------------------

RPPtr<ZTMenuTextInfo> richText(const char *text, float size, QColor color, bool bold) {
  ZTMenuRichText rich = ZTMenuRichText::plain(QString::fromUtf8(text));
  ZTMenuRichText::Run run;
  // Counted on the converted text, not on the UTF-8 bytes, so that the single run covers the whole
  // text even with letters of several bytes.
  run.length = int(rich.text().size());
  run.fontFamily = "DejaVu Sans";
  run.pointSize = size;
  run.bold = bold;
  run.color = ZTMenuRGBA{float(color.redF()), float(color.greenF()), float(color.blueF()), 1};
  rich.addRun(run);
  rich.setAlignment(ZTMenuRichText::AlignCenter);
  auto info = rpMake<ZTMenuTextInfo>();
  info->setTextData(rich.toBytes());
  return info;
}

struct Layout {
  std::vector<ZTMenuRect> buttons;
  std::vector<ZTMenuRect> navigation;  // previous, play, next
};

// Reference-space frames (852 by 480, y up); every y is even on every canvas.
Layout layout(int kind) {
  // With y up, the row listed first is the upper one. Here it spans 220 to 370, below the page
  // title that starts at 396, and the lower row ends 10 above the navigation's top at 50. Kinds
  // other than 0 and 1 get the single row.
  switch (kind) {
    case 0:  // three by two
      return {{{96, 220, 160, 150},
               {346, 220, 160, 150},
               {596, 220, 160, 150},
               {96, 60, 160, 150},
               {346, 60, 160, 150},
               {596, 60, 160, 150}},
              {{356, 10, 40, 40}, {406, 10, 40, 40}, {456, 10, 40, 40}}};
    case 1:  // two by two, the navigation in a band of its own below the labels
      return {{{186, 230, 180, 160}, {486, 230, 180, 160}, {186, 60, 180, 160}, {486, 60, 180, 160}},
              {{366, 10, 40, 40}, {416, 10, 40, 40}, {466, 10, 40, 40}}};
    default:  // one row of three
      return {{{76, 130, 200, 190}, {326, 130, 200, 190}, {576, 130, 200, 190}},
              {{366, 30, 40, 40}, {416, 30, 40, 40}, {466, 30, 40, 40}}};
  }
}

// One row of the page table in main(). The numbers are positions: `layout` goes to layout(),
// `frame` into the frames, `iconSet` into the icon sets and `clips` into clipArt(). They are used
// without a range check, so a new row must stay within those lists.
struct TemplateDesign {
  const char *category;
  const char *name;
  const char *title;
  Painter background;
  QColor titleColor;
  QColor labelColor;
  int layout;
  int frame;
  int iconSet;
  // May be empty; entries after the second are ignored, since a page has two places for clip art.
  std::vector<int> clips;
};

}  // namespace

// Pages refer to pictures by ID, so frames, icons and clip art are registered before the page
// loop, and a page's background just before the page. The package is saved and then packed.
// Failures return 1, wrong arguments 2.
int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: dw_make_default_package OUTPUT.package RESOURCES_DIR\n");
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  const QString resources = QString::fromLocal8Bit(argv[2]);
  // A data folder of our own, so the build never touches the user's packages.
  const QString work = output + QStringLiteral(".work");
  QDir(work).removeRecursively();
  QDir().mkpath(work);
  // These must be set before shareObject() or anything else looks up a data folder, because a path
  // already found would not follow a later change.
  qputenv("XDG_DATA_HOME", (work + "/data").toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", (work + "/config").toLocal8Bit());
  qputenv("XDG_CACHE_HOME", (work + "/cache").toLocal8Bit());
  // Lets the program run on a build machine without a display, while a platform chosen from
  // outside is kept. QGuiApplication picks its platform when constructed, so this has to come
  // first.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ZTMenuTemplateBaseFunction::setMainBundleID(ZTTemplateToolBundleID);
  QGuiApplication app(argc, argv);

  ZTMenuPackageMgr *manager = ZTMenuPackageMgr::shareObject();
  ZTMenuTemplatePackage *package = manager->newPackageByName("DiscwrightSource");
  if (!package) {
    std::fprintf(stderr, "error: cannot create the package folder\n");
    return 1;
  }
  package->removeCategoryAtIndex(0);  // "Default"

  const Frame frames[] = {{"Gold", QColor(212, 175, 55), 1},      {"Silver", QColor(190, 195, 205), 0},
                          {"Polaroid", QColor(250, 250, 245), 2}, {"Film", QColor(30, 30, 30), 3},
                          {"Wood", QColor(140, 90, 50), 1},       {"Rounded", QColor(230, 90, 130), 4}};
  std::vector<std::string> frameIDs;
  for (size_t i = 0; i < std::size(frames); ++i) {
    const ZTBytes f = tiff(frameImage(frames[i])), m = tiff(maskImage(frames[i])),
                  s = tiff(sampleImage(int(i)));
    // IDs are stored in the order of `frames`, which makes the design's frame number valid for
    // both: 3 is the film.
    frameIDs.push_back(package->frameButtonResManger()->addButtonItem(
        cstr(f), len(f), cstr(m), len(m), cstr(s), len(s), windowOf(frames[i].style), frames[i].name));
  }
  std::vector<std::string> iconSets;
  for (int set = 0; set < 3; ++set) {
    const ZTBytes prev = tiff(arrowIcon(set, 0)), play = tiff(arrowIcon(set, 1)),
                  next = tiff(arrowIcon(set, 2));
    const char *names[] = {"Round", "Square", "Diamond"};
    iconSets.push_back(package->menuButtonResManager()->addMenuButtonItem(
        cstr(prev), len(prev), cstr(play), len(play), cstr(next), len(next), names[set]));
  }
  std::vector<std::string> clipIDs;
  for (const Clip &clip : clipArt()) {
    const ZTBytes bytes = tiff(draw(96, 96, clip.paint));
    clipIDs.push_back(package->artclipResManger()->addIconItemWithData(cstr(bytes), len(bytes), clip.name));
  }

  const QColor white(255, 255, 255), gold(240, 210, 110), dark(40, 30, 30);
  // Take the wedding row: layout 1 is two by two, frame 5 the rounded one, icon set 1 the square
  // one, and clips 1 and 6 are the heart and the flower.
  const std::vector<TemplateDesign> designs = {
      {"Classic", "Velvet", "Feature Presentation", velvet, gold, white, 0, 0, 1, {0}},
      {"Classic", "Midnight", "Our Collection", midnight, white, white, 1, 1, 0, {}},
      {"Classic", "Cinema", "Now Showing", cinema, gold, white, 2, 3, 0, {4}},
      {"Holiday", "Winter Night", "Winter Wonderland", winterNight, white, white, 0, 1, 0, {2, 2}},
      {"Holiday", "Festive", "Happy Holidays", festive, gold, white, 1, 0, 1, {7}},
      {"Holiday", "Beach", "Summer Days", beach, QColor(20, 70, 130), white, 2, 2, 2, {3}},
      {"Travel", "Map", "Our Journey", parchment, QColor(120, 40, 30), dark, 0, 4, 1, {5}},
      {"Travel", "Mountains", "Into the Mountains", mountains, QColor(50, 40, 80), white, 2, 2, 0, {}},
      {"Travel", "City Lights", "City Lights", cityNight, gold, white, 1, 1, 2, {4}},
      {"Occasion", "Wedding", "Our Wedding", ivory, QColor(170, 60, 90), dark, 1, 5, 1, {1, 6}},
      {"Occasion", "Birthday", "Happy Birthday", confetti, gold, white, 0, 5, 2, {3, 7}},
      {"Occasion", "Party", "Party Time", stripes, white, white, 2, 4, 2, {9}},
  };
  for (const TemplateDesign &design : designs) {
    ZTMenuTemplateCategory *category = package->categoryByName(design.category);
    // A category is made when its first design comes up, so categories are added in the order of
    // the table.
    if (!category) category = package->addCateGoryByName(design.category);
    // The background is painted anew for 4:3 and 16:9 instead of being stretched, so round shapes
    // stay round.
    const ZTBytes bg43 = tiff(draw(768, 576, design.background, true));
    const ZTBytes bg169 = tiff(draw(852, 480, design.background, true));
    const std::string bgID = package->backgroundResManger()->addBgItem(
        cstr(bg43), len(bg43), cstr(bg169), len(bg169), 0, {0, 0, 0, 1}, design.name);
    auto page = rpMake<ZTMenuTemplate>();
    page->setName(design.name);
    page->setBackgroundID(bgID.c_str());
    // The frames of layout() are meant for the 852 by 480 canvas, so this aspect is set before
    // elements are placed.
    page->setAspect(DVDMenuAspect169);
    const Layout l = layout(design.layout);
    for (size_t i = 0; i < l.buttons.size(); ++i) {
      auto button = rpMake<ZTMenuButton>();
      button->setFrame(l.buttons[i]);
      button->setResourceID(frameIDs[size_t(design.frame)].c_str());
      button->setButtonStyle(ZTMenuButtonStyleFrameLabel);
      // Targets count from 0 and labels from 1: the button with target 0 reads "Title 1".
      button->setTargetIndex(int(i));
      const std::string label = "Title " + std::to_string(i + 1);
      button->setLabe(richText(label.c_str(), 16, design.labelColor, true).get());
      page->addButton(button.get());
    }
    // Must keep the order of Layout::navigation: previous, play, next.
    const ZTMenuButtonType types[] = {ZTMenuButtonTypePrevious, ZTMenuButtonTypePlay, ZTMenuButtonTypeNext};
    for (int i = 0; i < 3; ++i) {
      auto button = rpMake<ZTMenuButton>();
      button->setFrame(l.navigation[size_t(i)]);
      button->setButtonType(types[i]);
      button->setButtonStyle(ZTMenuButtonStyleIcon);
      // The three buttons share the ID of the whole icon set; their type tells which picture is
      // meant.
      button->setResourceID(iconSets[size_t(design.iconSet)].c_str());
      page->setIconButton(button.get());
    }
    page->setPrevBtnShow(true);
    page->setPlayBtnShow(true);
    page->setNextBtnShow(true);
    auto title = rpMake<ZTMenuText>();
    // Spans x 86 to 766, centred on the 852 wide canvas. The clip art places below lie beside it,
    // from 770 on the right and up to 80 on the left; a single clip goes to the right.
    title->setFrame({86, 396, 680, 64});
    title->setTextInfo(richText(design.title, 34, design.titleColor, true).get());
    page->addText(title.get());
    const ZTMenuRect clipFrames[] = {{770, 396, 64, 64}, {16, 396, 64, 64}};
    for (size_t i = 0; i < design.clips.size() && i < 2; ++i) {
      auto clip = rpMake<ZTMenuArtClip>();
      clip->setResourceID(clipIDs[size_t(design.clips[i])].c_str());
      clip->setFrame(clipFrames[i]);
      page->addArtclip(clip.get());
    }
    if (page->buttonsElementCross()) {
      std::fprintf(stderr, "error: buttons of %s cross\n", design.name);
      return 1;
    }
    category->addTemplate(page.get());
    // Done once the page is complete and in the package, whose resources hold the pictures behind
    // the page's IDs.
    page->updateThumbnail();
    if (!page->thumbnailID()) {
      std::fprintf(stderr, "error: no thumbnail for %s\n", design.name);
      return 1;
    }
  }
  // Has to come before packing, so that the archive gets the finished configuration.
  if (!package->saveData()) {
    std::fprintf(stderr, "error: cannot write configure.cfg\n");
    return 1;
  }
  QDir().mkpath(resources);
  if (!ZTMenuPackageMgr::savePackageToFile(package, output.toLocal8Bit().constData())) {
    std::fprintf(stderr, "error: cannot pack %s\n", argv[1]);
    return 1;
  }
  // The library's built-in pictures, for the resources of the bundle.
  for (const char *name :
       {"pic_defaultTemplate", "pic_noFrame", "pic_noFrameThumbnail", "pic_defaultSampleThumbnail"}) {
    const ZTBytes bytes = tiff(builtinPicture(name));
    QFile file(resources + '/' + QString::fromLatin1(name) + QStringLiteral(".tiff"));
    // A short write counts as a failure too. If the file does not open, the write is not tried.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(cstr(bytes), qint64(bytes.size())) != qint64(bytes.size())) {
      std::fprintf(stderr, "error: cannot write %s\n", name);
      return 1;
    }
  }
  // Reached on success alone. After an error the work folder stays, and the next run with the same
  // output clears it at the start.
  QDir(work).removeRecursively();
  return 0;
}
