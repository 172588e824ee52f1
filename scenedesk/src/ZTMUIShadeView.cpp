/*
 * Fills its area with half-transparent black and swallows mouse presses, releases, double clicks
 * and wheel turns.
 */
#include "ZTMUIShadeView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace scenedesk {

ZTMUIShadeView::ZTMUIShadeView(QWidget *parent) : QWidget(parent) {}

void ZTMUIShadeView::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 128));
}

// Qt passes an ignored mouse event on to the parent widget; accepting it stops it here.
void ZTMUIShadeView::mousePressEvent(QMouseEvent *event) {
  event->accept();
}
void ZTMUIShadeView::mouseReleaseEvent(QMouseEvent *event) {
  event->accept();
}
void ZTMUIShadeView::mouseDoubleClickEvent(QMouseEvent *event) {
  event->accept();
}
void ZTMUIShadeView::wheelEvent(QWheelEvent *event) {
  event->accept();
}

}  // namespace scenedesk
