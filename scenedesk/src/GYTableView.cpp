/*
 * Floats a single button over the table's viewport and moves it to the row under the pointer,
 * hiding it when the delegate refuses the row or the pointer leaves. The button does not remember
 * its row: a click works the row out again from the button's own position. Deletions, double
 * clicks and Backspace are passed to the delegate, whose answer decides whether the button hides
 * or the key goes on to QTableView.
 */
#include "GYTableView.h"

#include "ZTInternationalizationMgr.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace scenedesk {
namespace {
// A grey disc with a white cross: the stop picture of the hover button.
QIcon stopIcon() {
  // The disc spans 1 to 17 of the 18 pixels, so its smoothed edge is not cut off, and the cross
  // runs from 6 to 12 around the same centre, 9.
  QImage image(GYTableView::kDeleteButtonSize, GYTableView::kDeleteButtonSize,
               QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(110, 110, 110, 230));
  p.drawEllipse(QRectF(1, 1, 16, 16));
  p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(6, 6), QPointF(12, 12));
  p.drawLine(QPointF(12, 6), QPointF(6, 12));
  p.end();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

GYTableView::GYTableView(QWidget *parent) : QTableView(parent) {
  setMouseTracking(true);
  // Without tracking, move events would come only while a mouse button is held, and the hover
  // button would not follow the pointer.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);  // takes key events
}

QToolButton *GYTableView::deleteButton() {
  if (!deleteButton_) {
    deleteButton_ = new QToolButton(viewport());
    deleteButton_->setAutoRaise(true);
    deleteButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    deleteButton_->setIcon(stopIcon());
    deleteButton_->setIconSize(QSize(kDeleteButtonSize, kDeleteButtonSize));
    deleteButton_->setFocusPolicy(Qt::NoFocus);
    deleteButton_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    deleteButton_->setGeometry(0, 0, kDeleteButtonSize, kDeleteButtonSize);
    deleteButton_->setAccessibleName(
        ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("Menu_Delete")));
    deleteButton_->hide();
    connect(deleteButton_, &QToolButton::clicked, this, &GYTableView::deleteButtonClickAction);
  }
  // Cell widgets made after the button would lie above it.
  if (viewport()->children().isEmpty() || viewport()->children().last() != deleteButton_)
    deleteButton_->raise();
  return deleteButton_;
}

// Switching on shows nothing until the next mouse move; switching off hides the button at once.
void GYTableView::setHasDeleteButton(bool has) {
  hasDeleteButton_ = has;
  if (!has && deleteButton_) deleteButton_->hide();
}

void GYTableView::updateDeleteButton(QPoint viewportPos) {
  if (!hasDeleteButton_) return;
  QToolButton *button = deleteButton();
  const int row = rowAt(viewportPos.y());
  if (row < 0 || !tableDelegate_ || !tableDelegate_->tableViewCanDeleteAtRow(this, row)) {
    button->hide();
    return;
  }
  // Qt's view is flipped: the top of the row is its smallest y.
  const int rowTop = rowViewportPosition(row);
  const int rowRight = viewport()->width();
  // With a viewport 200 wide, a row top at 40 and the default spacing of 5 by 10, the button goes
  // to x = 200 - 18 - 5 = 177 and y = 50. Its top edge must stay inside the row, because the click
  // handler finds the row by it.
  const double x = rowRight - button->width() - buttonSpaceSize_.width();
  const double y = rowTop + buttonSpaceSize_.height();
  button->move(int(x), int(y));
  button->show();
}

void GYTableView::mouseMoveEvent(QMouseEvent *event) {
  QTableView::mouseMoveEvent(event);
  updateDeleteButton(event->position().toPoint());
}

bool GYTableView::viewportEvent(QEvent *event) {
  const bool handled = QTableView::viewportEvent(event);
  if (event->type() == QEvent::Leave && hasDeleteButton_ && deleteButton_) deleteButton_->hide();
  return handled;
}

void GYTableView::deleteButtonClickAction() {
  // The button is a child of the viewport, so its y is already in the coordinates rowAt expects.
  const int row = rowAt(deleteButton_->y());
  if (row < 0 || !tableDelegate_) return;
  if (tableDelegate_->tableViewDeleteButtonClickAtRow(this, row)) deleteButton_->hide();
}

void GYTableView::mouseDoubleClickEvent(QMouseEvent *event) {
  const QPoint pos = event->position().toPoint();
  // rowAt alone would accept a click beside the column; indexAt limits this to real cells.
  const int row = indexAt(pos).isValid() ? rowAt(pos.y()) : -1;
  if (tableDelegate_ && row >= 0) tableDelegate_->tableViewDoubleClickforRow(this, row);
  QTableView::mouseDoubleClickEvent(event);
}

void GYTableView::keyPressEvent(QKeyEvent *event) {
  // The delete key (character 127) is Backspace here; forward delete is left to the table.
  if (event->key() == Qt::Key_Backspace && tableDelegate_ && tableDelegate_->tableViewDeleteKeyDown(this)) {
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

}  // namespace scenedesk
