#pragma once

#include "ZTDVDMenuButtons.h"

#include <QString>

#include <vector>

namespace discwright {

// The spumux document of one menu page and its two subpicture images: a fully
// transparent base image and a highlight image that outlines every button.
// Both images are 720 pixels wide, 8-bit palette PNGs whose two entries are
// black (fully transparent) and red (half transparent).
class ZTDVDSpumux {
 public:
  // Writes the images and the document for a page with these buttons (in disc
  // order) and gives the document's path; files with fixed names in the
  // private temporary folder, shared by every page.
  // The letterbox stream of a 16:9 page has a highlight image and a document
  // of its own (the buttons given are already squeezed, ZTDVDLetterboxButtons).
  QString xmlDoc(const std::vector<ZTDVDHotButton> &buttons, int tvStandard, bool letterbox = false);

  // One image; false when it could not be written (the reason goes to the
  // console, as spumux will fail on it and the run reports that).
  static bool generateSpuImage(const QString &path, int height, const std::vector<ZTDVDHotButton> &buttons,
                               bool highlight);
  static bool pointOnButtonBorder(int column, int row, const ZTDVDHotButton &button);

  static QString getImgPath();
  static QString getHighlightImgPath();
  static QString spuXmlFilePath();
  static QString getLetterboxHighlightImgPath();
  static QString spuLetterboxXmlFilePath();
};

}  // namespace discwright
