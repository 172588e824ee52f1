#pragma once

#include "RPVideoSettingsItem.h"

class RPFlipHFilterParameter;
class RPFlipVFilterParameter;
class RPRotateFilterParameter;

namespace clipdesk {

// Turns a title's picture counter-clockwise by whole degrees and mirrors it.
// width and height are the source's display size, set by the editor.
class DW_EXPORT RPVideoSettingRatota : public RPVideoSettingsItem {
  Q_OBJECT
  Q_PROPERTY(qint64 degress READ degress WRITE setDegress NOTIFY degressChanged)
  Q_PROPERTY(bool vFlip READ vFlip WRITE setVFlip NOTIFY vFlipChanged)
  Q_PROPERTY(bool hFlip READ hFlip WRITE setHFlip NOTIFY hFlipChanged)

 public:
  RPVideoSettingRatota();  // the bare object decoding starts from
  ~RPVideoSettingRatota() override;
  // The item's initialiser: no turn, no flips, 200 by 100.
  static RPPtr<RPVideoSettingRatota> init();

  int64_t degress() const;
  bool vFlip() const;
  bool hFlip() const;
  int64_t width() const;
  int64_t height() const;
  // A quarter turn (90 or 270), which the context scales back to the size
  // before turning.
  bool needPad() const;
  bool needRefreshView() const;

  void setDegress(int64_t degrees);  // code 3
  void setHFlip(bool on);            // code 5
  void setVFlip(bool on);            // code 6
  // Plain stores.
  void setWidth(int64_t w);
  void setHeight(int64_t h);
  void setNeedRefreshView(bool on);
  // Angle 0, no flips: codes 3, 6, 5.
  void resetRatota();

  // A fresh rotate parameter on every call, then the vertical and the
  // horizontal flip.
  std::vector<RPFilterParameter *> filterArr() override;
  RPVideoGraphKind graphKind() const override { return RPVideoGraphKind::Rotate; }
  RPPtr<RPVideoSettingsItem> newPlainItem() const override;

  const char *archiveClassName() const override { return "RPVideoSettingRatota"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void degressChanged();
  void vFlipChanged();
  void hFlipChanged();

 private:
  RPPtr<RPRotateFilterParameter> rotatePara_;
  RPPtr<RPFlipVFilterParameter> vFlipPara_;
  RPPtr<RPFlipHFilterParameter> hFlipPara_;
  int64_t degress_ = 0;
  bool vFlip_ = false;
  bool hFlip_ = false;
  int64_t width_ = 0;
  int64_t height_ = 0;
  bool needRefreshView_ = false;
};

}  // namespace clipdesk
