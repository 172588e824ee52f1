/*
 * Turns typed text and real numbers into integers, clamping what is out of range.
 */
#include "RPUIConventions.h"

#include <cmath>
#include <limits>

namespace clipdesk {

int32_t RPLeadingInteger(const QString &text) {
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text.at(i).isSpace()) ++i;
  bool negative = false;
  if (i < n && (text.at(i) == u'-' || text.at(i) == u'+')) {
    negative = text.at(i) == u'-';
    ++i;
  }
  int64_t value = 0;
  // One above the largest int32, so that the smallest can be reached too: "3000000000" gives
  // 2147483647 and "-3000000000" gives -2147483648.
  constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  for (; i < n && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i) {
    value = value * 10 + (text.at(i).unicode() - u'0');
    if (value > limit) value = limit;  // keeps the sum small; clamped below
  }
  if (negative) return int32_t(std::max(-value, int64_t(std::numeric_limits<int32_t>::min())));
  return int32_t(std::min(value, int64_t(std::numeric_limits<int32_t>::max())));
}

int64_t RPTruncToInt64(double value) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // 2^63 is exactly representable; anything at or beyond it saturates.
  constexpr double top = 9223372036854775808.0;
  if (value >= top) return std::numeric_limits<int64_t>::max();
  if (value <= -top) return std::numeric_limits<int64_t>::min();
  return int64_t(std::trunc(value));
}

}  // namespace clipdesk
