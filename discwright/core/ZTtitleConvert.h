#pragma once

#include "RPFormatDescription.h"
#include "RPObject.h"
#include "RPTranscodingTask.h"
#include "ZTDVDVideo.h"
#include "ZTTitleConvertDelegate.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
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
// the project's work space, one transcoding task after another, all with one
// encoder preset. startConvert blocks until the whole list has ended; each
// following source starts from inside the previous task's completion.
class ZTtitleConvert : public ZTTitleConvertDelegateDelegate {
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
  int64_t currentConvertIndex() const { return currentConvertIndex_; }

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

  // ZTTitleConvertDelegateDelegate, called by the forwarder on the task's thread.
  void taskStart() override;
  void taskProcessAtPercent(float fraction) override;
  void taskCompleteWithResultCode(int code) override;

 private:
  ZTPlaySource *getCurrentSource();
  bool convertHasEnd() const;
  float getPercentWith(int64_t count, int64_t index, float percent) const;

  std::vector<Source> soureArr_;
  std::atomic<int64_t> currentConvertIndex_{0};
  const RPFormatDescription *format_ = nullptr;
  RPPtr<ZTDVDVideo> dvdVideo_;
  std::atomic<ZTtitleConvertDelegate *> delegate_{nullptr};

  // The task field, the outputs and the stop request are reached from the
  // main thread (stopConvert) while the list runs on task threads.
  mutable std::mutex lock_;
  RPPtr<RPTranscodingTask> task_;
  QStringList outPathArr_;
  QString lastError_;
  bool stopRequested_ = false;
};

}  // namespace discwright
