#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>

// Small rules every editor widget shares: the toolkit's colours, the y-up
// geometry of the drawing code and the integer reading of typed text.
namespace clipdesk {

// The toolkit's light grey (two thirds white), not Qt::lightGray (192).
inline QColor RPLightGrayColor() {
  return QColor(170, 170, 170);
}
// The toolkit's orange (1, 0.5, 0).
inline QColor RPOrangeColor() {
  return QColor(255, 128, 0);
}

// The geometry rules work in y-up coordinates with the origin at the lower
// left; these convert at the widget edge for a widget of height `height`.
inline QRectF RPRectToWidget(const QRectF &yUp, double height) {
  return QRectF(yUp.x(), height - yUp.y() - yUp.height(), yUp.width(), yUp.height());
}
inline QPointF RPPointFromWidget(const QPointF &widget, double height) {
  return QPointF(widget.x(), height - widget.y());
}
// Half-open: the minimum edges are inside, the maximum edges outside
// (QRectF::contains includes the right and bottom edges).
inline bool RPPointInRect(const QPointF &p, const QRectF &r) {
  return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() &&
         p.y() < r.top() + r.height();
}

// The leading integer of a text: blanks skipped, an optional sign, then the
// digits up to the first other character, clamped to 32 bits ("12abc" 12,
// "abc" 0, "-7" -7).
int32_t RPLeadingInteger(const QString &text);

// A real number converted to 64 bits, truncated towards zero and clamped, so
// no value out of range (or NaN, which gives 0) reaches an integer conversion.
int64_t RPTruncToInt64(double value);

}  // namespace clipdesk
