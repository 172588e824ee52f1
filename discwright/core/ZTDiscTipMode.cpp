/*
 * Turns three stored integers into a disc-fill estimate, with no derived value cached. A setter
 * that gets a new value stores it, emits its own signal and then runs estimateChanged for the
 * derived ones. Reads chain the other way: bitRate feeds soureSize, which feeds tipStr and
 * warnLevel. Loading an archive goes through the same setters.
 */
#include "ZTDiscTipMode.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"

#include <cmath>
#include <limits>

// The estimate relies on IEEE arithmetic (infinities, exact rounding); refuse a
// build that gives it up.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "ZTDiscTipMode needs IEEE floating point: build without -ffast-math"
#endif

namespace discwright {

namespace {
constexpr double kMaxAutoRate = 8.0;
constexpr double kMinAutoRate = 1.9;
constexpr double kRateFactor = 0.85;
constexpr double kSmallDisc = 4400.0;
constexpr double kLargeDisc = 7800.0;
constexpr double kFixedHighRate = 8.0;
constexpr double kFixedLowRate = 5.0;
constexpr double kMBPerMbit = 0.125;
constexpr double kMBPerGB = 1000.0;
}  // namespace

void ZTDiscTipMode::setBitRateLevel(int64_t level) {
  if (level == bitRateLevel_) return;
  bitRateLevel_ = level;
  emit bitRateLevelChanged();
  estimateChanged();
}

void ZTDiscTipMode::setDvdDisc(int64_t disc) {
  if (disc == dvdDisc_) return;
  dvdDisc_ = disc;
  emit dvdDiscChanged();
  emit discSizeChanged();
  estimateChanged();
}

void ZTDiscTipMode::setSoureTime(int64_t seconds) {
  if (seconds == soureTime_) return;
  soureTime_ = seconds;
  emit soureTimeChanged();
  estimateChanged();
}

// The input must be stored before this runs, because a slot that reads a property here computes it
// at once from the fields.
void ZTDiscTipMode::estimateChanged() {
  emit tipStrChanged();
  emit bitRateChanged();
  emit soureSizeChanged();
  emit warnLevelChanged();
}

double ZTDiscTipMode::discSize() const {
  return dvdDisc_ == 0 ? kSmallDisc : kLargeDisc;
}

double ZTDiscTipMode::bitRate() const {
  switch (bitRateLevel_) {
    case ZTBitRate8M:
      return kRateFactor * kFixedHighRate;
    case ZTBitRate5M:
      return kRateFactor * kFixedLowRate;
    // 7200 s on the 4400 MB disc give 4400 * 8 / 7200 = 4.89, within the limits, so about 4.16 is
    // returned. 4000 s give 8.8, which is cut to 8 and returned as 6.8.
    case ZTBitRateAuto: {
      // No playing time means any rate fits: the division's infinity, made
      // explicit so it holds whatever the floating-point flags.
      const double rate = soureTime_ == 0 ? std::numeric_limits<double>::infinity()
                                          : discSize() * 8 / static_cast<double>(soureTime_);
      if (rate < kMinAutoRate) return kMinAutoRate * kRateFactor;
      if (rate > kMaxAutoRate) return kMaxAutoRate * kRateFactor;
      return rate * kRateFactor;
    }
    default:
      return 0.0;
  }
}

// Dividing by the factor restores the unreduced rate: 4000 s at 8 Mbit/s make 8 * 4000 * 0.125 =
// 4000 MB. Once the automatic rate sits at its lower limit, longer titles outgrow the disc.
double ZTDiscTipMode::soureSize() const {
  return bitRate() / kRateFactor * static_cast<double>(soureTime_) * kMBPerMbit;
}

QString ZTDiscTipMode::tipStr() const {
  return QString::asprintf("%.2f/%.1fG", soureSize() / kMBPerGB, discSize() / kMBPerGB);
}

// Cuts the fraction: 4000 of 4400 MB is 90.9 and gives 90. Overfull titles go above 100.
int64_t ZTDiscTipMode::warnLevel() const {
  const double level = soureSize() / discSize() * 100;
  // Out of range only for absurd playing times; keep the conversion defined.
  if (!(std::fabs(level) < 9.0e18)) return 0;
  return static_cast<int64_t>(level);
}

std::vector<std::pair<QString, int32_t>> ZTDiscTipMode::archiveValues() const {
  return {{QStringLiteral("bitRateLevel"), static_cast<int32_t>(bitRateLevel_)},
          {QStringLiteral("dvdDisc"), static_cast<int32_t>(dvdDisc_)},
          {QStringLiteral("soureTime"), static_cast<int32_t>(soureTime_)}};
}

// Signals go out between the three reads, so an observer can briefly see the new level with the
// old disc and time.
void ZTDiscTipMode::readArchiveValues(const std::function<int32_t(const QString &key)> &readInt32) {
  setBitRateLevel(readInt32(QStringLiteral("bitRateLevel")));
  setDvdDisc(readInt32(QStringLiteral("dvdDisc")));
  setSoureTime(readInt32(QStringLiteral("soureTime")));
}

// An archive can bring in any 32-bit level, so the range is tested before bitRate is asked.
double ZTDiscTipMode::usableBitRate() const {
  if (bitRateLevel_ < ZTBitRateAuto || bitRateLevel_ > ZTBitRate5M) return kRateFactor * kFixedHighRate;
  return bitRate();
}

double ZTDiscTipMode::usableBitRateOf(const ZTDiscTipMode *tipMode) {
  return tipMode ? tipMode->usableBitRate() : kRateFactor * kFixedHighRate;
}

void ZTDiscTipMode::encodeWithCoder(KeyedArchiver &coder) const {
  for (const auto &[key, value] : archiveValues()) coder.encodeInt32(value, key.toUtf8().constData());
}

void ZTDiscTipMode::initWithCoder(KeyedUnarchiver &coder) {
  readArchiveValues(
      [&](const QString &key) { return int32_t(coder.decodeInt32ForKey(key.toUtf8().constData())); });
}

}  // namespace discwright
