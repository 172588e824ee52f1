/*
 * Shows one list entry as a widget: a picture is painted by hand, while the add entry paints
 * nothing and carries a plus button instead. The button icons are drawn in code. A delete click
 * goes to the delegate with this cell as its argument, an add click goes out as the addClicked
 * signal. The delete button starts hidden, is switched by setShowDeleteButton and disappears when
 * the pointer leaves the cell.
 */
#include "ZTMUTableCellView.h"

#include "ZTInternationalizationMgr.h"

#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace scenedesk {
namespace {

constexpr int kInset = 4;

QIcon plusIcon() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(120, 120, 120), 2));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
  p.setPen(QPen(QColor(90, 90, 90), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 9), QPointF(16, 23));
  p.drawLine(QPointF(9, 16), QPointF(23, 16));
  // The painter must finish with the image before it is turned into a pixmap.
  p.end();
  return QIcon(QPixmap::fromImage(image));
}

QIcon crossIcon() {
  QImage image(14, 14, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(90, 90, 90), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(3, 3), QPointF(11, 11));
  p.drawLine(QPointF(11, 3), QPointF(3, 11));
  p.end();
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace

ZTMUTableCellView::ZTMUTableCellView(ZTMUIImageObjectPtr objectValue, QWidget *parent)
    : QWidget(parent), objectValue_(std::move(objectValue)) {
  // Pointer moves reach the cell and, unhandled, go on to the table's hover button.
  setMouseTracking(true);
  const auto *localization = ZTInternationalizationMgr::sharedObject();
  // Made for the add entry too, so the other methods can use it without a null check.
  deleteButton_ = new QToolButton(this);
  deleteButton_->setAutoRaise(true);
  deleteButton_->setIcon(crossIcon());
  // A click leaves the keyboard focus where it was, for example on the table with its delete key.
  deleteButton_->setFocusPolicy(Qt::NoFocus);
  deleteButton_->setAccessibleName(localization->stringForKey(QStringLiteral("Menu_Delete")));
  deleteButton_->hide();
  connect(deleteButton_, &QToolButton::clicked, this, &ZTMUTableCellView::clickDelete);
  if (objectValue_ && objectValue_->isAddObject()) {
    addButton_ = new QToolButton(this);
    addButton_->setAutoRaise(true);
    addButton_->setIcon(plusIcon());
    addButton_->setIconSize(QSize(32, 32));
    addButton_->setFocusPolicy(Qt::NoFocus);
    addButton_->setAccessibleName(localization->stringForKey(QStringLiteral("Menu_Import")));
    connect(addButton_, &QToolButton::clicked, this, &ZTMUTableCellView::addClicked);
  }
}

// For the add entry the flag is stored but the button stays hidden, so showDeleteButton() can be
// true with no button in view.
void ZTMUTableCellView::setShowDeleteButton(bool show) {
  showDeleteButton_ = show;
  deleteButton_->setVisible(show && !(objectValue_ && objectValue_->isAddObject()));
}

void ZTMUTableCellView::clickDelete() {
  if (delegate_) delegate_->ZTMUTableCellViewDelegate_DeleteButtonClickAction(this);
}

// Moving onto the child button does not count as leaving the cell, so the button stays up to be
// clicked.
void ZTMUTableCellView::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  setShowDeleteButton(false);
}

void ZTMUTableCellView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // In a cell 200 wide the delete button spans x 180 to 198, and the add button starts at x 80.
  deleteButton_->setGeometry(width() - 20, 2, 18, 18);
  if (addButton_) addButton_->setGeometry((width() - 40) / 2, (height() - 40) / 2, 40, 40);
}

void ZTMUTableCellView::paintEvent(QPaintEvent *) {
  if (!objectValue_ || objectValue_->isAddObject()) return;
  const QImage image = objectValue_->image();
  // A null image has zero width and height, by which the scale below would divide.
  if (image.isNull()) return;
  const QRectF box = QRectF(rect()).adjusted(kInset, kInset, -kInset, -kInset);
  if (box.isEmpty()) return;
  // Fitted into the cell, never enlarged: small clip art stays sharp.
  const double scale = std::min({box.width() / image.width(), box.height() / image.height(), 1.0});
  const QSizeF size(image.width() * scale, image.height() * scale);
  // Centred in the box: a 200 x 108 cell leaves 192 x 100, a 400 x 400 picture gets the scale
  // 0.25, and so it is drawn 100 x 100 at (50, 4).
  const QRectF target(box.x() + (box.width() - size.width()) / 2,
                      box.y() + (box.height() - size.height()) / 2, size.width(), size.height());
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(target, image);
}

}  // namespace scenedesk
