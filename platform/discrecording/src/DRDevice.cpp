/*
 * Chooses the process-wide drive back end and wraps each drive it describes in a device object
 * that forwards questions to that back end. The back end is created on first use under a mutex. A
 * device keeps its own shared reference, so replacing the global one affects only devices made
 * later. Media state and disc details are asked for anew on each call and not cached here.
 */
#include "DRDevice.h"

#include "DRKeys.h"

#include <cstdlib>
#include <mutex>

namespace {
std::mutex g_backendMutex;
std::shared_ptr<DRDriveBackend> g_backend;
}  // namespace

std::shared_ptr<DRDriveBackend> DRCurrentDriveBackend() {
  std::lock_guard<std::mutex> lock(g_backendMutex);
  if (!g_backend) {
    const char *fake = std::getenv("DISCFIRE_FAKE_DRIVES");
    // A variable that is set but empty counts as unset.
    if (fake && *fake)
      g_backend = DRMakeFakeDriveBackend(QString::fromLocal8Bit(fake));
    else
      g_backend = DRMakeLinuxDriveBackend();
  }
  return g_backend;
}

// After a null back end is set, the next DRCurrentDriveBackend call builds a default one again.
void DRSetDriveBackend(std::shared_ptr<DRDriveBackend> backend) {
  std::lock_guard<std::mutex> lock(g_backendMutex);
  g_backend = std::move(backend);
}

DRDevice::DRDevice(std::shared_ptr<DRDriveBackend> backend, DRDriveDescription description)
    : backend_(std::move(backend)), description_(std::move(description)) {}

QVariantMap DRDevice::info() const {
  QVariantMap info;
  info.insert(DRDeviceProductNameKey, description_.productName);
  info.insert(DRDeviceVendorNameKey, description_.vendorName);
  info.insert(DRDeviceWriteCapabilitiesKey, description_.writeCapabilities);
  return info;
}

QString DRDevice::mediaState() const {
  return backend_->mediaState(description_);
}

QVariantMap DRDevice::status() const {
  QVariantMap status;
  const QString state = mediaState();
  status.insert(DRDeviceMediaStateKey, state);
  if (state == QLatin1String(DRDeviceMediaStateMediaPresent)) {
    const QVariantMap media = backend_->mediaInfo(description_);
    if (!media.isEmpty()) status.insert(DRDeviceMediaInfoKey, media);
  }
  return status;
}

std::vector<RPPtr<DRDevice>> DRCopyDeviceArray() {
  auto backend = DRCurrentDriveBackend();
  std::vector<RPPtr<DRDevice>> devices;
  for (auto &d : backend->drives()) devices.push_back(rpMake<DRDevice>(backend, std::move(d)));
  return devices;
}

RPPtr<DRDevice> DRDeviceCopyDeviceForIORegistryEntryPath(const QString &path) {
  for (auto &device : DRCopyDeviceArray())
    if (device->ioRegistryEntryPath() == path) return device;
  // Drives in the list win over this fallback. The size test demands at least one character after
  // the six of "stdio:".
  if (path.startsWith(QLatin1String("stdio:")) && path.size() > 6) {
    DRDriveDescription d;
    d.path = path;
    d.displayName = QStringLiteral("Pseudo-drive");
    d.productName = QStringLiteral("stdio file");
    // With no description file this back end lists no drives, yet it still answers for a stdio:
    // path by looking at the file.
    auto fake = DRMakeFakeDriveBackend(QString());
    return rpMake<DRDevice>(fake, d);
  }
  return nullptr;
}
