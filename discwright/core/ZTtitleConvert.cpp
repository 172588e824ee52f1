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

ZTPlaySource *ZTtitleConvert::getCurrentSource() {
  const int64_t index = currentConvertIndex_;
  if (index < 0 || index >= int64_t(soureArr_.size())) return nullptr;
  const Source &source = soureArr_[size_t(index)];
  if (source.title) {
    const auto vobs = source.title->vobs();
    if (vobs.empty() || !vobs.front() || !vobs.front()->startBurn()) return nullptr;
    return vobs.front()->mediaSoure();
  }
  if (source.menu) {
    ZTMenuInstance *page = source.menu.get();
    page->seek(0);
    if (const RPVideoDescription *video = format_ ? format_->getVideoDes() : nullptr)
      page->setTimeBaseDen(video->timeBaseDen(), video->timeBaseNum());
    const bool pal = dvdVideo_ && dvdVideo_->tvStandard() != 0;
    page->setTempWidth(720, pal ? 576 : 480);
    return page->mediaSoure();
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

bool ZTtitleConvert::convertHasEnd() const {
  return currentConvertIndex_ + 1 >= int64_t(soureArr_.size());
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

void ZTtitleConvert::startConvert() {
  RPPtr<ZTPlaySource> source(getCurrentSource());
  if (!source) {
    {
      std::lock_guard guard(lock_);
      lastError_ = QStringLiteral("no source to convert at index %1").arg(currentConvertIndex_.load());
    }
    taskCompleteWithResultCode(ZTConvertEndCodeNoSource);
    return;
  }
  const int64_t index = currentConvertIndex_;
  const Source &current = soureArr_[size_t(index)];
  const int convertTime = getConvertTime(current);
  const int64_t startTime = getStartTime(current);
  const QString path = getConvertSavePathWith(index);

  auto destination = rpMake<RPTranscodingDestination>(path.toUtf8().constData(), format_, source.get());
  // This call's own reference: the nested run of the next source replaces
  // the field, and each task must be released exactly once.
  auto task = rpMake<RPTranscodingTask>(source.get(), destination.get());
  task->setConvertTime(convertTime);
  task->setConvertStartTime(int(startTime / RPTimebase));
  auto forwarder = rpMake<ZTTitleConvertDelegate>();
  forwarder->setOwner(this);
  task->setDelegate(forwarder.get());

  bool stopped = false;
  {
    // Set under the lock that stopConvert takes, so a stop asked for at any
    // moment of the run reaches a task or keeps the next one from starting.
    std::lock_guard guard(lock_);
    stopped = stopRequested_;
    if (!stopped) {
      outPathArr_ << path;
      task_ = task;
    }
  }
  if (stopped) {
    taskCompleteWithResultCode(ZTConvertEndCodeStopped);
    return;
  }
  if (task->startTranscoding() < 0) {
    {
      std::lock_guard guard(lock_);
      lastError_ = QString::fromStdString(task->lastError());
    }
    taskCompleteWithResultCode(ZTConvertEndCodeNoSource);
  }
  task->waitUtilExit();
  source->seek(0);
  std::lock_guard guard(lock_);
  if (task_ == task) task_ = nullptr;
}

void ZTtitleConvert::stopConvert() {
  std::lock_guard guard(lock_);
  stopRequested_ = true;
  if (task_) task_->stopTranscoding();
}

void ZTtitleConvert::taskStart() {
  if (ZTtitleConvertDelegate *d = delegate_.load())
    d->convertProcessAtPercent(this, getPercentWith(int64_t(soureArr_.size()), currentConvertIndex_, 0.0f));
}

void ZTtitleConvert::taskProcessAtPercent(float fraction) {
  if (ZTtitleConvertDelegate *d = delegate_.load())
    d->convertProcessAtPercent(this,
                               getPercentWith(int64_t(soureArr_.size()), currentConvertIndex_, fraction));
}

void ZTtitleConvert::taskCompleteWithResultCode(int code) {
  if (code != 0) {
    {
      std::lock_guard guard(lock_);
      if (task_ && lastError_.isEmpty()) lastError_ = QString::fromStdString(task_->lastError());
    }
    if (ZTtitleConvertDelegate *d = delegate_.load()) d->convertEnd(this, code);
    return;
  }
  if (!convertHasEnd()) {
    ++currentConvertIndex_;
    startConvert();
    return;
  }
  if (ZTtitleConvertDelegate *d = delegate_.load()) d->convertEnd(this, ZTConvertEndCodeSuccess);
}

}  // namespace discwright
