/*
 * Stands in for real drives with ones described in a JSON file. A path that starts with "stdio:"
 * names a file that plays the disc: the disc is present while the file exists, and the file's size
 * gives the default for the blocks used. Other paths take their state from the JSON. Changes are
 * noticed through inotify on the folders of the description and of the disc files.
 */
#include "DRDriveBackend.h"
#include "DRKeys.h"
#include "DRMediaTypes.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace {
constexpr qint64 kDvdBlocks = 2295104;  // a single-layer DVD of 4.7 GB

// Readable when a file appears in, leaves or changes in a watched folder.
class FolderChangeSource : public DRChangeSource {
 public:
  // If inotify cannot be set up, the descriptor stays negative and makeChangeSource returns null.
  // Folders are watched, not files, so a disc file that does not exist yet is noticed when it
  // appears.
  explicit FolderChangeSource(const QStringList &folders) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    for (const QString &folder : folders)
      if (fd_ >= 0)
        ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~FolderChangeSource() override {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderChangeSource(const FolderChangeSource &) = delete;
  FolderChangeSource &operator=(const FolderChangeSource &) = delete;
  int descriptor() const override { return fd_; }
  void acknowledge() override {
    char buffer[4096];
    // Reads until the non-blocking descriptor has nothing left, or it would stay readable and
    // signal again at once. The events themselves are not examined.
    while (::read(fd_, buffer, sizeof buffer) > 0 || errno == EINTR) {
    }
  }

 private:
  int fd_;
};

class FakeDriveBackend : public DRDriveBackend {
 public:
  explicit FakeDriveBackend(QString path) : path_(std::move(path)) {}

  std::vector<DRDriveDescription> drives() override {
    std::vector<DRDriveDescription> list;
    for (const QJsonObject &o : entries()) {
      DRDriveDescription d;
      d.path = o.value("path").toString();
      if (d.path.isEmpty()) continue;
      d.displayName = o.value("displayName").toString(QStringLiteral("Fake Drive"));
      d.productName = o.value("product").toString(QStringLiteral("DVD Writer"));
      d.vendorName = o.value("vendor").toString();
      // An entry "DVDR" becomes "DRDeviceCanWriteDVDRKey". An empty list means the drive can write
      // nothing, while a missing list grants every capability.
      if (o.contains("canWrite")) {
        for (const auto &v : o.value("canWrite").toArray())
          d.writeCapabilities.insert(
              QStringLiteral("DRDeviceCanWrite") + v.toString() + QStringLiteral("Key"), true);
      } else {
        d.writeCapabilities = DRAllWriteCapabilities();
      }
      list.push_back(std::move(d));
    }
    return list;
  }

  QString mediaState(const DRDriveDescription &drive) override {
    bool present = false;
    // For stdio: drives the file alone decides, and a "present" value in the JSON is ignored.
    if (drive.path.startsWith(QLatin1String("stdio:")))
      present = QFileInfo::exists(drive.path.mid(6));
    else
      present = entryFor(drive.path).value("present").toBool();
    return QString::fromLatin1(present ? DRDeviceMediaStateMediaPresent : DRDeviceMediaStateNone);
  }

  QVariantMap mediaInfo(const DRDriveDescription &drive) override {
    if (mediaState(drive) != QLatin1String(DRDeviceMediaStateMediaPresent)) return {};
    const QJsonObject o = entryFor(drive.path);
    const qint64 blockSize = o.value("blockSize").toInteger(2048);
    qint64 usedDefault = 0;
    // Rounds up to whole blocks: 5000 bytes at 2048 give (5000 + 2047) / 2048 = 3. The blockSize
    // test prevents a division by zero.
    if (drive.path.startsWith(QLatin1String("stdio:")) && blockSize > 0)
      usedDefault = (QFileInfo(drive.path.mid(6)).size() + blockSize - 1) / blockSize;
    const qint64 used = o.value("blocksUsed").toInteger(usedDefault);
    QVariantMap m;
    m.insert(DRDeviceMediaTypeKey,
             o.value("mediaType").toString(QStringLiteral("DRDeviceMediaTypeDVDPlusRW")));
    // An existing but empty file uses 0 blocks and so counts as a blank disc unless the JSON says
    // otherwise.
    m.insert(DRDeviceMediaIsBlankKey, o.value("blank").toBool(used == 0));
    m.insert(DRDeviceMediaIsErasableKey, o.value("erasable").toBool(true));
    m.insert(DRDeviceMediaBlocksUsedKey, used);
    // Held at zero when the file is larger than the assumed disc.
    m.insert(DRDeviceMediaBlocksFreeKey,
             o.value("blocksFree").toInteger(std::max<qint64>(0, kDvdBlocks - used)));
    m.insert(DRDeviceMediaBlocksOverwritableKey, o.value("blocksOverwritable").toInteger(kDvdBlocks));
    m.insert(DRDeviceTrackRefsKey, QVariantList{QStringLiteral("1")});
    QVariantMap track;
    track.insert(DRBlockSizeKey, blockSize);
    QVariantMap tracks;
    tracks.insert(QStringLiteral("1"), track);
    m.insert(DRDeviceTrackInfoKey, tracks);
    return m;
  }

  std::unique_ptr<DRChangeSource> makeChangeSource() override {
    QStringList folders;
    if (!path_.isEmpty()) folders << QFileInfo(path_).absolutePath();
    // The folders are gathered once, when the source is made. A drive added to the description
    // later in some other folder is not watched by this source.
    for (const DRDriveDescription &d : drives())
      if (d.path.startsWith(QLatin1String("stdio:"))) folders << QFileInfo(d.path.mid(6)).absolutePath();
    folders.removeDuplicates();
    auto source = std::make_unique<FolderChangeSource>(folders);
    if (source->descriptor() < 0) return nullptr;
    return source;
  }

  int pollIntervalMs() const override { return 200; }

 private:
  // Read afresh each time, so a test may change the description as it goes.
  std::vector<QJsonObject> entries() const {
    std::vector<QJsonObject> out;
    if (path_.isEmpty()) return out;
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly)) return out;
    // Reads at most 1 MiB. The document may be a bare array or an object with a "drives" array;
    // one that does not parse gives an empty array and so no drives.
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(1 << 20));
    const QJsonArray array = doc.isArray() ? doc.array() : doc.object().value("drives").toArray();
    for (const auto &v : array)
      if (v.isObject()) out.push_back(v.toObject());
    return out;
  }

  QJsonObject entryFor(const QString &path) const {
    // The first entry wins when a path is repeated. An unknown path gives an empty object, so
    // mediaInfo falls back to its defaults for a pseudo-drive that is not in the JSON.
    for (const QJsonObject &o : entries())
      if (o.value("path").toString() == path) return o;
    return {};
  }

  QString path_;
};
}  // namespace

std::shared_ptr<DRDriveBackend> DRMakeFakeDriveBackend(const QString &descriptionPath) {
  return std::make_shared<FakeDriveBackend>(descriptionPath);
}
