/*
 * Holds a trim range in ticks and derives the clock texts from it on every call, so no text can go
 * stale. A setter that really changes a value stores it first and then signals; a changed start or
 * end also announces the new length. No lock guards the fields.
 */
#include "RPVideoSettingsCut.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPStringToTime.h"
#include "RPTimebase.h"
#include "RPVideoSettingType.h"

namespace clipdesk {

namespace {

// Whole seconds of a position, cut to 32 bits as the time texts are.
int64_t wholeSeconds(int64_t ticks) {
  // The division comes before the cut, so the 32-bit limit applies to seconds and not to ticks. A
  // position of 3725 seconds then splits into 1 hour, 3725 % 3600 / 60 = 2 minutes and 3725 % 60 =
  // 5 seconds.
  return int32_t(ticks / RPTimebase);
}

QString hoursOf(int64_t ticks) {
  return RPTimePartText(wholeSeconds(ticks) / 3600);
}
QString minutesOf(int64_t ticks) {
  return RPTimePartText(wholeSeconds(ticks) % 3600 / 60);
}
QString secondsOf(int64_t ticks) {
  return RPTimePartText(wholeSeconds(ticks) % 60);
}

}  // namespace

RPVideoSettingsCut::RPVideoSettingsCut() = default;
RPVideoSettingsCut::~RPVideoSettingsCut() = default;

// An equal value returns without a signal, which stops a two-way binding from echoing forever. The
// store precedes the signals because length() reads the field.
void RPVideoSettingsCut::setStartTime(int64_t ticks) {
  if (startTime_ == ticks) return;
  startTime_ = ticks;
  emit startTimeChanged(ticks);
  emit lengthChanged(length());
}

void RPVideoSettingsCut::setEndTime(int64_t ticks) {
  if (endTime_ == ticks) return;
  endTime_ = ticks;
  emit endTimeChanged(ticks);
  emit lengthChanged(length());
}

void RPVideoSettingsCut::setTotalTime(int64_t ticks) {
  if (totalTime_ == ticks) return;
  totalTime_ = ticks;
  // The length depends on start and end alone, so it is not announced here.
  emit totalTimeChanged(ticks);
}

QString RPVideoSettingsCut::startTimeHH() const {
  return hoursOf(startTime_);
}
QString RPVideoSettingsCut::startTimeMM() const {
  return minutesOf(startTime_);
}
QString RPVideoSettingsCut::startTimeSS() const {
  return secondsOf(startTime_);
}
QString RPVideoSettingsCut::endTimeHH() const {
  return hoursOf(endTime_);
}
QString RPVideoSettingsCut::endTimeMM() const {
  return minutesOf(endTime_);
}
QString RPVideoSettingsCut::endTimeSS() const {
  return secondsOf(endTime_);
}

QString RPVideoSettingsCut::length() const {
  // Wrapping subtraction: hostile archives may hold any two values.
  return RPStringToTime::stringForTime(int64_t(uint64_t(endTime_) - uint64_t(startTime_)));
}

// Uses the total as it is now, so setTotalTime() has to come first. Values already at their
// default send no signal.
void RPVideoSettingsCut::resetToDefault() {
  setStartTime(0);
  setEndTime(totalTime_);
}

void RPVideoSettingsCut::encodeWithCoder(KeyedArchiver &coder) const {
  coder.encodeInt64(startTime_, "startTime");
  coder.encodeInt64(endTime_, "endTime");
  coder.encodeInt64(totalTime_, "totalTime");
}

// Writes the fields directly, so views bound earlier hear nothing of the decoded values.
void RPVideoSettingsCut::initWithCoder(KeyedUnarchiver &coder) {
  startTime_ = coder.decodeInt64ForKey("startTime");
  endTime_ = coder.decodeInt64ForKey("endTime");
  totalTime_ = coder.decodeInt64ForKey("totalTime");
}

}  // namespace clipdesk
