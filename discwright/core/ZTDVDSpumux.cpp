/*
 * Draws the button outlines of a menu page and writes the XML that points spumux to them. xmlDoc
 * is the way in: it renders a blank and an outlined image through generateSpuImage, then lists the
 * button rectangles. The file names are fixed, so a document must be used up before xmlDoc is
 * called for the next page.
 */
#include "ZTDVDSpumux.h"
#include "ZTCoreLog.h"

#include "RPTemporaryFolder.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace discwright {
namespace {

QString temporaryPath(const char *name) {
  return QString::fromStdString(RPTemporaryPath(name));
}

// The libpng part, kept free of objects with destructors: a libpng error
// returns here through longjmp.
bool writePalettePng(FILE *file, int width, int height, const uint8_t *const *rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Any libpng error in the calls below jumps back to here with a nonzero value; the structures
  // are freed and the caller gets false. It must be set before the first call that can fail this
  // way.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;  // told by the caller: no logger object may live here
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Pixel values are indexes into this table: 0 is background, 1 is outline.
  png_color palette[2] = {{0, 0, 0}, {255, 0, 0}};
  png_set_PLTE(png, info, palette, 2);
  png_byte alpha[2] = {0, 128};  // entry 0 fully transparent, entry 1 half
  png_set_tRNS(png, info, alpha, 2, nullptr);
  png_write_info(png, info);
  for (int r = 0; r < height; ++r) png_write_row(png, rows[r]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

QString ZTDVDSpumux::getImgPath() {
  return temporaryPath("spu_image.png");
}
QString ZTDVDSpumux::getHighlightImgPath() {
  return temporaryPath("spu_highlight.png");
}
QString ZTDVDSpumux::spuXmlFilePath() {
  return temporaryPath("spumux.xml");
}
QString ZTDVDSpumux::getLetterboxHighlightImgPath() {
  return temporaryPath("spu_highlight_letterbox.png");
}
QString ZTDVDSpumux::spuLetterboxXmlFilePath() {
  return temporaryPath("spumux_letterbox.xml");
}

// For x0=100, y0=50, x1=200, y1=90 the left edge is columns 100 to 101, the right 197 to 199, both
// in rows 50 to 89. The top is rows 50 to 52 and the bottom rows 88 to 90, both in columns 103 to
// 197. Row y1 thus belongs to the outline, while column x1 does not.
bool ZTDVDSpumux::pointOnButtonBorder(int c, int r, const ZTDVDHotButton &b) {
  const int L = b.x0, T = b.y0, R = b.x1, B = b.y1;
  const bool rows = T <= r && r < B;
  if (L <= c && c < L + 2 && rows) return true;                     // left, 2 columns
  if (R - 3 <= c && c < R && rows) return true;                     // right, 3 columns
  if (L + 2 < c && c < R - 2 && T <= r && r <= T + 2) return true;  // top, 3 rows
  if (L + 2 < c && c < R - 2 && B - 2 <= r && r <= B) return true;  // bottom, 3 rows
  return false;
}

bool ZTDVDSpumux::generateSpuImage(const QString &path, int height,
                                   const std::vector<ZTDVDHotButton> &buttons, bool highlight) {
  constexpr int width = 720;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  if (highlight) {
    // The row loop includes y1 because the bottom edge reaches it. Clamping to the picture keeps a
    // button that sticks out from writing outside the pixel buffer.
    for (const auto &b : buttons) {
      // Only the band around each rectangle can hold border pixels.
      for (int r = std::max(0, b.y0); r <= std::min(height - 1, b.y1); ++r)
        for (int c = std::max(0, b.x0); c < std::min(width, b.x1); ++c)
          if (pointOnButtonBorder(c, r, b)) pixels[size_t(r) * width + size_t(c)] = 1;
    }
  }
  // These pointers refer into pixels, which must not be resized until the PNG is written.
  std::vector<const uint8_t *> rows(static_cast<size_t>(height));
  for (int r = 0; r < height; ++r) rows[size_t(r)] = pixels.data() + size_t(r) * width;

  FILE *file = std::fopen(path.toLocal8Bit().constData(), "wb");
  if (!file) {
    qCWarning(lcCore, "opening output file: %s", std::strerror(errno));
    return false;
  }
  const bool ok = writePalettePng(file, width, height, rows.data());
  if (!ok) qCWarning(lcCore, "PNG error");
  // fclose comes first in the condition so that the file is closed even after a PNG error; it also
  // flushes, so a full disk can show up only here.
  return std::fclose(file) == 0 && ok;
}

QString ZTDVDSpumux::xmlDoc(const std::vector<ZTDVDHotButton> &buttons, int tvStandard, bool letterbox) {
  const int height = ZTDVDMenuHeight(tvStandard);
  const QString image = getImgPath();
  const QString highlight = letterbox ? getLetterboxHighlightImgPath() : getHighlightImgPath();
  const QString doc = letterbox ? spuLetterboxXmlFilePath() : spuXmlFilePath();
  generateSpuImage(image, height, {}, false);
  generateSpuImage(highlight, height, buttons, true);

  QByteArray text;
  QXmlStreamWriter xml(&text);
  xml.writeStartDocument();
  xml.writeStartElement("subpictures");
  xml.writeStartElement("stream");
  xml.writeStartElement("spu");
  xml.writeAttribute("force", "yes");
  xml.writeAttribute("start", "00:00:00.00");
  xml.writeAttribute("image", image);
  xml.writeAttribute("highlight", highlight);
  xml.writeAttribute("select", highlight);
  // The elements follow the order of the list, which sets the order in which spumux sees the
  // buttons.
  for (const auto &b : buttons) {
    xml.writeEmptyElement("button");
    xml.writeAttribute("x0", QString::number(b.x0));
    xml.writeAttribute("y0", QString::number(b.y0));
    xml.writeAttribute("x1", QString::number(b.x1));
    xml.writeAttribute("y1", QString::number(b.y1));
  }
  // Closes the elements still open: spu, stream and subpictures.
  xml.writeEndDocument();

  // With the old document gone, a failed write leaves no file rather than the previous page's
  // buttons. QSaveFile puts the new one in place only on commit, so it is never seen half written.
  // The path is returned either way.
  QFile::remove(doc);
  QSaveFile out(doc);
  if (out.open(QIODevice::WriteOnly)) {
    out.write(text);
    out.commit();
  }
  return doc;
}

}  // namespace discwright
