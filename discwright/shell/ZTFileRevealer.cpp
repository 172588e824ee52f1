/*
 * Shows a path through one replaceable function kept for the whole process. The default asks the
 * file manager over D-Bus and falls back to opening the parent folder; reveal() does not report
 * its result.
 */
#include "ZTFileRevealer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace discwright {

namespace {

ZTFileRevealer::Revealer &revealer() {
  static ZTFileRevealer::Revealer instance = [](const QString &path) {
    ZTFileRevealer::revealWithFileManager(path);
  };
  return instance;
}

}  // namespace

void ZTFileRevealer::reveal(const QString &path) {
  revealer()(path);
}

ZTFileRevealer::Revealer ZTFileRevealer::setRevealer(Revealer replacement) {
  Revealer old = std::move(revealer());
  // A moved-from std::function has no specified content, so the replacement goes in at once.
  revealer() = std::move(replacement);
  return old;
}

bool ZTFileRevealer::revealWithFileManager(const QString &path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(absolute).toString()} << QString();
    // Blocks the caller for up to 3 seconds. An error reply or a timeout leads to the folder
    // fallback below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return true;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(absolute).absolutePath()));
}

}  // namespace discwright
