/*
 * Renders one line of text onto a transparent picture just large enough for it, and encodes
 * pictures as TIFF. The text is measured first and then drawn on a canvas of that size, both at 72
 * dpi, so a font's point size counts as pixels. Empty text, null pictures and failed encodings
 * come back as empty results.
 */
#include "RPConvertStringToImg.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPainter>

#include <cmath>

namespace dwcommon {

namespace {
// 72 dots per inch in dots per metre.
constexpr int kDotsPerMeter72 = 2835;
// Far beyond any watermark; keeps a pasted novel from allocating gigabytes.
constexpr double kMaxSide = 8192;

QImage blankPicture(int width, int height) {
  QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
  picture.setDotsPerMeterX(kDotsPerMeter72);
  picture.setDotsPerMeterY(kDotsPerMeter72);
  picture.fill(Qt::transparent);
  return picture;
}
}  // namespace

QImage RPConvertStringToImg::convertString(const QString &text, const QFont &font, const QColor &color) {
  if (text.isEmpty()) return {};
  // Measured on a 72 dpi device, so points and pixels agree.
  const QImage device = blankPicture(1, 1);
  const QFontMetricsF metrics(font, &device);
  // Rounding up keeps the last partial pixel: an advance of 40.2 gives 41 columns. Text wider than
  // the limit is cut off at the right.
  const double width = std::min(std::ceil(metrics.horizontalAdvance(text)), kMaxSide);
  const double height = std::min(std::ceil(metrics.lineSpacing()), kMaxSide);
  if (width < 1 || height < 1) return {};
  QImage picture = blankPicture(int(width), int(height));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(color);
  // The y coordinate is the baseline, so the ascent puts the top of the line at row 0.
  painter.drawText(QPointF(0, metrics.ascent()), text);
  painter.end();
  return convertImgTo72DPI(picture);
}

QImage RPConvertStringToImg::convertImgTo72DPI(const QImage &picture) {
  if (picture.isNull()) return {};
  QImage copy = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  // Only the resolution tag changes; the pixel count stays, and the caller's picture is untouched
  // because the copy detaches.
  copy.setDotsPerMeterX(kDotsPerMeter72);
  copy.setDotsPerMeterY(kDotsPerMeter72);
  return copy;
}

QByteArray RPConvertStringToImg::TIFFRepresentation(const QImage &picture) {
  if (picture.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  if (!writer.write(picture)) return {};
  return bytes;
}

}  // namespace dwcommon
