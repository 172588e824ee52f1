/*
 * Stores a title's picture effect values as integers and turns those away from their neutral point
 * into filter parameters. A setter writes its field under the lock, releases it, then emits
 * valuesChanged and reports the code that belongs to the value; copyVob and resetAction go through
 * the same setters. filterArr builds the list in a fixed order, creating a parameter when it is
 * first needed and reusing it afterwards. The item holds the parameters and hands out plain
 * pointers to them.
 */
#include "RPVideoSettingEffect.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPCoreImageParameter.h"
#include "RPDeinterlaceParameter.h"
#include "RPEqParameter.h"
#include "RPHueParameter.h"
#include "RPUnsharpParameter.h"
#include "RPVibranceParameter.h"
#include "RPVideoSettingMath.h"
#include "RPVignetteParameter.h"

namespace clipdesk {

using Lock = std::lock_guard<std::mutex>;

namespace {
// The filter value of a stored integer: widened to double, scaled, narrowed.
float scaled(int64_t v, double factor) {
  return float(double(v) * factor);
}
}  // namespace

RPVideoSettingEffect::RPVideoSettingEffect() = default;
RPVideoSettingEffect::~RPVideoSettingEffect() = default;

RPPtr<RPVideoSettingEffect> RPVideoSettingEffect::init() {
  auto item = rpMake<RPVideoSettingEffect>();
  // A bare object holds 0 in these fields, which is not neutral for contrast, saturation, hue and
  // sharp; without these values filterArr would add filters to an untouched title.
  item->contrast_ = kNeutralContrast;
  item->brightness_ = kNeutralBrightness;
  item->saturation_ = kNeutralSaturation;
  item->hue_ = kNeutralHue;
  item->sharp_ = kNeutralSharp;
  item->vignette_ = kNeutralVignette;
  item->vibrance_ = kNeutralVibrance;
  item->coreImageType_ = kNeutralCoreImage;
  item->canDeinterlace_ = true;
  return item;
}

RPPtr<RPVideoSettingsItem> RPVideoSettingEffect::newPlainItem() const {
  return init();
}

void RPVideoSettingEffect::copySettingsFrom(const RPVideoSettingsItem &source) {
  // An item of another type makes the cast give null, and nothing is copied.
  if (auto *other = dynamic_cast<const RPVideoSettingEffect *>(&source)) copyVob(*other);
}

// Each expansion is a getter that copies its field while holding the lock, so it must not be
// called where this item's lock is already held.
#define DW_EFFECT_GETTER(type, name, field) \
  type RPVideoSettingEffect::name() const { \
    Lock l(valueLock());                    \
    return field;                           \
  }
DW_EFFECT_GETTER(int64_t, contrast, contrast_)
DW_EFFECT_GETTER(int64_t, brightness, brightness_)
DW_EFFECT_GETTER(int64_t, saturation, saturation_)
DW_EFFECT_GETTER(int64_t, hue, hue_)
DW_EFFECT_GETTER(int64_t, sharp, sharp_)
DW_EFFECT_GETTER(int64_t, vignette, vignette_)
DW_EFFECT_GETTER(int64_t, vibrance, vibrance_)
DW_EFFECT_GETTER(int64_t, coreImageType, coreImageType_)
DW_EFFECT_GETTER(bool, deinterlace, deinterlace_)
DW_EFFECT_GETTER(bool, canDeinterlace, canDeinterlace_)
#undef DW_EFFECT_GETTER

void RPVideoSettingEffect::store(int64_t &field, int64_t v, RPVideoSettingType code) {
  {
    // The inner block ends the lock before the signal. A directly connected slot that rereads the
    // values through the getters would otherwise wait for a mutex its own thread holds.
    Lock l(valueLock());
    field = v;
  }
  emit valuesChanged();
  reportChange(true, code);
}

// Contrast, brightness and saturation share one change code, just as they share one eq parameter
// in filterArr.
void RPVideoSettingEffect::setContrast(int64_t v) {
  store(contrast_, v, RPVideoSettingType::ColorAdjust);
}
void RPVideoSettingEffect::setBrightness(int64_t v) {
  store(brightness_, v, RPVideoSettingType::ColorAdjust);
}
void RPVideoSettingEffect::setSaturation(int64_t v) {
  store(saturation_, v, RPVideoSettingType::ColorAdjust);
}
void RPVideoSettingEffect::setSharp(int64_t v) {
  store(sharp_, v, RPVideoSettingType::Sharpen);
}
void RPVideoSettingEffect::setHue(int64_t v) {
  store(hue_, v, RPVideoSettingType::Hue);
}
void RPVideoSettingEffect::setVibrance(int64_t v) {
  store(vibrance_, v, RPVideoSettingType::Vibrance);
}
void RPVideoSettingEffect::setVignette(int64_t v) {
  store(vignette_, v, RPVideoSettingType::Vignette);
}
void RPVideoSettingEffect::setCoreImageType(int64_t v) {
  store(coreImageType_, v, RPVideoSettingType::SystemImageEffect);
}

void RPVideoSettingEffect::setCanDeinterlace(bool on) {
  {
    Lock l(valueLock());
    canDeinterlace_ = on;
  }
  emit valuesChanged();
  reportChange(true, RPVideoSettingType::Deinterlace);
}

void RPVideoSettingEffect::setDeinterlace(bool on) {
  {
    Lock l(valueLock());
    // An unchanged value leaves here with neither signal nor report; the guard releases the lock
    // on return.
    if (deinterlace_ == on) return;
    deinterlace_ = on;
  }
  emit valuesChanged();
  reportChange(true, RPVideoSettingType::Deinterlace);
}

void RPVideoSettingEffect::copyVob(const RPVideoSettingEffect &other) {
  // Each getter has released the other item's lock before the setter takes this one's, so the two
  // are never held together and copying an item onto itself cannot deadlock. The values are read
  // one by one, not as a single snapshot, and each setter called reports separately.
  setContrast(other.contrast());
  setBrightness(other.brightness());
  setHue(other.hue());
  setSharp(other.sharp());
  setVignette(other.vignette());
  setVibrance(other.vibrance());
  setCoreImageType(other.coreImageType());
  setSaturation(other.saturation());
  setDeinterlace(other.deinterlace());
}

void RPVideoSettingEffect::resetAction() {
  // Going through the setters tells observers about the reset value by value. canDeinterlace_ is
  // not touched, as it is a permission and not an effect.
  setContrast(kNeutralContrast);
  setBrightness(kNeutralBrightness);
  setHue(kNeutralHue);
  setSharp(kNeutralSharp);
  setVignette(kNeutralVignette);
  setVibrance(kNeutralVibrance);
  setCoreImageType(kNeutralCoreImage);
  setSaturation(kNeutralSaturation);
  setDeinterlace(false);
}

std::vector<RPFilterParameter *> RPVideoSettingEffect::filterArr() {
  // Held for the whole build, so the list reflects one consistent set of values. Nothing called
  // below may use this item's getters or setters.
  Lock l(valueLock());
  std::vector<RPFilterParameter *> out;
  if (coreImageType_ != kNeutralCoreImage) {
    const int effect = RPLow32(coreImageType_);
    if (!coreImagePara_)
      coreImagePara_ = rpMake<RPCoreImageParameter>(effect);
    else
      coreImagePara_->updateParameter(effect);
    out.push_back(coreImagePara_.get());
  }
  if (vibrance_ != kNeutralVibrance) {
    // A vibrance of 50 becomes 0.5. The further arguments are given at creation, and an update
    // passes the first value alone.
    if (!vibrancePara_)
      vibrancePara_ = rpMake<RPVibranceParameter>(scaled(vibrance_, 0.01), 1.0f, 1.0f, 1.0f);
    else
      vibrancePara_->updateParameter(scaled(vibrance_, 0.01));
    out.push_back(vibrancePara_.get());
  }
  if (vignette_ != kNeutralVignette) {
    if (!vignettePara_)
      vignettePara_ = rpMake<RPVignetteParameter>(scaled(vignette_, 0.01));
    else
      vignettePara_->updateParameter(scaled(vignette_, 0.01));
    out.push_back(vignettePara_.get());
  }
  if (sharp_ != kNeutralSharp) {
    // Sharp is kept in thousandths, unlike the hundredths of vibrance, vignette and hue: 1500
    // becomes 1.5.
    if (!sharpPara_)
      sharpPara_ = rpMake<RPUnsharpParameter>(scaled(sharp_, 0.001), 5.0f, 5.0f, 5.0f, 5.0f, 0.0f);
    else
      sharpPara_->updateParameter(scaled(sharp_, 0.001));
    out.push_back(sharpPara_.get());
  }
  if (hue_ != kNeutralHue) {
    if (!huePara_)
      huePara_ = rpMake<RPHueParameter>(scaled(hue_, 0.01), 0.0f, 0.0f, 0.0f);
    else
      huePara_->updateParameter(scaled(hue_, 0.01));
    out.push_back(huePara_.get());
  }
  // Both flags are required, so a title's choice survives while deinterlacing is not allowed. This
  // parameter carries no value and needs no update when reused.
  if (deinterlace_ && canDeinterlace_) {
    if (!deinterlacPara_) deinterlacPara_ = rpMake<RPDeinterlaceParameter>();
    out.push_back(deinterlacPara_.get());
  }
  // One filter carries all three values, so a single one away from neutral adds it and the others
  // pass their neutral numbers: brightness 20 alone gives b = 0.2, c = 1.0 and s = 1.0.
  if (contrast_ != kNeutralContrast || brightness_ != kNeutralBrightness ||
      saturation_ != kNeutralSaturation) {
    const float b = scaled(brightness_, 0.01), c = scaled(contrast_, 0.001), s = scaled(saturation_, 0.01);
    if (!eqPara_)
      eqPara_ = rpMake<RPEqParameter>(b, c, s);
    else
      eqPara_->updateParameter(b, c, s);
    out.push_back(eqPara_.get());
  }
  return out;
}

void RPVideoSettingEffect::encodeWithCoder(KeyedArchiver &coder) const {
  Lock l(valueLock());
  coder.encodeInt32(contrast_, "contrast");
  coder.encodeInt32(brightness_, "brightness");
  coder.encodeInt32(saturation_, "saturation");
  coder.encodeInt32(hue_, "hue");
  coder.encodeInt32(sharp_, "sharp");
  coder.encodeInt32(vignette_, "vignette");
  coder.encodeInt32(vibrance_, "vibrance");
  coder.encodeBool(deinterlace_, "deinterlace");
  coder.encodeInt32(coreImageType_, "coreImageType");
}

void RPVideoSettingEffect::initWithCoder(KeyedUnarchiver &coder) {
  // Writes the fields directly and not through store, so decoding sends no signal and reports no
  // change. The keys must stay the same as in encodeWithCoder.
  Lock l(valueLock());
  contrast_ = coder.decodeInt32ForKey("contrast");
  brightness_ = coder.decodeInt32ForKey("brightness");
  saturation_ = coder.decodeInt32ForKey("saturation");
  hue_ = coder.decodeInt32ForKey("hue");
  sharp_ = coder.decodeInt32ForKey("sharp");
  vignette_ = coder.decodeInt32ForKey("vignette");
  vibrance_ = coder.decodeInt32ForKey("vibrance");
  deinterlace_ = coder.decodeBoolForKey("deinterlace");
  coreImageType_ = coder.decodeInt32ForKey("coreImageType");
  // Not archived, but nothing ever forbids deinterlacing: a restored title
  // deinterlaces again when it did before.
  canDeinterlace_ = true;
}

}  // namespace clipdesk
