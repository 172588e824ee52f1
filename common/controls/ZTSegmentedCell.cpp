/*
 * Paints a tab bar's segments by hand: paintEvent() walks the tabs and hands each rectangle to the
 * virtual drawSegment(), which takes its text from the virtual getStringWith(). Subclasses change
 * look and wording by overriding these two. The texts given to addTab() are not painted, but a
 * segment appears only where a tab exists.
 */
#include "ZTSegmentedCell.h"

#include "ZTControlDrawing.h"

#include <QPainter>

namespace dwcommon {

ZTSegmentedCell::ZTSegmentedCell(QWidget *parent) : QTabBar(parent) {
  setDrawBase(false);
  setExpanding(true);
}

QString ZTSegmentedCell::getStringWith(int segment) const {
  return segment == 0 ? QStringLiteral("16:9") : QStringLiteral("4:3");
}

void ZTSegmentedCell::drawSegment(QPainter &painter, const QRect &frame, int segment) {
  ZTDrawSegment(painter, frame, segment == currentIndex(), getStringWith(segment), font());
}

void ZTSegmentedCell::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  for (int i = 0; i < count(); ++i) drawSegment(painter, tabRect(i), i);
}

ZTEidtSegmentCell::ZTEidtSegmentCell(QWidget *parent) : ZTSegmentedCell(parent) {}

QString ZTEidtSegmentCell::getStringWith(int segment) const {
  return segment == 0 ? QStringLiteral("Recent") : QStringLiteral("Movies");
}

void ZTEidtSegmentCell::drawSegment(QPainter &painter, const QRect &frame, int segment) {
  ZTDrawEditSegment(painter, frame, segment == currentIndex(), getStringWith(segment), font());
}

ZTMainSegmentCell::ZTMainSegmentCell(QWidget *parent) : ZTEidtSegmentCell(parent) {}

}  // namespace dwcommon
