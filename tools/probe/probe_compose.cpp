/*
 * Renders menu pages of a template package to PNG files, with Qt's offscreen platform unless the
 * user chose another. The arguments are checked first, then the Qt application is made, the
 * package is opened and the templates of its categories are flattened into one list. From there
 * one path writes each page in both aspects, the other a single page or its thumbnail. The page's
 * aspect is set before its picture is asked for, and usage errors answer 2, failures 1.
 */
#include "probe.h"
#include "probe_support.h"

#include "RPTemporaryFolder.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCollage.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;
using namespace scenebase;

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: discwright-probe compose PACKAGE_OR_ARCHIVE --template ID|INDEX --aspect 169|43 "
               "[--thumbnail] --out FILE.png\n"
               "       discwright-probe compose PACKAGE_OR_ARCHIVE --all DIR\n");
  return 2;
}

int fail(const std::string &message) {
  std::fprintf(stderr, "error: %s\n", message.c_str());
  return 1;
}


// Absent bytes, bytes that don't decode and a failed save all give false, so callers have one case
// to report. The image is encoded anew as PNG, whatever the extension of the path.
bool writePng(const std::optional<ZTBytes> &bytes, const std::string &path) {
  if (!bytes) return false;
  const QImage image = imageWithBytes(*bytes);
  return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

}  // namespace

int probeCompose(const std::vector<std::string> &args) {
  if (args.empty()) return usage();
  std::string source = args[0], templateArg, aspectArg = "169", out, all;
  bool thumbnail = false;
  for (size_t i = 1; i < args.size(); ++i) {
    // Moves i onto the value, so the loop's own ++i steps past it; false when the option is the
    // last word.
    const auto value = [&](std::string &into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (args[i] == "--template") {
      if (!value(templateArg)) return usage();
    } else if (args[i] == "--aspect") {
      if (!value(aspectArg)) return usage();
    } else if (args[i] == "--out") {
      if (!value(out)) return usage();
    } else if (args[i] == "--all") {
      if (!value(all)) return usage();
    } else if (args[i] == "--thumbnail") {
      thumbnail = true;
    } else {
      return usage();
    }
  }
  if (aspectArg != "169" && aspectArg != "43") return usage();
  if (all.empty() && (templateArg.empty() || out.empty())) return usage();

  // Has to come before the QGuiApplication, which picks its platform plugin as it is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt keeps references to argc and argv, so they must live as long as the application.
  static int argc = 1;
  static char name[] = "discwright-probe";
  static char *argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);  // fonts for the texts

  std::string error;
  ZTMenuTemplatePackage *package = probeOpenPackage(source, error, "compose-", true);
  if (!package) return fail(error);
  // The position here is the INDEX of --template and the prefix of the --all file names: after a
  // category of 3 templates, the next category starts at 3.
  std::vector<ZTMenuTemplate *> pages;
  for (int c = 0; c < package->numberOfCategoryList(); ++c)
    for (int t = 0; t < package->categoryAtIndex(c)->numberOfTemplateList(); ++t)
      pages.push_back(package->categoryAtIndex(c)->templateAtIndex(t));

  if (!all.empty()) {
    std::error_code dirError;
    fs::create_directories(all, dirError);
    for (size_t i = 0; i < pages.size(); ++i) {
      for (DVDMenuAspect a : {DVDMenuAspect169, DVDMenuAspect43}) {
        pages[i]->setAspect(a);
        // The index keeps files apart when two pages share an ID: page 3 with ID x gives
        // 3_x_169.png and 3_x_43.png.
        const std::string path = all + "/" + std::to_string(i) + "_" + pages[i]->ID() +
                                 (a == DVDMenuAspect169 ? "_169.png" : "_43.png");
        if (!writePng(pages[i]->templateImageDataWithAspect(a), path)) return fail("cannot write " + path);
        std::printf("%s\n", path.c_str());
      }
    }
    return 0;
  }
  ZTMenuTemplate *page = nullptr;
  // Digits alone are read as an index, anything else as an ID. An index past the end leaves page
  // null, which is reported below.
  if (!templateArg.empty() && templateArg.find_first_not_of("0123456789") == std::string::npos) {
    const size_t index = std::strtoul(templateArg.c_str(), nullptr, 10);
    if (index < pages.size()) page = pages[index];
  } else {
    for (ZTMenuTemplate *p : pages)
      if (templateArg == p->ID()) page = p;
  }
  if (!page) return fail("no template " + templateArg + " in the package");
  const DVDMenuAspect a = aspectArg == "169" ? DVDMenuAspect169 : DVDMenuAspect43;
  page->setAspect(a);
  const auto bytes = thumbnail ? page->collage()->makeThumbnail() : page->templateImageDataWithAspect(a);
  if (!writePng(bytes, out)) return fail("cannot write " + out);
  return 0;
}
