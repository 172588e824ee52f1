#pragma once

#include "RPVideoSettingsItem.h"

class RPAudioFadeFilterParameter;
class RPVolumeParameter;

namespace clipdesk {

// The sound of a title or of a menu page's music: a gain in percent, a fade-in
// at the start and a fade-out that ends with the stream. Fade lengths and the
// stream length are RPTimebase ticks.
class DW_EXPORT RPVideoSettingsVolume : public RPVideoSettingsItem {
  Q_OBJECT
  Q_PROPERTY(float volumeValue READ volumeValue WRITE setVolumeValue NOTIFY volumeValueChanged)
  Q_PROPERTY(qint64 fadeInValue READ fadeInValue WRITE setFadeInValue NOTIFY fadeInValueChanged)
  Q_PROPERTY(qint64 fadeOutValue READ fadeOutValue WRITE setFadeOutValue NOTIFY fadeOutValueChanged)
  Q_PROPERTY(bool enableFadeIn READ enableFadeIn WRITE setEnableFadeIn NOTIFY enableFadeInChanged)
  Q_PROPERTY(bool enableFadeOut READ enableFadeOut WRITE setEnableFadeOut NOTIFY enableFadeOutChanged)

 public:
  RPVideoSettingsVolume();  // the bare object decoding starts from
  ~RPVideoSettingsVolume() override;
  // The item's initialiser: gain 100, no fades.
  static RPPtr<RPVideoSettingsVolume> init();

  float volumeValue() const;
  int64_t fadeInValue() const;
  int64_t fadeOutValue() const;
  bool enableFadeIn() const;
  bool enableFadeOut() const;
  bool enableVolume() const;
  // The stream length the fade-out ends at. Not archived: whoever holds the
  // item sets it after creating or decoding it.
  int64_t durationTicks() const;

  void setVolumeValue(float percent);   // code 17
  void setFadeInValue(int64_t ticks);   // code 18
  void setFadeOutValue(int64_t ticks);  // code 19
  void setEnableFadeIn(bool on);        // code 18
  void setEnableFadeOut(bool on);       // code 19
  // Plain stores.
  void setEnableVolume(bool on);
  void setDurationTicks(int64_t ticks);
  // Gain 100, fades 0 and off: five codes.
  void resetToDefault();

  // Volume, fade-out, fade-in. The fade-out needs the stream length: without
  // one it waits for the owner to set it, and it never starts before 0.
  std::vector<RPFilterParameter *> filterArr() override;
  RPVideoGraphKind graphKind() const override { return RPVideoGraphKind::Audio; }
  RPPtr<RPVideoSettingsItem> newPlainItem() const override;

  const char *archiveClassName() const override { return "RPVideoSettingsVolume"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void volumeValueChanged();
  void fadeInValueChanged();
  void fadeOutValueChanged();
  void enableFadeInChanged();
  void enableFadeOutChanged();

 private:
  RPPtr<RPVolumeParameter> volumePara_;
  RPPtr<RPAudioFadeFilterParameter> fadeInPara_;
  RPPtr<RPAudioFadeFilterParameter> fadeOutPara_;
  float volumeValue_ = 0.0f;
  int64_t fadeInValue_ = 0;
  int64_t fadeOutValue_ = 0;
  bool enableFadeIn_ = false;
  bool enableFadeOut_ = false;
  bool enableVolume_ = false;
  int64_t duration_ = 0;
};

}  // namespace clipdesk
