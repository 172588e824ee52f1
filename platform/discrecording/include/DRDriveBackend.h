#pragma once

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What the drive list knows of one optical drive.
struct DRDriveDescription {
  QString displayName;
  QString productName;
  QString vendorName;
  QString path;  // "/dev/srN", or "stdio:FILE" for a pseudo-drive
  QVariantMap writeCapabilities;
};

// Tells the notification centre that a drive's state may have changed: a
// descriptor that becomes readable then, or none, when the centre polls.
class DRChangeSource {
 public:
  virtual ~DRChangeSource() = default;
  virtual int descriptor() const = 0;
  // Consumes what made the descriptor readable.
  virtual void acknowledge() = 0;
};

// Where drive knowledge comes from: the machine (Linux) or a test description.
class DRDriveBackend {
 public:
  virtual ~DRDriveBackend() = default;
  // The optical drives in the system's order.
  virtual std::vector<DRDriveDescription> drives() = 0;
  // DRDeviceMediaStateNone, ...MediaPresent or ...InTransition.
  virtual QString mediaState(const DRDriveDescription &drive) = 0;
  // The media-information dictionary; empty when there is no medium.
  virtual QVariantMap mediaInfo(const DRDriveDescription &drive) = 0;
  // A change source for one observer, or null when state changes are polled.
  virtual std::unique_ptr<DRChangeSource> makeChangeSource() { return nullptr; }
  virtual int pollIntervalMs() const { return 2000; }
};

// The process's back end: the fake one when DISCFIRE_FAKE_DRIVES names a
// description file, else the Linux one over /sys and /dev.
std::shared_ptr<DRDriveBackend> DRCurrentDriveBackend();
// Replaces the process's back end (tests).
void DRSetDriveBackend(std::shared_ptr<DRDriveBackend> backend);

// The fake back end. The JSON file holds {"drives": [...]}, each drive an
// object with "path" (required), "displayName", "product", "vendor", and
// optional media fields "mediaType", "blank", "erasable", "blockSize",
// "blocksFree", "blocksUsed", "blocksOverwritable", "canWrite" (list of type
// suffixes such as "DVDR"), and "present" for drives that are not stdio: files.
// A "stdio:FILE" drive holds a medium exactly while FILE exists; a change to
// the folders of those files (or of the description) signals a change.
std::shared_ptr<DRDriveBackend> DRMakeFakeDriveBackend(const QString &descriptionPath);

// The calls into the kernel that the Linux back end makes, so tests can feed it.
class DRLinuxDeviceIO {
 public:
  virtual ~DRLinuxDeviceIO() = default;
  // CDROM_DRIVE_STATUS on a non-blocking open: a CDS_* value, or -1 when the
  // drive cannot be asked (busy, gone).
  virtual int driveStatus(const std::string &devicePath) = 0;
  // An MMC command with data in, through SG_IO; false when it fails.
  virtual bool mmcCommand(const std::string &devicePath, const std::vector<uint8_t> &cdb,
                          std::vector<uint8_t> &data) = 0;
  // The udev properties of a block device (empty without udev).
  virtual std::map<std::string, std::string> udevProperties(const std::string &sysName) = 0;
  // Whether udevd runs, so media changes come as udev events.
  virtual bool udevRunning() = 0;
};

std::shared_ptr<DRLinuxDeviceIO> DRMakeSystemDeviceIO();

// The Linux back end: drives are sysfsRoot/class/block/sr* in index order.
// Without udev the media state is polled every pollIntervalMs.
std::shared_ptr<DRDriveBackend> DRMakeLinuxDriveBackend(const QString &sysfsRoot = QStringLiteral("/sys"),
                                                        std::shared_ptr<DRLinuxDeviceIO> io = nullptr,
                                                        int pollIntervalMs = 2000);

// The media information from the drive's MMC answers (exposed for tests).
QVariantMap DRMediaInfoFromDrive(DRLinuxDeviceIO &io, const std::string &devicePath);
