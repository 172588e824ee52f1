#pragma once

#include "dw_export.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace clipdesk {

// Design sizes of the slider's parts, in points.
DW_EXPORT extern const int cutStartWid;
DW_EXPORT extern const int cutStartHeight;
DW_EXPORT extern const int backGroundHeight;
DW_EXPORT extern const int knobWidth;
DW_EXPORT extern const int knobHeight;

// What the last press took hold of.
enum RPSliderDragType : int32_t {
  RPSliderDragNone = 0,
  RPSliderDragKnob = 1,
  RPSliderDragCutStart = 2,
  RPSliderDragCutEnd = 3,
};

// What a slider tells its delegate; the argument is always null. A delegate
// answers the messages it overrides; the others do nothing.
class DW_EXPORT RPSliderEdtDelegate {
 public:
  virtual ~RPSliderEdtDelegate();
  virtual void hnSliderMouseDown(QObject *sender);
  virtual void hnSliderMouseDrag(QObject *sender);
  virtual void hnSliderMouseUp(QObject *sender);
};

// The geometry of a slider W x H over a value range, in y-up coordinates with
// the origin at the lower left. `valid` is false when the range is empty or
// the track has no width: then there is no bar, no handle and no value from a
// position.
struct DW_EXPORT RPSliderGeometry {
  double width = 0, height = 0;
  int64_t minValue = 0, maxValue = 100;

  bool valid() const;
  QRectF backGroundRect() const;
  QRectF forRect(int64_t knob) const;
  QRectF cutStartRect(int64_t cutStart) const;
  QRectF endCutRect(int64_t cutEnd) const;
  // The knob value for a pointer at x (before the knob setter's clamping).
  int64_t knobValueAt(double x) const;
};

// The position and trim slider: an orange position bar on a light grey track,
// and, when editable, two trim handles under the track. Values are 64-bit
// ticks to the callers; the slider gives them no meaning. Main thread only.
class DW_EXPORT RPSliderEdt : public QWidget {
  Q_OBJECT

 public:
  // The interface-file path: editable, with the "jiazi_" handle pictures.
  explicit RPSliderEdt(QWidget *parent = nullptr);
  // The code path: not editable, with the "cutStart"/"cutEnd" pictures.
  RPSliderEdt(const QRect &frame, QWidget *parent);
  ~RPSliderEdt() override;

  bool isEditalbe() const { return isEditalbe_; }
  void setEditalbe(bool editable);

  // Both refuse once the minimum lies above the maximum.
  void setMinValue(int64_t value);
  void setMaxValue(int64_t value);
  // Dropped while a press is in progress.
  void setknobValue(int64_t value);
  void setknobValueInside(int64_t value);
  void setCutStartValue(int64_t value);
  void setCutEndValue(int64_t value);

  int64_t getMinValue() const { return minValue_; }
  int64_t getMaxValue() const { return maxValue_; }
  int64_t getKnobValue() const { return knobValue_; }
  int64_t getCutStartValue() const { return cutStartValue_; }
  int64_t getCutEndValue() const { return cutEndValue_; }
  int32_t getDragType() const { return dragType_; }
  bool isMouseDown() const { return mouseDown_; }

  void setBackgroundAlpha(float alpha) { backgroundAlpha_ = alpha; }
  float backgroundAlpha() const { return backgroundAlpha_; }

  // The receiver of the RPSliderEdtDelegate messages, not owned: a QObject
  // that also derives from RPSliderEdtDelegate (any other object hears nothing).
  void setDelegate(QObject *delegate);
  QObject *delegate() const { return delegate_; }

  // Kept for callers; the slider sends nothing through them.
  void setTarget(QObject *target) { target_ = target; }
  QObject *target() const { return target_; }
  void setAction(const QByteArray &action) { action_ = action; }
  QByteArray action() const { return action_; }

  RPSliderGeometry geometryRules() const;
  QImage cutStartImage() const { return cutStartImg_; }
  QImage cutEndImage() const { return cutEndImg_; }

  // The clock of the drag-message throttle, in nanoseconds of a steady clock;
  // tests put a clock of their own here. An empty function restores the real one.
  using Clock = std::function<int64_t()>;
  void setClock(Clock clock);

  QSize sizeHint() const override { return QSize(220, 30); }

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  void setUp(bool editable, const char *startName, const char *endName);
  void languageDidChanged();
  int64_t now() const;
  int startImageWidth() const;
  int endImageWidth() const;
  void calculateValueKnob(double x);
  void calculateValueCutStart(double x);
  void calculateValueCutEnd(double x);
  void calculateValueFromEvent(const QPointF &yUp);
  RPSliderEdtDelegate *answeringDelegate() const;

  int64_t minValue_ = 0;
  int64_t maxValue_ = 100;
  int64_t knobValue_ = 0;
  int64_t cutStartValue_ = 0;
  int64_t cutEndValue_ = 100;
  bool isEditalbe_ = false;
  int32_t dragType_ = RPSliderDragNone;
  bool mouseDown_ = false;
  QImage cutStartImg_, cutEndImg_;
  float backgroundAlpha_ = 1.0f;
  int64_t lastpostdate_ = 0;
  QPointer<QObject> delegate_;
  QPointer<QObject> target_;
  QByteArray action_;
  Clock clock_;
};

}  // namespace clipdesk
