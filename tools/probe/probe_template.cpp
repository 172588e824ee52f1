/*
 * Turns a menu page into text, one element per line, and reads a stored page for the template-dump
 * command. templateText is the centre: it prints the page's fields, then its artclips, texts and
 * buttons, using printButton and infoText for the details. The helpers appendf, quoted, rectText
 * and colorText are also used by the package dump, so a change to their format shows in both
 * outputs.
 */
#include "probe.h"
#include "probe_scenebase.h"

#include "RPStorage.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTextInfoTools.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

using namespace scenebase;

void appendf(std::string &out, const char *format, ...) {
  va_list args;
  va_start(args, format);
  char buf[4096];
  const int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  // vsnprintf returns the full length even when the text was cut, so the length is limited to what
  // the buffer holds: a result of 5000 appends 4095 bytes. An error gives a negative n and appends
  // nothing.
  if (n > 0) out.append(buf, std::min<size_t>(size_t(n), sizeof buf - 1));
}

std::string rectText(ZTMenuRect r) {
  char buf[160];
  // %g keeps six significant digits and drops trailing zeros: 0.5 stays 0.5, and 1234567 prints as
  // 1.23457e+06.
  std::snprintf(buf, sizeof buf, "%g %g %g %g", double(r.x), double(r.y), double(r.width), double(r.height));
  return buf;
}

std::string colorText(ZTMenuRGBA c) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "%g %g %g %g", double(c.red), double(c.green), double(c.blue),
                double(c.alpha));
  return buf;
}

// Quoted, with control characters and quotes escaped, so one element stays on one line.
std::string quoted(const char *text) {
  if (!text) return "none";
  std::string out = "\"";
  for (const char *p = text; *p; ++p) {
    // Made unsigned so that UTF-8 bytes from 0x80 up do not compare as negative, which would put
    // them below 0x20 and escape them. A newline becomes \x0a.
    const unsigned char c = (unsigned char)*p;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

namespace {

std::string infoText(const ZTMenuTextInfo *info) {
  if (!info) return "label none";
  // The plain string is preferred, and the stored text stands in when the conversion yields
  // nothing.
  const auto plain = ZTMenuTextInfoTools::stringWithTextInfo(info);
  char size[32];
  std::snprintf(size, sizeof size, "%d", info->fontSize());
  return "label " + quoted(plain ? plain->c_str() : info->textString()) + " font " +
         quoted(info->fontName()) + " size " + size + " color " + colorText(info->textColor());
}

// what already holds the indent and the element's name. Both the stored frame and the page's
// display frame are printed, so a difference between the two can be seen.
void printButton(std::string &out, const char *what, const ZTMenuTemplate &page, const ZTMenuButton *b) {
  appendf(out, "%s type %d style %d frame %s display %s resID %s target %d action %d targetIndex %d %s\n",
          what, b->buttonType(), b->buttonStyle(), rectText(b->frame()).c_str(),
          rectText(page.elementDisplayFrame(b)).c_str(), quoted(b->resourceID()).c_str(), b->target(),
          b->action(), b->targetIndex(), infoText(b->labe()).c_str());
}

}  // namespace

std::string templateText(const ZTMenuTemplate &page, const char *indent) {
  std::string out;
  const std::string in = indent ? indent : "";
  appendf(out, "%sname %s\n", in.c_str(), quoted(page.name()).c_str());
  appendf(out, "%sID %s\n", in.c_str(), quoted(page.ID()).c_str());
  appendf(out, "%sthumbnailID %s\n", in.c_str(), quoted(page.thumbnailID()).c_str());
  appendf(out, "%ssourceType %d\n", in.c_str(), page.sourceType());
  appendf(out, "%sbackgroundID %s\n", in.c_str(), quoted(page.backgroundID()).c_str());
  appendf(out, "%spackageID %s\n", in.c_str(), quoted(page.packageID()).c_str());
  // The name is a two-way choice: an aspect value other than DVDMenuAspect169 reads 4:3, and the
  // number before it shows the real value.
  appendf(out, "%saspect %d (%s)\n", in.c_str(), page.aspect(),
          page.aspect() == DVDMenuAspect169 ? "16:9" : "4:3");
  appendf(out, "%suseColorBg %d bgColor %s\n", in.c_str(), page.useColorBg(),
          colorText(page.bgColor()).c_str());
  appendf(out, "%sprevBtnShow %d playBtnShow %d nextBtnShow %d\n", in.c_str(), page.prevBtnShow(),
          page.playBtnShow(), page.nextBtnShow());
  for (int i = 0; i < page.countOfArtclipsList(); ++i) {
    const ZTMenuArtClip *c = page.artclipAtIndex(i);
    appendf(out, "%sartclip %d frame %s resID %s\n", in.c_str(), i, rectText(c->frame()).c_str(),
            quoted(c->resourceID()).c_str());
  }
  for (int i = 0; i < page.countOfTextList(); ++i) {
    const ZTMenuText *t = page.textAtIndex(i);
    appendf(out, "%stext %d frame %s %s\n", in.c_str(), i, rectText(t->frame()).c_str(),
            infoText(t->textInfo()).c_str());
  }
  for (int i = 0; i < page.countOfButtonList(); ++i) {
    const std::string what = in + "button " + std::to_string(i);
    printButton(out, what.c_str(), page, page.buttonAtIndex(i));
  }
  // These three may be missing and then get no line. A button that exists is printed even if its
  // show flag, listed further up, is off.
  if (page.prevButton()) printButton(out, (in + "prevButton").c_str(), page, page.prevButton());
  if (page.playButton()) printButton(out, (in + "playButton").c_str(), page, page.playButton());
  if (page.nextButton()) printButton(out, (in + "nextButton").c_str(), page, page.nextButton());
  return out;
}

int probeTemplateDump(const std::vector<std::string> &args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: discwright-probe template-dump FILE\n");
    return 2;
  }
  // Declared before the storage that uses it, so it is destroyed after it.
  RPStorageFileIO io(args[0].c_str(), false);
  RPStorage storage(&io);
  if (!storage.isValid()) {
    std::fprintf(stderr, "error: %s: %s\n", args[0].c_str(), storage.errorString().c_str());
    return 1;
  }
  auto page = rpMake<ZTMenuTemplate>();
  // Reads the page with index 0; a file that opens as a storage but has no such page is a failure
  // of its own, with exit code 1.
  if (!page->readFromStorage(&storage, 0)) {
    std::fprintf(stderr, "error: %s: no page (ZTMenuTemplate_0) stored\n", args[0].c_str());
    return 1;
  }
  std::printf("page ZTMenuTemplate_0\n%s", templateText(*page, "").c_str());
  return 0;
}
