/*
 * Passes drag, drop and hover events on to delegates, which the widgets point to but do not own.
 * The first widget offers copy only after finding a supported extension among the dragged files.
 * The list view accepts every drag and leaves the decision to its delegate at the drop. A drop
 * with no delegate set counts as taken. The last widget turns hover events into enter and exit
 * calls.
 */
#include "ZTDragView.h"

#include "ZTProductInfo.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace discwright {

ZTDragView::ZTDragView(QWidget *parent) : QWidget(parent) {
  setAcceptDrops(true);
}

void ZTDragView::setRedColor(double value) {
  red_ = value;
  update();
}

void ZTDragView::setBlackColor(double value) {
  green_ = value;
  update();
}

void ZTDragView::setGreenColor(double value) {
  blue_ = value;
  update();
}

void ZTDragView::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), QColor::fromRgbF(float(red_), float(green_), float(blue_), 1.0f));
}

Qt::DropAction ZTDragView::draggingUpdated(const QMimeData *data) {
  if (!data || !data->hasUrls()) return Qt::IgnoreAction;
  for (const QUrl &url : data->urls()) {
    // One supported local file is enough for the whole drag. The others are not filtered out, so
    // the delegate must cope with a mixed list.
    if (url.isLocalFile() && fileExtensionIsSupport(QFileInfo(url.toLocalFile()).suffix()))
      return Qt::CopyAction;
  }
  return Qt::IgnoreAction;
}

bool ZTDragView::fileExtensionIsSupport(const QString &extension) {
  if (extension.isEmpty()) return false;
  return stringInArray(extension, ZTProductInfo::productInfo().videoSupportFormatArr());
}

bool ZTDragView::stringInArray(const QString &string, const QStringList &array) {
  // The case is ignored, so "Clip.MP4", whose suffix is "MP4", matches an entry "mp4".
  for (const QString &entry : array)
    if (entry.compare(string, Qt::CaseInsensitive) == 0) return true;
  return false;
}

bool ZTDragView::performDragOperation(const QMimeData *data) {
  return delegate_ ? delegate_->ZTPerformDragOperation(data) : true;
}

void ZTDragView::dragEnterEvent(QDragEnterEvent *event) {
  if (draggingUpdated(event->mimeData()) == Qt::CopyAction) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void ZTDragView::dragMoveEvent(QDragMoveEvent *event) {
  if (draggingUpdated(event->mimeData()) == Qt::CopyAction) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void ZTDragView::dropEvent(QDropEvent *event) {
  // The extensions are not checked again here; the delegate gets the data as dropped. The action
  // is set before accept() so that the source is told of a copy, whatever it proposed.
  event->setDropAction(Qt::CopyAction);
  if (performDragOperation(event->mimeData()))
    event->accept();
  else
    event->ignore();
}

ZTDragCollectionView::ZTDragCollectionView(QWidget *parent) : QListView(parent) {
  setAcceptDrops(true);
  // In a scroll area the viewport lies under the pointer, so it has to accept drops as well.
  viewport()->setAcceptDrops(true);
}

bool ZTDragCollectionView::performDragOperation(const QMimeData *data) {
  return dragDelegate_ ? dragDelegate_->ZTPerformDragOperation(data) : true;
}

void ZTDragCollectionView::keyPressEvent(QKeyEvent *event) {
  qDebug("%hu---", static_cast<unsigned short>(event->nativeVirtualKey()));
  event->accept();
}

void ZTDragCollectionView::dragEnterEvent(QDragEnterEvent *event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void ZTDragCollectionView::dragMoveEvent(QDragMoveEvent *event) {
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void ZTDragCollectionView::dropEvent(QDropEvent *event) {
  // Replaces the list view's own drop handling: the delegate alone acts.
  event->setDropAction(Qt::CopyAction);
  if (performDragOperation(event->mimeData()))
    event->accept();
  else
    event->ignore();
}

ZTTrackView::ZTTrackView(QWidget *parent) : QWidget(parent) {
  // Makes Qt send the hover events that event() waits for.
  setAttribute(Qt::WA_Hover);
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

bool ZTTrackView::event(QEvent *event) {
  // The base class goes first and its result is returned, so the delegate calls do not change how
  // the event counts.
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::HoverEnter && delegate_) delegate_->trackViewMouseEnter(this);
  if (event->type() == QEvent::HoverLeave && delegate_) delegate_->trackViewMouseExited(this);
  return handled;
}

}  // namespace discwright
