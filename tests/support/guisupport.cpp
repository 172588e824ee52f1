/*
 * Grabs a widget, or the window it sits in, saves the picture as a PNG and returns the same image
 * for checks.
 */
#include "guisupport.h"

#include "testsupport.h"

#include <QPixmap>
#include <QWidget>

namespace dwtest {

std::filesystem::path screenshotDir() {
  const auto dir = binaryDir() / "screenshots";
  // An existing folder is no error, so repeated calls are fine.
  std::filesystem::create_directories(dir);
  return dir;
}

QImage saveScreenshot(QWidget *widget, const QString &name, bool wholeWindow) {
  QWidget *target = wholeWindow ? widget->window() : widget;
  const QImage image = target->grab().toImage();
  image.save(QString::fromStdString((screenshotDir() / (name.toStdString() + ".png")).string()));
  return image;
}

}  // namespace dwtest
