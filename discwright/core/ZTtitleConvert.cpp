#include "ZTtitleConvert.h"

#include "RPTemporaryFolder.h"
#include "RPTimebase.h"
#include "RPTranscodingDestination.h"
#include "ZTPlaySource.h"

#include <QDir>
#include <QFile>

namespace discwright {

ZTtitleConvertDelegate::~ZTtitleConvertDelegate() = default;

RPPtr<ZTtitleConvert> ZTtitleConvert::initWith(ZTDVDVideo *video) {
  return rpMake<ZTtitleConvert>(video);
}

ZTtitleConvert::ZTtitleConvert(ZTDVDVideo *video) : dvdVideo_(video) {}

ZTtitleConvert::~ZTtitleConvert() = default;

void ZTtitleConvert::prepareConvertWith(const ZTDVDTitleset::TitleList &titles) {
  std::vector<Source> list;
  for (const auto &title : titles) list.push_back({title, nullptr});
  soureArr_ = std::move(list);
  currentConvertIndex_ = 0;
  std::lock_guard guard(lock_);
  outPathArr_.clear();
  lastError_.clear();
  stopRequested_ = false;
}

void ZTtitleConvert::prepareConvertWith(const ZTDVDTitleset::MenuList &pages) {
  std::vector<Source> list;
  for (const auto &page : pages) list.push_back({nullptr, page});
  soureArr_ = std::move(list);
  currentConvertIndex_ = 0;
  std::lock_guard guard(lock_);
  outPathArr_.clear();
  lastError_.clear();
  stopRequested_ = false;
}

QStringList ZTtitleConvert::outFilePaths() const {
  std::lock_guard guard(lock_);
  return outPathArr_;
}

QString ZTtitleConvert::lastError() const {
  std::lock_guard guard(lock_);
  return lastError_;
}

// ---------------------------------------------------------------- sources and times

RPPtr<ZTPlaySource> ZTtitleConvert::getSource(int64_t index, int decodeThreads, RPPtr<RPObject> &holder,
                                              QString &error) {
  if (index < 0 || index >= int64_t(soureArr_.size())) return nullptr;
  const Source &source = soureArr_[size_t(index)];
  if (source.title) {
    const auto vobs = source.title->vobs();
    if (vobs.empty() || !vobs.front()) return nullptr;
    auto copy = vobs.front()->burnCopy(decodeThreads, &error);
    if (!copy) return nullptr;
    holder = copy;
    return RPPtr<ZTPlaySource>(copy->mediaSoure());
  }
  if (source.menu) {
    ZTMenuInstance *page = source.menu.get();
    page->seek(0);
    if (const RPVideoDescription *video = format_ ? format_->getVideoDes() : nullptr)
      page->setTimeBaseDen(video->timeBaseDen(), video->timeBaseNum());
    const bool pal = dvdVideo_ && dvdVideo_->tvStandard() != 0;
    page->setTempWidth(720, pal ? 576 : 480);
    holder = source.menu;
    return RPPtr<ZTPlaySource>(page->mediaSoure());
  }
  return nullptr;
}

int64_t ZTtitleConvert::getCutModelStarTime(const ZTDVDTitle *title) {
  auto vob = title ? title->vob() : nullptr;
  auto context = vob ? vob->editorContext() : nullptr;
  auto cut = context ? context->cutModel() : nullptr;
  return cut ? cut->startTime() : 0;
}

int64_t ZTtitleConvert::getCutModelEndTime(const ZTDVDTitle *title) {
  auto vob = title ? title->vob() : nullptr;
  auto context = vob ? vob->editorContext() : nullptr;
  if (!context) return 0;
  if (auto cut = context->cutModel()) return cut->endTime();
  return context->durationSeconds() * RPTimebase;
}

int ZTtitleConvert::getConvertTime(const Source &source) {
  if (!source.title) return 0;
  return int(getCutModelEndTime(source.title.get()) / RPTimebase);
}

int64_t ZTtitleConvert::getStartTime(const Source &source) {
  return source.title ? getCutModelStarTime(source.title.get()) : 0;
}

float ZTtitleConvert::getPercentWith(int64_t count, int64_t index, float percent) const {
  if (count <= 0) return 0.0f;
  const float share = 1.0f / float(count);
  return share * percent + float(index) * share;
}

// ---------------------------------------------------------------- output names

QString ZTtitleConvert::getNamePreName() const {
  return !soureArr_.empty() && soureArr_.front().menu ? QStringLiteral("DVD_Menu_")
                                                      : QStringLiteral("Title_");
}

QString ZTtitleConvert::getSaveNameWith(int64_t index) const {
  return getNamePreName() + QStringLiteral("%1").arg(index, 2, 10, QChar('0')) + QStringLiteral(".mpg");
}

QString ZTtitleConvert::getConvertSavePathWith(int64_t index) const {
  QString folder = dvdVideo_ ? dvdVideo_->workSpacePath() : QString();
  if (folder.isEmpty()) folder = QString::fromStdString(RPTemporaryFolder());
  // A work space removed since the project was made would fail every task.
  ZTDVDVideo::checkDir(folder);
  const QString path = QDir(folder).filePath(getSaveNameWith(index));
  QFile::remove(path);
  return path;
}

// ---------------------------------------------------------------- the run

struct ZTtitleConvert::Unit {
  RPPtr<RPObject> holder;  // keeps the source alive: a title's copy or the page
  RPPtr<ZTPlaySource> source;
  RPPtr<RPTranscodingTask> task;
  float fraction = 0.0f;
  bool ended = false;
  bool collected = false;
  bool stoppedByRun = false;  // stopped because an earlier unit failed
  int code = 0;
  QString error;
};

// The task's delegate of one unit: tells the converter which source reports.
class ZTtitleConvert::UnitReport : public ZTTitleConvertDelegateDelegate {
 public:
  UnitReport(ZTtitleConvert *owner, int64_t index) : owner_(owner), index_(index) {}
  void taskStart() override { owner_->unitStarted(index_); }
  void taskProcessAtPercent(float fraction) override { owner_->unitProgress(index_, fraction); }
  void taskCompleteWithResultCode(int code) override { owner_->unitEnded(index_, code); }

 private:
  ZTtitleConvert *owner_;  // waits in startConvert until every task has ended
  int64_t index_;
};

ZTtitleConvert::UnitPlan ZTtitleConvert::planUnits(int64_t titles, int maxUnits, int cores) {
  cores = std::max(1, cores);
  UnitPlan plan;
  // One conversion keeps about four cores busy (decoding, fitting, encoding
  // slices, which scale poorly past four); each holds a decoder and queues of
  // source pictures, so a few at once cap the memory as well.
  plan.units = std::clamp(cores / 4, 1, 4);
  if (maxUnits > 0) plan.units = std::min(plan.units, maxUnits);
  plan.units = int(std::clamp<int64_t>(titles, 1, plan.units));
  const int share = std::max(1, cores / plan.units);
  plan.encodeThreads = std::clamp(share / 2, 1, 4);
  // Each decoding frame thread holds pictures of its own: side by side,
  // two per conversion keep up with its encoder.
  plan.decodeThreads = std::clamp(share - plan.encodeThreads, 1, plan.units > 1 ? 2 : 4);
  return plan;
}

bool ZTtitleConvert::startUnit(int64_t index, const UnitPlan &plan) {
  auto unit = std::make_unique<Unit>();
  Unit &u = *unit;
  {
    std::lock_guard guard(lock_);
    units_[size_t(index)] = std::move(unit);
  }
  QString error;
  RPPtr<RPObject> holder;
  RPPtr<ZTPlaySource> source = getSource(index, plan.decodeThreads, holder, error);
  if (!source) {
    {
      std::lock_guard guard(lock_);
      u.error = error.isEmpty() ? QStringLiteral("no source to convert at index %1").arg(index) : error;
    }
    unitEnded(index, ZTConvertEndCodeNoSource);
    return false;
  }
  const Source &current = soureArr_[size_t(index)];
  const QString path = getConvertSavePathWith(index);
  auto destination = rpMake<RPTranscodingDestination>(path.toUtf8().constData(), format_, source.get());
  auto task = rpMake<RPTranscodingTask>(source.get(), destination.get());
  task->setConvertTime(getConvertTime(current));
  task->setConvertStartTime(int(getStartTime(current) / RPTimebase));
  task->setEncodeThreadCount(plan.encodeThreads);
  auto forwarder = rpMake<ZTTitleConvertDelegate>();
  forwarder->setOwner(rpMake<UnitReport>(this, index).get());
  task->setDelegate(forwarder.get());
  {
    // Registered under the lock that stopConvert takes, so a stop asked for
    // at any moment reaches the task or keeps it from starting.
    std::lock_guard guard(lock_);
    u.holder = holder;
    u.source = source;
    if (stopRequested_ || halting_) {
      u.ended = true;
      u.code = ZTConvertEndCodeStopped;
      u.stoppedByRun = halting_;
      changed_.notify_all();
      return false;
    }
    outPathArr_ << path;
    u.task = task;
  }
  if (task->startTranscoding() < 0) {
    {
      std::lock_guard guard(lock_);
      u.error = QString::fromStdString(task->lastError());
    }
    unitEnded(index, ZTConvertEndCodeNoSource);
    return false;
  }
  return true;
}

void ZTtitleConvert::startConvert() {
  const int64_t count = int64_t(soureArr_.size());
  const bool pages = count > 0 && soureArr_.front().menu;
  // Menu pages draw their pictures from templates one at a time.
  const UnitPlan plan =
      planUnits(count, pages ? 1 : maxUnits_, int(std::max(1u, std::thread::hardware_concurrency())));
  {
    std::lock_guard guard(lock_);
    units_.clear();
    units_.resize(size_t(count));
    halting_ = false;
  }
  {
    std::lock_guard guard(reportLock_);
    reported_ = -1.0f;
  }
  currentConvertIndex_ = 0;
  if (count == 0) {
    {
      std::lock_guard guard(lock_);
      lastError_ = QStringLiteral("no source to convert at index 0");
    }
    if (ZTtitleConvertDelegate *d = delegate_.load()) d->convertEnd(this, ZTConvertEndCodeNoSource);
    return;
  }

  int64_t next = 0;
  std::unique_lock lock(lock_);
  for (;;) {
    auto running = [&] {
      int n = 0;
      for (const auto &u : units_)
        if (u && !u->collected) ++n;
      return n;
    };
    while (!stopRequested_ && !halting_ && next < count && running() < plan.units) {
      const int64_t index = next++;
      lock.unlock();
      startUnit(index, plan);
      lock.lock();
    }
    // Ended units give back their decoders, encoders and queues at once.
    bool collected = false;
    for (auto &u : units_) {
      if (!u || !u->ended || u->collected) continue;
      u->collected = true;
      collected = true;
      RPPtr<RPTranscodingTask> task = std::move(u->task);
      RPPtr<ZTPlaySource> source = std::move(u->source);
      RPPtr<RPObject> holder = std::move(u->holder);
      lock.unlock();
      if (task) task->waitUtilExit();
      if (source) {
        source->seek(0);
        source->sourceIdle();
      }
      task = nullptr;
      source = nullptr;
      holder = nullptr;
      lock.lock();
    }
    if (collected) continue;
    if (running() == 0 && (next >= count || stopRequested_ || halting_)) break;
    changed_.wait(lock);
  }

  // The first failure in list order wins; units stopped because of it do not count.
  int code = stopRequested_ ? ZTConvertEndCodeStopped : ZTConvertEndCodeSuccess;
  for (const auto &u : units_) {
    if (!u || !u->ended || u->code == 0 || u->stoppedByRun) continue;
    code = u->code;
    if (lastError_.isEmpty()) lastError_ = u->error;
    break;
  }
  units_.clear();
  lock.unlock();
  if (ZTtitleConvertDelegate *d = delegate_.load()) d->convertEnd(this, code);
}

void ZTtitleConvert::stopConvert() {
  std::lock_guard guard(lock_);
  stopRequested_ = true;
  for (const auto &u : units_)
    if (u && u->task && !u->ended) u->task->stopTranscoding();
  changed_.notify_all();
}

std::vector<float> ZTtitleConvert::progressValuesLocked() const {
  const int64_t count = int64_t(units_.size());
  const int64_t k = currentConvertIndex_;
  std::vector<float> values;
  if (k >= count) {
    values.push_back(getPercentWith(count, count - 1, 1.0f));
  } else {
    values.push_back(getPercentWith(count, k, 0.0f));
    const Unit *u = units_[size_t(k)].get();
    if (u && u->fraction > 0.0f) values.push_back(getPercentWith(count, k, u->fraction));
  }
  return values;
}

void ZTtitleConvert::report(const std::vector<float> &values) {
  // Outside lock_: a receiver may stop the run from its report.
  std::lock_guard guard(reportLock_);
  ZTtitleConvertDelegate *d = delegate_.load();
  for (float v : values) {
    if (v <= reported_) continue;
    reported_ = v;
    if (d) d->convertProcessAtPercent(this, v);
  }
}

void ZTtitleConvert::unitStarted(int64_t index) {
  unitProgress(index, 0.0f);
}

void ZTtitleConvert::unitProgress(int64_t index, float fraction) {
  std::vector<float> values;
  {
    std::lock_guard guard(lock_);
    if (index < 0 || index >= int64_t(units_.size()) || !units_[size_t(index)]) return;
    Unit &u = *units_[size_t(index)];
    u.fraction = std::max(u.fraction, fraction);
    if (index == currentConvertIndex_) values = progressValuesLocked();
  }
  report(values);
}

void ZTtitleConvert::unitEnded(int64_t index, int code) {
  std::vector<float> values;
  std::unique_lock guard(lock_);
  if (index < 0 || index >= int64_t(units_.size()) || !units_[size_t(index)]) return;
  Unit &u = *units_[size_t(index)];
  u.ended = true;
  u.code = code;
  if (code != 0 && u.error.isEmpty() && u.task) u.error = QString::fromStdString(u.task->lastError());
  if (code != 0 && !u.stoppedByRun && !stopRequested_ && !halting_) {
    // The others stop, and nothing after this source starts.
    halting_ = true;
    for (const auto &other : units_) {
      if (!other || other.get() == &u || other->ended) continue;
      other->stoppedByRun = true;
      if (other->task) other->task->stopTranscoding();
    }
  }
  if (code == 0) {
    const int64_t count = int64_t(units_.size());
    const int64_t before = currentConvertIndex_;
    int64_t k = before;
    while (k < count && units_[size_t(k)] && units_[size_t(k)]->ended && units_[size_t(k)]->code == 0) ++k;
    if (k != before) {
      currentConvertIndex_ = k;
      values = progressValuesLocked();
    }
  }
  changed_.notify_all();
  guard.unlock();
  report(values);
}

}  // namespace discwright
