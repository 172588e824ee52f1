#pragma once

#include "dw_export.h"

#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <memory>

class DRDevice;

namespace discfire {

enum ZTDeviceMessage : int32_t {
  ZTDeviceMsgMediaPresent = 1000,
  ZTDeviceMsgNoMedia = 1001,
};

class DW_EXPORT ZTDeviceDelegate {
 public:
  virtual ~ZTDeviceDelegate();
  virtual void deviceMsg(int32_t code, int64_t param1, int64_t param2) = 0;
};

// The optical drives: names and paths for the drive pop-up and the burn tool,
// the medium in the selected drive, and media changes of the first drive.
class DW_EXPORT ZTDevice {
 public:
  ZTDevice();
  ~ZTDevice();
  ZTDevice(const ZTDevice &) = delete;
  ZTDevice &operator=(const ZTDevice &) = delete;

  // Starts watching the first drive; messages come on the calling thread's event loop.
  void addObserverForDevice();

  int64_t devicesCount() const;
  // "display name(product)"; a null string when no drive has that index.
  QString deviceNameWith(int64_t index) const;
  // The drive's device path for the burn tool; a null string when no drive has that index.
  QString RegistryEntryPathWith(int64_t index) const;
  // The observed drive, or null; owned by this object.
  DRDevice *drDevice() const;

  // The medium in the drive at selectDevicesIndex.
  QString cpDiscType() const;
  bool canWriteDisc() const;
  QVariantMap getDiscInf() const;  // empty when there is none
  bool bDiscIsBlank() const;
  bool bDiscIsErasable() const;
  bool bDiscIsAppendable() const { return false; }
  bool bDiscIsOverwritable() const { return false; }
  bool bDiscIsReserved() const { return false; }
  int64_t blockSize() const;
  int64_t llDiscBlocksFreeSize() const;
  int64_t llDiscBlocksOverwritableSize() const;
  int64_t llDiscBlocksUsedSize() const;

  void postDeviceBurnMsg(int32_t code, int64_t param1, int64_t param2);

  ZTDeviceDelegate *delegate() const;
  void setDelegate(ZTDeviceDelegate *delegate);
  int64_t selectDevicesIndex() const;
  void setSelectDevicesIndex(int64_t index);

 private:
  struct Private;
  std::unique_ptr<Private> d_;
};

}  // namespace discfire
