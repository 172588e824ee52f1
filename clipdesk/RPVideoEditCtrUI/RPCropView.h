#pragma once

#include "RPVideoSettingCrop.h"
#include "dw_export.h"

#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <vector>

namespace clipdesk {

// Hit and drag codes of the overlays' rectangles.
enum RPCropDragType : int {
  RPCropDragCenter = 0,
  RPCropDragBottom = 1,
  RPCropDragTop = 2,
  RPCropDragLeft = 3,
  RPCropDragRight = 4,
  RPCropDragNone = 5,
};

// The interactive crop rectangle over the source picture: a transparent widget
// laid on the fitted picture, drawing the item's rectangle as a red dashed
// outline with four handles, moved and resized with the mouse. Every step is
// written into the crop item in display pixels; what is drawn is always read
// back from the item.
//
// The geometry works in y-up overlay points (origin at the lower left), as the
// item counts its rectangle from the picture's bottom; mouse positions and the
// drawing convert at the widget edge.
class DW_EXPORT RPCropView : public QWidget {
  Q_OBJECT

 public:
  explicit RPCropView(QWidget *parent = nullptr);
  ~RPCropView() override;

  // The item being edited, not owned. Setting another item moves the
  // observation to it; setting the same one again only re-reads the lock.
  void setCropVob(RPVideoSettingCrop *item);
  RPVideoSettingCrop *cropVob() const { return cropVob_; }
  // View points per display pixel of the source.
  void setCropScal(double scale);
  double cropScal() const { return cropScal_; }

  // The aspect lock of a ratio code: 0 the source's size, 1 16:9, 2 4:3,
  // anything else free (0:0).
  void setRatioWith(int ratio);
  double widthRatio() const { return widthRatio_; }
  double heightRatio() const { return heightRatio_; }

  // The shown rectangle, y-up overlay points.
  QRectF cropRect() const { return cropRect_; }

  // The drag code of a y-up point against cropRect().
  int cropTypeAtDownPoint(QPointF point) const;
  // One drag step, measured from the press: the candidate of the code, held
  // to the lock and written into the item.
  void moveCropRect(double dx, double dy, int type, QRectF oriRect);

  QRectF getCenterRect(double dx, double dy, QRectF r) const;
  QRectF getTopRect(double dx, double dy, QRectF r) const;
  QRectF getBottomRect(double dx, double dy, QRectF r) const;
  QRectF getLeftRect(double dx, double dy, QRectF r) const;
  QRectF getRightRect(double dx, double dy, QRectF r) const;

  static QRectF getTopBound(QRectF r);
  static QRectF getBottomBound(QRectF r);
  static QRectF getLeftBound(QRectF r);
  static QRectF getRightBound(QRectF r);
  static QRectF getCenterBound(QRectF r);

  // Writes a rectangle in overlay points into the item, truncated to pixels.
  void updateCropSize(QRectF r);

  // The colours of the outline and of the handles.
  static QColor outlineColor();
  static QColor squareColor();

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void leaveEvent(QEvent *event) override;

 private:
  void observe(RPVideoSettingCrop *item);
  void stopObserving();
  // The item's rectangle in overlay points, then a redraw.
  void readItemRect();
  void updateCursor(QPointF yUp);
  QPointF toYUp(QPointF widgetPoint) const;

  QPointer<RPVideoSettingCrop> cropVob_;
  std::vector<QMetaObject::Connection> observations_;
  double cropScal_ = 1.0;
  double widthRatio_ = 2;
  double heightRatio_ = 1;
  QRectF cropRect_;

  // The drag in progress: the press point and the rectangle at the press.
  bool dragging_ = false;
  int dragType_ = RPCropDragNone;
  QPointF downPoint_;
  QRectF downRect_;
};

}  // namespace clipdesk
