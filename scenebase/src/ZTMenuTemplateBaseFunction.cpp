/*
 * Provides helpers for file system work, bundle identifiers, generated IDs and conversion between
 * images and bytes. One process-wide object serves the member calls, and the main bundle ID
 * decides both the packages folder and whether this is the template-creating application. That ID
 * has to be set before the first packagesDefaultFolder call, because the resulting path is cached
 * and later changes do not reach it. The calls that create, move or remove items do not report
 * failure.
 */
#include "ZTMenuTemplateBaseFunction.h"

#include "ZTBuiltinPictures.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace fs = std::filesystem;

namespace scenebase {

const char *const ZTApplicationBundleID = DW_APPLICATION_BUNDLE_ID;
const char *const ZTTemplateToolBundleID = DW_TEMPLATE_TOOL_BUNDLE_ID;

namespace {

std::string g_mainBundleID = DW_APPLICATION_BUNDLE_ID;
std::atomic<long long> g_idCounter{0};

// symlink_status examines the link itself, so a link to a folder gives false, as does a path whose
// status cannot be read.
bool isFolderNoFollow(const fs::path &p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() == fs::file_type::directory;
}

}  // namespace

ZTMenuTemplateBaseFunction *ZTMenuTemplateBaseFunction::shareObject() {
  static ZTMenuTemplateBaseFunctionMac *object = new ZTMenuTemplateBaseFunctionMac;  // lives for the process
  return object;
}

const char *ZTMenuTemplateBaseFunction::curBundleID() { return DW_SCENEBASE_BUNDLE_ID; }

void ZTMenuTemplateBaseFunction::setMainBundleID(const char *identifier) {
  g_mainBundleID = identifier ? identifier : "";
}

const char *ZTMenuTemplateBaseFunction::mainBundleID() { return g_mainBundleID.c_str(); }

const char *ZTMenuTemplateBaseFunctionMac::packagesDefaultFolder() {
  if (!packagesFolder_) {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return nullptr;
    packagesFolder_ = (base + '/' + QString::fromUtf8(mainBundleID()) + QStringLiteral("/packages")).toStdString();
  }
  // Runs on every call, so a folder deleted meanwhile is created again. A non-null result does not
  // prove that this succeeded.
  createFolder(packagesFolder_->c_str());
  return packagesFolder_->c_str();
}

// Collects all matches before calling block, so the callback may add or delete folders without
// disturbing the scan. Subfolders of subfolders are included; the newest come first, and equal
// times are ordered by path.
void ZTMenuTemplateBaseFunctionMac::enumerateSubFolderOfParent(const char *parent, const PathBlock &block) {
  if (!parent || !block) return;
  const fs::path root(parent);
  struct Found {
    std::string path;
    fs::file_time_type modified;
  };
  std::vector<Found> found;
  std::error_code ec;
  // Directory links are neither followed nor listed: a planted link or loop
  // must not lead the scan elsewhere.
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path &p = it->path();
    const std::string relative = p.lexically_relative(root).string();
    if (relative.empty() || relative[0] == '.') {
      if (isFolderNoFollow(p)) it.disable_recursion_pending();
      continue;
    }
    if (!isFolderNoFollow(p)) continue;
    // ec controls the loop, so a failed time query uses its own code: that folder gets the minimum
    // time and sorts last instead of ending the scan.
    std::error_code tec;
    const auto modified = fs::last_write_time(p, tec);
    found.push_back({std::string(parent) + "/" + relative, tec ? fs::file_time_type::min() : modified});
  }
  std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
    if (a.modified != b.modified) return a.modified > b.modified;
    return a.path < b.path;
  });
  for (const auto &f : found) block(f.path.c_str());
}

// Joins prefix, seconds and counter without separators: prefix m at second 1700000000 with counter
// 5 gives m17000000005. The counter is atomic, so concurrent calls get different numbers, but it
// starts again at 0 with each process.
std::string ZTMenuTemplateBaseFunctionMac::createID(const char *prefix) {
  char buf[512];
  const long seconds = long(std::time(nullptr));
  const long long counter = g_idCounter.fetch_add(1);
  if (prefix && *prefix)
    std::snprintf(buf, sizeof buf, "%s%ld%lld", prefix, seconds, counter);
  else
    std::snprintf(buf, sizeof buf, "%ld%lld", seconds, counter);
  return buf;
}

bool ZTMenuTemplateBaseFunctionMac::folderExist(const char *path) {
  if (!path) return false;
  std::error_code ec;
  return fs::is_directory(fs::path(path), ec);
}

// Links are followed, and whatever exists without being a directory counts as a file; a dangling
// link does not exist.
bool ZTMenuTemplateBaseFunctionMac::fileExist(const char *path) {
  if (!path) return false;
  std::error_code ec;
  const auto st = fs::status(fs::path(path), ec);
  return fs::exists(st) && !fs::is_directory(st);
}

void ZTMenuTemplateBaseFunctionMac::createFolder(const char *path) {
  if (!path || folderExist(path)) return;
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
}

const char *ZTMenuTemplateBaseFunctionMac::getPathLastComponent(const char *path) {
  if (!path) return nullptr;
  const char *slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

std::string ZTMenuTemplateBaseFunctionMac::createNameFromPath(const char *path) {
  if (!path) return std::string();
  const std::string last = getPathLastComponent(path);
  // Only the last dot cuts: a/menu.v2.zip gives menu.v2.
  const size_t dot = last.rfind('.');
  // A name that is only an extension (".zip") keeps its text.
  if (dot == std::string::npos || dot == 0) return last;
  return last.substr(0, dot);
}

void ZTMenuTemplateBaseFunctionMac::removeItemAtPath(const char *path) {
  if (!path || !*path) return;
  std::error_code ec;
  fs::remove_all(fs::path(path), ec);  // removes a link itself, never what it points to
}

void ZTMenuTemplateBaseFunctionMac::moveItem(const char *from, const char *to) {
  if (!from || !to) return;
  std::error_code ec;
  fs::rename(fs::path(from), fs::path(to), ec);
  // rename cannot move between file systems, so this case copies, keeping links as links, and
  // deletes the source only if the copy reported no error.
  if (ec == std::errc::cross_device_link) {
    std::error_code cec;
    fs::copy(fs::path(from), fs::path(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks, cec);
    if (!cec) fs::remove_all(fs::path(from), cec);
  }
}

bool ZTMenuTemplateBaseFunctionMac::isTemplateCreateApp() {
  return std::strcmp(mainBundleID(), ZTTemplateToolBundleID) == 0;
}

namespace {
std::optional<ZTBytes> pictureBytes(const char *name) {
  const QImage image = builtinPicture(name);
  if (image.isNull()) return std::nullopt;
  ZTBytes bytes = dataWithImage(image);
  if (bytes.empty()) return std::nullopt;
  return bytes;
}
}  // namespace

std::optional<ZTBytes> ZTMenuTemplateBaseFunctionMac::defaultTempLateThumbnailData() {
  return pictureBytes("pic_defaultTemplate");
}
std::optional<ZTBytes> ZTMenuTemplateBaseFunctionMac::emptyFrameImageData() { return pictureBytes("pic_noFrame"); }
std::optional<ZTBytes> ZTMenuTemplateBaseFunctionMac::emptyFrameThumbnailData() {
  return pictureBytes("pic_noFrameThumbnail");
}

QDateTime modifDateWithPath(const QString &path) { return QFileInfo(path).lastModified(); }
QDateTime createDate(const QString &path) {
  const QFileInfo info(path);
  const QDateTime birth = info.birthTime();
  // Not all file systems record a birth time. The fallback, the metadata change time, also moves
  // when permissions change.
  return birth.isValid() ? birth : info.metadataChangeTime();
}

QImage defaultSampleThumbail() { return builtinPicture("pic_defaultSampleThumbnail"); }

// An empty result means a null image or a failed write, for instance when Qt has no TIFF plugin.
ZTBytes dataWithImage(const QImage &image) {
  if (image.isNull()) return {};
  QByteArray bytes;
  // Uncompressed TIFF is about the pixel bytes; one allocation instead of many.
  bytes.reserve(qsizetype(image.sizeInBytes()) + 4096);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "tiff");
  if (!writer.write(image)) return {};
  return ZTBytes(bytes.begin(), bytes.end());
}

QImage imageWithBytes(const uint8_t *bytes, size_t length) {
  if (!bytes || length == 0 || length > size_t(INT32_MAX)) return QImage();
  // fromRawData makes no copy, so bytes must stay valid until read() returns; the decoded image
  // has its own pixels.
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes), qsizetype(length));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);  // format from the content
  // The limit is static in QImageReader and so applies to every reader in the process. At 4 bytes
  // a pixel, 16384 by 8192 pixels is exactly 512 MB.
  reader.setAllocationLimit(512);  // MB; a hostile header must not claim gigabytes
  QImage image = reader.read();
  return image;
}

}  // namespace scenebase
