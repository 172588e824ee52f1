/*
 * Holds a chapter mark whose three parts are checked together against the title's length. The
 * setters for the parts pass the new value and the two stored ones through fits(), then store and
 * emit, so a bound view hears of real changes only. Shortening the length or decoding an archive
 * skips that check, and timeGreaterThanDuration() tells when the mark has ended up past the end.
 */
#include "chapterModel.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPStringToTime.h"

namespace clipdesk {

namespace {

// The mark's position in 128 bits, so that no part the editor or an archive
// hands in can overflow the sum.
__int128 positionOf(int64_t seconds, int64_t minutes, int64_t hours) {
  return __int128(seconds) + __int128(minutes) * 60 + __int128(hours) * 3600;
}

}  // namespace

chapterModel::chapterModel() = default;
chapterModel::~chapterModel() = default;

bool chapterModel::fits(int64_t seconds, int64_t minutes, int64_t hours) const {
  return positionOf(seconds, minutes, hours) <= __int128(durationSeconds());
}

void chapterModel::setTime(int64_t seconds) {
  // With a length of 100 and timeM_ at 1, 50 gives 110 and is ignored, while 40 gives exactly 100
  // and is stored.
  if (!fits(seconds, timeM_, timeH_) || time_ == seconds) return;
  time_ = seconds;
  emit timeChanged(seconds);
}

void chapterModel::setTimeM(int64_t minutes) {
  if (!fits(time_, minutes, timeH_) || timeM_ == minutes) return;
  timeM_ = minutes;
  emit timeMChanged(minutes);
}

void chapterModel::setTimeH(int64_t hours) {
  if (!fits(time_, timeM_, hours) || timeH_ == hours) return;
  timeH_ = hours;
  emit timeHChanged(hours);
}

void chapterModel::setDurationSeconds(int64_t seconds) {
  if (durationSeconds_ == seconds) return;
  durationSeconds_ = seconds;
  emit durationSecondsChanged(seconds);
}

void chapterModel::setTitleStr(const QString &title) {
  // A null and an empty QString compare equal, so nullness is compared too and a change between
  // them is still stored.
  if (titleStr_ == title && titleStr_.isNull() == title.isNull()) return;
  titleStr_ = title;
  emit titleStrChanged(title);
}

void chapterModel::setHidTable(bool hidden) {
  if (hidTable_ == hidden) return;
  hidTable_ = hidden;
  emit hidTableChanged(hidden);
}

bool chapterModel::timeGreaterThanDuration() const {
  return positionOf(time_, timeM_, timeH_) > __int128(durationSeconds_);
}

QString chapterModel::timeStr() const {
  return RPTimePartText(time_);
}
QString chapterModel::timeMStr() const {
  return RPTimePartText(timeM_);
}
QString chapterModel::timeHStr() const {
  return RPTimePartText(timeH_);
}

void chapterModel::encodeWithCoder(KeyedArchiver &coder) const {
  coder.encodeInt32(time_, "time");
  coder.encodeInt32(timeH_, "timeH");
  coder.encodeInt32(timeM_, "timeM");
  coder.encodeBool(hidTable_, "hidTable");
  coder.encodeInt64(durationSeconds_, "duration");
  coder.encodeString(titleStr_, "titleStr");
}

// Writes the fields directly, so no signal is sent and bound views must read the values again.
void chapterModel::initWithCoder(KeyedUnarchiver &coder) {
  time_ = coder.decodeInt32ForKey("time");
  timeH_ = coder.decodeInt32ForKey("timeH");
  timeM_ = coder.decodeInt32ForKey("timeM");
  hidTable_ = coder.decodeBoolForKey("hidTable");
  durationSeconds_ = coder.decodeInt64ForKey("duration");
  titleStr_ = coder.decodeStringForKey("titleStr");
}

}  // namespace clipdesk
