#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace discwright {

// Cover images of titles: the first video frame of a file.
class ZTCoverPicture {
 public:
  // The first frame as wide as size's width, keeping the picture's ratio (the
  // height of size is ignored); a null image when no frame can be read.
  static QImage getCoverPicture(QSizeF size, const QString &path);
  // The cover's logical size for a picture of W x H: the ratio is taken in
  // single precision, as the stored covers were made.
  static QSizeF coverSize(double width, int W, int H);
};

}  // namespace discwright
