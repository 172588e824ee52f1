#pragma once

#include <QString>

#include <cstdint>

namespace discwright {

// The fixed table of countries and their television standards from which the
// burn step builds its country menu, in menu order.
class ZTDVDTVStandard {
 public:
  // ZTTVStandard values.
  static constexpr int32_t ZTTVStandardNTSC = 0;
  static constexpr int32_t ZTTVStandardPAL = 1;
  // The answer of getTVStandardNorm() for an index outside the table.
  static constexpr int32_t ZTTVStandardNone = 1000;

  static const ZTDVDTVStandard &TVStandard();

  int32_t TVStandardCount() const;
  // The country of a row; a null string outside the table.
  QString getTVStandardCountry(int32_t index) const;
  // 0 (NTSC) or 1 (PAL); 1000 outside the table.
  int32_t getTVStandardNorm(int32_t index) const;

 private:
  ZTDVDTVStandard() = default;
};

}  // namespace discwright
