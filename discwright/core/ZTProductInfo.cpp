/*
 * Answers questions about the application from constants, localised strings, user settings and
 * standard folders. Notice and version texts go through text(), web pages through pageURL(), and
 * both log paths are built on workSpace(). The object has no fields, so callers share one constant
 * instance. Asking for a path is not free of side effects: it creates the work folder, and for the
 * conversion log the file too.
 */
#include "ZTProductInfo.h"

#include "RPUserDefaults.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMainBundle.h"
#include "ZTSnapshotDirLocator.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace discwright {

namespace {

// Keys are plain ASCII. A key used here must also be listed in localizationKeys(), which is kept
// by hand.
QString text(const char *key) {
  return ZTInternationalizationMgr::classStringForKey(QString::fromLatin1(key));
}

// The name becomes part of the settings key, as "URLs/ZTFAQURL". Renaming it would leave a value
// stored under the old key unread.
QString pageURL(const char *name, const char *defaultURL) {
  return RPUserDefaultsValue(u"URLs/"_s + QString::fromLatin1(name), QString::fromLatin1(defaultURL))
      .toString();
}

}  // namespace

// Built on the first call; the language makes concurrent first calls wait for that one
// construction.
const ZTProductInfo &ZTProductInfo::productInfo() {
  static const ZTProductInfo info;
  return info;
}

QString ZTProductInfo::ZTAppName() const {
  return u"Orvell Discwright"_s;
}

QString ZTProductInfo::copyright() const {
  return text("About_Copyright");
}

// The two-argument arg() fills both places in one pass, so a percent sign in the translated label
// cannot be taken for a place marker. A label "Version" and a bundle version "2.1" give "Version
// 2.1".
QString ZTProductInfo::version() const {
  return QStringLiteral("%1 %2").arg(text("About_Version"), dwcommon::ZTMainBundleShortVersion());
}

QString ZTProductInfo::ZTHelpURL() const {
  return pageURL("ZTHelpURL", "https://www.discwright.org/guide/");
}
QString ZTProductInfo::ZTMasUserGuide() const {
  return pageURL("ZTMasUserGuide", "https://www.discwright.org/guide/burn-a-dvd/");
}
QString ZTProductInfo::ZTSupportURL() const {
  return pageURL("ZTSupportURL", "https://www.discwright.org/support/");
}
QString ZTProductInfo::ZTFAQURL() const {
  return pageURL("ZTFAQURL", "https://www.discwright.org/faq/");
}
QString ZTProductInfo::ZTProductInfoUrl() const {
  return pageURL("ZTProductInfoUrl", "https://www.discwright.org/");
}
QString ZTProductInfo::ZTDownloadUrl() const {
  return pageURL("ZTDownloadUrl", "https://www.discwright.org/plugins/");
}

// Extensions are lower case and without the dot, so a caller has to bring a file's suffix to that
// form before comparing. The entries aac, wma, wav and ogg are in the audio list as well, so the
// extension alone does not tell which kind a file is.
QStringList ZTProductInfo::videoSupportFormatArr() const {
  return {u"mp4"_s, u"avi"_s, u"wmv"_s,  u"mov"_s, u"mkv"_s,  u"ts"_s,   u"mpg"_s, u"webm"_s, u"m4v"_s,
          u"dv"_s,  u"3gp"_s, u"dpg"_s,  u"flv"_s, u"aac"_s,  u"wma"_s,  u"wav"_s, u"ogg"_s,  u"vob"_s,
          u"asf"_s, u"f4v"_s, u"mpeg"_s, u"rm"_s,  u"rmvb"_s, u"divx"_s, u"mod"_s, u"mts"_s};
}

QStringList ZTProductInfo::audioSupportFormatArr() const {
  return {u"aac"_s, u"m4a"_s,  u"mp3"_s,  u"ac3"_s, u"wma"_s, u"wav"_s,
          u"ogg"_s, u"aiff"_s, u"flac"_s, u"amr"_s, u"mka"_s, u"au"_s};
}

QStringList ZTProductInfo::subtitleSupportFormatArr() const {
  return {u"srt"_s, u"ass"_s, u"ssa"_s};
}

QStringList ZTProductInfo::waterMarkImgTypeArr() const {
  return {u"png"_s, u"jpeg"_s, u"jpg"_s};
}

// The extension of the application's own project files, in the same form as the media lists.
QStringList ZTProductInfo::projectTypeArr() const {
  return {u"oztproject"_s};
}

// The middle folder is named by ZTAppName(), so changing that name also moves the work space and
// both logs. mkpath() creates missing parents and succeeds when the folder is already there, so
// repeated calls do no harm.
QString ZTProductInfo::workSpace() const {
  const QString movies = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
  const QString path = QDir(QDir(movies).filePath(ZTAppName())).filePath(u"Orvell Work Space"_s);
  QDir().mkpath(path);  // a failure is ignored; the path is answered all the same
  return path;
}

void ZTProductInfo::setWorkSpace(const QString &path) const {
  RPUserDefaultsSetValue(u"workSpace"_s, path);
}

// Only names the file. The folder is made by workSpace(), but whoever writes the log must create
// the file.
QString ZTProductInfo::logErrPath() const {
  return QDir(workSpace()).filePath(u"log.txt"_s);
}

// Makes sure the log exists before its path is handed out. The mode 0664 applies only to a new
// file and is reduced by the process's umask.
QString ZTProductInfo::logConvertLogPath() const {
  const QString path = QDir(workSpace()).filePath(u"convertLog.txt"_s);
  // O_CREAT without O_TRUNC: an existing log is left as it is.
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0664);
  // Only the file's existence matters, so the descriptor is closed at once. When open() fails
  // there is nothing to close, and the path is returned all the same.
  if (fd >= 0) ::close(fd);
  return path;
}

QString ZTProductInfo::getUserSupportAppSupportDirectory() const {
  return dwcommon::ZTUserAppSupportDirectory();
}

// The notices differ only in their key, and the key often does not resemble the method's name:
// NoticeInsertDVD() looks up "ProductInfo_driver". Search by key when tracing a text back to its
// method.
QString ZTProductInfo::NoticeProjectFileErr() const {
  return text("AD_Add_Notice");
}
QString ZTProductInfo::NoticeTitleMaxAdd() const {
  return text("ProductInfo_maximum");
}
QString ZTProductInfo::NoticeTitleAddErr() const {
  return text("ProductInfo_loadTitles");
}
QString ZTProductInfo::NoticeBurnErr() const {
  return text("ProductInfo_BurnFailed");
}
QString ZTProductInfo::NoticeDVDNameErr() const {
  return text("ProductInfo_name");
}
QString ZTProductInfo::NoticeBurnSucceed() const {
  return text("ProductInfo_successfully");
}
QString ZTProductInfo::NoticeCreatIosSucceed() const {
  return text("ProductInfo_CreatedISO");
}
QString ZTProductInfo::NoticeCreatIosErr() const {
  return text("ProductInfo_FailedCreatedISO");
}
QString ZTProductInfo::NoticeCreatMenuErr() const {
  return text("ProductInfo_CreatedMenu");
}
QString ZTProductInfo::NoticeConvertMenuErr() const {
  return text("ProductInfo_convertMenu");
}
QString ZTProductInfo::NoticeConvertTitleErr() const {
  return text("ProductInfo_convertTitle");
}
QString ZTProductInfo::NoticeInsertDVD() const {
  return text("ProductInfo_driver");
}
QString ZTProductInfo::NoticeSelectFolderPath() const {
  return text("ProductInfo_Folder");
}
QString ZTProductInfo::NoticeNoDVDdisc() const {
  return text("ProductInfo_writable");
}
QString ZTProductInfo::NoticeDVDBurnCopies() const {
  return text("ProductInfo_Burned");
}
QString ZTProductInfo::NoticeEmberlinkDownload() const {
  return text("ProductInfo_Plugin");
}

// Follows the order of the methods above, which makes it easy to compare the two. Add, rename or
// remove an entry together with its text() call.
QStringList ZTProductInfo::localizationKeys() {
  return {u"About_Copyright"_s,
          u"About_Version"_s,
          u"AD_Add_Notice"_s,
          u"ProductInfo_maximum"_s,
          u"ProductInfo_loadTitles"_s,
          u"ProductInfo_BurnFailed"_s,
          u"ProductInfo_name"_s,
          u"ProductInfo_successfully"_s,
          u"ProductInfo_CreatedISO"_s,
          u"ProductInfo_FailedCreatedISO"_s,
          u"ProductInfo_CreatedMenu"_s,
          u"ProductInfo_convertMenu"_s,
          u"ProductInfo_convertTitle"_s,
          u"ProductInfo_driver"_s,
          u"ProductInfo_Folder"_s,
          u"ProductInfo_writable"_s,
          u"ProductInfo_Burned"_s,
          u"ProductInfo_Plugin"_s};
}

}  // namespace discwright
