#pragma once

#include "KeyedArchivable.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace discwright {

// The disc-capacity estimate of a project: from the bit-rate level, the disc kind
// and the titles' total playing time it derives the encoder's bit rate, the
// estimated size, the text the titles step shows and the fill level. A new
// estimate holds zeros. Derived values are computed when asked; their change
// signals follow the inputs they depend on.
class ZTDiscTipMode : public QObject, public KeyedArchivable {
  Q_OBJECT
  Q_PROPERTY(qint64 bitRateLevel READ bitRateLevel WRITE setBitRateLevel NOTIFY bitRateLevelChanged)
  Q_PROPERTY(qint64 dvdDisc READ dvdDisc WRITE setDvdDisc NOTIFY dvdDiscChanged)
  Q_PROPERTY(qint64 soureTime READ soureTime WRITE setSoureTime NOTIFY soureTimeChanged)
  Q_PROPERTY(double discSize READ discSize NOTIFY discSizeChanged)
  Q_PROPERTY(double bitRate READ bitRate NOTIFY bitRateChanged)
  Q_PROPERTY(double soureSize READ soureSize NOTIFY soureSizeChanged)
  Q_PROPERTY(QString tipStr READ tipStr NOTIFY tipStrChanged)
  Q_PROPERTY(qint64 warnLevel READ warnLevel NOTIFY warnLevelChanged)

 public:
  // ZTBitRateLevel: 0 fits the titles to the disc, 1 and 2 are fixed rates.
  enum ZTBitRateLevel : int64_t { ZTBitRateAuto = 0, ZTBitRate8M = 1, ZTBitRate5M = 2 };
  // ZTDiscKind: 0 is the 4.4 GB disc, anything else the 7.8 GB disc.
  enum ZTDiscKind : int64_t { ZTDisc5 = 0, ZTDisc9 = 1 };

  ZTDiscTipMode() = default;

  int64_t bitRateLevel() const { return bitRateLevel_; }
  void setBitRateLevel(int64_t level);
  int64_t dvdDisc() const { return dvdDisc_; }
  void setDvdDisc(int64_t disc);
  int64_t soureTime() const { return soureTime_; }
  void setSoureTime(int64_t seconds);

  double discSize() const;   // MB
  double bitRate() const;    // Mbit/s for the encoder
  double soureSize() const;  // estimated MB of the titles
  QString tipStr() const;
  int64_t warnLevel() const;  // percent of the disc

  // Archive keys in write order, each with the low 32 bits of its property.
  std::vector<std::pair<QString, int32_t>> archiveValues() const;
  // Reads the three keys through readInt32 (absent keys answer 0) and sets them
  // through the setters, so observers are told.
  void readArchiveValues(const std::function<int32_t(const QString &key)> &readInt32);

  // The encoder's rate for a burn: the estimate's, or the 8 Mbit level's when
  // the level is outside the table (whose rate of 0 no encoder can use).
  double usableBitRate() const;
  // The same for a project that may have no estimate.
  static double usableBitRateOf(const ZTDiscTipMode *tipMode);

  const char *archiveClassName() const override { return "ZTDiscTipMode"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void bitRateLevelChanged();
  void dvdDiscChanged();
  void soureTimeChanged();
  void discSizeChanged();
  void bitRateChanged();
  void soureSizeChanged();
  void tipStrChanged();
  void warnLevelChanged();

 private:
  void estimateChanged();

  int64_t bitRateLevel_ = 0;
  int64_t dvdDisc_ = 0;
  int64_t soureTime_ = 0;
};

}  // namespace discwright
