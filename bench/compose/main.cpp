// bench_compose [PAGES]: milliseconds per composed 852x480 menu page, on one
// thread, with and without the TIFF encoding of the result.
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCollage.h"

#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

using namespace scenebase;

namespace {

// Paints a diagonal gradient from a at the top left corner to b at the bottom right. A QImage made
// from a size starts with undefined pixels, so it is cleared before the painter blends onto it.
QImage picture(int w, int h, QColor a, QColor b) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  QLinearGradient g(0, 0, w, h);
  g.setColorAt(0, a);
  g.setColorAt(1, b);
  p.fillRect(QRect(0, 0, w, h), g);
  return image;
}

// Encodes the picture and registers the bytes with the manager, returning the id under which the
// page later refers to it.
std::string add(ZTMenuIconResourceMgr *mgr, const QImage &image) {
  const ZTBytes bytes = dataWithImage(image);
  return mgr->addIconItemWithData(reinterpret_cast<const char *>(bytes.data()), (long long)bytes.size(),
                                  nullptr);
}

// Builds the text as one run that covers it whole, bold, white and centred. The run length is
// counted in QString's UTF-16 units, not in the bytes of the char text.
RPPtr<ZTMenuTextInfo> label(const char *text, float size) {
  ZTMenuRichText rich = ZTMenuRichText::plain(QString::fromUtf8(text));
  ZTMenuRichText::Run run;
  run.length = int(rich.text().size());
  run.pointSize = size;
  run.bold = true;
  run.color = ZTMenuRGBA{1, 1, 1, 1};
  rich.addRun(run);
  rich.setAlignment(ZTMenuRichText::AlignCenter);
  auto info = rpMake<ZTMenuTextInfo>();
  info->setTextData(rich.toBytes());
  return info;
}

struct Cost {
  double wall, cpu;  // milliseconds per page
};

// Joins the seconds and nanoseconds into milliseconds: 2 s and 500000000 ns give 2500.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// CPU time counts every thread the drawing may use; on a busy machine it is
// the steadier of the two.
Cost costPerPage(int pages, const std::function<void()> &compose) {
  compose();  // warm the font and image caches
  // Both clocks start after the warm-up call, so the averages cover only the pages of the loop.
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = processCpuMs();
  for (int i = 0; i < pages; ++i) compose();
  const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
  // The divisions need pages above zero, which main ensures.
  return {spent.count() / pages, (processCpuMs() - cpuStart) / pages};
}

}  // namespace

int main(int argc, char **argv) {
  // atoi gives 0 for text that is no number, and max raises that, like a negative count, to one
  // page.
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  QTemporaryDir home;  // a package folder of its own
  // The variables must be set before the application object exists, since Qt chooses its platform
  // plugin while building it. A platform named by the caller is kept.
  qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  ZTMenuTemplatePackage *package = ZTMenuPackageMgr::shareObject()->newPackageByName("Bench");
  const ZTBytes bg = dataWithImage(picture(852, 480, QColor(20, 40, 120), QColor(120, 20, 60)));
  const std::string bgID = package->backgroundResManger()->addBgItem(
      nullptr, 0, reinterpret_cast<const char *>(bg.data()), (long long)bg.size(), 0, {}, "bg");
  QImage frame = picture(160, 120, QColor(220, 180, 60), QColor(120, 80, 20));
  {
    QPainter p(&frame);
    // Source mode writes the transparent pixels themselves; the default mode would blend them in
    // and leave the frame solid. The hole leaves a 12 pixel border on every side: 160 - 12 - 136 =
    // 12 and 120 - 12 - 96 = 12.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(12, 12, 136, 96), Qt::transparent);
  }
  const ZTBytes frameBytes = dataWithImage(frame);
  const ZTBytes sample = dataWithImage(picture(136, 96, QColor(90, 160, 230), QColor(70, 150, 80)));
  // The sample has the size of the hole, and the rectangle passed with it is the hole's own.
  const std::string frameID = package->frameButtonResManger()->addButtonItem(
      reinterpret_cast<const char *>(frameBytes.data()), (long long)frameBytes.size(), nullptr, 0,
      reinterpret_cast<const char *>(sample.data()), (long long)sample.size(), {12, 12, 136, 96}, "frame");
  const std::string clipID = add(package->artclipResManger(), picture(96, 96, Qt::yellow, Qt::red));

  // The page names its package, background, frames and clip art by id, so all of them were added
  // above.
  auto page = rpMake<ZTMenuTemplate>();
  page->setPackageID(package->ID());
  page->setBackgroundID(bgID.c_str());
  for (int i = 0; i < 6; ++i) {
    auto button = rpMake<ZTMenuButton>();
    // Two rows of three: x runs 96, 346, 596, and i = 4 lands at (346, 60).
    button->setFrame({float(96 + 250 * (i % 3)), float(i < 3 ? 220 : 60), 160, 150});
    button->setResourceID(frameID.c_str());
    button->setButtonStyle(ZTMenuButtonStyleFrameLabel);
    button->setLabe(label(("Title " + std::to_string(i + 1)).c_str(), 16).get());
    page->addButton(button.get());
  }
  for (float y : {396.0f, 10.0f}) {
    auto text = rpMake<ZTMenuText>();
    text->setFrame({86, y, 680, 50});
    // The line at 396 gets 34 points, the one at 10 gets 18.
    text->setTextInfo(label("Our Holiday Collection", y > 100 ? 34 : 18).get());
    page->addText(text.get());
  }
  auto clip = rpMake<ZTMenuArtClip>();
  clip->setResourceID(clipID.c_str());
  clip->setFrame({770, 396, 64, 64});
  page->addArtclip(clip.get());

  // The collage is fetched inside the timed call, so that work counts towards each page.
  const Cost drawn =
      costPerPage(pages, [&] { (void)templateImageWithAspect(*page->collage(), DVDMenuAspect169, true); });
  const Cost encoded = costPerPage(pages, [&] { (void)page->templateImageDataWithAspect(DVDMenuAspect169); });
  std::printf("compose 852x480, 6 title buttons, 2 texts, 1 clip art, %d pages\n", pages);
  std::printf("  drawn:           %.2f ms per page (%.2f ms CPU)\n", drawn.wall, drawn.cpu);
  std::printf("  with TIFF bytes: %.2f ms per page (%.2f ms CPU)\n", encoded.wall, encoded.cpu);
  return 0;
}
