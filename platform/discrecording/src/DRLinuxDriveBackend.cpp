/*
 * Finds optical drives under sysfs and reads their state and disc details from the kernel. Device
 * commands and udev queries go through a DRLinuxDeviceIO, which a caller may replace with canned
 * answers; the default one opens the device for each request and closes it again.
 * DRMediaInfoFromDrive combines the replies to several SCSI commands into one map. Change events
 * come from the udev monitor, and where that cannot be used makeChangeSource returns null.
 */
#include "DRDriveBackend.h"
#include "DRKeys.h"
#include "DRMediaTypes.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <libudev.h>

namespace {
// Reads a big-endian number: bytes 00 1E 84 80 give 2,000,000. A buffer too short for four bytes
// gives 0 and is not read past its end.
uint32_t be32(const std::vector<uint8_t> &d, size_t at) {
  if (d.size() < at + 4) return 0;
  return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

QString readTrimmed(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(f.read(256)).trimmed();
}

// Profiles whose blocks may be written again in place.
bool isOverwritable(int profile) {
  // In the order of the test: DVD-RAM, DVD-RW in restricted overwrite mode, DVD+RW and BD-RE.
  // Profile 0x14 is also DVD-RW but written sequentially, so it is left out.
  return profile == 0x12 || profile == 0x13 || profile == 0x1A || profile == 0x43;
}

class SystemDeviceIO : public DRLinuxDeviceIO {
 public:
  int driveStatus(const std::string &devicePath) override {
    // O_NONBLOCK lets the open succeed with no disc in the drive, which is one of the states to be
    // reported.
    const int fd = ::open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    const int status = ::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    ::close(fd);
    // Each failure becomes -1, which mediaState reports as in transition, not as an empty drive.
    return status < 0 ? -1 : status;
  }

  // The caller sizes data beforehand: its length is the transfer length, and it should agree with
  // the allocation length inside cdb.
  bool mmcCommand(const std::string &devicePath, const std::vector<uint8_t> &cdb,
                  std::vector<uint8_t> &data) override {
    const int fd = ::open(devicePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    std::vector<uint8_t> command(cdb);
    unsigned char sense[32] = {};
    sg_io_hdr_t io = {};
    io.interface_id = 'S';
    io.dxfer_direction = SG_DXFER_FROM_DEV;
    io.cmd_len = static_cast<unsigned char>(command.size());
    io.cmdp = command.data();
    io.dxfer_len = static_cast<unsigned int>(data.size());
    io.dxferp = data.data();
    io.mx_sb_len = sizeof sense;
    io.sbp = sense;
    // In milliseconds, so ten seconds.
    io.timeout = 10000;
    const int rc = ::ioctl(fd, SG_IO, &io);
    ::close(fd);
    // A zero return from ioctl only means that the request was carried out. Whether the drive
    // accepted the command shows in the info bits.
    return rc == 0 && (io.info & SG_INFO_OK_MASK) == SG_INFO_OK;
  }

  std::map<std::string, std::string> udevProperties(const std::string &sysName) override {
    std::map<std::string, std::string> props;
    udev *u = udev_new();
    if (!u) return props;
    if (udev_device *dev = udev_device_new_from_subsystem_sysname(u, "block", sysName.c_str())) {
      for (udev_list_entry *e = udev_device_get_properties_list_entry(dev); e;
           e = udev_list_entry_get_next(e)) {
        const char *value = udev_list_entry_get_value(e);
        // The strings belong to dev, so they are copied before it is released. A null value is
        // stored as an empty string.
        props[udev_list_entry_get_name(e)] = value ? value : "";
      }
      udev_device_unref(dev);
    }
    udev_unref(u);
    return props;
  }

  // A monitor can be opened even where no udev daemon runs, and it would then stay silent, so the
  // daemon's control socket is looked for first.
  bool udevRunning() override { return ::access("/run/udev/control", F_OK) == 0; }
};

// Media-change events of optical drives from the udev monitor.
class UdevChangeSource : public DRChangeSource {
 public:
  UdevChangeSource() {
    udev_ = udev_new();
    if (!udev_) return;
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    if (!monitor_) return;
    // This passes events of every block disk, not just optical drives. An unrelated one costs the
    // observer a single comparison of media states.
    udev_monitor_filter_add_match_subsystem_devtype(monitor_, "block", "disk");
    if (udev_monitor_enable_receiving(monitor_) < 0) return;
    // Set only after every step has succeeded, so a negative descriptor tells makeChangeSource of
    // any failure. The destructor releases whatever was created up to that point.
    fd_ = udev_monitor_get_fd(monitor_);
  }
  ~UdevChangeSource() override {
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
  }
  int descriptor() const override { return fd_; }
  void acknowledge() override {
    if (!monitor_) return;
    // Takes one event per call. If more are queued, the descriptor stays readable and the notifier
    // fires again.
    if (udev_device *dev = udev_monitor_receive_device(monitor_)) udev_device_unref(dev);
  }

 private:
  udev *udev_ = nullptr;
  udev_monitor *monitor_ = nullptr;
  int fd_ = -1;
};

class LinuxDriveBackend : public DRDriveBackend {
 public:
  LinuxDriveBackend(QString sysfsRoot, std::shared_ptr<DRLinuxDeviceIO> io, int pollIntervalMs)
      : root_(std::move(sysfsRoot)), io_(std::move(io)), pollIntervalMs_(pollIntervalMs) {}

  int pollIntervalMs() const override { return pollIntervalMs_; }

  std::vector<DRDriveDescription> drives() override {
    QDir dir(root_ + QStringLiteral("/class/block"));
    QStringList names =
        dir.entryList({QStringLiteral("sr*")}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    // The kernel's order: sr2 before sr10.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
      // Compares the numbers after "sr", since as text "sr10" would sort before "sr2". Names
      // without a number fall back to text order and are dropped in the loop below.
      bool okA = false, okB = false;
      const int na = a.mid(2).toInt(&okA), nb = b.mid(2).toInt(&okB);
      if (okA && okB && na != nb) return na < nb;
      return a < b;
    });
    std::vector<DRDriveDescription> list;
    for (const QString &name : names) {
      bool ok = false;
      name.mid(2).toInt(&ok);
      if (!ok) continue;
      const QString base = dir.filePath(name) + QStringLiteral("/device/");
      DRDriveDescription d;
      d.vendorName = readTrimmed(base + QStringLiteral("vendor"));
      d.productName = readTrimmed(base + QStringLiteral("model"));
      d.displayName = (d.vendorName + QLatin1Char(' ') + d.productName).trimmed();
      d.path = QStringLiteral("/dev/") + name;
      // If udev knows nothing of the drive, the map is empty and each capability comes out false.
      d.writeCapabilities = DRWriteCapabilitiesFromUdev(io_->udevProperties(name.toStdString()));
      list.push_back(std::move(d));
    }
    return list;
  }

  QString mediaState(const DRDriveDescription &drive) override {
    switch (io_->driveStatus(drive.path.toStdString())) {
      case CDS_DISC_OK:
        return QString::fromLatin1(DRDeviceMediaStateMediaPresent);
      case CDS_NO_DISC:
      case CDS_TRAY_OPEN:
        return QString::fromLatin1(DRDeviceMediaStateNone);
      default:  // not ready, no information, or busy with a burn
        return QString::fromLatin1(DRDeviceMediaStateInTransition);
    }
  }

  QVariantMap mediaInfo(const DRDriveDescription &drive) override {
    return DRMediaInfoFromDrive(*io_, drive.path.toStdString());
  }

  std::unique_ptr<DRChangeSource> makeChangeSource() override {
    if (!io_->udevRunning()) return nullptr;
    auto source = std::make_unique<UdevChangeSource>();
    if (source->descriptor() < 0) return nullptr;
    return source;
  }

 private:
  QString root_;
  std::shared_ptr<DRLinuxDeviceIO> io_;
  int pollIntervalMs_;
};
}  // namespace

QVariantMap DRMediaInfoFromDrive(DRLinuxDeviceIO &io, const std::string &devicePath) {
  QVariantMap m;
  // GET CONFIGURATION, header only: the current profile.
  std::vector<uint8_t> config(8);
  // An empty map tells the caller that nothing is known about a disc, either because the command
  // failed or because no profile is current.
  if (!io.mmcCommand(devicePath, {0x46, 0x02, 0, 0, 0, 0, 0, 0, 8, 0}, config)) return m;
  const int profile = (config[6] << 8) | config[7];
  if (profile == 0) return m;
  m.insert(DRDeviceMediaTypeKey, DRMediaTypeForProfile(profile));

  // READ DISC INFORMATION: disc status (0 blank) and the erasable bit.
  std::vector<uint8_t> disc(34);
  // If the command fails both stay false, so the disc is treated as written and not erasable.
  bool blank = false, erasable = false;
  if (io.mmcCommand(devicePath, {0x51, 0, 0, 0, 0, 0, 0, 0, 34, 0}, disc)) {
    // A status byte of 0x12 has 2 in its low two bits, so not blank, and bit 0x10 set, so
    // erasable.
    blank = (disc[2] & 0x03) == 0;
    erasable = (disc[2] & 0x10) != 0;
  }
  m.insert(DRDeviceMediaIsBlankKey, blank);
  m.insert(DRDeviceMediaIsErasableKey, erasable);

  // READ CAPACITY: the last recorded block.
  std::vector<uint8_t> capacity(8);
  qint64 recorded = 0;
  // The drive returns the number of the last block, so 999 means 1000 blocks. Widening before the
  // addition keeps 0xFFFFFFFF from wrapping to 0.
  if (!blank && io.mmcCommand(devicePath, {0x25, 0, 0, 0, 0, 0, 0, 0, 0, 0}, capacity))
    recorded = qint64(be32(capacity, 0)) + 1;

  // READ TRACK INFORMATION of the invisible track: where writing would start
  // and how many blocks are free.
  std::vector<uint8_t> track(48);
  qint64 freeBlocks = 0, used = recorded;
  if (io.mmcCommand(devicePath, {0x52, 0x01, 0, 0, 0, 0xFF, 0, 0, 48, 0}, track)) {
    freeBlocks = be32(track, 16);
    // Without a valid address, used keeps the count from READ CAPACITY, which is 0 for a blank
    // disc.
    if (track[7] & 0x01) used = be32(track, 12);  // next writable address is valid
  }
  m.insert(DRDeviceMediaBlocksFreeKey, freeBlocks);
  m.insert(DRDeviceMediaBlocksUsedKey, used);
  // With 1000 blocks recorded and 2,000,000 free, an overwritable disc reports 2,000,000. Other
  // profiles report 0.
  m.insert(DRDeviceMediaBlocksOverwritableKey, isOverwritable(profile) ? std::max(recorded, freeBlocks) : 0);

  // Data tracks of DVD and BD media, and of the CDs this program writes, use 2048-byte blocks.
  m.insert(DRDeviceTrackRefsKey, QVariantList{QStringLiteral("1")});
  QVariantMap info;
  info.insert(DRBlockSizeKey, 2048);
  QVariantMap tracks;
  tracks.insert(QStringLiteral("1"), info);
  m.insert(DRDeviceTrackInfoKey, tracks);
  return m;
}

std::shared_ptr<DRLinuxDeviceIO> DRMakeSystemDeviceIO() {
  return std::make_shared<SystemDeviceIO>();
}

std::shared_ptr<DRDriveBackend> DRMakeLinuxDriveBackend(const QString &sysfsRoot,
                                                        std::shared_ptr<DRLinuxDeviceIO> io,
                                                        int pollIntervalMs) {
  // A null io selects the real device access, and an interval of zero or less selects 2000 ms.
  return std::make_shared<LinuxDriveBackend>(sysfsRoot, io ? std::move(io) : DRMakeSystemDeviceIO(),
                                             pollIntervalMs > 0 ? pollIntervalMs : 2000);
}
