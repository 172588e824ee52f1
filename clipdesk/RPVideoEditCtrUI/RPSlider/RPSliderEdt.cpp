/*
 * Draws a horizontal slider with a knob value and, when editable, two cut handles, and turns mouse
 * positions into values. Painting and hit tests share RPSliderGeometry, built afresh from the
 * widget's size and range, in y-up points. A press chooses what is dragged, moves feed x to the
 * matching calculateValue method, and the setters clamp and redraw. The delegate hears of press,
 * drag and release, with drag messages limited in rate by a replaceable clock.
 */
#include "RPSliderEdt.h"

#include "RPImage.h"
#include "RPUIConventions.h"
#include "ZTInternationalizationMgr.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>

namespace clipdesk {

const int cutStartWid = 10;
const int cutStartHeight = 13;
const int backGroundHeight = 4;
const int knobWidth = 5;
const int knobHeight = 5;

namespace {

// The drawing uses the literal sizes; the constants above are for callers.
constexpr double kHandleWidth = 10;
constexpr double kHandleHeight = 13;
constexpr double kTrackHeight = 4;
constexpr double kTrackInset = 10;
// A press this far around the track still takes the knob.
constexpr double kTrackGrabBelow = 2;
// Measured from 2 below the track, this covers the track's 4 and 3 more above it.
constexpr double kTrackGrabHeight = 9;
// Drag messages go out at most once in this many nanoseconds.
constexpr int64_t kDragMessageInterval = 100'000'000;

}  // namespace

RPSliderEdtDelegate::~RPSliderEdtDelegate() = default;
// Empty bodies let a delegate override only the messages it wants.
void RPSliderEdtDelegate::hnSliderMouseDown(QObject *) {}
void RPSliderEdtDelegate::hnSliderMouseDrag(QObject *) {}
void RPSliderEdtDelegate::hnSliderMouseUp(QObject *) {}

// The other rules divide by the range and need a track of some width, so both must be positive; a
// width of 20 leaves no track.
bool RPSliderGeometry::valid() const {
  return maxValue > minValue && width > 2 * kTrackInset;
}

// Handles and track form a stack 17 high, centred in the widget, with the track on top. At 200 by
// 30 the track starts at (10, 19.5) and is 180 wide, and the handles fill y 6.5 to 19.5.
QRectF RPSliderGeometry::backGroundRect() const {
  return QRectF(kTrackInset, (height - kHandleHeight - kTrackHeight) / 2 + kHandleHeight,
                width - 2 * kTrackInset, kTrackHeight);
}

// The range as a real number: max - min may not fit in 64 bits.
static double rangeOf(const RPSliderGeometry &g) {
  return double(g.maxValue) - double(g.minValue);
}

// In a 200 wide slider with a range of 0 to 100, knob 50 gives a bar 90 wide. Without a valid
// range the bar has no width, so nothing is filled.
QRectF RPSliderGeometry::forRect(int64_t knob) const {
  const QRectF track = backGroundRect();
  if (!valid()) return QRectF(track.x(), track.y(), 0, track.height());
  return QRectF(track.x(), track.y(), double(knob) * track.width() / rangeOf(*this), track.height());
}

// The handle's right edge marks the value: for cut 20 on a 180 wide track with a range of 0 to
// 100, it spans 36 to 46, and 46 is where the track shows 20.
QRectF RPSliderGeometry::cutStartRect(int64_t cutStart) const {
  const QRectF track = backGroundRect();
  const double x = valid() ? double(cutStart) * track.width() / rangeOf(*this) : 0;
  return QRectF(x, track.y() - kHandleHeight, kHandleWidth, kHandleHeight);
}

// Here the left edge marks the value, hence the added handle width: cut 80 on the same track spans
// 154 to 164. Equal cuts therefore stand side by side without overlapping.
QRectF RPSliderGeometry::endCutRect(int64_t cutEnd) const {
  const QRectF track = backGroundRect();
  const double x = valid() ? double(cutEnd) * track.width() / rangeOf(*this) + kHandleWidth : 0;
  return QRectF(x, track.y() - kHandleHeight, kHandleWidth, kHandleHeight);
}

// The two end checks also keep the division from being reached at a width of 20 or less. At width
// 200 and a range of 0 to 100, x 55 gives 25, and x 11 gives 0.55, truncated to 0.
int64_t RPSliderGeometry::knobValueAt(double x) const {
  if (x <= kTrackInset) return minValue;
  if (x >= width - kTrackInset) return maxValue;
  return RPTruncToInt64((x - kTrackInset) * rangeOf(*this) / (width - 2 * kTrackInset));
}

// This form is editable and shows the cut handles; the form with a frame starts as a plain
// position slider.
RPSliderEdt::RPSliderEdt(QWidget *parent) : QWidget(parent) {
  setUp(true, "jiazi_left", "jiazi_right");
}

RPSliderEdt::RPSliderEdt(const QRect &frame, QWidget *parent) : QWidget(parent) {
  setGeometry(frame);
  setUp(false, "cutStart", "cutEnd");
}

RPSliderEdt::~RPSliderEdt() = default;

// The fields are written directly because the public setters clamp against the current values of
// the others. The first drag message can go out only after a full interval from here.
void RPSliderEdt::setUp(bool editable, const char *startName, const char *endName) {
  isEditalbe_ = editable;
  cutStartImg_ = RPImage::readImgWith(QString::fromLatin1(startName));
  cutEndImg_ = RPImage::readImgWith(QString::fromLatin1(endName));
  minValue_ = 0;
  maxValue_ = 100;
  cutStartValue_ = 0;
  cutEndValue_ = 100;
  backgroundAlpha_ = 1.0f;
  lastpostdate_ = now();
  // Presses stay with the slider; they never move the window below it.
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::NoFocus);
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, this,
          &RPSliderEdt::languageDidChanged);
  languageDidChanged();
}

void RPSliderEdt::languageDidChanged() {
  setAccessibleName(ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("Edit_Position")));
}

// A date kept from the old clock could lie far ahead on the new one and hold back the drag
// messages.
void RPSliderEdt::setClock(Clock clock) {
  clock_ = std::move(clock);
  // The last message's date counts on the new clock from now.
  lastpostdate_ = now();
}

// A steady clock is used because a change of the system time must not disturb the interval. A
// clock that is set must count nanoseconds too.
int64_t RPSliderEdt::now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void RPSliderEdt::setEditalbe(bool editable) {
  isEditalbe_ = editable;
  update();
}

void RPSliderEdt::setMinValue(int64_t value) {
  if (minValue_ <= maxValue_) minValue_ = value;
}

void RPSliderEdt::setMaxValue(int64_t value) {
  if (minValue_ <= maxValue_) maxValue_ = value;
}

// Values from outside are dropped while the button is down, so that playback updates cannot pull
// the knob from under the mouse. The drag itself goes through setknobValueInside().
void RPSliderEdt::setknobValue(int64_t value) {
  if (mouseDown_) return;
  setknobValueInside(value);
}

void RPSliderEdt::setknobValueInside(int64_t value) {
  if (value >= maxValue_) value = maxValue_;
  if (value <= minValue_) value = minValue_;
  knobValue_ = value;
  update();
}

// Start may equal end but not pass it, so the order of calls matters. To go from cuts 0 and 100 to
// 200 and 300, set the end first, or the start is held at 100; to go back down, set the start
// first.
void RPSliderEdt::setCutStartValue(int64_t value) {
  if (value >= cutEndValue_) value = cutEndValue_;
  cutStartValue_ = value;
  update();
}

void RPSliderEdt::setCutEndValue(int64_t value) {
  if (value <= cutStartValue_) value = cutStartValue_;
  cutEndValue_ = value;
  update();
}

void RPSliderEdt::setDelegate(QObject *delegate) {
  delegate_ = delegate;
}

// The delegate must be a QObject that also implements RPSliderEdtDelegate. One that is gone, unset
// or of another type gives null, and the message is skipped.
RPSliderEdtDelegate *RPSliderEdt::answeringDelegate() const {
  return dynamic_cast<RPSliderEdtDelegate *>(delegate_.data());
}

RPSliderGeometry RPSliderEdt::geometryRules() const {
  RPSliderGeometry g;
  g.width = width();
  g.height = height();
  g.minValue = minValue_;
  g.maxValue = maxValue_;
  return g;
}

// The cut drags reckon with the picture's own width; the constant stands in when no picture was
// loaded.
int RPSliderEdt::startImageWidth() const {
  return cutStartImg_.isNull() ? cutStartWid : cutStartImg_.width();
}

int RPSliderEdt::endImageWidth() const {
  return cutEndImg_.isNull() ? cutStartWid : cutEndImg_.width();
}

void RPSliderEdt::paintEvent(QPaintEvent *) {
  const RPSliderGeometry g = geometryRules();
  const double h = height();
  QPainter painter(this);
  if (g.valid() && isEditalbe_) {
    painter.setOpacity(backgroundAlpha_);
    if (!cutStartImg_.isNull())
      painter.drawImage(RPRectToWidget(g.cutStartRect(cutStartValue_), h), cutStartImg_);
    if (!cutEndImg_.isNull()) painter.drawImage(RPRectToWidget(g.endCutRect(cutEndValue_), h), cutEndImg_);
    // Only the handles fade with backgroundAlpha_; the track and bar are drawn in full.
    painter.setOpacity(1.0);
  }
  const QRectF track = g.backGroundRect();
  if (track.width() > 0) painter.fillRect(RPRectToWidget(track, h), RPLightGrayColor());
  if (g.valid()) {
    const QRectF bar = g.forRect(knobValue_);
    if (bar.width() > 0) painter.fillRect(RPRectToWidget(bar, h), RPOrangeColor());
  }
}

void RPSliderEdt::calculateValueKnob(double x) {
  const RPSliderGeometry g = geometryRules();
  if (!g.valid()) return;
  setknobValueInside(g.knobValueAt(x));
}

// With width 200, pictures 10 wide, range 0 to 100 and end 80, the span is 180 and the end lies at
// 144: x 95 gives (95 - 5) * 100 / 180 = 50, and x 150 stops at 80.
void RPSliderEdt::calculateValueCutStart(double x) {
  const double sw = startImageWidth(), ew = endImageWidth();
  const double span = width() - 2 * sw;
  const double range = double(maxValue_) - double(minValue_);
  if (span <= 0 || range <= 0) return;
  const double endX = double(cutEndValue_) * span / range;
  if (x >= 0 && x <= sw) setCutStartValue(minValue_);
  if (x >= endX) setCutStartValue(cutEndValue_);
  if (x > sw && x < endX) setCutStartValue(RPTruncToInt64((x - ew / 2) * range / span));
}

// With the same sizes and start 20, the start lies at 36 and x 100 gives 90 * 100 / 180 = 50. At x
// 40 the result is 16, which setCutEndValue() raises to 20.
void RPSliderEdt::calculateValueCutEnd(double x) {
  const double sw = startImageWidth();
  const double span = width() - 2 * sw;
  const double range = double(maxValue_) - double(minValue_);
  if (span <= 0 || range <= 0) return;
  const double startX = double(cutStartValue_) * span / range;
  if (x != 0 && x >= span) setCutEndValue(maxValue_);
  if (x <= startX) setCutEndValue(cutStartValue_);
  if (x > startX && x <= span) setCutEndValue(RPTruncToInt64((x - sw) * range / span));
}

// A slider that is not editable moves its knob whatever the press hit.
void RPSliderEdt::calculateValueFromEvent(const QPointF &yUp) {
  if (!isEditalbe_) {
    calculateValueKnob(yUp.x());
    return;
  }
  switch (dragType_) {
    case RPSliderDragKnob:
      calculateValueKnob(yUp.x());
      break;
    case RPSliderDragCutStart:
      calculateValueCutStart(yUp.x());
      break;
    case RPSliderDragCutEnd:
      calculateValueCutEnd(yUp.x());
      break;
    default:
      break;
  }
}

void RPSliderEdt::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  const QPointF p = RPPointFromWidget(event->position(), height());
  dragType_ = RPSliderDragNone;
  if (rect().contains(event->position().toPoint())) {
    const RPSliderGeometry g = geometryRules();
    if (!isEditalbe_) {
      calculateValueKnob(p.x());
      dragType_ = RPSliderDragKnob;
    } else if (g.valid() && RPPointInRect(p, g.cutStartRect(cutStartValue_))) {
      dragType_ = RPSliderDragCutStart;
    } else if (g.valid() && RPPointInRect(p, g.endCutRect(cutEndValue_))) {
      dragType_ = RPSliderDragCutEnd;
    } else {
      const QRectF track = g.backGroundRect();
      const QRectF grab(track.x(), track.y() - kTrackGrabBelow, track.width(), kTrackGrabHeight);
      if (RPPointInRect(p, grab)) {
        dragType_ = RPSliderDragKnob;
        calculateValueKnob(p.x());
      }
    }
  }
  // The delegate may go away in its answer; QPointer notices.
  if (auto *d = answeringDelegate()) d->hnSliderMouseDown(nullptr);
  // Set after the delegate's answer, so a setknobValue() call made in that answer still takes
  // effect. It is set even when the press hit nothing; moves then change no value in an editable
  // slider, but drag messages still go out.
  mouseDown_ = true;
}

void RPSliderEdt::mouseMoveEvent(QMouseEvent *event) {
  if (!mouseDown_) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  event->accept();
  calculateValueFromEvent(RPPointFromWidget(event->position(), height()));
  const int64_t t = now();
  // Only the message is limited; the value follows each move. A move exactly 100 ms after the last
  // message is still held back.
  if (t - lastpostdate_ > kDragMessageInterval) {
    lastpostdate_ = t;
    if (auto *d = answeringDelegate()) d->hnSliderMouseDrag(nullptr);
  }
}

void RPSliderEdt::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton || !mouseDown_) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  // Cleared before the message, so the delegate can set the knob in its answer. The release
  // message has no rate limit, so the final value can be read there even if the last drag message
  // was held back.
  mouseDown_ = false;
  if (auto *d = answeringDelegate()) d->hnSliderMouseUp(nullptr);
}

}  // namespace clipdesk
