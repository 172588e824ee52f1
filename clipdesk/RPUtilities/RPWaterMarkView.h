#pragma once

#include "RPVideoSettingWartMark.h"
#include "dw_export.h"

#include <QMetaObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <vector>

namespace clipdesk {

// The watermark box: where the watermark lies over the picture, in overlay
// points, y up. It only holds a frame and two states: it shows no picture and
// takes no clicks (the edited picture under it shows the watermark itself).
struct RPWaterMarkBox {
  QRectF frame;
  bool hidden = false;
  double opacity = 1.0;
};

// What a press on the overlay drags: the box, one of its edges, or nothing.
enum RPWaterMarkDragType : int {
  RPWaterMarkDragCenter = 0,
  RPWaterMarkDragBottom = 1,
  RPWaterMarkDragTop = 2,
  RPWaterMarkDragLeft = 3,
  RPWaterMarkDragRight = 4,
  RPWaterMarkDragNone = 5
};

// The interactive watermark frame laid over the edited picture: a red dashed
// outline around the watermark box, with four handles for an image
// watermark. A drag moves the box (or, by a handle, resizes it) and writes it
// into the watermark settings in video pixels at every step; the overlay
// follows the settings' picture, kind, visibility and opacity.
// Geometry is y-up (origin at the lower left), converted at the widget edge.
class DW_EXPORT RPWaterMarkView : public QWidget {
  Q_OBJECT

 public:
  explicit RPWaterMarkView(QWidget *parent = nullptr);
  ~RPWaterMarkView() override;

  // Pixel aspect ratio of the source (display pixels per video pixel across),
  // and overlay points per display pixel. Set before setMarkVob().
  void setPixRatio(double ratio) { pixRatio_ = ratio; }
  double pixRatio() const { return pixRatio_; }
  void setCropScal(double scale) { cropScal_ = scale; }
  double cropScal() const { return cropScal_; }

  // Places the box from the item and follows the item (not owned). An earlier
  // item's observations end first.
  void setMarkVob(RPVideoSettingWartMark *item);
  RPVideoSettingWartMark *markVob() const { return markVob_; }
  // Stops following the item; harmless when not following.
  void waterRemoveObserver();
  bool addAbserver() const { return !observations_.empty(); }

  const RPWaterMarkBox &waterMarkView() const { return box_; }
  bool canResizeWaterMark() const;

  // The drag rules, y-up, for an overlay of size (W, H).
  static QRectF moveWaterMarkRect(double dx, double dy, int type, const QRectF &oriRect, double W, double H);
  // A box in overlay points to video pixels (before the item truncates).
  QRectF convertRectToPlayerRect(const QRectF &box) const;
  // The box of a new picture of that size: wide and tall pictures shrink to
  // 200 across.
  static QSizeF convertImgSizetoLimitSize(const QSizeF &size);
  int cropTypeAtDownPoint(const QPointF &yUp) const;

  // The handle squares of a box, y-up.
  static QRectF getLeftBound(const QRectF &r);
  static QRectF getRightBound(const QRectF &r);
  static QRectF getTopBound(const QRectF &r);
  static QRectF getBottomBound(const QRectF &r);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  double ratio() const;
  QPointF toYUp(const QPointF &widgetPoint) const;
  void refreashWaterMark(const QRectF &box);
  void drawCropLayerWith();
  void pictureChanged(const QString &path);
  void updateCursor(const QPointF &yUp);

  QPointer<RPVideoSettingWartMark> markVob_;
  std::vector<QMetaObject::Connection> observations_;
  RPWaterMarkBox box_;
  double pixRatio_ = 0;
  double cropScal_ = 1;
  // The drag in progress: what it drags, from where, and the box at the press.
  bool dragging_ = false;
  int dragType_ = RPWaterMarkDragNone;
  QPointF downPoint_;
  QRectF downRect_;
};

}  // namespace clipdesk
