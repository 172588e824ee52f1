/*
 * Shows the box of a watermark and lets the user move or resize it. The box is held in y-up widget
 * coordinates, while the item holds its frame in unscaled coordinates counted from the top. A
 * press picks a drag type and remembers the point and the box; each move computes a new box from
 * those, and refreashWaterMark passes it to the item and repaints. Changes of the item's picture
 * or kind go through the same function. Without an item from setMarkVob nothing is drawn or
 * dragged.
 */
#include "RPWaterMarkView.h"

#include "RPBaseItem.h"
#include "RPFileCheck.h"
#include "RPUIConventions.h"
#include "ZTInternationalizationMgr.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace clipdesk {

namespace {
constexpr double kSquare = 6;    // handle side
constexpr double kMinSide = 10;  // smallest box side while resizing
constexpr double kLimit = 200;   // a new picture's box is at most this wide
}  // namespace

RPWaterMarkView::RPWaterMarkView(QWidget *parent) : QWidget(parent) {
  // 50 by 50 at the top left until an item places it.
  box_.frame = QRectF(0, height() - 50, 50, 50);
  // Tracking delivers moves with no button held, which the cursor shapes depend on.
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  // Drawn by hand, so it names itself, in the editor's language.
  auto name = [this] { setAccessibleName(RPLocalizedString("Edit_Watermark")); };
  name();
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this, name);
}

RPWaterMarkView::~RPWaterMarkView() {
  waterRemoveObserver();
}

double RPWaterMarkView::ratio() const {
  // Unknown (0), negative or NaN ratios count as square pixels.
  return pixRatio_ > 0 ? pixRatio_ : 1.0;
}

QPointF RPWaterMarkView::toYUp(const QPointF &widgetPoint) const {
  return RPPointFromWidget(widgetPoint, height());
}

// Replaces the watched item; null only detaches the old one. The old connections go first, so that
// the former item can no longer change this box.
void RPWaterMarkView::setMarkVob(RPVideoSettingWartMark *item) {
  waterRemoveObserver();
  markVob_ = item;
  if (!item) return;
  const double s = cropScal_, r = ratio(), H = height();
  // With scale 0.5, ratio 1 and a view 240 high, an item at (100, 40) sized 80 x 60 gives a box at
  // (50, 190) sized 40 x 30. The y comes from the item's lower edge: 240 - (40 + 60) * 0.5.
  box_.frame = QRectF(double(item->imagex()) * s * r, H - double(item->imagey() + item->imageHeight()) * s,
                      double(item->imageWidth()) * s * r, double(item->imageHeight()) * s);
  observations_.push_back(connect(item, &RPVideoSettingWartMark::imagePathChanged, this, [this] {
    if (markVob_) pictureChanged(markVob_->imagePath());
  }));
  observations_.push_back(connect(item, &RPVideoSettingWartMark::transparencyChanged, this, [this] {
    // Percent to fraction: 70 becomes 0.7.
    if (markVob_) box_.opacity = double(markVob_->transparency()) * 0.01;
  }));
  observations_.push_back(connect(item, &RPVideoSettingWartMark::textImagePathChanged, this, [this] {
    if (markVob_) pictureChanged(markVob_->textImagePath());
  }));
  observations_.push_back(connect(item, &RPVideoSettingWartMark::enableWaterMarkChanged, this, [this] {
    if (!markVob_) return;
    box_.hidden = !markVob_->enableWaterMark();
    drawCropLayerWith();
  }));
  observations_.push_back(connect(item, &RPVideoSettingWartMark::imageWaterMarkChanged, this,
                                  [this] { refreashWaterMark(box_.frame); }));
}

// The list holds only the item's connections, so the one for the language stays.
void RPWaterMarkView::waterRemoveObserver() {
  for (const auto &c : observations_) disconnect(c);
  observations_.clear();
}

// Only the size follows the new picture; the lower left corner stays. Callers must have checked
// markVob_, which is used here without a test.
void RPWaterMarkView::pictureChanged(const QString &path) {
  // A picture that cannot be read keeps the box, as a missing file does: a
  // box of no size could never be grabbed again.
  if (RPIsRegularFile(path)) {
    const QImage picture = markVob_->waterMarkImg();
    if (!picture.isNull()) {
      // One pixel per point, whatever resolution the file declares.
      const QSizeF size = convertImgSizetoLimitSize(QSizeF(picture.size()));
      box_.frame.setSize(size);
    }
  }
  refreashWaterMark(box_.frame);
}

// Only a picture mark can be resized. Other kinds have no handles but can still be dragged whole.
bool RPWaterMarkView::canResizeWaterMark() const {
  return markVob_ && markVob_->enableWaterMark() && markVob_->imageWaterMark() == RPWaterMarkKindImage;
}

// The handles lie inside the box, centred on their sides: a box at (50, 190) sized 40 x 30 has its
// left one at (50, 202).
QRectF RPWaterMarkView::getLeftBound(const QRectF &r) {
  return QRectF(r.x(), r.y() + (r.height() - kSquare) / 2, kSquare, kSquare);
}
QRectF RPWaterMarkView::getRightBound(const QRectF &r) {
  return QRectF(r.x() + r.width() - kSquare, r.y() + (r.height() - kSquare) / 2, kSquare, kSquare);
}
QRectF RPWaterMarkView::getTopBound(const QRectF &r) {
  // With y pointing up, the top edge is at y + height.
  return QRectF(r.x() + (r.width() - kSquare) / 2, r.y() + r.height() - kSquare, kSquare, kSquare);
}
QRectF RPWaterMarkView::getBottomBound(const QRectF &r) {
  return QRectF(r.x() + (r.width() - kSquare) / 2, r.y(), kSquare, kSquare);
}

int RPWaterMarkView::cropTypeAtDownPoint(const QPointF &p) const {
  const QRectF &r = box_.frame;
  // Handles are tested before the box because they lie inside it and would otherwise count as the
  // centre. In a small box they overlap, and the order decides: top, bottom, left, right.
  if (canResizeWaterMark()) {
    if (RPPointInRect(p, getTopBound(r))) return RPWaterMarkDragTop;
    if (RPPointInRect(p, getBottomBound(r))) return RPWaterMarkDragBottom;
    if (RPPointInRect(p, getLeftBound(r))) return RPWaterMarkDragLeft;
    if (RPPointInRect(p, getRightBound(r))) return RPWaterMarkDragRight;
  }
  if (markVob_ && markVob_->enableWaterMark() && RPPointInRect(p, r)) return RPWaterMarkDragCenter;
  return RPWaterMarkDragNone;
}

// Computes the box from o, the box at the press, and the whole offset since then. As no step
// builds on a clamped one, the box follows the pointer again once it comes back in range. W and H
// are the size of the view.
QRectF RPWaterMarkView::moveWaterMarkRect(double dx, double dy, int type, const QRectF &o, double W,
                                          double H) {
  const double x = o.x(), y = o.y(), w = o.width(), h = o.height();
  switch (type) {
    case RPWaterMarkDragCenter: {
      // Moving keeps the size and stops at the view's edges: a box 40 wide at x 50, moved by 300
      // in a view 320 wide, ends at 280.
      double nx = x + dx, ny = y + dy;
      if (nx + w >= W)
        nx = W - w;
      else if (nx <= 0)
        nx = 0;
      if (ny + h >= H)
        ny = H - h;
      else if (ny <= 0)
        ny = 0;
      return QRectF(nx, ny, w, h);
    }
    case RPWaterMarkDragBottom: {
      // The upper edge stays put, so the height follows from the clamped y. A box at y 190, 30
      // high, dragged up by 25 stops at y 210 with height 10.
      double ny = y + dy;
      if (ny <= 0)
        ny = 0;
      else if (ny >= y + h - kMinSide)
        ny = y + h - kMinSide;
      double nh = (y + h) - ny;
      if (nh <= kMinSide)
        nh = kMinSide;
      else if (nh >= y + h)
        nh = y + h;
      return QRectF(x, ny, w, nh);
    }
    case RPWaterMarkDragTop: {
      // The lower edge stays put. In a view 240 high, a box at y 190 and 30 high grows to 50 at
      // most and shrinks to 10 at least.
      const double nh = y + h + dy >= H ? H - y : (h + dy > kMinSide ? h + dy : kMinSide);
      return QRectF(x, y, w, nh);
    }
    case RPWaterMarkDragLeft: {
      double nx = x + dx;
      if (nx <= 0)
        nx = 0;
      else if (nx >= x + w - kMinSide)
        nx = x + w - kMinSide;
      // The width is clamped to match x, which keeps the right edge in place. For x 50 and width
      // 40, an offset of 35 gives x 80 and width 10, and -60 gives x 0 and width 90.
      double nw = w - dx;
      if (nw <= kMinSide)
        nw = kMinSide;
      else if (nw >= x + w)
        nw = x + w;
      return QRectF(nx, y, nw, h);
    }
    case RPWaterMarkDragRight: {
      // The left edge stays put, and the width runs from 10 to whatever reaches the view's right
      // edge.
      const double nw = x + w + dx >= W ? W - x : (w + dx > kMinSide ? w + dx : kMinSide);
      return QRectF(x, y, nw, h);
    }
    default:
      return o;
  }
}

// The inverse of the conversion in setMarkVob: with scale 0.5 and height 240, the box (50, 190,
// 40, 30) gives y 480 - 60 - 380 = 40 again.
QRectF RPWaterMarkView::convertRectToPlayerRect(const QRectF &b) const {
  const double s = cropScal_, r = ratio(), H = height();
  return QRectF(b.x() / s / r, H / s - b.height() / s - b.y() / s, b.width() / s / r, b.height() / s);
}

QSizeF RPWaterMarkView::convertImgSizetoLimitSize(const QSizeF &size) {
  const double w = size.width(), h = size.height();
  // Scales only when both sides exceed the limit, keeping the proportions: 400 x 300 becomes 200 x
  // 150.
  if (w > kLimit && h > kLimit) return QSizeF(kLimit, h / double(float(w)) * kLimit);
  return size;
}

void RPWaterMarkView::refreashWaterMark(const QRectF &box) {
  if (markVob_) markVob_->imageFrameChange(convertRectToPlayerRect(box));
  box_.frame = box;
  drawCropLayerWith();
}

void RPWaterMarkView::drawCropLayerWith() {
  update();
}

void RPWaterMarkView::paintEvent(QPaintEvent *) {
  if (!markVob_ || !markVob_->enableWaterMark() || markVob_->imageWaterMark() == RPWaterMarkKindNone) return;
  QPainter painter(this);
  const double H = height();
  QPen outline(QColor(255, 0, 0), 1);
  outline.setJoinStyle(Qt::RoundJoin);
  // Dash lengths count in pen widths, here one pixel each.
  outline.setDashPattern({8, 4});
  painter.setPen(outline);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(RPRectToWidget(box_.frame, H));
  if (!canResizeWaterMark()) return;
  QPen square(QColor(255, 0, 0), 2);
  square.setJoinStyle(Qt::RoundJoin);
  painter.setPen(square);
  painter.setBrush(QColor(255, 0, 0));
  for (const QRectF &r : {getTopBound(box_.frame), getLeftBound(box_.frame), getRightBound(box_.frame),
                          getBottomBound(box_.frame)})
    painter.drawRect(RPRectToWidget(r, H));
}

void RPWaterMarkView::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  downPoint_ = toYUp(event->position());
  dragType_ = cropTypeAtDownPoint(downPoint_);
  downRect_ = box_.frame;
  // Set even when the press misses the box, so moves until the release neither drag nor change the
  // cursor.
  dragging_ = true;
  // The press itself is the first step, with no offset: a click stores the box.
  if (dragType_ != RPWaterMarkDragNone)
    refreashWaterMark(moveWaterMarkRect(0, 0, dragType_, downRect_, width(), height()));
}

void RPWaterMarkView::mouseMoveEvent(QMouseEvent *event) {
  const QPointF p = toYUp(event->position());
  if (!dragging_) return updateCursor(p);
  if (dragType_ == RPWaterMarkDragNone) return;
  // The offset is taken from the press point, not from the previous move, as moveWaterMarkRect
  // expects.
  const QPointF d = p - downPoint_;
  refreashWaterMark(moveWaterMarkRect(d.x(), d.y(), dragType_, downRect_, width(), height()));
}

void RPWaterMarkView::mouseReleaseEvent(QMouseEvent *event) {
  // Nothing is left to store here, since each move already passed its box on.
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

void RPWaterMarkView::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  // A drag may run outside the view and keeps its cursor there.
  if (!dragging_) setCursor(Qt::ArrowCursor);
}

// Sizing cursors appear only over handles that can be grabbed; the inside of the box keeps the
// arrow.
void RPWaterMarkView::updateCursor(const QPointF &p) {
  const QRectF &r = box_.frame;
  if (canResizeWaterMark() && (RPPointInRect(p, getTopBound(r)) || RPPointInRect(p, getBottomBound(r))))
    setCursor(Qt::SizeVerCursor);
  else if (canResizeWaterMark() && (RPPointInRect(p, getLeftBound(r)) || RPPointInRect(p, getRightBound(r))))
    setCursor(Qt::SizeHorCursor);
  else
    setCursor(Qt::ArrowCursor);
}

}  // namespace clipdesk
