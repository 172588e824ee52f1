#pragma once

#include "KeyedArchivable.h"
#include "ZTDVDVob.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <mutex>
#include <vector>

namespace discwright {

// One disc title: a video file, its display name (also its menu button's
// label), its cover and its one source video.
class ZTDVDTitle : public QObject, public KeyedArchivable {
  Q_OBJECT
  Q_PROPERTY(QImage icon READ icon NOTIFY iconChanged)

 public:
  using VobList = std::vector<RPPtr<ZTDVDVob>>;

  // The bare object that decoding starts from.
  ZTDVDTitle();
  ~ZTDVDTitle() override;

  // A title for a file the user added; null when its video does not open.
  static RPPtr<ZTDVDTitle> initWith(const QString &path);

  QString path() const;
  QString name() const;
  void setName(const QString &name);
  VobList vobs() const;
  void setVobs(const VobList &vobs);
  // The first source video, or null.
  RPPtr<ZTDVDVob> vob() const;
  QImage iconImg() const;
  void setIconImg(const QImage &image);
  // The cover; while there is none, one background load is started and a null
  // image is answered (there is no system file icon here).
  QImage icon();
  void setIcon(const QImage &image) { setIconImg(image); }
  // The cover as TIFF bytes, empty when there is none.
  QByteArray iconTIFFData();
  bool isUsable() const { return usable_; }

  const char *archiveClassName() const override { return "ZTDVDTitle"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

  static constexpr double coverWidth = 200.0;

 signals:
  void iconChanged();

 private:
  mutable std::mutex lock_;
  QString path_;
  QString name_;
  VobList vobs_;
  QImage iconImg_;
  bool loading_ = false;
  bool usable_ = false;
};

}  // namespace discwright
