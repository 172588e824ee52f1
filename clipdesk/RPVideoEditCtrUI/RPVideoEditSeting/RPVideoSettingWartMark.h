#pragma once

#include "RPVideoSettingsItem.h"

#include <QImage>
#include <QRectF>
#include <QString>

class RPOverlayParameter;

namespace clipdesk {

enum RPWaterMarkKind : int64_t { RPWaterMarkKindNone = 0, RPWaterMarkKindText = 1, RPWaterMarkKindImage = 2 };

// A picture laid over every frame of a title: a picture file of the user's or
// the rendered picture of a text. Positions are stored pixels from the top
// left corner of the decoded frame.
class DW_EXPORT RPVideoSettingWartMark : public RPVideoSettingsItem {
  Q_OBJECT
  Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath NOTIFY imagePathChanged)
  Q_PROPERTY(QString textImagePath READ textImagePath WRITE setTextImagePath NOTIFY textImagePathChanged)
  Q_PROPERTY(qint64 transparency READ transparency WRITE setTransparency NOTIFY transparencyChanged)
  Q_PROPERTY(bool enableWaterMark READ enableWaterMark WRITE setEnableWaterMark NOTIFY enableWaterMarkChanged)
  Q_PROPERTY(qint64 imageWaterMark READ imageWaterMark WRITE setImageWaterMark NOTIFY imageWaterMarkChanged)

 public:
  RPVideoSettingWartMark();  // the bare object decoding starts from
  ~RPVideoSettingWartMark() override;
  // The item's initialiser: "Sample Text" at 100, 200, 138 by 30, half blended.
  static RPPtr<RPVideoSettingWartMark> init();

  bool enableWaterMark() const;
  int64_t imagex() const;
  int64_t imagey() const;
  int64_t imageWidth() const;
  int64_t imageHeight() const;
  int64_t transparency() const;
  QString imagePath() const;
  QString textImagePath() const;
  QString textString() const;
  int64_t imageWaterMark() const;

  // Store, then report code 16.
  void setImageWaterMark(int64_t kind);
  void setImagePath(const QString &path);
  void setTextImagePath(const QString &path);
  void setTransparency(int64_t percent);
  // The overlay's rectangle, already in stored pixels: cut toward zero, one code.
  void imageFrameChange(const QRectF &rect);
  // Plain stores.
  void setImagex(int64_t v);
  void setImagey(int64_t v);
  void setImageWidth(int64_t v);
  void setImageHeight(int64_t v);
  void setTextString(const QString &text);
  void setEnableWaterMark(bool on);

  // The picture the overlay shows, read from disk now; null when neither file
  // can be read. The format is taken from the content, not the name.
  QImage waterMarkImg() const;

  void copyMarkVob(const RPVideoSettingWartMark &other);

  std::vector<RPFilterParameter *> filterArr() override;
  RPVideoGraphKind graphKind() const override { return RPVideoGraphKind::WaterMark; }
  RPPtr<RPVideoSettingsItem> newPlainItem() const override;
  void copySettingsFrom(const RPVideoSettingsItem &source) override;

  const char *archiveClassName() const override { return "RPVideoSettingWartMark"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void imagePathChanged();
  void textImagePathChanged();
  void transparencyChanged();
  void enableWaterMarkChanged();
  void imageWaterMarkChanged();

 private:
  RPPtr<RPOverlayParameter> overPara_;
  bool enableWaterMark_ = false;
  int64_t imagex_ = 0;
  int64_t imagey_ = 0;
  int64_t imageWidth_ = 0;
  int64_t imageHeight_ = 0;
  int64_t transparency_ = 0;
  QString imagePath_;
  QString textImagePath_;
  QString textString_;
  int64_t imageWaterMark_ = 0;
};

}  // namespace clipdesk
