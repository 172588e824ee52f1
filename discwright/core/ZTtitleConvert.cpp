#include "ZTtitleConvert.h"

#include "RPTemporaryFolder.h"
#include "RPTimebase.h"
#include "RPTranscodingDestination.h"
#include "ZTPlaySource.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <thread>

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

// One transcoding task of a unit: the whole source, a piece of it, or the
// join of the pieces.
struct ZTtitleConvert::Part {
  int64_t first = 0, end = 0;  // pictures of a piece; end 0: to the last
  std::string pieceFile;       // a piece's file, for the join
  RPPtr<RPObject> holder;      // keeps the source alive: a title's copy or the page
  RPPtr<ZTPlaySource> source;
  RPPtr<RPTranscodingTask> task;
  float fraction = 0.0f;
  bool started = false, ended = false, collected = false;
  int code = 0;
};

// The conversion of one source of the list.
struct ZTtitleConvert::Unit {
  QString path;
  std::vector<Part> pieces;  // one whole part, or the pieces
  Part join;                 // used when there are pieces
  bool ended = false;
  bool stoppedByRun = false;  // stopped because an earlier unit failed
  int code = 0;
  QString error;

  bool joined() const { return pieces.size() > 1; }
  float fraction() const {
    float sum = 0.0f;
    for (const Part &p : pieces) sum += p.fraction;
    const float mean = sum / float(pieces.size());
    return joined() ? 0.95f * mean + 0.05f * join.fraction : mean;
  }
  template <typename F>
  void forEachPart(F &&f) {
    for (Part &p : pieces) f(p);
    if (joined()) f(join);
  }
};

// The task's delegate of one part: tells the converter which part reports.
class ZTtitleConvert::UnitReport : public ZTTitleConvertDelegateDelegate {
 public:
  UnitReport(ZTtitleConvert *owner, int64_t index, int part) : owner_(owner), index_(index), part_(part) {}
  void taskStart() override { owner_->unitStarted(index_, part_); }
  void taskProcessAtPercent(float fraction) override { owner_->unitProgress(index_, part_, fraction); }
  void taskCompleteWithResultCode(int code) override { owner_->unitEnded(index_, part_, code); }

 private:
  ZTtitleConvert *owner_;  // waits in startConvert until every task has ended
  int64_t index_;
  int part_;  // index among the pieces; -1 the join
};

ZTtitleConvert::UnitPlan ZTtitleConvert::planUnits(int64_t titles, int maxUnits, int cores) {
  cores = std::max(1, cores);
  UnitPlan plan;
  // One conversion keeps about four cores busy (decoding, fitting, encoding
  // slices, which scale poorly past four); each holds a decoder and queues of
  // source pictures, so a few at once cap the memory as well.
  plan.units = maxUnits > 0 ? maxUnits : std::clamp(cores / 4, 1, 4);
  plan.units = int(std::clamp<int64_t>(titles, 1, plan.units));
  const int share = std::max(1, cores / plan.units);
  plan.encodeThreads = std::clamp(share / 2, 1, 4);
  // Each decoding frame thread holds pictures of its own: side by side,
  // two per conversion keep up with its encoder.
  plan.decodeThreads = std::clamp(share - plan.encodeThreads, 1, plan.units > 1 ? 2 : 4);
  return plan;
}

std::vector<int64_t> ZTtitleConvert::pieceStarts(int64_t pictures, int64_t gop, int units, int64_t minPiece) {
  std::vector<int64_t> starts{0};
  gop = std::max<int64_t>(1, gop);
  minPiece = std::max(minPiece, gop);
  if (units < 2 || pictures < 2 * minPiece) return starts;
  // About one piece per unit, whole GOPs each, none shorter than minPiece;
  // the last runs to the end, wherever that turns out to be.
  int64_t length = std::max(minPiece, (pictures + units - 1) / units);
  length = (length + gop - 1) / gop * gop;
  for (int64_t at = length; at + minPiece / 2 <= pictures - gop; at += length) starts.push_back(at);
  return starts;
}

void ZTtitleConvert::planPieces(int64_t index, Unit &unit, int units) {
  unit.pieces.assign(1, Part{});
  const Source &source = soureArr_[size_t(index)];
  const RPVideoDescription *v = format_ ? format_->getVideoDes() : nullptr;
  auto vob = source.title ? source.title->vob() : nullptr;
  if (!vob || !v || v->timeBaseNum() <= 0 || units < 2) return;
  // The length the source gave when it was added; the last piece finds the real end.
  const int64_t startSeconds = getStartTime(source) / RPTimebase;
  int64_t endSeconds = getConvertTime(source);
  if (endSeconds <= 0 || endSeconds > vob->duration()) endSeconds = vob->duration();
  const int64_t pictures = (endSeconds - startSeconds) * v->timeBaseDen() / v->timeBaseNum();
  const int64_t minPiece =
      pieceLength_ > 0 ? pieceLength_ : kMinPieceSeconds * v->timeBaseDen() / v->timeBaseNum();
  const std::vector<int64_t> starts = pieceStarts(pictures, format_->gopSize(), units, minPiece);
  if (starts.size() < 2) return;
  unit.pieces.assign(starts.size(), Part{});
  const QString base = QStringLiteral("%1-%2").arg(uintptr_t(this), 0, 16).arg(index);
  for (size_t k = 0; k < starts.size(); ++k) {
    Part &p = unit.pieces[k];
    p.first = starts[k];
    p.end = k + 1 < starts.size() ? starts[k + 1] : 0;
    p.pieceFile = RPTemporaryFolder() + "/piece-" + base.toStdString() + "-" + std::to_string(k) + ".m2v";
  }
}

bool ZTtitleConvert::startPart(int64_t index, int part, const UnitPlan &plan) {
  Unit *unit = nullptr;
  {
    std::lock_guard guard(lock_);
    unit = units_[size_t(index)].get();
  }
  Part &p = part < 0 ? unit->join : unit->pieces[size_t(part)];
  QString error;
  RPPtr<RPObject> holder;
  RPPtr<ZTPlaySource> source = getSource(index, plan.decodeThreads, holder, error);
  if (!source) {
    {
      std::lock_guard guard(lock_);
      unit->error = error.isEmpty() ? QStringLiteral("no source to convert at index %1").arg(index) : error;
    }
    unitEnded(index, part, ZTConvertEndCodeNoSource);
    return false;
  }
  const Source &current = soureArr_[size_t(index)];
  bool first = false;
  {
    std::lock_guard guard(lock_);
    first = unit->path.isEmpty();
  }
  const QString path = first ? getConvertSavePathWith(index) : unit->path;
  const bool piece = part >= 0 && unit->joined();
  const std::string out = piece ? p.pieceFile : path.toStdString();
  auto destination = rpMake<RPTranscodingDestination>(out.c_str(), format_, source.get());
  auto task = rpMake<RPTranscodingTask>(source.get(), destination.get());
  task->setConvertTime(getConvertTime(current));
  task->setConvertStartTime(int(getStartTime(current) / RPTimebase));
  task->setEncodeThreadCount(plan.encodeThreads);
  if (piece) task->setPictureRange(p.first, p.end);
  if (part < 0) {
    std::vector<std::string> files;
    for (const Part &q : unit->pieces) files.push_back(q.pieceFile);
    task->setJoinPieces(files, unit->pieces.back().end);
  }
  auto forwarder = rpMake<ZTTitleConvertDelegate>();
  forwarder->setOwner(rpMake<UnitReport>(this, index, part).get());
  task->setDelegate(forwarder.get());
  {
    // Registered under the lock that stopConvert takes, so a stop asked for
    // at any moment reaches the task or keeps it from starting.
    std::lock_guard guard(lock_);
    p.holder = holder;
    p.source = source;
    if (stopRequested_ || halting_) {
      p.ended = true;
      p.code = ZTConvertEndCodeStopped;
      if (!unit->ended) {
        unit->ended = true;
        unit->code = ZTConvertEndCodeStopped;
        unit->stoppedByRun = halting_;
      }
      changed_.notify_all();
      return false;
    }
    if (first) {
      unit->path = path;
      outPathArr_ << path;
    }
    p.task = task;
  }
  if (task->startTranscoding() < 0) {
    {
      std::lock_guard guard(lock_);
      unit->error = QString::fromStdString(task->lastError());
    }
    unitEnded(index, part, ZTConvertEndCodeNoSource);
    return false;
  }
  return true;
}

void ZTtitleConvert::startConvert() {
  const int64_t count = int64_t(soureArr_.size());
  const bool pages = count > 0 && soureArr_.front().menu;
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  // Menu pages draw their pictures from templates one at a time.
  const int maxUnits = pages ? 1 : maxUnits_;
  const int poolSize = planUnits(INT64_MAX, maxUnits, cores).units;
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
  // Every unit in list order, cut into pieces where a title is long enough.
  int64_t parts = 0;
  for (int64_t i = 0; i < count; ++i) {
    auto unit = std::make_unique<Unit>();
    planPieces(i, *unit, poolSize);
    parts += int64_t(unit->pieces.size());
    std::lock_guard guard(lock_);
    units_[size_t(i)] = std::move(unit);
  }
  const UnitPlan plan = planUnits(parts, maxUnits, cores);

  std::unique_lock lock(lock_);
  auto running = [&] {
    int n = 0;
    for (const auto &u : units_) u->forEachPart([&](const Part &p) { n += p.started && !p.collected; });
    return n;
  };
  // The next part to start: a join that has become possible, else the first
  // piece not started, in list order.
  auto nextPart = [&](int64_t &index, int &part) {
    for (int64_t i = 0; i < count; ++i) {
      Unit &u = *units_[size_t(i)];
      if (u.ended) continue;
      if (u.joined() && !u.join.started && std::all_of(u.pieces.begin(), u.pieces.end(), [](const Part &p) {
            return p.ended && p.code == 0;
          })) {
        index = i;
        part = -1;
        return true;
      }
      for (size_t k = 0; k < u.pieces.size(); ++k) {
        if (u.pieces[k].started) continue;
        index = i;
        part = int(k);
        return true;
      }
    }
    return false;
  };
  for (;;) {
    int64_t index = 0;
    int part = 0;
    while (!stopRequested_ && !halting_ && running() < plan.units && nextPart(index, part)) {
      Unit &u = *units_[size_t(index)];
      (part < 0 ? u.join : u.pieces[size_t(part)]).started = true;
      lock.unlock();
      startPart(index, part, plan);
      lock.lock();
    }
    // Ended parts give back their decoders, encoders and queues at once.
    bool collected = false;
    for (auto &u : units_) {
      u->forEachPart([&](Part &p) {
        if (!p.ended || p.collected) return;
        p.collected = true;
        collected = true;
        RPPtr<RPTranscodingTask> task = std::move(p.task);
        RPPtr<ZTPlaySource> source = std::move(p.source);
        RPPtr<RPObject> holder = std::move(p.holder);
        lock.unlock();
        if (task) task->waitUtilExit();
        if (source) {
          source->seek(0);
          source->sourceIdle();
        }
        task = nullptr;
        source = nullptr;
        holder = nullptr;
        RPTranscodingReleaseFreedMemory();
        lock.lock();
      });
      // A unit's pieces go once it has ended and none of its parts runs.
      bool idle = u->ended;
      u->forEachPart([&](const Part &p) { idle = idle && (!p.started || p.collected); });
      if (idle)
        for (Part &p : u->pieces)
          if (!p.pieceFile.empty()) {
            std::remove(p.pieceFile.c_str());
            p.pieceFile.clear();
          }
    }
    if (collected) continue;
    bool more = false;
    if (!stopRequested_ && !halting_) more = nextPart(index, part);
    if (running() == 0 && !more) break;
    changed_.wait(lock);
  }

  // The first failure in list order wins; units stopped because of it do not count.
  int code = stopRequested_ ? ZTConvertEndCodeStopped : ZTConvertEndCodeSuccess;
  for (const auto &u : units_) {
    if (!u->ended || u->code == 0 || u->stoppedByRun) continue;
    code = u->code;
    if (lastError_.isEmpty()) lastError_ = u->error;
    break;
  }
  // Run one after another, nothing after a failure would have been made.
  if (code != ZTConvertEndCodeSuccess) {
    bool after = false;
    for (const auto &u : units_) {
      if (after && !u->path.isEmpty()) QFile::remove(u->path);
      after = after || (u->ended && u->code != 0);
    }
  }
  units_.clear();
  lock.unlock();
  if (ZTtitleConvertDelegate *d = delegate_.load()) d->convertEnd(this, code);
}

void ZTtitleConvert::stopConvert() {
  std::lock_guard guard(lock_);
  stopRequested_ = true;
  for (const auto &u : units_)
    if (u)
      u->forEachPart([](Part &p) {
        if (p.task && !p.ended) p.task->stopTranscoding();
      });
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
    const float fraction = u ? u->fraction() : 0.0f;
    if (fraction > 0.0f) values.push_back(getPercentWith(count, k, std::min(fraction, 1.0f)));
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

void ZTtitleConvert::unitStarted(int64_t index, int part) {
  unitProgress(index, part, 0.0f);
}

void ZTtitleConvert::unitProgress(int64_t index, int part, float fraction) {
  std::vector<float> values;
  {
    std::lock_guard guard(lock_);
    if (index < 0 || index >= int64_t(units_.size()) || !units_[size_t(index)]) return;
    Unit &u = *units_[size_t(index)];
    Part &p = part < 0 ? u.join : u.pieces[size_t(part)];
    p.fraction = std::max(p.fraction, fraction);
    if (index == currentConvertIndex_) values = progressValuesLocked();
  }
  report(values);
}

void ZTtitleConvert::unitEnded(int64_t index, int part, int code) {
  std::vector<float> values;
  std::unique_lock guard(lock_);
  if (index < 0 || index >= int64_t(units_.size()) || !units_[size_t(index)]) return;
  Unit &u = *units_[size_t(index)];
  Part &p = part < 0 ? u.join : u.pieces[size_t(part)];
  p.ended = true;
  p.code = code;
  if (code == 0 && part >= 0 && u.joined()) {
    // A piece that gave fewer pictures than its range leaves a hole: the
    // source ended early or its times jump.
    const int64_t made = p.task ? p.task->pictureEnd() : 0;
    const int64_t expectedEnd = p.end > 0 ? p.end : made;
    if (made != expectedEnd || made <= p.first) {
      p.code = code = RPTranscodingDecodeFailed;
      u.error = QStringLiteral("a piece of source %1 gave pictures %2 to %3 instead of %4 to %5")
                    .arg(index)
                    .arg(p.first)
                    .arg(made)
                    .arg(p.first)
                    .arg(expectedEnd);
    } else if (p.end <= 0) {
      p.end = made;  // the whole title's length, for the join
    }
  }
  if (code != 0 && u.error.isEmpty() && p.task) u.error = QString::fromStdString(p.task->lastError());
  const bool unitDone = code != 0 || !u.joined() || part < 0;
  if (unitDone && !u.ended) {
    u.ended = true;
    u.code = code;
    if (code == ZTConvertEndCodeStopped && halting_) u.stoppedByRun = true;
  }
  if (code != 0 && !u.stoppedByRun && !stopRequested_ && !halting_) {
    // The others stop, and nothing after this source starts.
    halting_ = true;
    for (const auto &other : units_) {
      if (!other) continue;
      if (other.get() != &u && !other->ended) other->stoppedByRun = true;
      other->forEachPart([&](Part &q) {
        if (q.task && !q.ended) q.task->stopTranscoding();
      });
    }
  }
  if (unitDone && code == 0) {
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
