#pragma once

#include "RPFormatDescription.h"
#include "RPObject.h"
#include "RPTranscodingTask.h"
#include "ZTDVDVideo.h"
#include "ZTTitleConvertDelegate.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace discwright {

class ZTtitleConvert;
class ZTPlaySource;

// How a list ended: 0 every source converted; 2 the current source did not
// open or its task did not start; any other value is the task's own end code
// (1 stopped).
enum ZTConvertEndCode : int {
  ZTConvertEndCodeSuccess = 0,
  ZTConvertEndCodeStopped = 1,
  ZTConvertEndCodeNoSource = 2
};

// Told on the converting task's thread; the receiver moves the news to the
// main thread itself.
class ZTtitleConvertDelegate {
 public:
  virtual ~ZTtitleConvertDelegate();
  // The fraction of the whole list, 0 to 1.
  virtual void convertProcessAtPercent(ZTtitleConvert *sender, float percent) = 0;
  // Once per run.
  virtual void convertEnd(ZTtitleConvert *sender, int endCode) = 0;
};

// Turns a list of disc titles or of menu pages into DVD-ready MPEG files in
// the project's work space, all with one encoder preset. Titles convert side
// by side, as many at once as the cores carry, each from a private copy of its
// source video; menu pages one after another. startConvert blocks until the
// whole list has ended. Progress is the titles done in list order plus the
// share of the first unfinished one, so it never goes back; the first failure
// in list order gives the end code and stops the other conversions.
class ZTtitleConvert : public RPObject {
 public:
  // A title or a menu page; exactly one of the two is set.
  struct Source {
    RPPtr<ZTDVDTitle> title;
    RPPtr<ZTMenuInstance> menu;
  };

  static RPPtr<ZTtitleConvert> initWith(ZTDVDVideo *video);
  explicit ZTtitleConvert(ZTDVDVideo *video);
  ~ZTtitleConvert() override;
  ZTtitleConvert(const ZTtitleConvert &) = delete;
  ZTtitleConvert &operator=(const ZTtitleConvert &) = delete;

  // Not owned: the receiver outlives the runs it is told about.
  void setDelegate(ZTtitleConvertDelegate *delegate) { delegate_.store(delegate); }
  ZTtitleConvertDelegate *delegate() const { return delegate_.load(); }
  // Borrowed; each task copies it when it is made.
  void setFormat(const RPFormatDescription *format) { format_ = format; }
  const RPFormatDescription *format() const { return format_; }

  void prepareConvertWith(const ZTDVDTitleset::TitleList &titles);
  void prepareConvertWith(const ZTDVDTitleset::MenuList &pages);
  void startConvert();
  // From any thread: the running task stops, and no later source starts.
  void stopConvert();
  // The outputs of the last run, one per task made, in source order.
  QStringList outFilePaths() const;
  // Why the last task failed, for logs; empty after success.
  QString lastError() const;
  // The first source in list order not converted yet.
  int64_t currentConvertIndex() const { return currentConvertIndex_; }
  // This many conversions at once; 0 (the default) sizes it from the cores.
  // Set before startConvert.
  void setMaxParallelUnits(int count) { maxUnits_ = count; }
  // How many conversions of this many titles run at once on this machine,
  // and the decoding and encoding threads each gets.
  struct UnitPlan {
    int units = 1;
    int decodeThreads = 0;
    int encodeThreads = 0;
  };
  static UnitPlan planUnits(int64_t titles, int maxUnits, int cores);
  // Where the pieces of a title of about `pictures` output pictures start,
  // for `units` conversions at once: whole GOPs, none shorter than
  // `minPiece`; {0} when the title converts whole.
  static std::vector<int64_t> pieceStarts(int64_t pictures, int64_t gop, int units, int64_t minPiece);
  // Titles shorter than two pieces of this many pictures convert whole;
  // 0 (the default) is 10 seconds' worth.
  void setMinPieceLength(int64_t pictures) { pieceLength_ = pictures; }
  static constexpr int64_t kMinPieceSeconds = 10;

  // The output's file name for a source index ("Title_00.mpg",
  // "DVD_Menu_03.mpg"); indexes of 100 and more get all their digits.
  QString getSaveNameWith(int64_t index) const;
  QString getNamePreName() const;
  // The work-space path of that name; an existing file there is removed.
  QString getConvertSavePathWith(int64_t index) const;

  // Trim range of a title's first source video, in ticks and whole seconds.
  static int64_t getCutModelStarTime(const ZTDVDTitle *title);
  static int64_t getCutModelEndTime(const ZTDVDTitle *title);
  // The whole second the output ends at (0: the source's own end); 0 for a page.
  static int getConvertTime(const Source &source);
  // Ticks; 0 for a page.
  static int64_t getStartTime(const Source &source);

  // Reports of a part (a piece, -1 the join) of the unit converting source
  // `index`, on its task's thread.
  void unitStarted(int64_t index, int part);
  void unitProgress(int64_t index, int part, float fraction);
  void unitEnded(int64_t index, int part, int code);

 private:
  struct Part;
  struct Unit;
  class UnitReport;

  // The frame source of a source for one conversion: a title's private copy
  // (kept alive by `holder`) or the page itself. Null when it does not open.
  RPPtr<ZTPlaySource> getSource(int64_t index, int decodeThreads, RPPtr<RPObject> &holder, QString &error);
  float getPercentWith(int64_t count, int64_t index, float percent) const;
  void planPieces(int64_t index, Unit &unit, int units);
  // Starts a part of the unit of source `index`; false when it ended at once.
  bool startPart(int64_t index, int part, const UnitPlan &plan);
  // The list's fractions to report now, smallest first.
  std::vector<float> progressValuesLocked() const;
  // Tells the delegate each value above the last one told.
  void report(const std::vector<float> &values);

  std::vector<Source> soureArr_;
  std::atomic<int64_t> currentConvertIndex_{0};
  const RPFormatDescription *format_ = nullptr;
  RPPtr<ZTDVDVideo> dvdVideo_;
  std::atomic<ZTtitleConvertDelegate *> delegate_{nullptr};
  int maxUnits_ = 0;
  int64_t pieceLength_ = 0;

  // The running units, the outputs and the stop request are reached from the
  // main thread (stopConvert) while the list runs on task threads.
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::unique_ptr<Unit>> units_;  // one per source, made when started
  QStringList outPathArr_;
  QString lastError_;
  bool stopRequested_ = false;
  bool halting_ = false;   // a unit failed: the others are being stopped
  std::mutex reportLock_;  // orders the progress reports
  float reported_ = -1.0f;
};

}  // namespace discwright
