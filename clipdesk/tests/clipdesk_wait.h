#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>

namespace cliptest {

// Runs the event loop until the condition holds or the time is up; whether it
// holds. For steps Qt takes on a later turn (an editor's commit, a dialog's
// deletion, a posted notice).
inline bool waitUntil(const std::function<bool()> &condition, int milliseconds = 5000) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

}  // namespace cliptest
