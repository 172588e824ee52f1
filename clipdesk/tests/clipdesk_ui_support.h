#pragma once

#include "RPUserDefaults.h"
#include "ZTInternationalizationMgr.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace cliptest {

// Keeps the stored interface language as a test found it.
class LanguageGuard {
 public:
  LanguageGuard() : saved_(RPUserDefaultsValue(QString::fromLatin1(clipdesk::ZTUserLanguageKey))) {}
  ~LanguageGuard() {
    const QString key = QString::fromLatin1(clipdesk::ZTUserLanguageKey);
    if (saved_.isValid())
      RPUserDefaultsSetValue(key, saved_);
    else
      RPUserDefaultsRemove(key);
    clipdesk::ZTNotificationCenter::postLanguageDidChange();
  }
  // Sets the editor's language and posts the notification, as the host does.
  static void use(const QString &displayName) {
    clipdesk::ZTInternationalizationMgr::sharedObject()->setLanguage(displayName);
    clipdesk::ZTNotificationCenter::postLanguageDidChange();
  }

 private:
  QVariant saved_;
};

// Mouse events delivered straight to a widget, at widget coordinates.
inline void sendMouse(QWidget *widget, QEvent::Type type, QPointF pos,
                      Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons buttons =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button,
                    buttons, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}
inline void press(QWidget *w, QPointF p) {
  sendMouse(w, QEvent::MouseButtonPress, p);
}
inline void drag(QWidget *w, QPointF p) {
  sendMouse(w, QEvent::MouseMove, p);
}
inline void release(QWidget *w, QPointF p) {
  sendMouse(w, QEvent::MouseButtonRelease, p);
}

}  // namespace cliptest
