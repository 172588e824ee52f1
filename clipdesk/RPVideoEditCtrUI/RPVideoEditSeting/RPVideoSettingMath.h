#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace clipdesk {

// a * b / c in wide arithmetic, truncated toward zero and held to 64 bits;
// none for a divisor of 0 (a size decoded without its value).
inline std::optional<int64_t> RPMulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return std::nullopt;
  const __int128 q = __int128(a) * b / c;
  if (q > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (q < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return int64_t(q);
}

// The low 32 bits, as the stored files and the parameters take them.
inline int32_t RPLow32(int64_t v) {
  return int32_t(uint32_t(uint64_t(v)));
}

// A float value cut toward zero to 32 bits; out-of-range values are held at
// the ends and NaN gives 0, where a plain cast would be undefined.
inline int32_t RPTruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int32_t(v);
}

// Saturating a + b for values a damaged file may hold.
inline int64_t RPAddSat(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r))
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

inline int64_t RPSubSat(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_sub_overflow(a, b, &r))
    return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  return r;
}

}  // namespace clipdesk
