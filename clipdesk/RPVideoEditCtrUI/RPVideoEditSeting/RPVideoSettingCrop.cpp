/*
 * Keeps a title's crop rectangle and picture size and turns them into a single crop parameter for
 * the filter graph. The rectangle setters check a new value against the size and the ratio lock,
 * store it, then emit signals and report a crop change; filterArr later reads the fields and
 * converts them to stored pixels. The fields are guarded by the std::mutex behind valueLock(),
 * which one thread must not lock twice, so signals, reports and calls to other setters come after
 * its release.
 */
#include "RPVideoSettingCrop.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPCropParameter.h"
#include "RPVideoSettingMath.h"

namespace clipdesk {

using Lock = std::lock_guard<std::mutex>;

RPVideoSettingCrop::RPVideoSettingCrop() = default;
RPVideoSettingCrop::~RPVideoSettingCrop() = default;

// The new object is not shared yet, so its fields are written without the lock. cropRatio_ keeps
// its default 0, which is RPCropRatioSource.
RPPtr<RPVideoSettingCrop> RPVideoSettingCrop::initWith(int64_t width, int64_t height) {
  auto item = rpMake<RPVideoSettingCrop>();
  item->sizeWidth_ = width;
  item->sizeHeight_ = height;
  item->sizeStr_ = QString::asprintf("%ldx%ld", long(width), long(height));
  item->frameWidth_ = width;
  item->frameHeight_ = height;
  item->pixRatio_ = 1.0f;
  return item;
}

RPPtr<RPVideoSettingsItem> RPVideoSettingCrop::newPlainItem() const {
  return initWith(sizeWidth(), sizeHeight());
}

int64_t RPVideoSettingCrop::frameLeft() const {
  Lock l(valueLock());
  return frameLeft_;
}
int64_t RPVideoSettingCrop::frameTop() const {
  Lock l(valueLock());
  return frameTop_;
}
int64_t RPVideoSettingCrop::frameWidth() const {
  Lock l(valueLock());
  return frameWidth_;
}
int64_t RPVideoSettingCrop::frameHeight() const {
  Lock l(valueLock());
  return frameHeight_;
}
int32_t RPVideoSettingCrop::cropRatio() const {
  Lock l(valueLock());
  return cropRatio_;
}
bool RPVideoSettingCrop::enableCrop() const {
  Lock l(valueLock());
  return enableCrop_;
}
float RPVideoSettingCrop::pixRatio() const {
  Lock l(valueLock());
  return pixRatio_;
}
int64_t RPVideoSettingCrop::sizeWidth() const {
  Lock l(valueLock());
  return sizeWidth_;
}
int64_t RPVideoSettingCrop::sizeHeight() const {
  Lock l(valueLock());
  return sizeHeight_;
}
QString RPVideoSettingCrop::sizeStr() const {
  Lock l(valueLock());
  return sizeStr_;
}

void RPVideoSettingCrop::announceSize() {
  emit frameWidthChanged();
  emit frameHeightChanged();
}

// A position that would push the right edge past the picture is refused: the old one stays and no
// signal is sent, yet the change is still reported.
void RPVideoSettingCrop::setFrameLeft(int64_t x) {
  bool stored = false;
  {
    Lock l(valueLock());
    // With a width of 1280 in a 1920 picture, 640 is the largest x accepted. The saturating sum
    // keeps a huge x from wrapping to a negative number and passing the test.
    if (RPAddSat(x, frameWidth_) <= sizeWidth_) {
      frameLeft_ = x;
      stored = true;
    }
  }
  if (stored) emit frameLeftChanged();
  reportChange(true, RPVideoSettingType::Crop);
}

void RPVideoSettingCrop::setFrameTop(int64_t y) {
  bool stored = false;
  {
    Lock l(valueLock());
    // frameTop_ counts from the bottom, so this limits the upper edge: a height of 700 in 1080
    // allows y up to 380.
    if (RPAddSat(y, frameHeight_) <= sizeHeight_) {
      frameTop_ = y;
      stored = true;
    }
  }
  if (stored) emit frameTopChanged();
  reportChange(true, RPVideoSettingType::Crop);
}

void RPVideoSettingCrop::setFrameWidth(int64_t w) { setFrameSide(w, true); }

void RPVideoSettingCrop::setFrameHeight(int64_t h) { setFrameSide(h, false); }

// The other side that keeps the ratio lock's proportions; none for a free
// ratio or a size of 0, which has no proportions to keep.
std::optional<int64_t> RPVideoSettingCrop::matchingSide(int64_t value, bool fromWidth) const {
  // Reads the fields without locking, as setFrameSide already holds the lock. In a 1920 by 1080
  // source a width of 1280 gives 1280 * 1080 / 1920 = 720.
  switch (cropRatio_) {
    case RPCropRatioSource:
      return fromWidth ? RPMulDiv(value, sizeHeight_, sizeWidth_) : RPMulDiv(value, sizeWidth_, sizeHeight_);
    case RPCropRatio16x9:
      return fromWidth ? RPMulDiv(value, 9, 16) : RPMulDiv(value, 16, 9);
    case RPCropRatio4x3:
      return fromWidth ? RPMulDiv(value, 3, 4) : RPMulDiv(value, 4, 3);
    default:
      return std::nullopt;
  }
}

// One side set, the other following the ratio lock; both are stored only when
// the other side still fits, and the rectangle is then moved back inside.
void RPVideoSettingCrop::setFrameSide(int64_t value, bool width) {
  int64_t w, h, sw, sh, left, top;
  {
    Lock l(valueLock());
    // Too large a value ends the call with nothing stored, signalled or reported.
    if (value > (width ? sizeWidth_ : sizeHeight_)) return;
    const int64_t other = matchingSide(value, width).value_or(width ? frameHeight_ : frameWidth_);
    w = width ? value : other;
    h = width ? other : value;
    if (width ? h <= sizeHeight_ : w <= sizeWidth_) {
      frameWidth_ = w;
      frameHeight_ = h;
    }
    // Copied while locked because the checks below run after the release; setFrameLeft and
    // setFrameTop take the lock themselves.
    sw = sizeWidth_;
    sh = sizeHeight_;
    left = frameLeft_;
    top = frameTop_;
  }
  announceSize();
  // In a 1920 picture, left 1000 with a new width of 1280 would end at 2280, so left becomes 640.
  // A move reports on its own, in addition to the report at the end.
  if (RPAddSat(left, w) > sw) setFrameLeft(RPSubSat(sw, w));
  if (RPAddSat(top, h) > sh) setFrameTop(RPSubSat(sh, h));
  reportChange(true, RPVideoSettingType::Crop);
}

void RPVideoSettingCrop::setCropRatio(int32_t ratio) {
  {
    Lock l(valueLock());
    cropRatio_ = ratio;
    switch (ratio) {
      case RPCropRatioSource:
        // The frame side along the source's longer side is kept and the other derived from it; a
        // square source keeps the height. A divisor of 0 leaves the derived side as it was.
        if (sizeHeight_ < sizeWidth_)
          frameHeight_ = RPMulDiv(frameWidth_, sizeHeight_, sizeWidth_).value_or(frameHeight_);
        else
          frameWidth_ = RPMulDiv(frameHeight_, sizeWidth_, sizeHeight_).value_or(frameWidth_);
        break;
      case RPCropRatio16x9:
        // The side too long for the ratio is shortened: 1000 by 500 is lower than 562, so the
        // width becomes 500 * 16 / 9 = 888, while 1000 by 800 gets the height 562. The divisors
        // are nonzero constants, so the optionals can be dereferenced.
        if (frameHeight_ < *RPMulDiv(frameWidth_, 9, 16))
          frameWidth_ = *RPMulDiv(frameHeight_, 16, 9);
        else
          frameHeight_ = *RPMulDiv(frameWidth_, 9, 16);
        break;
      case RPCropRatio4x3:
        if (frameHeight_ < *RPMulDiv(frameWidth_, 3, 4))
          frameWidth_ = *RPMulDiv(frameHeight_, 4, 3);
        else
          frameHeight_ = *RPMulDiv(frameWidth_, 3, 4);
        break;
      default:
        break;
    }
  }
  emit cropRatioChanged();
  announceSize();
  reportChange(true, RPVideoSettingType::Crop);
}

void RPVideoSettingCrop::setEnableCrop(bool on) {
  {
    Lock l(valueLock());
    enableCrop_ = on;
  }
  emit enableCropChanged();
  reportChange(true, RPVideoSettingType::Crop);
}

void RPVideoSettingCrop::setPixRatio(float ratio) {
  {
    Lock l(valueLock());
    pixRatio_ = ratio;
  }
  emit pixRatioChanged();
}

void RPVideoSettingCrop::setSizeWidth(int64_t w) {
  {
    Lock l(valueLock());
    sizeWidth_ = w;
  }
  emit sizeWidthChanged();
}

void RPVideoSettingCrop::setSizeHeight(int64_t h) {
  {
    Lock l(valueLock());
    sizeHeight_ = h;
  }
  emit sizeHeightChanged();
}

void RPVideoSettingCrop::setSizeStr(const QString &text) {
  {
    Lock l(valueLock());
    sizeStr_ = text;
  }
  emit sizeStrChanged();
}

void RPVideoSettingCrop::resetAction() {
  {
    Lock l(valueLock());
    frameTop_ = 0;
    frameLeft_ = 0;
  }
  emit frameTopChanged();
  emit frameLeftChanged();
  // The ratio lock has to be set before setFrameWidth below, which derives the height from it.
  setCropRatio(RPCropRatioSource);
  int64_t width;
  {
    Lock l(valueLock());
    // Normally setFrameWidth computes this same height again; when sizeWidth_ is 0 it has no
    // proportions to use and keeps the height stored here.
    frameHeight_ = sizeHeight_;
    width = sizeWidth_;
  }
  emit frameHeightChanged();
  setFrameWidth(width);
}

std::vector<RPFilterParameter *> RPVideoSettingCrop::filterArr() {
  Lock l(valueLock());
  if (!(pixRatio_ > 0.0f)) pixRatio_ = 1.0f;  // NaN too
  // Only the horizontal values are divided: a display width of 960 at a ratio of 1.5 is 640 stored
  // pixels.
  const int32_t x = RPTruncToInt32(double(float(frameLeft_) / pixRatio_));
  // Turns the distance from the bottom into one from the top: height 700 and frameTop 100 in a
  // 1080 picture give 1080 - 700 - 100 = 280.
  const int32_t y = RPLow32(RPSubSat(RPSubSat(sizeHeight_, frameHeight_), frameTop_));
  const int32_t h = RPLow32(frameHeight_);
  const int32_t w = RPTruncToInt32(double(float(frameWidth_) / pixRatio_));
  // An empty rectangle would fail the whole main graph, effects and subtitles
  // with it; it crops nothing instead.
  if (w <= 0 || h <= 0) return {};
  // para_ holds the parameter and later calls update the same object, so a pointer returned
  // earlier shows the new values too.
  if (!para_)
    para_ = rpMake<RPCropParameter>(x, y, h, w);
  else
    para_->updateParameter(x, y, h, w);
  return {para_.get()};
}

void RPVideoSettingCrop::encodeWithCoder(KeyedArchiver &coder) const {
  Lock l(valueLock());
  coder.encodeInt32(frameLeft_, "frameLeft");
  coder.encodeInt32(frameTop_, "frameTop");
  coder.encodeInt32(frameWidth_, "frameWidth");
  coder.encodeInt32(frameHeight_, "frameHeight");
  coder.encodeString(sizeStr_, "sizeStr");
  coder.encodeInt32(sizeWidth_, "sizeWidth");
  coder.encodeInt32(sizeHeight_, "sizeHeight");
  coder.encodeBool(enableCrop_, "enableCrop");
  coder.encodeInt32(cropRatio_, "cropRatio");
  coder.encodeFloat(pixRatio_, "pixRatio");
}

// Loads the fields with no range check, signal or report, so the arithmetic in the other methods
// has to cope with zero sizes and extreme values. Each key must match the one in encodeWithCoder.
void RPVideoSettingCrop::initWithCoder(KeyedUnarchiver &coder) {
  Lock l(valueLock());
  frameLeft_ = coder.decodeInt32ForKey("frameLeft");
  frameTop_ = coder.decodeInt32ForKey("frameTop");
  frameWidth_ = coder.decodeInt32ForKey("frameWidth");
  frameHeight_ = coder.decodeInt32ForKey("frameHeight");
  sizeStr_ = coder.decodeStringForKey("sizeStr");
  sizeWidth_ = coder.decodeInt32ForKey("sizeWidth");
  sizeHeight_ = coder.decodeInt32ForKey("sizeHeight");
  enableCrop_ = coder.decodeBoolForKey("enableCrop");
  cropRatio_ = int32_t(coder.decodeInt32ForKey("cropRatio"));
  pixRatio_ = coder.decodeFloatForKey("pixRatio");
}

}  // namespace clipdesk
