#pragma once

#include "DRDevice.h"
#include "RPObject.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class DRErase;
class QObject;

// Delivers drive and erase notifications on the thread that made the centre,
// through that thread's event loop (the thread must run one).
class DRNotificationCenter {
 public:
  using Callback = std::function<void(const QString &name, const void *object, const QVariantMap &info)>;

  DRNotificationCenter();
  ~DRNotificationCenter();
  DRNotificationCenter(const DRNotificationCenter &) = delete;
  DRNotificationCenter &operator=(const DRNotificationCenter &) = delete;

  // kDRDeviceStatusChangedNotification for a drive: sent with the drive's
  // status whenever its media state changes (from udev events, or by polling).
  void addDeviceObserver(RPPtr<DRDevice> device, Callback callback);
  // kDREraseStatusChangedNotification for an erase: sent with each status the erase reports.
  void addEraseObserver(DRErase *erase, Callback callback);

  // Queues a notification for the centre's thread; callable from any thread.
  void post(const QString &name, const void *object, const QVariantMap &info);
  // A poster that stays safe to call after the centre has gone (it then drops the notification).
  using Poster = std::function<void(const QString &name, const void *object, const QVariantMap &info)>;
  Poster poster() const;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};
