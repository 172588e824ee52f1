#pragma once

#include <optional>

#include "RPVideoSettingsItem.h"

#include <QString>

class RPCropParameter;

namespace clipdesk {

// Ratio locks of the crop rectangle; any other value leaves it free.
enum RPCropRatio : int32_t { RPCropRatioSource = 0, RPCropRatio16x9 = 1, RPCropRatio4x3 = 2 };

// The crop rectangle of one title, in display pixels, with its lower edge
// counted up from the picture's bottom (the overlay's origin). The rectangle
// setters keep it inside the picture and, under a ratio lock, keep its shape.
// A property written with an invalid (nil) value is left unchanged.
class DW_EXPORT RPVideoSettingCrop : public RPVideoSettingsItem {
  Q_OBJECT
  Q_PROPERTY(qint64 frameLeft READ frameLeft WRITE setFrameLeft RESET ignoreNil NOTIFY frameLeftChanged)
  Q_PROPERTY(qint64 frameTop READ frameTop WRITE setFrameTop RESET ignoreNil NOTIFY frameTopChanged)
  Q_PROPERTY(qint64 frameWidth READ frameWidth WRITE setFrameWidth RESET ignoreNil NOTIFY frameWidthChanged)
  Q_PROPERTY(
      qint64 frameHeight READ frameHeight WRITE setFrameHeight RESET ignoreNil NOTIFY frameHeightChanged)
  Q_PROPERTY(int cropRatio READ cropRatio WRITE setCropRatio RESET ignoreNil NOTIFY cropRatioChanged)
  Q_PROPERTY(bool enableCrop READ enableCrop WRITE setEnableCrop RESET ignoreNil NOTIFY enableCropChanged)
  Q_PROPERTY(float pixRatio READ pixRatio WRITE setPixRatio RESET ignoreNil NOTIFY pixRatioChanged)
  Q_PROPERTY(qint64 sizeWidth READ sizeWidth WRITE setSizeWidth RESET ignoreNil NOTIFY sizeWidthChanged)
  Q_PROPERTY(qint64 sizeHeight READ sizeHeight WRITE setSizeHeight RESET ignoreNil NOTIFY sizeHeightChanged)
  Q_PROPERTY(QString sizeStr READ sizeStr WRITE setSizeStr RESET ignoreNil NOTIFY sizeStrChanged)

 public:
  RPVideoSettingCrop();  // the bare object decoding starts from
  ~RPVideoSettingCrop() override;
  // The item's initialiser: the whole picture of that display size, source
  // proportions, square pixels.
  static RPPtr<RPVideoSettingCrop> initWith(int64_t width, int64_t height);

  int64_t frameLeft() const;
  int64_t frameTop() const;
  int64_t frameWidth() const;
  int64_t frameHeight() const;
  int32_t cropRatio() const;
  bool enableCrop() const;
  float pixRatio() const;
  int64_t sizeWidth() const;
  int64_t sizeHeight() const;
  QString sizeStr() const;

  void setFrameLeft(int64_t x);
  void setFrameTop(int64_t y);
  void setFrameWidth(int64_t w);
  void setFrameHeight(int64_t h);
  void setCropRatio(int32_t ratio);
  void setEnableCrop(bool on);
  // Plain stores: no change code.
  void setPixRatio(float ratio);
  void setSizeWidth(int64_t w);
  void setSizeHeight(int64_t h);
  void setSizeStr(const QString &text);

  // The whole picture with the source-proportion lock.
  void resetAction();

  // One crop parameter (x, y, height, width in stored pixels from the top
  // left); none for an empty rectangle, which FFmpeg would refuse.
  std::vector<RPFilterParameter *> filterArr() override;
  RPPtr<RPVideoSettingsItem> newPlainItem() const override;

  const char *archiveClassName() const override { return "RPVideoSettingCrop"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void frameLeftChanged();
  void frameTopChanged();
  void frameWidthChanged();
  void frameHeightChanged();
  void cropRatioChanged();
  void enableCropChanged();
  void pixRatioChanged();
  void sizeWidthChanged();
  void sizeHeightChanged();
  void sizeStrChanged();

 private:
  std::optional<int64_t> matchingSide(int64_t value, bool fromWidth) const;
  void setFrameSide(int64_t value, bool width);
  void ignoreNil() {}
  // The rectangle's size changed: both sides' observers hear of it.
  void announceSize();

  RPPtr<RPCropParameter> para_;
  bool enableCrop_ = false;
  float pixRatio_ = 0.0f;
  int32_t cropRatio_ = 0;
  int64_t frameLeft_ = 0;
  int64_t frameTop_ = 0;
  int64_t frameWidth_ = 0;
  int64_t frameHeight_ = 0;
  QString sizeStr_;
  int64_t sizeWidth_ = 0;
  int64_t sizeHeight_ = 0;
};

}  // namespace clipdesk
