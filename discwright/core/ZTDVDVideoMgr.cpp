/*
 * Owns the current project and replaces it whole when a file is opened. Reading goes from bytes to
 * a separate project object, and only a usable result is swapped in before projectChanged is sent.
 * Saving archives the current project under the path it is given and remembers that path.
 */
#include "ZTDVDVideoMgr.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPFileCheck.h"
#include "ZTProjectRead.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace discwright {

ZTDVDVideoMgr::ZTDVDVideoMgr() {
  ZTDVDRegisterArchiveClasses();
  dvdVideo_ = ZTDVDVideo::init();
}

ZTDVDVideoMgr &ZTDVDVideoMgr::sharedInstance() {
  static ZTDVDVideoMgr holder;  // made once, safely, on first use
  return holder;
}

// Makes a default project if the holder was set to null. It is stored before the signal, so a
// listener that calls back gets it instead of making another.
ZTDVDVideo *ZTDVDVideoMgr::dvdVideo() {
  if (!dvdVideo_) {
    dvdVideo_ = ZTDVDVideo::init();
    emit projectChanged();
  }
  return dvdVideo_.get();
}

// Setting null sends no signal; the next dvdVideo() call makes a project and sends it then.
void ZTDVDVideoMgr::setDvdVideo(const RPPtr<ZTDVDVideo> &video) {
  if (video == dvdVideo_) return;
  dvdVideo_ = video;
  if (dvdVideo_) emit projectChanged();
}

RPPtr<ZTDVDVideo> ZTDVDVideoMgr::projectWithData(const QByteArray &bytes, QString *error) {
  ZTDVDRegisterArchiveClasses();
  // Must exist before decoding starts: it gathers the reasons that the initWithCoder methods add
  // along the way.
  ZTProjectReadErrors reasons;
  QString archiveError;
  RPPtr<KeyedArchivable> root = KeyedUnarchiver::unarchiveObjectWithData(bytes, &archiveError);
  auto video = RPPtr<ZTDVDVideo>(dynamic_cast<ZTDVDVideo *>(root.get()));
  QString why;
  if (!root)
    why = archiveError.isEmpty() ? u"not a project file"_s : archiveError;
  else if (!video)
    why = QStringLiteral("the file's root is a %1, not a project")
              .arg(QString::fromUtf8(root->archiveClassName()));
  else if (!video->isUsable())
    why = reasons.errors().isEmpty() ? u"the project does not read"_s : reasons.errors().join(u"; "_s);
  if (why.isEmpty()) return video;
  if (error) *error = why;
  return nullptr;
}

bool ZTDVDVideoMgr::openProjectFile(const QString &path) {
  // A device or FIFO named as the project would be read without end or block.
  QByteArray bytes;
  QString error;
  if (!RPReadRegularFile(path, KeyedUnarchiver::maxArchiveSize, bytes, &error)) {
    lastError_ = error;
    return false;
  }
  RPPtr<ZTDVDVideo> video = projectWithData(bytes, &error);
  if (!video) {
    // The project that is open stays, and so does the path Save writes to.
    lastError_ = QStringLiteral("%1: %2").arg(path, error);
    return false;
  }
  // Project and path are both in place before the signal, so listeners see a matching pair.
  dvdVideo_ = video;
  projectPath_ = path;
  emit projectChanged();
  // A project without titles is still opened and kept: here false does not mean that the previous
  // project stayed.
  if (video->titleSet()->countOfTitles() == 0) {
    lastError_ = QStringLiteral("%1: the project holds no titles").arg(path);
    return false;
  }
  lastError_.clear();
  return true;
}

bool ZTDVDVideoMgr::saveProjectFile(const QString &path) {
  // Set before writing, so after a failed write saveProject() tries the same path again.
  projectPath_ = path;
  if (!KeyedArchiver::archiveRootObjectToFile(dvdVideo(), path)) {
    lastError_ = QStringLiteral("cannot write %1").arg(path);
    return false;
  }
  return true;
}

}  // namespace discwright
