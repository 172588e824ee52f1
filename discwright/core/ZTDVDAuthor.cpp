/*
 * Builds the XML document that dvdauthor turns into a disc, and writes it to a temporary file.
 * document() lays out the menus first and the title set after them, calling menuPgc() for each
 * page and titlePgc() for each title. Titles and menus refer to each other by numbers that start
 * at 1, so the title buttons, read page by page, must come in the same order as the titles list.
 * The playback mode decides what plays first, whether a menu waits, and where a title goes when it
 * ends.
 */
#include "ZTDVDAuthor.h"

#include "RPTemporaryFolder.h"
#include "RPTimebase.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace discwright {
namespace {

QString format(const ZTDVDAuthorInput &in) {
  return in.tvStandard == 0 ? "ntsc" : "pal";
}
QString aspect(const ZTDVDAuthorInput &in) {
  return in.aspectRatio == 0 ? "16:9" : "4:3";
}

void videoElement(QXmlStreamWriter &xml, const ZTDVDAuthorInput &in, bool withResolution) {
  xml.writeEmptyElement("video");
  xml.writeAttribute("format", format(in));
  xml.writeAttribute("aspect", aspect(in));
  if (withResolution) xml.writeAttribute("resolution", in.tvStandard == 0 ? "720x480" : "720x576");
}

void audioElement(QXmlStreamWriter &xml) {
  xml.writeEmptyElement("audio");
  xml.writeAttribute("format", "ac3");
  xml.writeAttribute("lang", "en");
}

// Seconds as dvdauthor reads them: whole seconds plainly, else with decimals.
QString seconds(double s) {
  // A fraction below half a millisecond would print as .000, so it is dropped: 12.0003 gives "12",
  // while 12.5 gives "12.500".
  const double whole = std::floor(s);
  if (s - whole < 0.0005) return QString::number(qint64(whole));
  return QString::number(s, 'f', 3);
}

// Writes one menu page. The index i starts at 0, and firstTitle is the number of the title behind
// the page's first title button.
void menuPgc(QXmlStreamWriter &xml, const ZTDVDAuthorInput &in, size_t i, int firstTitle) {
  const auto &page = in.pages[i];
  const int pages = int(in.pages.size());
  xml.writeStartElement("pgc");
  // Only the first page is the title entry, which is where the title set's "jump vmgm menu"
  // arrives.
  if (i == 0) xml.writeAttribute("entry", "title");
  xml.writeEmptyElement("vob");
  xml.writeAttribute("file", page.file);
  if (in.playBackMode == 3 || in.playBackMode == 4) xml.writeAttribute("pause", "inf");
  int k = 0;
  for (const auto &b : page.buttons) {
    QString command;
    switch (b.type) {
      case scenebase::ZTMenuButtonTypeTitle:
        // With firstTitle 7, the page's title buttons lead to 7, 8 and 9. Other buttons do not
        // advance k.
        command = QString(" jump title %1; ").arg(firstTitle + k++);
        break;
      case scenebase::ZTMenuButtonTypePrevious:
        // Menu numbers start at 1, so the page before index i has number i. On the first page the
        // button stays on menu 1.
        command = QString(" jump menu %1; ").arg(i == 0 ? 1 : int(i));
        break;
      case scenebase::ZTMenuButtonTypePlay:
        command = QString(" jump title %1; ").arg(firstTitle);
        break;
      case scenebase::ZTMenuButtonTypeNext:
        // The next page is number i + 2, held at the last one: with three pages, index 2 gives
        // min(4, 3) = 3.
        command = QString(" jump menu %1; ").arg(std::min(int(i) + 2, pages));
        break;
    }
    xml.writeTextElement("button", command);
  }
  // In modes 0 and 1 the menu does not pause, so title 1 starts once its video has run out. Modes
  // 3 and 4 wait on the page instead.
  if (in.playBackMode == 0 || in.playBackMode == 1) xml.writeTextElement("post", "jump title 1;");
  xml.writeEndElement();
}

void titlePgc(QXmlStreamWriter &xml, const ZTDVDAuthorInput &in, size_t a) {
  const auto &title = in.titles[a];
  xml.writeStartElement("pgc");
  if (title.chapters.empty()) {
    xml.writeEmptyElement("vob");
    xml.writeAttribute("file", title.file);
  } else {
    // chapterStarts() drops marks at the very start, so the opening cell is added here. Chapters
    // at 60 and 120 give the cells 0 to 60, 60 to 120, and 120 to the end.
    std::vector<double> starts = {0.0};
    starts.insert(starts.end(), title.chapters.begin(), title.chapters.end());
    for (size_t c = 0; c < starts.size(); ++c) {
      xml.writeStartElement("vob");
      xml.writeAttribute("file", title.file);
      xml.writeStartElement("cell");
      xml.writeAttribute("start", seconds(starts[c]));
      // The last cell runs to the end of the file, never to a rounded length.
      if (c + 1 < starts.size()) xml.writeAttribute("end", seconds(starts[c + 1]));
      xml.writeAttribute("chapter", "yes");
      // Writing empty text closes the start tag, so the cell gets a separate end tag instead of a
      // self-closing one.
      xml.writeCharacters("");
      xml.writeEndElement();
      xml.writeEndElement();
    }
  }
  const bool last = a + 1 == in.titles.size();
  const int number = int(a) + 1;
  QString post;
  // Mode 0 plays on and returns to the menu after the last title, 1 and 3 return after each title,
  // 2 starts over at title 1 after the last, and 4 repeats the same title. Another mode writes no
  // command.
  switch (in.playBackMode) {
    case 0:
      post = last ? " call menu; " : QString(" jump title %1; ").arg(number + 1);
      break;
    case 1:
    case 3:
      post = " call menu; ";
      break;
    case 2:
      post = last ? " jump title 1; " : QString(" jump title %1; ").arg(number + 1);
      break;
    case 4:
      post = QString(" jump title %1; ").arg(number);
      break;
    default:
      break;
  }
  if (!post.isEmpty()) xml.writeTextElement("post", post);
  xml.writeEndElement();
}

}  // namespace

QString ZTDVDAuthor::authorXmlFilePath() {
  return QString::fromStdString(RPTemporaryPath("dvd_author.xml"));
}

// With a trim of 10 s and a length of 60 s, the marks 5, 10, 30 and 70 become -5, 0, 20 and 60,
// and only 20 is kept. Sorting comes first because std::unique removes only neighbouring
// duplicates.
std::vector<double> ZTDVDAuthor::chapterStarts(std::vector<int64_t> markSeconds, int64_t trimStartTicks,
                                               int64_t titleLengthTicks) {
  std::sort(markSeconds.begin(), markSeconds.end());
  markSeconds.erase(std::unique(markSeconds.begin(), markSeconds.end()), markSeconds.end());
  std::vector<double> starts;
  const double length = double(titleLengthTicks) / RPTimebase;
  const double trim = double(trimStartTicks) / RPTimebase;
  for (int64_t mark : markSeconds) {
    if (mark <= 0) continue;
    const double start = double(mark) - trim;
    // A cell shorter than half a second would only snap onto its neighbour.
    if (start < 0.5 || start > length - 0.5) continue;
    starts.push_back(start);
  }
  return starts;
}

QByteArray ZTDVDAuthor::document(const ZTDVDAuthorInput &in) {
  QByteArray text;
  QXmlStreamWriter xml(&text);
  xml.writeStartDocument();
  xml.writeStartElement("dvdauthor");
  xml.writeAttribute("jumppad", "0");
  xml.writeAttribute("dest", "dvd");
  xml.writeAttribute("format", format(in));

  xml.writeStartElement("vmgm");
  xml.writeTextElement("fpc", in.playBackMode == 2 ? "jump title 1;" : "jump menu 1;");
  xml.writeStartElement("menus");
  const bool pages = in.hasMenu && !in.pages.empty();
  videoElement(xml, in, false);
  // A 16:9 page carries a widescreen and a letterbox subpicture stream, so
  // dvdauthor makes a button group for each display; no pan-scan.
  const bool letterbox = pages && in.aspectRatio == 0;
  if (letterbox) xml.writeAttribute("widescreen", "nopanscan");
  audioElement(xml);
  if (letterbox) {
    xml.writeStartElement("subpicture");
    xml.writeEmptyElement("stream");
    xml.writeAttribute("id", "0");
    xml.writeAttribute("mode", "widescreen");
    xml.writeEmptyElement("stream");
    xml.writeAttribute("id", "1");
    xml.writeAttribute("mode", "letterbox");
    xml.writeEndElement();
  } else {
    xml.writeEmptyElement("subpicture");
  }
  if (pages) {
    int firstTitle = 1;
    for (size_t i = 0; i < in.pages.size(); ++i) {
      menuPgc(xml, in, i, firstTitle);
      // Moves on by the page's title buttons, since each comparison adds 0 or 1: after pages with
      // 6 and 4 titles, the third page starts at title 11.
      for (const auto &b : in.pages[i].buttons) firstTitle += b.type == scenebase::ZTMenuButtonTypeTitle;
    }
  } else {
    // First play may jump to menu 1 even without pages, so this chain stands in for it and passes
    // straight on to title 1.
    xml.writeStartElement("pgc");
    xml.writeTextElement("pre", "jump title 1;");
    xml.writeEndElement();
  }
  xml.writeEndElement();  // menus
  xml.writeEndElement();  // vmgm

  xml.writeStartElement("titleset");
  xml.writeStartElement("menus");
  videoElement(xml, in, false);
  audioElement(xml);
  xml.writeStartElement("pgc");
  xml.writeAttribute("entry", "root");
  xml.writeEmptyElement("vob");
  xml.writeAttribute("file", in.emptyMenuFile);
  // "call menu" at the end of a title lands in this root menu, which forwards to the disc's menu.
  xml.writeTextElement("pre", "jump vmgm menu;");
  xml.writeEndElement();  // pgc
  xml.writeEndElement();  // menus
  xml.writeStartElement("titles");
  videoElement(xml, in, true);
  audioElement(xml);
  for (size_t a = 0; a < in.titles.size(); ++a) titlePgc(xml, in, a);
  xml.writeEndElement();  // titles
  xml.writeEndElement();  // titleset
  xml.writeEndDocument();
  return text;
}

QString ZTDVDAuthor::xmlDoc(const ZTDVDAuthorInput &input) {
  const QString path = authorXmlFilePath();
  // The old document goes first, so after a failed write no stale one is left at the path, which
  // is returned in either case.
  QFile::remove(path);
  QSaveFile out(path);
  if (out.open(QIODevice::WriteOnly)) {
    out.write(document(input));
    out.commit();
  }
  return path;
}

}  // namespace discwright
