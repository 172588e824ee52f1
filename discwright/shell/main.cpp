#include "AppDelegate.h"
#include "ZTInstanceChannel.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  app.setApplicationName(QStringLiteral("Discwright"));
  app.setDesktopFileName(QStringLiteral("discwright"));

  // The files handed over by the desktop (Exec=discwright %f).
  QStringList paths = app.arguments().mid(1);

  // A second launch gives its files to the instance that runs, and ends.
  if (discwright::ZTInstanceChannel::handOver(paths)) return 0;
  discwright::ZTInstanceChannel channel;
  channel.listen();

  discwright::AppDelegate delegate;
  QObject::connect(&channel, &discwright::ZTInstanceChannel::pathsReceived, &delegate,
                   [&delegate](const QStringList &received) {
                     for (const QString &path : received) delegate.applicationOpenFile(path);
                     delegate.window()->raise();
                     delegate.window()->activateWindow();
                   });
  delegate.applicationDidFinishLaunching();
  delegate.window()->show();
  // Handed files open once the launch is over.
  for (const QString &path : paths) delegate.applicationOpenFile(path);
  return app.exec();
}
