/*
 * Holds a project's disc-wide settings with its title set, and turns them into an archive and
 * back. A new project comes from init(), which fills in defaults from the product information and
 * the user defaults; a stored one starts as a bare object and is filled by initWithCoder. Failure
 * to decode shows in isUsable(), which depends on the title set, so the settings are checked
 * before that set is read. checkForDisc applies the disc limits separately, and the archive
 * classes must be registered before a project is read.
 */
#include "ZTDVDVideo.h"

#include "KeyedArchiveClassRegistry.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPUserDefaults.h"
#include "RPVideoEditorContext.h"
#include "ZTProductInfo.h"
#include "ZTProjectRead.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

using namespace Qt::StringLiterals;

namespace discwright {

namespace {
const QString kBurnToDirKey = u"burnToDirKey"_s;
}

ZTDVDVideo::ZTDVDVideo() = default;

ZTDVDVideo::~ZTDVDVideo() = default;

RPPtr<ZTDVDVideo> ZTDVDVideo::init() {
  auto video = rpMake<ZTDVDVideo>();
  video->workSpacePath_ = ZTProductInfo::productInfo().workSpace();
  video->DVDName_ = u"My_DVD"_s;
  // The default folder is used when nothing was remembered. It is not written to the user defaults
  // here; only setBurnToDir does that.
  const QString remembered = RPUserDefaultsValue(kBurnToDirKey).toString();
  video->burnToDir_ = remembered.isEmpty() ? getDefaultBurnToDir() : remembered;
  // A remembered folder may have been deleted since, so it is created again if needed.
  checkDir(video->burnToDir_);
  video->titleSet_ = ZTDVDTitleset::newTitleset();
  video->tipMode_ = rpMake<ZTDiscTipMode>();
  return video;
}

void ZTDVDVideo::setWorkSpacePath(const QString &path) {
  workSpacePath_ = path;
  ZTProductInfo::productInfo().setWorkSpace(path);
}

// Returns a copy made under the lock, so a rename on another thread cannot change the string while
// it is read.
QString ZTDVDVideo::DVDName() const {
  std::lock_guard guard(nameLock_);
  return DVDName_;
}

void ZTDVDVideo::setDVDName(const QString &name) {
  std::lock_guard guard(nameLock_);
  DVDName_ = name;
}

// Both signals are sent because hidBurnToPath() is computed from burnTo_: going from 1 to 2 turns
// it from false to true.
void ZTDVDVideo::setBurnTo(int64_t v) {
  burnTo_ = v;
  emit burnToChanged();
  emit hidBurnToPathChanged();
}

void ZTDVDVideo::setBurnToDir(const QString &path) {
  burnToDir_ = path;
  RPUserDefaultsSetValue(kBurnToDirKey, path);
}

// If Qt knows no movies folder, the path comes out relative and checkDir creates nothing.
QString ZTDVDVideo::getDefaultBurnToDir() {
  const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  const QString path =
      QDir(QDir(movies).filePath(ZTProductInfo::productInfo().ZTAppName())).filePath(u"Orvell Folder Path"_s);
  checkDir(path);
  return path;
}

// Anything that exists at the path counts, a plain file included, and is left alone.
void ZTDVDVideo::checkDir(const QString &path) {
  // Only absolute folders: a relative one would land wherever the program runs.
  if (path.isEmpty() || !QDir::isAbsolutePath(path) || QFileInfo::exists(path)) return;
  QDir().mkpath(path);
}

void ZTDVDVideo::encodeWithCoder(KeyedArchiver &coder) const {
  coder.encodeString(workSpacePath_, "workSpacePath");
  coder.encodeString(DVDName(), "DVDName");
  coder.encodeInt32(tvStandard_, "tvStandard");
  coder.encodeInt32(aspectRatio_, "aspectRatio");
  coder.encodeInt32(burnTo_, "burnTo");
  coder.encodeInt32(playBackMode_, "playBackMode");
  coder.encodeString(burnToDir_, "burnToDir");
  coder.encodeBool(hidBurnToPathFlag_, "hidBurnToPath");
  coder.encodeObject(titleSet_.get(), "titleSet");
  coder.encodeObject(tipMode_.get(), "tipMode");
}

// Each early return before the title set is decoded leaves titleSet_ null on a bare object, so
// isUsable() answers false without a flag of its own.
void ZTDVDVideo::initWithCoder(KeyedUnarchiver &coder) {
  workSpacePath_ = coder.decodeStringForKey("workSpacePath");
  DVDName_ = coder.decodeStringForKey("DVDName");
  tvStandard_ = coder.decodeInt32ForKey("tvStandard");
  aspectRatio_ = coder.decodeInt32ForKey("aspectRatio");
  burnTo_ = coder.decodeInt32ForKey("burnTo");
  playBackMode_ = coder.decodeInt32ForKey("playBackMode");
  // A stored but null folder becomes an empty string, which respects the file's value; only a file
  // without the key gets the default folder.
  if (coder.containsValueForKey("burnToDir")) {
    burnToDir_ = coder.decodeStringForKey("burnToDir");
    if (burnToDir_.isNull()) burnToDir_ = u""_s;
  } else {
    burnToDir_ = getDefaultBurnToDir();
  }
  hidBurnToPathFlag_ = coder.decodeBoolForKey("hidBurnToPath");
  // Values no disc can have would otherwise fail only after every title converted.
  const struct {
    int64_t value, last;
    const char *what;
  } ranges[] = {{tvStandard_, 1, "TV standard"},
                {aspectRatio_, 1, "aspect ratio"},
                {playBackMode_, 4, "playback mode"}};
  // The first value out of range ends the read: a TV standard of 2 is reported as not one of 0 to
  // 1.
  for (const auto &r : ranges) {
    if (r.value < 0 || r.value > r.last) {
      ZTProjectReadErrors::add(QStringLiteral("the project's %1 %2 is not one of 0 to %3")
                                   .arg(QLatin1String(r.what))
                                   .arg(r.value)
                                   .arg(r.last));
      return;
    }
  }
  titleSet_ = coder.decodeObjectOfClassForKey<ZTDVDTitleset>("titleSet");
  if (!titleSet_) {
    ZTProjectReadErrors::add(u"the project has no title set"_s);
    return;
  }
  // The failed set stays assigned, and isUsable() reports the failure through it.
  if (!titleSet_->isUsable()) return;
  // The tip mode may be missing; tipMode() is then null and the project still counts as usable.
  tipMode_ = coder.decodeObjectOfClassForKey<ZTDiscTipMode>("tipMode");
  checkDir(burnToDir_);
}

// Reports the first limit that is exceeded, and `why` may be null. A project without a title set
// counts as having 0 titles and passes.
bool ZTDVDVideo::checkForDisc(QString *why) const {
  auto fail = [&](const QString &text) {
    if (why) *why = text;
    return false;
  };
  const int titles = titleSet_ ? titleSet_->countOfTitles() : 0;
  if (titles > ZTMaxDiscTitles)
    return fail(QStringLiteral("the project holds %1 titles; a DVD holds at most %2")
                    .arg(titles)
                    .arg(ZTMaxDiscTitles));
  // The limit is in UTF-8 bytes, not characters: a name of ten "é" counts as 20.
  const QByteArray name = DVDName().toUtf8();
  if (name.size() > ZTMaxDVDNameBytes)
    return fail(QStringLiteral("the disc name is %1 bytes long; at most %2 bytes fit on a disc")
                    .arg(name.size())
                    .arg(ZTMaxDVDNameBytes));
  return true;
}

// Runs its body once per process; threads that arrive during the first call wait until it has
// finished, so decoding cannot start on a half-filled registry.
void ZTDVDRegisterArchiveClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    clipdesk::RPVideoEditRegisterArchiveClasses();
    KeyedArchiveRegisterClass<ZTDVDVideo>("ZTDVDVideo");
    KeyedArchiveRegisterClass<ZTDVDTitleset>("ZTDVDTitleset");
    KeyedArchiveRegisterClass<ZTDVDTitle>("ZTDVDTitle");
    KeyedArchiveRegisterClass<ZTDVDVob>("ZTDVDVob");
    KeyedArchiveRegisterClass<ZTMenuInstance>("ZTMenuInstance");
    KeyedArchiveRegisterClass<ZTDiscTipMode>("ZTDiscTipMode");
  });
}

}  // namespace discwright
