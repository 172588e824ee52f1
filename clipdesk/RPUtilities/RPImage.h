#pragma once

#include <QImage>
#include <QString>

namespace clipdesk {

// Pictures of the video editor's own resources (":/clipdesk/images"), never
// the application's: a name found only elsewhere gives a null picture.
class RPImage {
 public:
  static QImage readImgWith(const QString &name);
  // The resource folder of the pictures (":/clipdesk/images"), ready for use.
  static QString resourceFolder();
};

}  // namespace clipdesk
