/*
 * Answers questions about the optical drives by asking for the current drive list on each call,
 * and reports media changes through the delegate. Two drives can be involved: the medium queries
 * follow selectDevicesIndex, while the observer stays with the drive that was first when
 * addObserverForDevice ran. Missing drives, media or keys are not errors; they come out as null
 * strings, empty maps, false or 0.
 */
#include "ZTDevice.h"
#include "DiscfireLog.h"

#include "DRDevice.h"
#include "DRKeys.h"
#include "DRMediaTypes.h"
#include "DRNotificationCenter.h"

#include <atomic>
#include <cstdio>

namespace discfire {

ZTDeviceDelegate::~ZTDeviceDelegate() = default;

struct ZTDevice::Private {
  RPPtr<DRDevice> drDevice;
  std::unique_ptr<DRNotificationCenter> drNotificationCenter;
  std::atomic<ZTDeviceDelegate *> delegate{nullptr};
  std::atomic<int64_t> selectDevicesIndex{0};

  // The index is checked against a fresh list, so it may name another drive after one is plugged
  // in or removed. An index outside the list gives null.
  RPPtr<DRDevice> selected() const {
    const int64_t index = selectDevicesIndex.load();
    auto list = DRCopyDeviceArray();
    if (index < 0 || index >= static_cast<int64_t>(list.size())) return nullptr;
    return list[static_cast<size_t>(index)];
  }
  QVariantMap mediaInfo() const {
    auto device = selected();
    if (!device) return {};
    // A status without media information converts to an empty map, which lets the callers look up
    // keys without checking first.
    return device->status().value(DRDeviceMediaInfoKey).toMap();
  }
};

ZTDevice::ZTDevice() : d_(std::make_unique<Private>()) {}

ZTDevice::~ZTDevice() {
  // The observer's callback uses this object, so the center goes before the other members.
  d_->drNotificationCenter.reset();
}

// Calling it again replaces the center and with it the earlier observation. With no drive
// connected nothing is watched, and a drive added later needs a new call.
void ZTDevice::addObserverForDevice() {
  d_->drNotificationCenter = std::make_unique<DRNotificationCenter>();
  auto list = DRCopyDeviceArray();
  if (list.empty()) return;
  d_->drDevice = list.front();
  d_->drNotificationCenter->addDeviceObserver(
      d_->drDevice, [this](const QString &name, const void *object, const QVariantMap &status) {
        if (name != QLatin1String(kDRDeviceStatusChangedNotification) || !object) return;
        const QString state = status.value(DRDeviceMediaStateKey).toString();
        if (state == QLatin1String(DRDeviceMediaStateNone)) {
          postDeviceBurnMsg(ZTDeviceMsgNoMedia, 0, 0);
        } else if (state == QLatin1String(DRDeviceMediaStateMediaPresent)) {
          postDeviceBurnMsg(ZTDeviceMsgMediaPresent, 0, 0);
        } else {
          // Other states are only logged and send no message. A state X gives the line "Device No
          // State Inf:Device No State Inf: X." after trimming.
          const QString inner = QStringLiteral("Device No State Inf: %1.\n").arg(state);
          qCWarning(lcDiscfire).noquote() << QStringLiteral("Device No State Inf:%1").arg(inner).trimmed();
        }
      });
}

int64_t ZTDevice::devicesCount() const {
  return static_cast<int64_t>(DRCopyDeviceArray().size());
}

// A drive without a product name still gets its brackets, as in "Drive()".
QString ZTDevice::deviceNameWith(int64_t index) const {
  auto list = DRCopyDeviceArray();
  if (index < 0 || index >= static_cast<int64_t>(list.size())) return QString();
  const auto &device = list[static_cast<size_t>(index)];
  return device->displayName() + QLatin1Char('(') + device->info().value(DRDeviceProductNameKey).toString() +
         QLatin1Char(')');
}

QString ZTDevice::RegistryEntryPathWith(int64_t index) const {
  auto list = DRCopyDeviceArray();
  if (index < 0 || index >= static_cast<int64_t>(list.size())) return QString();
  return list[static_cast<size_t>(index)]->ioRegistryEntryPath();
}

DRDevice *ZTDevice::drDevice() const {
  return d_->drDevice.get();
}

QString ZTDevice::cpDiscType() const {
  const QVariantMap info = d_->mediaInfo();
  return info.contains(DRDeviceMediaTypeKey) ? info.value(DRDeviceMediaTypeKey).toString() : QString();
}

// Works in two steps: the medium's type selects a capability key, and the drive's own capability
// table holds the flag for it. The answer is about the drive and the type of disc, not about
// whether this disc has room. No medium or a type without a key gives false.
bool ZTDevice::canWriteDisc() const {
  auto device = d_->selected();
  if (!device) return false;
  const QString key = DRWriteCapabilityKey(
      device->status().value(DRDeviceMediaInfoKey).toMap().value(DRDeviceMediaTypeKey).toString());
  if (key.isEmpty()) return false;
  return device->info().value(DRDeviceWriteCapabilitiesKey).toMap().value(key).toBool();
}

QVariantMap ZTDevice::getDiscInf() const {
  return d_->mediaInfo();
}

bool ZTDevice::bDiscIsBlank() const {
  return d_->mediaInfo().value(DRDeviceMediaIsBlankKey).toBool();
}

bool ZTDevice::bDiscIsErasable() const {
  return d_->mediaInfo().value(DRDeviceMediaIsErasableKey).toBool();
}

namespace {
// Takes the block size of the first listed track as that of the whole disc, looked up by the
// track's reference in the track table. Without tracks the result is 0, which makes the byte sizes
// below 0 too.
int64_t blockSizeOf(const QVariantMap &info) {
  const QVariantList tracks = info.value(DRDeviceTrackRefsKey).toList();
  if (tracks.isEmpty()) return 0;
  return info.value(DRDeviceTrackInfoKey)
      .toMap()
      .value(tracks.first().toString())
      .toMap()
      .value(DRBlockSizeKey)
      .toLongLong();
}
}  // namespace

int64_t ZTDevice::blockSize() const {
  return blockSizeOf(d_->mediaInfo());
}

int64_t ZTDevice::llDiscBlocksFreeSize() const {
  // Read once, so that both factors describe the same disc. With 2048-byte blocks, 1000 free
  // blocks give 2048000 bytes.
  const QVariantMap info = d_->mediaInfo();
  return blockSizeOf(info) * info.value(DRDeviceMediaBlocksFreeKey).toLongLong();
}

int64_t ZTDevice::llDiscBlocksOverwritableSize() const {
  const QVariantMap info = d_->mediaInfo();
  return blockSizeOf(info) * info.value(DRDeviceMediaBlocksOverwritableKey).toLongLong();
}

int64_t ZTDevice::llDiscBlocksUsedSize() const {
  const QVariantMap info = d_->mediaInfo();
  return blockSizeOf(info) * info.value(DRDeviceMediaBlocksUsedKey).toLongLong();
}

void ZTDevice::postDeviceBurnMsg(int32_t code, int64_t param1, int64_t param2) {
  // Runs on the calling thread; without a delegate the message is dropped.
  if (ZTDeviceDelegate *delegate = d_->delegate.load()) delegate->deviceMsg(code, param1, param2);
}

ZTDeviceDelegate *ZTDevice::delegate() const {
  return d_->delegate.load();
}
void ZTDevice::setDelegate(ZTDeviceDelegate *delegate) {
  d_->delegate.store(delegate);
}
int64_t ZTDevice::selectDevicesIndex() const {
  return d_->selectDevicesIndex.load();
}
void ZTDevice::setSelectDevicesIndex(int64_t index) {
  d_->selectDevicesIndex.store(index);
}

}  // namespace discfire
