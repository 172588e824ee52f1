/*
 * Delivers status notifications to callbacks registered for a name and an object. A device
 * observer gets a watch that compares media states after a change event or timer tick and calls
 * deliver directly. Erase reports can come from a worker thread, so postTo queues them and deliver
 * runs in the thread of the context object. The mutex only keeps a post from racing with
 * destruction; observers are added and read without it, so both must happen on the context's
 * thread.
 */
#include "DRNotificationCenter.h"

#include "DRErase.h"
#include "DRKeys.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <mutex>
#include <vector>

struct DRNotificationCenter::Impl {
  std::mutex mutex;
  bool alive = true;
  std::unique_ptr<QObject> context = std::make_unique<QObject>();
  struct Observer {
    QString name;
    const void *object;
    Callback callback;
  };
  std::vector<Observer> observers;
  // Members are destroyed from the last to the first, so the notifier goes before the source
  // closes the descriptor it listens on.
  struct Watch {
    RPPtr<DRDevice> device;
    QString lastState;
    std::unique_ptr<DRChangeSource> source;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> timer;
  };
  std::vector<std::unique_ptr<Watch>> watches;

  void deliver(const QString &name, const void *object, const QVariantMap &info) {
    // Copied first: a callback may add observers.
    const std::vector<Observer> list = observers;
    for (const auto &o : list)
      if (o.name == name && o.object == object) o.callback(name, object, info);
  }
};

namespace {
void postTo(const std::weak_ptr<DRNotificationCenter::Impl> &weak, const QString &name, const void *object,
            const QVariantMap &info);
}

DRNotificationCenter::DRNotificationCenter() : impl_(std::make_shared<Impl>()) {}

DRNotificationCenter::~DRNotificationCenter() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // A poster may already hold a strong reference to impl_ and be waiting for the lock; this flag
  // turns it back once the context is gone.
  impl_->alive = false;
  impl_->watches.clear();
  impl_->context.reset();  // also drops notifications still queued for it
}

void DRNotificationCenter::addDeviceObserver(RPPtr<DRDevice> device, Callback callback) {
  if (!device) return;
  const void *object = device.get();
  impl_->observers.push_back(
      {QString::fromLatin1(kDRDeviceStatusChangedNotification), object, std::move(callback)});

  // Each observed drive has its own watch: the last media state seen, and a
  // check whenever udev reports a change or the poll interval passes.
  auto watch = std::make_unique<Impl::Watch>();
  // The watch is on the heap, so this pointer stays valid when the vector grows. The lambda holds
  // impl as a raw pointer because a shared one would be a cycle that kept it alive.
  Impl::Watch *w = watch.get();
  w->device = device;
  // The state at registration is the baseline and is not itself reported.
  w->lastState = device->mediaState();
  w->source = device->backend().makeChangeSource();
  Impl *impl = impl_.get();
  auto check = [w, impl, object] {
    const QString state = w->device->mediaState();
    if (state == w->lastState) return;
    // Stored before delivery, so a check that runs while a callback is still active does not
    // report the same change twice.
    w->lastState = state;
    impl->deliver(QString::fromLatin1(kDRDeviceStatusChangedNotification), object, w->device->status());
  };
  if (w->source) {
    w->notifier = std::make_unique<QSocketNotifier>(w->source->descriptor(), QSocketNotifier::Read);
    QObject::connect(w->notifier.get(), &QSocketNotifier::activated, impl_->context.get(), [w, check] {
      // Acknowledged first, or the descriptor would stay readable and the notifier would keep
      // firing.
      w->source->acknowledge();
      check();
    });
  } else {
    w->timer = std::make_unique<QTimer>();
    w->timer->setInterval(device->backend().pollIntervalMs());
    QObject::connect(w->timer.get(), &QTimer::timeout, impl_->context.get(), check);
    w->timer->start();
  }
  impl_->watches.push_back(std::move(watch));
}

void DRNotificationCenter::addEraseObserver(DRErase *erase, Callback callback) {
  if (!erase) return;
  impl_->observers.push_back(
      {QString::fromLatin1(kDREraseStatusChangedNotification), erase, std::move(callback)});
  erase->attach(this);
}

void DRNotificationCenter::post(const QString &name, const void *object, const QVariantMap &info) {
  postTo(impl_, name, object, info);
}

DRNotificationCenter::Poster DRNotificationCenter::poster() const {
  // A weak reference lets an erase outlive the center; its later reports are then dropped.
  std::weak_ptr<Impl> weak = impl_;
  return [weak](const QString &name, const void *object, const QVariantMap &info) {
    postTo(weak, name, object, info);
  };
}

namespace {
void postTo(const std::weak_ptr<DRNotificationCenter::Impl> &weak, const QString &name, const void *object,
            const QVariantMap &info) {
  auto impl = weak.lock();
  if (!impl) return;
  // Held until the call is queued, so the destructor cannot reset the context in between.
  std::lock_guard<std::mutex> lock(impl->mutex);
  if (!impl->alive) return;
  std::weak_ptr<DRNotificationCenter::Impl> again = impl;
  QMetaObject::invokeMethod(
      impl->context.get(),
      [again, name, object, info] {
        if (auto i = again.lock()) i->deliver(name, object, info);
      },
      Qt::QueuedConnection);
}
}  // namespace
