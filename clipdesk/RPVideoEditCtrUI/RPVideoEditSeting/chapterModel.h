#pragma once

#include "KeyedArchivable.h"
#include "dw_export.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace clipdesk {

// One chapter mark of a title: seconds, minutes and hours parts, whose sum
// time + 60 * timeM + 3600 * timeH is the mark's position in seconds. The
// parts need not stay below 60. A part is stored only while the mark stays
// within the title's length, so set the length first.
class DW_EXPORT chapterModel : public QObject, public KeyedArchivable {
  Q_OBJECT
  Q_PROPERTY(qint64 time READ time WRITE setTime NOTIFY timeChanged)
  Q_PROPERTY(qint64 timeM READ timeM WRITE setTimeM NOTIFY timeMChanged)
  Q_PROPERTY(qint64 timeH READ timeH WRITE setTimeH NOTIFY timeHChanged)
  Q_PROPERTY(
      qint64 durationSeconds READ durationSeconds WRITE setDurationSeconds NOTIFY durationSecondsChanged)
  Q_PROPERTY(QString titleStr READ titleStr WRITE setTitleStr NOTIFY titleStrChanged)
  Q_PROPERTY(bool hidTable READ hidTable WRITE setHidTable NOTIFY hidTableChanged)
  Q_PROPERTY(QString timeStr READ timeStr NOTIFY timeChanged)
  Q_PROPERTY(QString timeMStr READ timeMStr NOTIFY timeMChanged)
  Q_PROPERTY(QString timeHStr READ timeHStr NOTIFY timeHChanged)

 public:
  chapterModel();
  ~chapterModel() override;

  int64_t time() const { return time_; }
  int64_t timeM() const { return timeM_; }
  int64_t timeH() const { return timeH_; }
  // Each stores its part only when the mark with the new part is at most
  // durationSeconds(); otherwise the call is ignored.
  void setTime(int64_t seconds);
  void setTimeM(int64_t minutes);
  void setTimeH(int64_t hours);

  // The title's length in whole seconds, the upper bound of the mark (archive
  // key "duration").
  int64_t durationSeconds() const { return durationSeconds_; }
  void setDurationSeconds(int64_t seconds);

  QString titleStr() const { return titleStr_; }
  void setTitleStr(const QString &title);
  // Display flag of the chapter list; stored and archived.
  bool hidTable() const { return hidTable_; }
  void setHidTable(bool hidden);

  bool timeGreaterThanDuration() const;
  QString timeStr() const;
  QString timeMStr() const;
  QString timeHStr() const;

  const char *archiveClassName() const override { return "chapterModel"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  // Stores the parts as read, without the check against the length.
  void initWithCoder(KeyedUnarchiver &coder) override;

 signals:
  void timeChanged(qint64 seconds);
  void timeMChanged(qint64 minutes);
  void timeHChanged(qint64 hours);
  void durationSecondsChanged(qint64 seconds);
  void titleStrChanged(const QString &title);
  void hidTableChanged(bool hidden);

 private:
  bool fits(int64_t seconds, int64_t minutes, int64_t hours) const;

  int64_t time_ = 0;
  int64_t timeM_ = 0;
  int64_t timeH_ = 0;
  int64_t durationSeconds_ = 0;
  QString titleStr_;
  bool hidTable_ = false;
};

}  // namespace clipdesk
