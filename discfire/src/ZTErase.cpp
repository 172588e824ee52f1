/*
 * Starts a quick erase and translates its status notifications into begin, progress and end
 * messages. eraseWith creates the erase, registers the observer and only then starts, so the first
 * notifications are not missed. The erase and its center are kept as members because the work goes
 * on after eraseWith returns.
 */
#include "ZTErase.h"
#include "DiscfireLog.h"

#include "DRErase.h"
#include "DRKeys.h"
#include "DRNotificationCenter.h"

#include <atomic>
#include <cstdio>

namespace discfire {

ZTEraseDelegate::~ZTEraseDelegate() = default;

struct ZTErase::Private {
  RPPtr<DRErase> drErase;
  std::unique_ptr<DRNotificationCenter> drNotificationCenter;
  std::atomic<ZTEraseDelegate *> delegate{nullptr};
};

namespace {
// The texts end in a newline of their own; the logger adds one.
void console(const QString &text) {
  qCInfo(lcDiscfire).noquote() << (text.endsWith(u'\n') ? text.chopped(1) : text);
}
}  // namespace

ZTErase::ZTErase() : d_(std::make_unique<Private>()) {}

// The erase goes first, so the center its observer is registered with is still there while it
// winds down.
ZTErase::~ZTErase() {
  d_->drErase.reset();  // waits for a running erase
  d_->drNotificationCenter.reset();
}

void ZTErase::eraseWith(DRDevice *device) {
  d_->drErase = DREraseCreate(device);
  if (!d_->drErase) {
    // Without a drive there is nothing to erase; the erase still ends, as failed.
    console(
        QStringLiteral("err = %1").arg(QStringLiteral("Failed to Erase the DVD. Error info: no drive.\n")));
    postEraseBurnMsg(ZTEraseMsgEnd, 0, 0);
    return;
  }
  // A new center for each erase also drops the observer of the one before.
  d_->drNotificationCenter = std::make_unique<DRNotificationCenter>();
  d_->drNotificationCenter->addEraseObserver(
      d_->drErase.get(), [this](const QString &name, const void *object, const QVariantMap &status) {
        if (name != QLatin1String(kDREraseStatusChangedNotification) || !object) return;
        const QString state = status.value(DRStatusStateKey).toString();
        if (state == QLatin1String(DRStatusStateErasing)) {
          // The status holds a fraction, so 0.25 becomes 25. The value only sorts out the cases
          // here: below 0 nothing is posted, at exactly 0 the begin message goes out ahead of the
          // progress message, and progress itself carries no figure.
          const double percent = status.value(DRStatusPercentCompleteKey).toDouble() * 100.0;
          if (percent < 0) return;
          if (percent == 0) {
            console(QStringLiteral("************ Erase Disc: Begin ************\n"));
            postEraseBurnMsg(ZTEraseMsgBegin, 0, 0);
          }
          postEraseBurnMsg(ZTEraseMsgErasing, 0, 0);
        } else if (state == QLatin1String(DRStatusStatePreparing)) {
          console(QStringLiteral("************ Erase Disc:Preparing ************\n"));
        } else if (state == QLatin1String(DRStatusStateDone)) {
          console(QStringLiteral("************ Erase Disc:Complete ************\n"));
          postEraseBurnMsg(ZTEraseMsgEnd, 1, 0);
        } else if (status.contains(DRErrorStatusKey)) {
          const QString error =
              status.value(DRErrorStatusKey).toMap().value(DRErrorStatusErrorStringKey).toString();
          console(QStringLiteral("err = %1")
                      .arg(QStringLiteral("Failed to Erase the DVD. Error info: %1.\n").arg(error)));
          postEraseBurnMsg(ZTEraseMsgEnd, 0, 0);
        }
      });
  QVariantMap properties;
  properties.insert(DREraseTypeKey, QString::fromLatin1(kDREraseTypeQuick));
  // The type must be set before start, which launches the erase with it.
  d_->drErase->setProperties(properties);
  d_->drErase->start();
}

void ZTErase::postEraseBurnMsg(int32_t code, int64_t param1, int64_t param2) {
  if (ZTEraseDelegate *delegate = d_->delegate.load()) delegate->eraseMsg(code, param1, param2);
}

ZTEraseDelegate *ZTErase::delegate() const {
  return d_->delegate.load();
}
void ZTErase::setDelegate(ZTEraseDelegate *delegate) {
  d_->delegate.store(delegate);
}

}  // namespace discfire
