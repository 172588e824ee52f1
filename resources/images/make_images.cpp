// Draws the interface's pictures at build time: the four step buttons in their
// current and other states, the pop-up arrows, the colour-well frame and the
// preview windows' play controls and pad keys; with --clipdesk, the video
// editor's own set instead (trim handles, play and pause, its copies of the
// pop-up arrows).
// Usage: dw_make_images OUTPUT_DIR | dw_make_images --clipdesk OUTPUT_DIR
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const QColor kCurrent(252, 120, 104);
const QColor kOther(120, 120, 120);

QImage canvas(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

bool save(const QImage &image, const QString &dir, const QString &name) {
  const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
  if (image.save(path)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

// Titles: a strip of film.
void drawSource(QPainter &p, const QColor &c) {
  p.setPen(QPen(c, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(6, 10, 36, 28), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (int i = 0; i < 5; ++i) {
    p.drawRect(QRectF(10 + i * 6.5, 13, 3.5, 3));
    p.drawRect(QRectF(10 + i * 6.5, 32, 3.5, 3));
  }
  p.drawRect(QRectF(10, 19, 28, 10));
}

// Menu: a page with buttons.
void drawMenu(QPainter &p, const QColor &c) {
  p.setPen(QPen(c, 3));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(6, 8, 36, 32), 3, 3);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  for (int row = 0; row < 2; ++row)
    for (int col = 0; col < 2; ++col)
      p.drawRoundedRect(QRectF(11 + col * 14, 13 + row * 12, 12, 9), 1.5, 1.5);
}

// Preview: a play mark in a circle.
void drawPreview(QPainter &p, const QColor &c) {
  p.setPen(QPen(c, 3));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QRectF(6, 6, 36, 36));
  QPainterPath play;
  play.moveTo(19, 14);
  play.lineTo(34, 24);
  play.lineTo(19, 34);
  play.closeSubpath();
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(play);
}

// Burn: a disc.
void drawBurn(QPainter &p, const QColor &c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  QPainterPath disc;
  disc.addEllipse(QRectF(5, 5, 38, 38));
  disc.addEllipse(QRectF(19, 19, 10, 10));
  p.drawPath(disc);
  p.setBrush(Qt::white);
  p.drawEllipse(QRectF(21.5, 21.5, 5, 5));
  p.setPen(QPen(QColor(255, 255, 255, 160), 2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(11, 11, 26, 26), 40 * 16, 60 * 16);
}

QImage arrow(bool up) {
  QImage image = canvas(8, 5);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(80, 80, 80));
  QPainterPath path;
  if (up) {
    path.moveTo(0, 5);
    path.lineTo(4, 0);
    path.lineTo(8, 5);
  } else {
    path.moveTo(0, 0);
    path.lineTo(4, 5);
    path.lineTo(8, 0);
  }
  path.closeSubpath();
  p.drawPath(path);
  return image;
}

// The colour well's frame: a light panel with a grey border, the colour goes
// inside its 6 px margin.
QImage wellFrame() {
  QImage image = canvas(44, 24);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(191, 191, 191), 1));
  p.setBrush(QColor(250, 250, 250));
  p.drawRoundedRect(QRectF(0.5, 0.5, 43, 23), 3, 3);
  return image;
}

// A trim handle 10x13: a body that narrows to a point on its value edge at the
// top, where it meets the track. `pointRight` puts the value edge on the right
// (the start handle), otherwise on the left (the end handle).
QImage trimHandle(bool pointRight, const QColor &fill, const QColor &edge) {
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

// The disc preview's play control, 28x28: a filled disc with a play triangle
// ("GYPlay") or two pause bars ("GYPause").
QImage remotePlayButton(bool playing) {
  QImage image = canvas(28, 28);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(kCurrent);
  p.drawEllipse(QRectF(1, 1, 26, 26));
  p.setBrush(Qt::white);
  if (playing) {
    p.drawRect(QRectF(9.5, 8, 3, 12));
    p.drawRect(QRectF(15.5, 8, 3, 12));
  } else {
    p.drawPolygon(QPolygonF() << QPointF(11, 7.5) << QPointF(21, 14) << QPointF(11, 20.5));
  }
  return image;
}

// A key face of the number pad, 30x26; the digit is the button's own text.
QImage padKey(bool down) {
  QImage image = canvas(30, 26);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(160, 160, 160), 1));
  p.setBrush(down ? QColor(220, 220, 220) : QColor(248, 248, 248));
  p.drawRoundedRect(QRectF(0.5, 0.5, 29, 25), 4, 4);
  return image;
}

// The video editor's pictures: grey handles for a slider from an interface
// file, blue ones for a slider made in code.
bool drawClipdeskImages(const QString &dir) {
  const QColor editorFill(96, 96, 96), editorEdge(48, 48, 48);
  const QColor codeFill(70, 110, 170), codeEdge(40, 70, 120);
  bool ok = true;
  ok &= save(trimHandle(true, editorFill, editorEdge), dir, QStringLiteral("jiazi_left"));
  ok &= save(trimHandle(false, editorFill, editorEdge), dir, QStringLiteral("jiazi_right"));
  ok &= save(trimHandle(true, codeFill, codeEdge), dir, QStringLiteral("cutStart"));
  ok &= save(trimHandle(false, codeFill, codeEdge), dir, QStringLiteral("cutEnd"));
  ok &= save(playButton(true), dir, QStringLiteral("bo"));
  ok &= save(playButton(false), dir, QStringLiteral("kaishi"));
  ok &= save(arrow(true), dir, QStringLiteral("shang"));
  ok &= save(arrow(false), dir, QStringLiteral("xiang"));
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  const bool clipdesk = argc == 3 && std::strcmp(argv[1], "--clipdesk") == 0;
  if (argc != 2 && !clipdesk) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR | %s --clipdesk OUTPUT_DIR\n", argv[0], argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString dir = QString::fromLocal8Bit(argv[argc - 1]);
  if (!QDir().mkpath(dir)) {
    std::fprintf(stderr, "cannot create %s\n", argv[argc - 1]);
    return 1;
  }
  if (clipdesk) return drawClipdeskImages(dir) ? 0 : 1;
  const struct {
    const char *name;
    std::function<void(QPainter &, const QColor &)> draw;
  } steps[] = {{"Source", drawSource}, {"Menu", drawMenu}, {"Preview", drawPreview}, {"Burn", drawBurn}};
  bool ok = true;
  for (const auto &step : steps) {
    for (bool current : {true, false}) {
      QImage image = canvas(48, 48);
      {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        step.draw(p, current ? kCurrent : kOther);
      }
      ok &= save(image, dir, QString::fromLatin1(step.name) + (current ? QString() : QStringLiteral("_2")));
    }
  }
  ok &= save(arrow(true), dir, QStringLiteral("shang"));
  ok &= save(arrow(false), dir, QStringLiteral("xiang"));
  ok &= save(wellFrame(), dir, QStringLiteral("waikuang"));
  // The preview windows' controls.
  ok &= save(remotePlayButton(false), dir, QStringLiteral("GYPlay"));
  ok &= save(remotePlayButton(true), dir, QStringLiteral("GYPause"));
  ok &= save(playButton(true), dir, QStringLiteral("bo"));
  ok &= save(playButton(false), dir, QStringLiteral("kaishi"));
  ok &= save(padKey(false), dir, QStringLiteral("padKey"));
  ok &= save(padKey(true), dir, QStringLiteral("padKey_2"));
  return ok ? 0 : 1;
}
