#pragma once

#include "RPVideoSettingsItem.h"

class RPCoreImageParameter;
class RPDeinterlaceParameter;
class RPEqParameter;
class RPHueParameter;
class RPUnsharpParameter;
class RPVibranceParameter;
class RPVignetteParameter;

namespace clipdesk {

// The picture effects of one title. Every value away from its neutral point
// becomes one filter of the main graph; parameters are kept through neutral
// values and come back updated.
class DW_EXPORT RPVideoSettingEffect : public RPVideoSettingsItem {
  Q_OBJECT
  Q_PROPERTY(qint64 contrast READ contrast WRITE setContrast NOTIFY valuesChanged)
  Q_PROPERTY(qint64 brightness READ brightness WRITE setBrightness NOTIFY valuesChanged)
  Q_PROPERTY(qint64 saturation READ saturation WRITE setSaturation NOTIFY valuesChanged)
  Q_PROPERTY(qint64 hue READ hue WRITE setHue NOTIFY valuesChanged)
  Q_PROPERTY(qint64 sharp READ sharp WRITE setSharp NOTIFY valuesChanged)
  Q_PROPERTY(qint64 vignette READ vignette WRITE setVignette NOTIFY valuesChanged)
  Q_PROPERTY(qint64 vibrance READ vibrance WRITE setVibrance NOTIFY valuesChanged)
  Q_PROPERTY(qint64 coreImageType READ coreImageType WRITE setCoreImageType NOTIFY valuesChanged)
  Q_PROPERTY(bool deinterlace READ deinterlace WRITE setDeinterlace NOTIFY valuesChanged)
  Q_PROPERTY(bool canDeinterlace READ canDeinterlace WRITE setCanDeinterlace NOTIFY valuesChanged)

 public:
  static constexpr int64_t kNeutralContrast = 1000, kNeutralBrightness = 0, kNeutralSaturation = 100,
                           kNeutralHue = 100, kNeutralSharp = 1000, kNeutralVignette = 0,
                           kNeutralVibrance = 0, kNeutralCoreImage = 0;

  RPVideoSettingEffect();  // the bare object decoding starts from
  ~RPVideoSettingEffect() override;
  // The item's initialiser: every value neutral, deinterlacing allowed but off.
  static RPPtr<RPVideoSettingEffect> init();

  int64_t contrast() const;
  int64_t brightness() const;
  int64_t saturation() const;
  int64_t hue() const;
  int64_t sharp() const;
  int64_t vignette() const;
  int64_t vibrance() const;
  int64_t coreImageType() const;
  bool deinterlace() const;
  bool canDeinterlace() const;

  // Each stores and reports its code, also for an unchanged value.
  void setContrast(int64_t v);
  void setBrightness(int64_t v);
  void setSaturation(int64_t v);
  void setHue(int64_t v);
  void setSharp(int64_t v);
  void setVignette(int64_t v);
  void setVibrance(int64_t v);
  void setCoreImageType(int64_t v);
  void setCanDeinterlace(bool on);
  // Reports only a change.
  void setDeinterlace(bool on);

  // Apply-to-all: the nine values through the setters (canDeinterlace stays).
  void copyVob(const RPVideoSettingEffect &other);
  void resetAction();

  // Core image, vibrance, vignette, sharpen, hue, deinterlace, eq.
  std::vector<RPFilterParameter *> filterArr() override;
  RPPtr<RPVideoSettingsItem> newPlainItem() const override;
  void copySettingsFrom(const RPVideoSettingsItem &source) override;

  const char *archiveClassName() const override { return "RPVideoSettingEffect"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  // Any value changed (one signal: the panel rereads them all).
  void valuesChanged();

 private:
  void store(int64_t &field, int64_t v, RPVideoSettingType code);

  RPPtr<RPDeinterlaceParameter> deinterlacPara_;
  RPPtr<RPEqParameter> eqPara_;
  RPPtr<RPHueParameter> huePara_;
  RPPtr<RPUnsharpParameter> sharpPara_;
  RPPtr<RPVibranceParameter> vibrancePara_;
  RPPtr<RPVignetteParameter> vignettePara_;
  RPPtr<RPCoreImageParameter> coreImagePara_;
  bool deinterlace_ = false;
  bool canDeinterlace_ = false;
  int64_t contrast_ = 0;
  int64_t brightness_ = 0;
  int64_t saturation_ = 0;
  int64_t hue_ = 0;
  int64_t sharp_ = 0;
  int64_t vignette_ = 0;
  int64_t vibrance_ = 0;
  int64_t coreImageType_ = 0;
};

}  // namespace clipdesk
