/*
 * Paints the parts of the custom controls onto a painter supplied by the caller, holding no state
 * between calls beyond a few constant colours. Local helpers stroke, fill and place images, and
 * restore the painter settings they change, so one drawing doesn't affect the next. The public
 * functions add geometry and colour on top of them. Later calls cover earlier ones, so tracks come
 * before value parts and fills before outlines or text.
 */
#include "ZTControlDrawing.h"

#include "ZTMainBundle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dwcommon {

namespace {

constexpr double kBarRadius = 2.5;
constexpr double kKnobRadius = 5.0;

QColor rgb255(int r, int g, int b, double alpha = 1.0) {
  QColor color(r, g, b);
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

// The shared colours are function-local statics, built on first use and then handed out by
// reference.
const QColor &outlineGrey() {
  static const QColor color = QColor::fromRgbF(0.6f, 0.6f, 0.6f, 1.0f);
  return color;
}
const QColor &trackGrey() {
  static const QColor color = rgb255(170, 170, 170);
  return color;
}
const QColor &valueOrange() {
  static const QColor color = rgb255(255, 128, 0);
  return color;
}
const QColor &darkGrey() {
  static const QColor color = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 1.0f);
  return color;
}

// A one-pixel outline inside the rectangle, on whole pixels.
void strokeRect(QPainter &painter, const QRectF &rect, const QColor &color) {
  // Below one pixel the half-pixel inset would turn the rectangle inside out.
  if (rect.width() < 1 || rect.height() < 1) return;
  painter.save();
  painter.setPen(QPen(color, 1.0));
  painter.setBrush(Qt::NoBrush);
  // A pen is centred on its path, so the half-pixel inset keeps the line inside: for x 0 and width
  // 10 it runs at 0.5 and 9.5, filling columns 0 and 9.
  painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  painter.restore();
}

void fillRounded(QPainter &painter, const QRectF &rect, const QColor &color) {
  // Reached in normal use: a fraction of 0 gives a value part without width, and a very narrow
  // control gives a negative one.
  if (rect.width() <= 0 || rect.height() <= 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  // The radius may not exceed half of either side. A track 2 high gets radius 1 rather than 2.5,
  // which makes its ends round.
  const double radius = std::min({kBarRadius, rect.width() / 2, rect.height() / 2});
  painter.drawRoundedRect(rect, radius, radius);
  painter.restore();
}

void fillCircle(QPainter &painter, const QPointF &center, double radius, const QColor &color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawEllipse(center, radius, radius);
  painter.restore();
}

void drawImage(QPainter &painter, const QRectF &rect, const QImage &image) {
  if (image.isNull()) return;
  painter.save();
  // Mode and opacity are set explicitly so that the image looks the same whatever the caller left
  // on the painter.
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setOpacity(1.0);
  painter.drawImage(rect, image);
  painter.restore();
}

}  // namespace

QColor ZTFieldColor(double redColor, double blackColor, double greenColor) {
  // Out-of-range fields are pulled to the nearest end: 1.5 counts as 1 and -0.2 as 0.
  auto clamp = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); };
  return QColor::fromRgbF(clamp(redColor), clamp(blackColor), clamp(greenColor), 1.0f);
}

double ZTValueFraction(double value, double minimum, double maximum) {
  // The negated test also catches a NaN bound, and it keeps the division below from having a zero
  // or negative divisor.
  if (!(maximum > minimum)) return 0.0;
  // For 30 in the range 20 to 60 this is 10 / 40 = 0.25; a value outside the range gives 0 or 1.
  return std::clamp((value - minimum) / (maximum - minimum), 0.0, 1.0);
}

void ZTDrawViewFill(QPainter &painter, const QRectF &dirty, const QColor &color) {
  painter.fillRect(dirty, color);
}

void ZTDrawButtonBezel(QPainter &painter, const QRectF &frame, const QColor &color) {
  painter.fillRect(frame, color);
}

void ZTDrawButtonOutline(QPainter &painter, const QRectF &frame) {
  strokeRect(painter, frame, outlineGrey());
}

void ZTDrawPopUpBezel(QPainter &painter, const QRectF &frame, const QColor &color, const QImage &upImg,
                      const QImage &downImg) {
  painter.fillRect(frame, color);
  strokeRect(painter, frame, outlineGrey());
  // The images are 8 wide, which leaves 3 pixels free at the right: in a frame 100 wide at x 0
  // they span 89 to 97. At height 22 the upper one covers y 5 to 10 and the lower one 12 to 17.
  const double x = frame.x() + frame.width() - 11;
  const double middle = frame.y() + frame.height() / 2;
  drawImage(painter, QRectF(x, middle - 6, 8, 5), upImg);
  drawImage(painter, QRectF(x, middle + 1, 8, 5), downImg);
}

void ZTDrawMatrixBezel(QPainter &painter, const QRectF &frame, bool on) {
  static const QColor outline = rgb255(191, 191, 191);
  // Both states cover the frame, so clearing it first would show nothing.
  if (on) {
    // The extra height moves the bottom outline below the frame: at y 0 and height 20 it falls in
    // row 22, so it appears only where the painter's clip reaches that far.
    const QRectF taller(frame.x(), frame.y(), frame.width(), frame.height() + 3);
    painter.fillRect(taller, Qt::white);
    strokeRect(painter, taller, outline);
  } else {
    painter.fillRect(frame, rgb255(243, 243, 243));
    strokeRect(painter, frame, outline);
  }
}

QRectF ZTDrawMenuTitle(QPainter &painter, const QRectF &frame, const QString &title, const QFont &font) {
  const double textHeight = QFontMetricsF(font).height();
  // Only the top edge centres the text, since it is drawn top-aligned. With height 30 and text 16
  // high the rectangle starts at 7 and ends at 37, past the frame, while the text itself fills 7
  // to 23.
  const QRectF rect(frame.x(), frame.y() + frame.height() / 2 - textHeight / 2, frame.width(),
                    frame.height());
  painter.save();
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
  painter.restore();
  return rect;
}

QRectF ZTDrawEditTitle(QPainter &painter, const QRectF &frame, const QString &title, const QFont &font,
                       bool isWhiteColor) {
  // The offset of 9 is fixed and doesn't follow the font: at height 30 the text starts at y 6 for
  // any font size.
  const QRectF rect(frame.x(), frame.height() / 2 - 9, frame.width(), frame.height());
  painter.save();
  painter.setFont(font);
  painter.setPen(isWhiteColor ? Qt::white : Qt::black);
  painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
  painter.restore();
  return frame;
}

void ZTDrawRadioRing(QPainter &painter, const QRectF &frame, double lineWidth) {
  const QRectF square(frame.x(), frame.y() + (frame.height() - 18) / 2, 18, 18);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::white);
  painter.setPen(QPen(rgb255(255, 124, 53), lineWidth));
  // The ellipse has radius 6 and the pen is centred on it. At the default line width of 6 the
  // stroke covers radius 3 to 9, so it just touches the edge of the square and leaves a white dot
  // of radius 3 in the middle.
  painter.drawEllipse(square.adjusted(3, 3, -3, -3));
  painter.restore();
}

void ZTDrawSliderBar(QPainter &painter, const QRectF &bar, double fraction, double viewWidth) {
  fillRounded(painter, QRectF(bar.x() + 2, bar.y() + 2, bar.width() - 4, 2), trackGrey());
  // The value part is measured from viewWidth, not from the bar. The two ends meet at a fraction
  // of 1 when the bar is 8 narrower than the view: both parts are then viewWidth - 12 wide.
  fillRounded(painter, QRectF(bar.x() + 2, bar.y() + 2, fraction * (viewWidth - 12), 2), valueOrange());
}

void ZTDrawSliderKnob(QPainter &painter, const QPointF &center) {
  fillCircle(painter, center, kKnobRadius, Qt::white);
}

void ZTDrawBlackSliderBar(QPainter &painter, const QRectF &bar, double fraction) {
  fillRounded(painter, QRectF(bar.x() + 6, bar.y() + 3, bar.width() - 12, 2), trackGrey());
  // Uses the same reduced width as the track, so a fraction of 1 fills it exactly; at width 112
  // and fraction 0.5 the dark part is 50 of 100.
  fillRounded(painter, QRectF(bar.x() + 6, bar.y() + 3, fraction * (bar.width() - 12), 2), darkGrey());
}

void ZTDrawBlackSliderKnob(QPainter &painter, const QPointF &center) {
  fillCircle(painter, center, kKnobRadius, darkGrey());
}

void ZTDrawProgress(QPainter &painter, const QRectF &dirty, double fraction, double frameWidth) {
  fillRounded(painter, QRectF(dirty.x(), dirty.y() + 9, dirty.width(), 4), rgb255(210, 210, 210));
  fillRounded(painter, QRectF(dirty.x(), dirty.y() + 9, fraction * frameWidth, 4), valueOrange());
}

QColor ZTLevelColor(float level) {
  if (level < 0.8f) return rgb255(65, 255, 26);
  if (level < 1.0f) return rgb255(255, 240, 1);
  return rgb255(255, 20, 19);
}

void ZTDrawLevel(QPainter &painter, const QRectF &frame, double value, double maximum) {
  painter.fillRect(frame, Qt::white);
  // An empty range has no level to show.
  if (!(maximum > 0)) return;
  // For 8 of 10 the quotient equals 0.8f, which is not below the first threshold, so the bar is
  // already yellow.
  const float level = static_cast<float>(value) / static_cast<float>(maximum);
  // Only the width is capped. The colour below uses the uncapped level, so 15 of 10 gives a full
  // bar in red.
  const double width = frame.width() * std::min(level, 1.0f);
  // A zero or negative value leaves just the white background.
  if (width <= 0) return;
  painter.fillRect(QRectF(frame.x(), frame.y(), width, frame.height()), ZTLevelColor(level));
}

QRectF ZTSegmentTextRect(const QRectF &frame, double textWidth) {
  // For text 30.4 wide n is 35 and n / 2 is 17. In a frame at the origin, 100 by 24, x is 50 - 17
  // + 2 = 35 and y is 12 - 7 = 5.
  const int n = static_cast<int>(textWidth + 5);
  const double x = std::trunc(frame.x() + frame.width() / 2 - n / 2 + 2);
  const double y = std::trunc(frame.y() + frame.height() / 2 - 7);
  return QRectF(x, y, n, 18);
}

void ZTDrawSegmentString(QPainter &painter, const QRectF &frame, const QString &text, const QFont &font,
                         const QColor &color) {
  const QRectF rect = ZTSegmentTextRect(frame, QFontMetricsF(font).horizontalAdvance(text));
  painter.save();
  painter.setFont(font);
  painter.setPen(color);
  // Left-aligned because the rectangle was already centred around the text's width.
  painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  painter.restore();
}

void ZTDrawSegment(QPainter &painter, const QRectF &frame, bool selected, const QString &text,
                   const QFont &font) {
  // The right edge stays in place while the left, top and bottom move out by one: (10, 10, 50, 20)
  // becomes (9, 9, 51, 22).
  const QRectF widened(frame.x() - 1, frame.y() - 1, frame.width() + 1, frame.height() + 2);
  // Both fills are translucent, so whatever was painted beneath shows through and repeated drawing
  // without clearing darkens them.
  painter.fillRect(widened, selected ? rgb255(51, 51, 51, 0.9) : rgb255(210, 210, 210, 0.6));
  ZTDrawSegmentString(painter, widened, text, font, selected ? Qt::white : Qt::black);
}

void ZTDrawEditSegment(QPainter &painter, const QRectF &frame, bool selected, const QString &text,
                       const QFont &font) {
  painter.fillRect(frame, selected ? darkGrey() : QColor(Qt::white));
  ZTDrawSegmentString(painter, frame, text, font, selected ? Qt::white : Qt::black);
}

QColor ZTRowSelectionColor() {
  return rgb255(255, 239, 231);
}

void ZTDrawRowSelection(QPainter &painter, const QRectF &rect) {
  painter.fillRect(rect, ZTRowSelectionColor());
}

void ZTDrawColorWell(QPainter &painter, const QRectF &dirty, const QImage &backImg, const QColor &color) {
  drawImage(painter, dirty, backImg);
  const QRectF inner = dirty.adjusted(6, 6, -6, -6);
  // A well 12 pixels or less in either direction has no room inside the inset and shows only its
  // frame image.
  if (inner.isValid()) painter.fillRect(inner, color);
}

QImage ZTControlImageNamed(const QString &folder, const QString &name) {
  // With an empty folder the path would start at the file system root.
  if (folder.isEmpty() || name.isEmpty()) return {};
  return QImage(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

QString ZTMainBundleImagesFolder() {
  return ZTMainBundleResourcePath() + QStringLiteral("/images");
}

}  // namespace dwcommon
