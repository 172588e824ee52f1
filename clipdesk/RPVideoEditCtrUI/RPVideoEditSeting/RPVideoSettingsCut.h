#pragma once

#include "KeyedArchivable.h"
#include "dw_export.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace clipdesk {

// The trim range of a title, in ticks: where it starts and ends in its source
// and how long the source is. The setters store what they are given; nothing
// clamps the start below the end.
class DW_EXPORT RPVideoSettingsCut : public QObject, public KeyedArchivable {
  Q_OBJECT
  Q_PROPERTY(qint64 startTime READ startTime WRITE setStartTime NOTIFY startTimeChanged)
  Q_PROPERTY(qint64 endTime READ endTime WRITE setEndTime NOTIFY endTimeChanged)
  Q_PROPERTY(qint64 totalTime READ totalTime WRITE setTotalTime NOTIFY totalTimeChanged)
  Q_PROPERTY(QString startTimeHH READ startTimeHH NOTIFY startTimeChanged)
  Q_PROPERTY(QString startTimeMM READ startTimeMM NOTIFY startTimeChanged)
  Q_PROPERTY(QString startTimeSS READ startTimeSS NOTIFY startTimeChanged)
  Q_PROPERTY(QString endTimeHH READ endTimeHH WRITE setEndTimeHH NOTIFY endTimeChanged)
  Q_PROPERTY(QString endTimeMM READ endTimeMM WRITE setEndTimeMM NOTIFY endTimeChanged)
  Q_PROPERTY(QString endTimeSS READ endTimeSS WRITE setEndTimeSS NOTIFY endTimeChanged)
  Q_PROPERTY(QString length READ length NOTIFY lengthChanged)

 public:
  RPVideoSettingsCut();
  ~RPVideoSettingsCut() override;

  int64_t startTime() const { return startTime_; }
  void setStartTime(int64_t ticks);
  int64_t endTime() const { return endTime_; }
  void setEndTime(int64_t ticks);
  int64_t totalTime() const { return totalTime_; }
  void setTotalTime(int64_t ticks);

  // Hours, minutes and seconds of the start and end as text ("01", "10").
  QString startTimeHH() const;
  QString startTimeMM() const;
  QString startTimeSS() const;
  QString endTimeHH() const;
  QString endTimeMM() const;
  QString endTimeSS() const;
  // Kept apart; the getters always answer from endTime().
  void setEndTimeHH(const QString &text) { endTimeHHText_ = text; }
  void setEndTimeMM(const QString &text) { endTimeMMText_ = text; }
  void setEndTimeSS(const QString &text) { endTimeSSText_ = text; }

  // endTime() - startTime() as "HH:MM:SS".
  QString length() const;

  // Start 0, end at the total.
  void resetToDefault();

  const char *archiveClassName() const override { return "RPVideoSettingsCut"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void startTimeChanged(qint64 ticks);
  void endTimeChanged(qint64 ticks);
  void totalTimeChanged(qint64 ticks);
  void lengthChanged(const QString &length);

 private:
  int64_t startTime_ = 0;
  int64_t endTime_ = 0;
  int64_t totalTime_ = 0;
  QString endTimeHHText_, endTimeMMText_, endTimeSSText_;
};

}  // namespace clipdesk
