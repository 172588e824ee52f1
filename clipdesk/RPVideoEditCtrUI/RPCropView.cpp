/*
 * Lets the user move and resize the crop rectangle with the mouse, with the crop item as the store
 * of the result. A press fixes the hit code, the point and the rectangle; later moves compute a
 * candidate from that fixed start, hold it to the overlay and the aspect lock, and write it to the
 * item in pixels. The item's change signals bring the rectangle back through readItemRect(), which
 * scales it to overlay points and asks for a redraw. Without an item, or at a scale of 0, a drag
 * writes nothing.
 */
#include "RPCropView.h"

#include "RPBaseItem.h"
#include "RPUIConventions.h"
#include "ZTInternationalizationMgr.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace clipdesk {

namespace {

// Side of a handle square and inset of the centre area, in overlay points.
constexpr double kHandle = 6;
// Smallest side for a handle drag, in overlay points, so its size in pixels depends on the scale:
// at 0.5 it is 100 pixels.
constexpr double kMinSide = 50;

}  // namespace

RPCropView::RPCropView(QWidget *parent) : QWidget(parent) {
  // Transparent over the player: only the paths are painted.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  // Moves without a button must arrive too, or the cursor would not change over the handles.
  setMouseTracking(true);
  // Drawn by hand: its name for assistive tools, in the editor's language.
  auto name = [this] { setAccessibleName(RPLocalizedString("Edit_Crop")); };
  name();
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this, name);
}

RPCropView::~RPCropView() {
  stopObserving();
}

QColor RPCropView::outlineColor() {
  return QColor::fromRgbF(1, 0, 0);
}

QColor RPCropView::squareColor() {
  return QColor::fromRgbF(1, 0.25f, 0.35f);
}

// The pointer is stored before the lock is read, because the source ratio takes its size from
// cropVob_. A null item ends the observation and leaves the last rectangle and lock in place, but
// paintEvent() then draws nothing.
void RPCropView::setCropVob(RPVideoSettingCrop *item) {
  if (item != cropVob_) {
    stopObserving();
    cropVob_ = item;
    observe(item);
  }
  if (cropVob_) setRatioWith(cropVob_->cropRatio());
  readItemRect();
}

// The connections are kept so that stopObserving() ends just these and leaves the language
// connection alone.
void RPCropView::observe(RPVideoSettingCrop *item) {
  if (!item) return;
  for (auto signal : {&RPVideoSettingCrop::frameHeightChanged, &RPVideoSettingCrop::frameWidthChanged,
                      &RPVideoSettingCrop::frameLeftChanged, &RPVideoSettingCrop::frameTopChanged,
                      &RPVideoSettingCrop::enableCropChanged})
    observations_.push_back(connect(item, signal, this, &RPCropView::readItemRect));
  // A new ratio changes only the lock; the rectangle takes the new shape at the next press on a
  // handle.
  observations_.push_back(connect(item, &RPVideoSettingCrop::cropRatioChanged, this, [this] {
    if (cropVob_) setRatioWith(cropVob_->cropRatio());
  }));
}

void RPCropView::stopObserving() {
  for (const auto &c : observations_) disconnect(c);
  observations_.clear();
}

void RPCropView::setCropScal(double scale) {
  cropScal_ = scale;
  readItemRect();
}

// A zero on either side means no lock, which is also what the source ratio gives without an item.
void RPCropView::setRatioWith(int ratio) {
  switch (ratio) {
    case RPCropRatioSource:
      widthRatio_ = cropVob_ ? double(cropVob_->sizeWidth()) : 0;
      heightRatio_ = cropVob_ ? double(cropVob_->sizeHeight()) : 0;
      break;
    case RPCropRatio16x9:
      widthRatio_ = 16;
      heightRatio_ = 9;
      break;
    case RPCropRatio4x3:
      widthRatio_ = 4;
      heightRatio_ = 3;
      break;
    default:
      widthRatio_ = 0;
      heightRatio_ = 0;
  }
}

// At a scale of 0.5, left 100 and width 400 in the item become x 50 and width 200 here.
void RPCropView::readItemRect() {
  if (!cropVob_) return;
  const double s = cropScal_;
  cropRect_ = QRectF(double(cropVob_->frameLeft()) * s, double(cropVob_->frameTop()) * s,
                     double(cropVob_->frameWidth()) * s, double(cropVob_->frameHeight()) * s);
  update();
}

// Y grows upward, so the top handle sits at the high end of y: for a 100 by 80 rectangle at the
// origin it starts at (47, 74).
QRectF RPCropView::getTopBound(QRectF r) {
  return QRectF(r.x() + (r.width() - kHandle) / 2, r.y() + r.height() - kHandle, kHandle, kHandle);
}
QRectF RPCropView::getBottomBound(QRectF r) {
  return QRectF(r.x() + (r.width() - kHandle) / 2, r.y(), kHandle, kHandle);
}
QRectF RPCropView::getLeftBound(QRectF r) {
  return QRectF(r.x(), r.y() + (r.height() - kHandle) / 2, kHandle, kHandle);
}
QRectF RPCropView::getRightBound(QRectF r) {
  return QRectF(r.x() + r.width() - kHandle, r.y() + (r.height() - kHandle) / 2, kHandle, kHandle);
}
// Inset on the left and bottom only, so it reaches the right and top edges.
QRectF RPCropView::getCenterBound(QRectF r) {
  return QRectF(r.x() + kHandle, r.y() + kHandle, std::max(0.0, r.width() - kHandle),
                std::max(0.0, r.height() - kHandle));
}

// Handles are tested before the centre, because the centre area covers the top and right ones and
// would otherwise take their presses. The strip along the left and bottom edges, outside the
// handles, hits nothing.
int RPCropView::cropTypeAtDownPoint(QPointF p) const {
  if (RPPointInRect(p, getTopBound(cropRect_))) return RPCropDragTop;
  if (RPPointInRect(p, getBottomBound(cropRect_))) return RPCropDragBottom;
  if (RPPointInRect(p, getLeftBound(cropRect_))) return RPCropDragLeft;
  if (RPPointInRect(p, getRightBound(cropRect_))) return RPCropDragRight;
  if (RPPointInRect(p, getCenterBound(cropRect_))) return RPCropDragCenter;
  return RPCropDragNone;
}

// The size stays and only the position is clamped. In an overlay 400 wide, x 250 and width 100
// moved by 80 would end at 430, so x becomes 300.
QRectF RPCropView::getCenterRect(double dx, double dy, QRectF r) const {
  const double W = width(), H = height();
  double x = r.x() + dx;
  if (x + r.width() >= W)
    x = W - r.width();
  else if (x <= 0)
    x = 0;
  double y = r.y() + dy;
  if (y + r.height() >= H)
    y = H - r.height();
  else if (y <= 0)
    y = 0;
  return QRectF(x, y, r.width(), r.height());
}

// The left edge stays put. Reaching the overlay's edge is checked first, so the minimum applies
// only short of it: x 300 and width 80 in a 400 wide overlay give 100 for dx 30, and 50 for dx
// -50.
QRectF RPCropView::getRightRect(double dx, double, QRectF r) const {
  double w;
  if (r.x() + r.width() + dx >= width())
    w = width() - r.x();
  else
    w = r.width() + dx > kMinSide ? r.width() + dx : kMinSide;
  return QRectF(r.x(), r.y(), w, r.height());
}

QRectF RPCropView::getTopRect(double, double dy, QRectF r) const {
  double h;
  if (r.y() + r.height() + dy >= height())
    h = height() - r.y();
  else
    h = r.height() + dy > kMinSide ? r.height() + dy : kMinSide;
  return QRectF(r.x(), r.y(), r.width(), h);
}

// Position and width are clamped separately but must agree, so that the right edge stays still.
// With x 100 and width 200, dx -150 gives x 0 and width 300, and dx 180 gives x 250 and width 50;
// both end at 300.
QRectF RPCropView::getLeftRect(double dx, double, QRectF r) const {
  const double right = r.x() + r.width();
  double x = r.x() + dx;
  if (x <= 0)
    x = 0;
  else if (x >= right - kMinSide)
    x = right - kMinSide;
  double w = r.width() - dx;
  if (w <= kMinSide)
    w = kMinSide;
  else if (w >= right)
    w = right;
  return QRectF(x, r.y(), w, r.height());
}

// The top edge stays still, as the height is taken from the clamped y: y 100 and height 200 with
// dy 170 give y 250 and height 50.
QRectF RPCropView::getBottomRect(double, double dy, QRectF r) const {
  const double top = r.y() + r.height();
  double y = r.y() + dy;
  if (y <= 0)
    y = 0;
  else if (y >= top - kMinSide)
    y = top - kMinSide;
  double h = top - y;
  if (h <= kMinSide)
    h = kMinSide;
  else if (h >= top)
    h = top;
  return QRectF(r.x(), y, r.width(), h);
}

// The offsets count from the press and r0 is the rectangle at the press, so clamping or truncation
// in one step does not add up over the drag. A centre drag keeps its size and skips the lock.
void RPCropView::moveCropRect(double dx, double dy, int type, QRectF r0) {
  QRectF c;
  switch (type) {
    case RPCropDragCenter:
      updateCropSize(getCenterRect(dx, dy, r0));
      return;
    case RPCropDragTop:
      c = getTopRect(dx, dy, r0);
      break;
    case RPCropDragBottom:
      c = getBottomRect(dx, dy, r0);
      break;
    case RPCropDragLeft:
      c = getLeftRect(dx, dy, r0);
      break;
    case RPCropDragRight:
      c = getRightRect(dx, dy, r0);
      break;
    default:
      return;
  }
  if (widthRatio_ == 0 || heightRatio_ == 0) {
    updateCropSize(c);
    return;
  }
  // The locked side follows without rounding or minimum; a step that would
  // leave the picture is refused.
  if (type == RPCropDragTop || type == RPCropDragBottom) {
    // At 16:9 a height of 90 asks for a width of 160; from x 300 in a 400 wide overlay that ends
    // at 460, so the item keeps its last values.
    c.setWidth(c.height() * widthRatio_ / heightRatio_);
    if (r0.x() + c.width() > width()) return;
  } else {
    c.setHeight(c.width() * heightRatio_ / widthRatio_);
    if (r0.y() + c.height() > height()) return;
  }
  updateCropSize(c);
}

void RPCropView::updateCropSize(QRectF r) {
  if (!cropVob_ || cropScal_ == 0) return;
  const double s = cropScal_;
  // A setter can run listeners that delete the item, so the pointer is checked again before each
  // further write. The scale is copied for the same reason: the four values must use one scale.
  QPointer<RPVideoSettingCrop> item = cropVob_;
  item->setFrameHeight(RPTruncToInt64(r.height() / s));
  if (item) item->setFrameWidth(RPTruncToInt64(r.width() / s));
  if (item) item->setFrameLeft(RPTruncToInt64(r.x() / s));
  if (item) item->setFrameTop(RPTruncToInt64(r.y() / s));
}

QPointF RPCropView::toYUp(QPointF p) const {
  return RPPointFromWidget(p, height());
}

void RPCropView::paintEvent(QPaintEvent *) {
  if (!cropVob_ || !cropVob_->enableCrop()) return;
  QPainter painter(this);
  const double H = height();
  // Outlines lie on the rectangle's inner pixels, so a whole-picture crop
  // shows all four sides.
  auto inner = [H](QRectF yUp) {
    const QRectF w = RPRectToWidget(yUp, H);
    // A one pixel pen covers one pixel more than the rectangle's size, so a 6 point handle is
    // drawn with 5.
    return QRectF(w.x(), w.y(), std::max(0.0, w.width() - 1), std::max(0.0, w.height() - 1));
  };
  QPen squarePen(squareColor(), 1);
  squarePen.setJoinStyle(Qt::RoundJoin);
  painter.setPen(squarePen);
  painter.setBrush(squareColor());
  for (const QRectF &handle :
       {getTopBound(cropRect_), getLeftBound(cropRect_), getRightBound(cropRect_), getBottomBound(cropRect_)})
    painter.drawRect(inner(handle));
  QPen outline(outlineColor(), 1);
  outline.setJoinStyle(Qt::RoundJoin);
  outline.setDashPattern({8, 4});
  painter.setPen(outline);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(inner(cropRect_));
}

void RPCropView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  // The shown rectangle is always the item's; it is never reset to the bounds.
  readItemRect();
}

// The start rectangle is saved before the first step, since that step may already change
// cropRect_. With a lock, a mere press on a handle reshapes the rectangle: at 16:9, 200 by 90
// becomes 160 by 90 on the top handle.
void RPCropView::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  downPoint_ = toYUp(event->position());
  dragType_ = cropTypeAtDownPoint(downPoint_);
  downRect_ = cropRect_;
  // The press itself is the first step, with no offset.
  moveCropRect(0, 0, dragType_, downRect_);
}

void RPCropView::mouseMoveEvent(QMouseEvent *event) {
  const QPointF p = toYUp(event->position());
  // The button state is checked as well, so a drag whose release did not arrive stops moving the
  // rectangle.
  if (dragging_ && (event->buttons() & Qt::LeftButton)) {
    moveCropRect(p.x() - downPoint_.x(), p.y() - downPoint_.y(), dragType_, downRect_);
    return;
  }
  updateCursor(p);
}

void RPCropView::mouseReleaseEvent(QMouseEvent *event) {
  // The release point itself is not applied.
  if (event->button() == Qt::LeftButton) dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}

void RPCropView::leaveEvent(QEvent *event) {
  // During a drag the pointer may leave the widget, and the drag's cursor stays.
  if (!dragging_) setCursor(Qt::ArrowCursor);
  QWidget::leaveEvent(event);
}

// The centre comes last for the same overlap as in cropTypeAtDownPoint(); keep both in the same
// order, or the cursor promises another drag than the press starts.
void RPCropView::updateCursor(QPointF p) {
  if (RPPointInRect(p, getTopBound(cropRect_)) || RPPointInRect(p, getBottomBound(cropRect_)))
    setCursor(Qt::SizeVerCursor);
  else if (RPPointInRect(p, getLeftBound(cropRect_)) || RPPointInRect(p, getRightBound(cropRect_)))
    setCursor(Qt::SizeHorCursor);
  else if (RPPointInRect(p, getCenterBound(cropRect_)))
    setCursor(Qt::OpenHandCursor);
  else
    setCursor(Qt::ArrowCursor);
}

}  // namespace clipdesk
