/*
 * Forwards key presses and drops of a list view to two optional delegates, turning the drop
 * position into an insertion index first. Drags of any kind are accepted as moves while they
 * hover.
 */
#include "ZTKeyDown.h"

#include <QDropEvent>
#include <QKeyEvent>

namespace discwright {

ZTKeyDown::ZTKeyDown(QWidget *parent) : QListView(parent) {
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
}

void ZTKeyDown::keyPressEvent(QKeyEvent *event) {
  if (keyDelegate_) keyDelegate_->keyDeydownAction(event);
  event->accept();
}

int ZTKeyDown::dropIndexAt(const QPoint &pos) const {
  const QModelIndex under = indexAt(pos);
  if (!under.isValid()) return model() ? model()->rowCount() : 0;
  const QRect rect = visualRect(under);
  // For row 3 at x 100 with width 80 the centre is 139: a drop at 139 gives gap 3, one at 140
  // gives gap 4.
  return pos.x() > rect.center().x() ? under.row() + 1 : under.row();
}

void ZTKeyDown::dragEnterEvent(QDragEnterEvent *event) {
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void ZTKeyDown::dragMoveEvent(QDragMoveEvent *event) {
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void ZTKeyDown::dropEvent(QDropEvent *event) {
  const int index = dropIndexAt(event->position().toPoint());
  if (dropDelegate_) dropDelegate_->acceptDrop(event->mimeData(), index);
  // Reported as copied: the drag's source never removes rows itself.
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

}  // namespace discwright
