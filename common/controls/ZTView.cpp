/*
 * Fills a widget with one flat colour. Each setter stores its component and asks for a repaint;
 * paintEvent() combines the three and fills just the rectangle that needs painting.
 */
#include "ZTView.h"

#include "ZTControlDrawing.h"

#include <QPaintEvent>
#include <QPainter>

namespace dwcommon {

ZTView::ZTView(QWidget *parent) : QWidget(parent) {}

void ZTView::setRedColor(double value) {
  redColor_ = value;
  update();
}
void ZTView::setBlackColor(double value) {
  blackColor_ = value;
  update();
}
void ZTView::setGreenColor(double value) {
  greenColor_ = value;
  update();
}

void ZTView::paintEvent(QPaintEvent *event) {
  QWidget::paintEvent(event);
  QPainter painter(this);
  ZTDrawViewFill(painter, event->rect(), ZTFieldColor(redColor_, blackColor_, greenColor_));
}

}  // namespace dwcommon
