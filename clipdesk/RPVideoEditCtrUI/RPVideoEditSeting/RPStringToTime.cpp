/*
 * Turns tick positions into clock text by whole-number division: 3,725 seconds becomes 01:02:05,
 * and a started second is dropped.
 */
#include "RPStringToTime.h"
#include "RPTimebase.h"

namespace clipdesk {

QString RPStringToTime::stringForTime(int64_t ticks) {
  const int64_t s = ticks / RPTimebase;
  return QString::asprintf("%02ld:%02ld:%02ld", long(s / 3600), long((s % 3600) / 60), long(s % 60));
}

QString RPTimePartText(int64_t value) {
  return value < 10 ? QString::asprintf("0%ld", long(value)) : QString::asprintf("%ld", long(value));
}

}  // namespace clipdesk
