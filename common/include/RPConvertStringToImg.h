#pragma once

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

namespace dwcommon {

// Text to picture, for a text watermark: the text drawn at its natural size on
// a transparent ARGB picture of one pixel per point (72 dpi), so a 20-point
// font is 20 pixels high. Each deliverable links its own copy.
class RPConvertStringToImg {
 public:
  // A null picture for an empty text.
  static QImage convertString(const QString &text, const QFont &font, const QColor &color);
  // A premultiplied ARGB copy of the picture whose size in points is its size
  // in pixels.
  static QImage convertImgTo72DPI(const QImage &picture);
  // The picture's TIFF bytes (with its 72 dpi resolution); empty on failure.
  static QByteArray TIFFRepresentation(const QImage &picture);
};

}  // namespace dwcommon
