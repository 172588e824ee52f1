/*
 * Turns a volume percentage and two optional fades into audio filter parameters, chained as gain,
 * fade-out, fade-in. Most setters store under valueLock(), release it, signal and report an audio
 * change, upon which a delegate can rebuild and call filterArr(). The stream length is needed to
 * place the fade-out and comes from outside through setDurationTicks().
 */
#include "RPVideoSettingsVolume.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPAudioFadeFilterParameter.h"
#include "RPVideoSettingMath.h"
#include "RPVolumeParameter.h"

#include <algorithm>

namespace clipdesk {

using Lock = std::lock_guard<std::mutex>;

RPVideoSettingsVolume::RPVideoSettingsVolume() = default;
RPVideoSettingsVolume::~RPVideoSettingsVolume() = default;

// 100 percent is the neutral volume, for which filterArr() adds no gain filter.
RPPtr<RPVideoSettingsVolume> RPVideoSettingsVolume::init() {
  auto item = rpMake<RPVideoSettingsVolume>();
  item->volumeValue_ = 100.0f;
  return item;
}

RPPtr<RPVideoSettingsItem> RPVideoSettingsVolume::newPlainItem() const {
  return init();
}

// Each getter locks for itself, so it must not be called with valueLock() held.
#define DW_VOLUME_GETTER(type, name, field)  \
  type RPVideoSettingsVolume::name() const { \
    Lock l(valueLock());                     \
    return field;                            \
  }
DW_VOLUME_GETTER(float, volumeValue, volumeValue_)
DW_VOLUME_GETTER(int64_t, fadeInValue, fadeInValue_)
DW_VOLUME_GETTER(int64_t, fadeOutValue, fadeOutValue_)
DW_VOLUME_GETTER(bool, enableFadeIn, enableFadeIn_)
DW_VOLUME_GETTER(bool, enableFadeOut, enableFadeOut_)
DW_VOLUME_GETTER(bool, enableVolume, enableVolume_)
DW_VOLUME_GETTER(int64_t, durationTicks, duration_)
#undef DW_VOLUME_GETTER

void RPVideoSettingsVolume::setVolumeValue(float percent) {
  {
    Lock l(valueLock());
    volumeValue_ = percent;
  }
  emit volumeValueChanged();
  // Sent with video false, for which RPVideoGraphKindForChange() picks the audio graph whatever
  // the code is. The lock is already released, as a rebuild may re-enter filterArr().
  reportChange(false, RPVideoSettingType::Volume);
}

void RPVideoSettingsVolume::setFadeInValue(int64_t ticks) {
  {
    Lock l(valueLock());
    fadeInValue_ = ticks;
  }
  emit fadeInValueChanged();
  reportChange(false, RPVideoSettingType::FadeIn);
}

void RPVideoSettingsVolume::setFadeOutValue(int64_t ticks) {
  {
    Lock l(valueLock());
    fadeOutValue_ = ticks;
  }
  emit fadeOutValueChanged();
  reportChange(false, RPVideoSettingType::FadeOut);
}

void RPVideoSettingsVolume::setEnableFadeIn(bool on) {
  {
    Lock l(valueLock());
    enableFadeIn_ = on;
  }
  emit enableFadeInChanged();
  // Shares its code with setFadeInValue(): switching the fade and changing its length both alter
  // the same filter.
  reportChange(false, RPVideoSettingType::FadeIn);
}

void RPVideoSettingsVolume::setEnableFadeOut(bool on) {
  {
    Lock l(valueLock());
    enableFadeOut_ = on;
  }
  emit enableFadeOutChanged();
  reportChange(false, RPVideoSettingType::FadeOut);
}

void RPVideoSettingsVolume::setEnableVolume(bool on) {
  Lock l(valueLock());
  enableVolume_ = on;
}

// Sends no report, so a new length counts from the next filterArr() call on. It is not archived
// either: a decoded item has no fade-out filter until this is called with a positive length.
void RPVideoSettingsVolume::setDurationTicks(int64_t ticks) {
  Lock l(valueLock());
  duration_ = ticks;
}

// The setters do not compare with the old value, so a reset sends five reports even when nothing
// differs.
void RPVideoSettingsVolume::resetToDefault() {
  setVolumeValue(100.0f);
  setFadeInValue(0);
  setFadeOutValue(0);
  setEnableFadeIn(false);
  setEnableFadeOut(false);
}

std::vector<RPFilterParameter *> RPVideoSettingsVolume::filterArr() {
  Lock l(valueLock());
  std::vector<RPFilterParameter *> out;
  if (!(volumeValue_ == 100.0f)) {  // NaN counts as different
    // The gain is a whole number: 149.9 becomes 149. A volume of 100.5 passes the test above and
    // still yields a gain of 100.
    const int gain = RPTruncToInt32(double(volumeValue_));
    if (!volumePara_)
      volumePara_ = rpMake<RPVolumeParameter>(100, gain);
    else
      volumePara_->updateParameter(100, gain);
    out.push_back(volumePara_.get());
  }
  // Without the stream length the fade-out has no place; a start before the
  // stream would fail the whole audio graph, the gain with it.
  if (enableFadeOut_ && duration_ > 0) {
    // The extra tick keeps the length above zero when the fade value is 0. RPAddSat() and
    // RPSubSat() are used because the values are not range-checked when stored.
    const int64_t length = RPAddSat(fadeOutValue_, 1);
    // Places the fade so that it ends with the stream: duration 1000 and fade 200 give length 201
    // and start 799, which meet at 1000. With duration 100 the difference is -101, so the start
    // becomes 0 and the length stays 201.
    const int64_t start = std::max<int64_t>(0, RPSubSat(RPSubSat(duration_, fadeOutValue_), 1));
    if (!fadeOutPara_)
      fadeOutPara_ = rpMake<RPAudioFadeFilterParameter>(RPFilterParameterTypeAudioFadeOut, length, start);
    else
      fadeOutPara_->updateParameter(RPFilterParameterTypeAudioFadeOut, length, start);
    out.push_back(fadeOutPara_.get());
  }
  // Begins at 0, so unlike the fade-out it needs no stream length. A fade value of 200 gives
  // length 201.
  if (enableFadeIn_) {
    const int64_t length = RPAddSat(fadeInValue_, 1);
    if (!fadeInPara_)
      fadeInPara_ = rpMake<RPAudioFadeFilterParameter>(RPFilterParameterTypeAudioFadeIn, length, 0);
    else
      fadeInPara_->updateParameter(RPFilterParameterTypeAudioFadeIn, length, 0);
    out.push_back(fadeInPara_.get());
  }
  return out;
}

void RPVideoSettingsVolume::encodeWithCoder(KeyedArchiver &coder) const {
  Lock l(valueLock());
  coder.encodeInt32(fadeInValue_, "fadeInValue");
  coder.encodeInt32(fadeOutValue_, "fadeOutValue");
  coder.encodeFloat(volumeValue_, "volumeValue");
  coder.encodeBool(enableFadeIn_, "enableFadeIn");
  coder.encodeBool(enableFadeOut_, "enableFadeOut");
  coder.encodeBool(enableVolume_, "enableVolume");
}

// Fills the fields without signals or reports, so decoding starts no rebuild. Parameter objects
// are left alone; filterArr() brings them up to date on its next call.
void RPVideoSettingsVolume::initWithCoder(KeyedUnarchiver &coder) {
  Lock l(valueLock());
  fadeInValue_ = coder.decodeInt32ForKey("fadeInValue");
  fadeOutValue_ = coder.decodeInt32ForKey("fadeOutValue");
  volumeValue_ = coder.decodeFloatForKey("volumeValue");
  enableFadeIn_ = coder.decodeBoolForKey("enableFadeIn");
  enableFadeOut_ = coder.decodeBoolForKey("enableFadeOut");
  enableVolume_ = coder.decodeBoolForKey("enableVolume");
}

}  // namespace clipdesk
