#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

namespace discwright {

// Hands the files of a second launch to the instance that already runs: the
// first instance listens on a socket only its user can reach; a later one sends
// its paths there and ends. Only absolute paths travel, nothing else.
class ZTInstanceChannel : public QObject {
  Q_OBJECT

 public:
  explicit ZTInstanceChannel(QObject *parent = nullptr);
  ~ZTInstanceChannel() override;

  // The socket's path: in the user's runtime folder, else in the temporary
  // folder with the user's id in its name.
  static QString serverName();

  // Sends the paths to a running instance. YES when one took them.
  static bool handOver(const QStringList &paths, int timeoutMs = 3000);

  // Starts listening; NO when another instance already listens.
  bool listen();
  bool isListening() const;

  // The most a message may hold; a longer one is dropped.
  static constexpr qint64 kMaxMessage = 1 << 20;

  // Encodes and decodes a message: a JSON array of absolute paths. Decoding
  // drops anything that is not one.
  static QByteArray encode(const QStringList &paths);
  static QStringList decode(const QByteArray &message);

 signals:
  void pathsReceived(const QStringList &paths);

 private:
  void acceptConnection();
  QLocalServer *server_;
};

}  // namespace discwright
