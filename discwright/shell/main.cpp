#include "AppDelegate.h"

#include <QApplication>

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  discwright::AppDelegate delegate;
  delegate.applicationDidFinishLaunching();
  delegate.window()->show();
  return app.exec();
}
