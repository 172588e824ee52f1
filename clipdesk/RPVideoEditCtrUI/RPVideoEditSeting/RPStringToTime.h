#pragma once

#include "dw_export.h"

#include <QString>

#include <cstdint>

namespace clipdesk {

class DW_EXPORT RPStringToTime {
 public:
  // A position in ticks as "HH:MM:SS" of its whole seconds; the hours take as
  // many digits as they need ("100:00:00").
  static QString stringForTime(int64_t ticks);
};

// A time part as the trim and chapter texts show it: a leading 0 below 10.
QString RPTimePartText(int64_t value);

}  // namespace clipdesk
