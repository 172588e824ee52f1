#include "ZTNotificationCenter.h"

#include "ZTLocalizationKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>

#include <utility>

namespace dwcommon {

namespace {

// A fixed event type, the same in every copy: registerEventType() would hand
// each deliverable a different one.
constexpr QEvent::Type kNotificationEvent = static_cast<QEvent::Type>(QEvent::User + 0x2a71);

// The name rides on the application object, not in an event subclass: each
// copy's subclass is a type of its own, so another copy could not cast to it.
constexpr const char *kNotificationName = "_dwNotificationName";

}  // namespace

ZTNotificationCenter::ZTNotificationCenter() {
  attach();
}

// Listens on the application object once there is one; a center made before the
// application attaches at its next use.
void ZTNotificationCenter::attach() {
  if (filtering_) return;
  if (QCoreApplication *app = QCoreApplication::instance()) {
    app->installEventFilter(this);
    filtering_ = true;
  }
}

ZTNotificationCenter::~ZTNotificationCenter() = default;

ZTNotificationCenter *ZTNotificationCenter::defaultCenter() {
  static ZTNotificationCenter center;
  center.attach();
  return &center;
}

void ZTNotificationCenter::post(const QString &name) {
  ZTNotificationCenter *own = defaultCenter();
  if (QCoreApplication *app = QCoreApplication::instance(); app && own->filtering_) {
    // Restored afterwards, so a notice posted while another is delivered
    // leaves the outer name in place.
    const QVariant outer = app->property(kNotificationName);
    app->setProperty(kNotificationName, name);
    QEvent event(kNotificationEvent);
    QCoreApplication::sendEvent(app, &event);
    app->setProperty(kNotificationName, outer);
  } else {
    own->deliver(name);
  }
}

void ZTNotificationCenter::postLanguageDidChange() {
  post(QString::fromLatin1(ZTLanguageDidChangeNotification));
}

bool ZTNotificationCenter::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == kNotificationEvent && watched == QCoreApplication::instance())
    deliver(QCoreApplication::instance()->property(kNotificationName).toString());
  return false;  // every other center hears it too
}

void ZTNotificationCenter::deliver(const QString &name) {
  emit posted(name);
  if (name == QLatin1StringView(ZTLanguageDidChangeNotification)) emit languageDidChange();
}

}  // namespace dwcommon
