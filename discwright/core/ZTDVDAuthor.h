#pragma once

#include "ZTDVDMenuButtons.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace discwright {

// What the dvdauthor document is made from, taken from the project by the
// authoring run.
struct ZTDVDAuthorInput {
  int tvStandard = 0;    // 0 NTSC, otherwise PAL
  int aspectRatio = 0;   // 0 16:9, otherwise 4:3
  int playBackMode = 0;  // 0 to 4
  bool hasMenu = false;
  struct Page {
    QString file;                         // the subpicture-muxed page video
    std::vector<ZTDVDHotButton> buttons;  // in disc order (ZTDVDMenuButtons)
  };
  std::vector<Page> pages;
  struct Title {
    QString file;  // the converted title
    // Chapter starts in seconds from the start of the converted file; made
    // by chapterStarts().
    std::vector<double> chapters;
  };
  std::vector<Title> titles;
  QString emptyMenuFile;  // the title-set menu video of the TV standard
};

// Writes "dvd_author.xml": first play, one menu per page with its button
// commands, the title-set menu, and one program chain per title with its
// chapter cells and its end-of-title command by playback mode.
class ZTDVDAuthor {
 public:
  // Writes the document to the private temporary folder and gives its path.
  QString xmlDoc(const ZTDVDAuthorInput &input);
  // The document itself.
  static QByteArray document(const ZTDVDAuthorInput &input);

  // Chapter marks, given in whole seconds of the source, as cell starts in the
  // converted title: shifted by the trim start, sorted, without duplicates,
  // and only those inside the title (a mark at its very start or past its end
  // cannot be placed and is dropped). Marks of zero give no chapter.
  static std::vector<double> chapterStarts(std::vector<int64_t> markSeconds, int64_t trimStartTicks,
                                           int64_t titleLengthTicks);

  static QString authorXmlFilePath();
};

}  // namespace discwright
