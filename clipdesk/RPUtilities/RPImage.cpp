#include "RPImage.h"

#include <QFile>

#include <mutex>

// Outside any namespace, as the resource initialiser must be; the call also
// keeps the pictures' object file in static links of the library.
static void initClipdeskImages() {
  Q_INIT_RESOURCE(clipdesk_images);
}

namespace clipdesk {

QString RPImage::resourceFolder() {
  static std::once_flag once;
  std::call_once(once, initClipdeskImages);
  return QStringLiteral(":/clipdesk/images");
}

QImage RPImage::readImgWith(const QString &name) {
  const QString folder = resourceFolder();
  // Names are plain file names; anything with a separator cannot be ours.
  if (name.isEmpty() || name.contains(u'/')) return QImage();
  const QString path = folder + u'/' + name + QStringLiteral(".png");
  if (!QFile::exists(path)) return QImage();
  return QImage(path);
}

}  // namespace clipdesk
