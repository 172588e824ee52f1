/*
 * Keeps the chosen subtitle path and, for a stream inside the video, its number, and turns them
 * into one subtitle parameter. renderTarget() is the single judge of whether something can be
 * drawn; both filterArr() and the answer of setSubTitlePathWith() rest on it. The two choosing
 * setters store and then report a main-graph change, while the plain stores leave the graph alone.
 * The fields are shared under valueLock(), which is released before signals, reports and file
 * checks.
 */
#include "RPVideoSettingsSubtitle.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPSubtitleParameter.h"
#include "RPVideoSettingMath.h"

#include <QFileInfo>

namespace clipdesk {

using Lock = std::lock_guard<std::mutex>;

// Stored and archived in place of a path. As a relative path it is also turned down by
// renderTarget(), so it needs no case of its own there.
const QString noSubTitleStr = QStringLiteral("No Subtitle");

RPVideoSettingsSubtitle::RPVideoSettingsSubtitle() = default;
RPVideoSettingsSubtitle::~RPVideoSettingsSubtitle() = default;

RPPtr<RPVideoSettingsSubtitle> RPVideoSettingsSubtitle::init() {
  auto item = rpMake<RPVideoSettingsSubtitle>();
  item->subTitlePath_ = noSubTitleStr;
  return item;
}

RPPtr<RPVideoSettingsItem> RPVideoSettingsSubtitle::newPlainItem() const {
  return init();
}

QString RPVideoSettingsSubtitle::subTitlePath() const {
  Lock l(valueLock());
  return subTitlePath_;
}
QString RPVideoSettingsSubtitle::sourePath() const {
  Lock l(valueLock());
  return sourePath_;
}
int64_t RPVideoSettingsSubtitle::embeddedSubTitleIdx() const {
  Lock l(valueLock());
  return embeddedSubTitleIdx_;
}
std::optional<QStringList> RPVideoSettingsSubtitle::subTitleArr() const {
  Lock l(valueLock());
  return subTitleArr_;
}
std::optional<QStringList> RPVideoSettingsSubtitle::embeddedSubtitleArr() const {
  Lock l(valueLock());
  return embeddedSubtitleArr_;
}

void RPVideoSettingsSubtitle::setSubTitlePath(const QString &path) {
  {
    Lock l(valueLock());
    subTitlePath_ = path;
  }
  emit subTitlePathChanged();
}

void RPVideoSettingsSubtitle::setSourePath(const QString &path) {
  Lock l(valueLock());
  sourePath_ = path;
}

// Choosing the no-subtitle text still reports, so the graph can drop the old subtitle, but the
// answer is false. The embedded index is left as it was.
bool RPVideoSettingsSubtitle::setSubTitlePathWith(const QString &path) {
  setSubTitlePath(path);
  const bool rebuilt = reportChange(true, RPVideoSettingType::Subtitle);
  if (path == noSubTitleStr) return false;
  // A file that is never drawn is not in use, whatever the rebuild says, so
  // the panel can tell the user.
  QString target;
  int stream = 0;
  // The file is checked only after a successful rebuild. The target and stream are discarded; just
  // the verdict counts.
  return rebuilt && renderTarget(target, stream);
}

// Index and path change under one lock, so renderTarget() never pairs a new index with an old
// path. The source path is copied here, so setSourePath() has to be called beforehand.
void RPVideoSettingsSubtitle::setEmbeddedSubTitleIdx(int64_t n) {
  {
    Lock l(valueLock());
    embeddedSubTitleIdx_ = n;
    subTitlePath_ = n < 1 ? noSubTitleStr : sourePath_;
  }
  emit subTitlePathChanged();
  reportChange(true, RPVideoSettingType::Subtitle);
}

void RPVideoSettingsSubtitle::addSubTitleArrObject(const QString &path) {
  Lock l(valueLock());
  // The first add creates the list; until then its absence tells that nothing was ever added.
  if (!subTitleArr_) subTitleArr_.emplace();
  subTitleArr_->append(path);
}

void RPVideoSettingsSubtitle::addEmbeddedSubtitleArr(const QString &name) {
  Lock l(valueLock());
  if (!embeddedSubtitleArr_) embeddedSubtitleArr_.emplace();
  embeddedSubtitleArr_->append(name);
}

// Changes the path and signals, but asks for no rebuild; the lists, the source path and the index
// stay.
void RPVideoSettingsSubtitle::resetToDefault() {
  setSubTitlePath(noSubTitleStr);
}

// Copies the fields under the lock and does the file work after it. path is written even when the
// answer is false, so callers must go by the result.
bool RPVideoSettingsSubtitle::renderTarget(QString &path, int &stream) const {
  int64_t n;
  QString source;
  {
    Lock l(valueLock());
    path = subTitlePath_;
    source = sourePath_;
    n = embeddedSubTitleIdx_;
  }
  // A relative path (the no-subtitle text among them) would depend on the
  // working folder of whoever plays the title.
  const QFileInfo info(path);
  if (path.isEmpty() || info.isRelative() || !info.isFile()) return false;
  // The panel's stream n >= 1 is the n-th subtitle stream of the source; the
  // parameter counts subtitle streams from 0. An external file has one track.
  stream = (n >= 1 && path == source) ? RPLow32(n - 1) : 0;
  // n is 64 bits wide and may come from an archive; cut to an int, n - 1 can turn out negative.
  if (stream < 0) return false;
  const QByteArray utf8 = path.toUtf8();
  return RPSubtitleParameter::canRender(utf8.constData(), stream) == RPSubtitleParameter::Renderable::Yes;
}

std::vector<RPFilterParameter *> RPVideoSettingsSubtitle::filterArr() {
  QString path;
  int stream = 0;
  // Has to run before the lock below, because renderTarget() takes the same non-recursive mutex.
  if (!renderTarget(path, stream)) return {};
  const QByteArray utf8 = path.toUtf8();
  Lock l(valueLock());
  // One parameter object serves the item for life and is updated in place; the caller gets a
  // borrowed pointer.
  if (!para_)
    para_ = rpMake<RPSubtitleParameter>(utf8.constData(), stream);
  else
    para_->updateParameter(utf8.constData(), stream);
  return {para_.get()};
}

void RPVideoSettingsSubtitle::encodeWithCoder(KeyedArchiver &coder) const {
  Lock l(valueLock());
  coder.encodeString(subTitlePath_, "subTitlePath");
  // A list that was never created is written as a null object, apart from an empty one.
  if (subTitleArr_)
    coder.encodeValue(KeyedValue::stringArray(*subTitleArr_), "selectSubtitleArr");
  else
    coder.encodeObject(nullptr, "selectSubtitleArr");
  if (embeddedSubtitleArr_)
    coder.encodeValue(KeyedValue::stringArray(*embeddedSubtitleArr_), "embeddedSubtitleArr");
  else
    coder.encodeObject(nullptr, "embeddedSubtitleArr");
  coder.encodeInt64(embeddedSubTitleIdx_, "embeddedSubTitleIdx");
  coder.encodeString(sourePath_, "sourePath");
}

void RPVideoSettingsSubtitle::initWithCoder(KeyedUnarchiver &coder) {
  Lock l(valueLock());
  subTitlePath_ = coder.decodeStringForKey("subTitlePath");
  // A missing list decodes as an empty one, so the difference made on encoding does not survive a
  // round trip.
  subTitleArr_ = coder.decodeStringArrayForKey("selectSubtitleArr").value_or(QStringList{});
  embeddedSubtitleArr_ = coder.decodeStringArrayForKey("embeddedSubtitleArr").value_or(QStringList{});
  sourePath_ = coder.decodeStringForKey("sourePath");
  embeddedSubTitleIdx_ = coder.decodeInt64ForKey("embeddedSubTitleIdx");
}

}  // namespace clipdesk
