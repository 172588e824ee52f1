/*
 * Carries file paths from a later launch to the running instance over a local socket. The sender
 * connects, writes one framed JSON message and waits for the reply. The receiver collects bytes
 * until the message is whole, answers, then emits the paths. A connection serves one message, and
 * the "done" property on its socket marks it as used.
 */
#include "ZTInstanceChannel.h"

#include "ZTMainBundle.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <unistd.h>

namespace discwright {

ZTInstanceChannel::ZTInstanceChannel(QObject *parent) : QObject(parent), server_(new QLocalServer(this)) {
  // The option applies when the socket is created, so it has to be set before listen().
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &ZTInstanceChannel::acceptConnection);
}

ZTInstanceChannel::~ZTInstanceChannel() = default;

// A message is a 4-byte big-endian length, then that many bytes; the reply is "ok".

QString ZTInstanceChannel::serverName() {
  const QString name = dwcommon::ZTMainBundleIdentifier() + QStringLiteral(".instance");
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return QDir(runtime).filePath(name);
  return QDir(QDir::tempPath()).filePath(QStringLiteral("%1-%2").arg(name).arg(::getuid()));
}

QByteArray ZTInstanceChannel::encode(const QStringList &paths) {
  QJsonArray array;
  for (const QString &path : paths) array.append(QFileInfo(path).absoluteFilePath());
  return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QStringList ZTInstanceChannel::decode(const QByteArray &message) {
  QStringList paths;
  const QJsonDocument document = QJsonDocument::fromJson(message);
  if (!document.isArray()) return paths;
  for (const QJsonValue &value : document.array()) {
    const QString path = value.toString();
    // Values that are not strings arrive here as empty text and are dropped with the rest.
    if (!path.isEmpty() && QDir::isAbsolutePath(path) && !path.contains(QChar(0))) paths << path;
  }
  return paths;
}

bool ZTInstanceChannel::handOver(const QStringList &paths, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(serverName());
  // Each wait gets the full timeout, so the whole call can take longer than timeoutMs.
  if (!socket.waitForConnected(timeoutMs)) return false;
  const QByteArray body = encode(paths);
  char head[4];
  // A body of 300 bytes gets the head 00 00 01 2C.
  qToBigEndian<quint32>(quint32(body.size()), head);
  socket.write(head, 4);
  socket.write(body);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  while (socket.bytesAvailable() < 2) {
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  }
  return socket.read(2) == "ok";
}

bool ZTInstanceChannel::listen() {
  const QString name = serverName();
  if (server_->listen(name)) return true;
  // A socket left by an instance that ended without closing it: nobody answers.
  QLocalSocket probe;
  probe.connectToServer(name);
  // An answer within half a second means a live instance, whose socket must stay. Otherwise the
  // name is cleared and tried once more.
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

bool ZTInstanceChannel::isListening() const {
  return server_->isListening();
}

void ZTInstanceChannel::acceptConnection() {
  while (QLocalSocket *socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (socket->property("done").toBool()) return;
      if (socket->bytesAvailable() < 4) return;
      // Data may come in pieces, so the head is only peeked at and stays buffered until the body
      // is complete. With a length of 300, nothing is read before 304 bytes are there.
      const QByteArray head = socket->peek(4);
      const quint32 length = qFromBigEndian<quint32>(head.constData());
      if (length > kMaxMessage) {
        socket->setProperty("done", true);
        socket->abort();
        return;
      }
      if (socket->bytesAvailable() < 4 + qint64(length)) return;
      socket->read(4);
      const QStringList paths = decode(socket->read(length));
      socket->setProperty("done", true);
      // The reply is sent before the signal, so slow slots do not keep the sender waiting. An
      // empty list is answered too, but emits nothing.
      socket->write("ok");
      socket->flush();
      if (!paths.isEmpty()) emit pathsReceived(paths);
    });
  }
}

}  // namespace discwright
