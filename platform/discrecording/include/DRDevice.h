#pragma once

#include "DRDriveBackend.h"
#include "RPObject.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

// One optical drive of the device list.
class DRDevice : public RPObject {
 public:
  DRDevice(std::shared_ptr<DRDriveBackend> backend, DRDriveDescription description);

  QString displayName() const { return description_.displayName; }
  // The path the burn tool takes after "-device".
  QString ioRegistryEntryPath() const { return description_.path; }
  // DRDeviceProductNameKey, DRDeviceVendorNameKey, DRDeviceWriteCapabilitiesKey.
  QVariantMap info() const;
  // DRDeviceMediaStateKey and, with a medium, DRDeviceMediaInfoKey; read now.
  QVariantMap status() const;
  QString mediaState() const;

  DRDriveBackend &backend() const { return *backend_; }
  const DRDriveDescription &description() const { return description_; }

 private:
  std::shared_ptr<DRDriveBackend> backend_;
  DRDriveDescription description_;
};

// The optical drives, in the system's order.
std::vector<RPPtr<DRDevice>> DRCopyDeviceArray();
// The drive with that path; a "stdio:FILE" path outside the list still names a pseudo-drive.
RPPtr<DRDevice> DRDeviceCopyDeviceForIORegistryEntryPath(const QString &path);
inline QVariantMap DRDeviceCopyStatus(const DRDevice *device) {
  return device ? device->status() : QVariantMap();
}
