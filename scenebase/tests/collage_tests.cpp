/*
 * Renders menu pages to TIFF, decodes them and checks single pixels, so the tests cover placement,
 * scaling and layering together. Element frames have their origin at the bottom left while image
 * rows count from the top, so a frame's top row is the canvas height minus y minus height. All
 * pages use one shared package, which holds the backgrounds, clip art and button frames they name
 * by ID.
 */
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCollage.h"
#include "ZTMenuTextInfoTools.h"

#include "testsupport.h"

#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

#include <thread>

using namespace scenebase;

namespace {

QImage solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

ZTBytes tiff(const QImage &image) {
  return dataWithImage(image);
}

const char *cstr(const ZTBytes &b) {
  return reinterpret_cast<const char *>(b.data());
}

// A page that gives no data records a failure and returns a null image, so the calling test goes
// on.
QImage compose(const ZTMenuTemplate &page, DVDMenuAspect a) {
  const auto bytes = page.templateImageDataWithAspect(a);
  EXPECT_TRUE(bytes);
  return bytes ? imageWithBytes(*bytes).convertToFormat(QImage::Format_ARGB32) : QImage();
}

ZTMenuTemplatePackage *package() {
  // Made on first use and then kept for the whole process, so resources added by one test are
  // still there in the next.
  static ZTMenuTemplatePackage *p = ZTMenuPackageMgr::shareObject()->newPackageByName("Pixels");
  return p;
}

RPPtr<ZTMenuTemplate> pageIn(DVDMenuAspect aspect) {
  auto page = rpMake<ZTMenuTemplate>();
  page->setPackageID(package()->ID());
  page->setAspect(aspect);
  return page;
}

QColor at(const QImage &image, int x, int y) {
  return image.pixelColor(x, y);
}
// Allows each channel, alpha included, to be off by up to 7 of 255, which leaves room for rounding
// in scaling and conversion.
bool isColor(QColor c, QColor want) {
  return std::abs(c.red() - want.red()) < 8 && std::abs(c.green() - want.green()) < 8 &&
         std::abs(c.blue() - want.blue()) < 8 && std::abs(c.alpha() - want.alpha()) < 8;
}

}  // namespace

TEST(Composition, TiffIsWritable) {
  EXPECT_TRUE(QImageWriter::supportedImageFormats().contains("tiff"));
}

TEST(Composition, ColourBackgroundAndTransparentCanvas) {
  auto page = pageIn(DVDMenuAspect169);
  // With neither a background nor a colour the canvas stays transparent.
  QImage empty = compose(*page, DVDMenuAspect169);
  ASSERT_EQ(empty.size(), QSize(852, 480));
  EXPECT_EQ(at(empty, 400, 200).alpha(), 0);
  page->setUseColorBg(true);
  page->setBgColor({1, 1, 0, 1});
  const QImage yellow = compose(*page, DVDMenuAspect169);
  ASSERT_EQ(yellow.size(), QSize(852, 480));
  for (QPoint p : {QPoint(0, 0), QPoint(851, 479), QPoint(426, 240)})
    EXPECT_TRUE(isColor(at(yellow, p.x(), p.y()), Qt::yellow));
  // The size follows the aspect asked for and not the page's own, which is 16:9 here.
  EXPECT_EQ(compose(*page, DVDMenuAspect43).size(), QSize(768, 576));
}

TEST(Composition, BackgroundFitAndFill) {
  // The left quarter, 480 of 1920 pixels, is green, so the position of its right edge reveals both
  // scale and offset.
  QImage wide = solid(1920, 1080, Qt::red);
  {
    QPainter p(&wide);
    p.fillRect(0, 0, 480, 1080, Qt::green);
  }
  const ZTBytes bytes = tiff(wide);
  ZTMenuBgResourceMgr *bgs = package()->backgroundResManger();
  // The two items differ in their mode, 1 for fit and 2 for fill. The colour {0, 0, 1, 1} is the
  // blue that pads the fitted picture.
  const std::string fit =
      bgs->addBgItem(cstr(bytes), (long long)bytes.size(), nullptr, 0, 1, {0, 0, 1, 1}, "fit");
  const std::string fill =
      bgs->addBgItem(cstr(bytes), (long long)bytes.size(), nullptr, 0, 2, {0, 0, 1, 1}, "fill");
  auto page = pageIn(DVDMenuAspect43);
  page->setBackgroundID(fit.c_str());
  EXPECT_EQ(page->backgroundStretchMode(), 1);
  // Scale 0.4: 768 by 432 at y 72, the pad colour above and below.
  QImage image = compose(*page, DVDMenuAspect43);
  // The picture covers rows 72 to 503, since 72 + 432 = 504. The samples keep about two pixels
  // away from each edge, where smoothing may mix the colours.
  EXPECT_TRUE(isColor(at(image, 700, 70), Qt::blue));
  EXPECT_TRUE(isColor(at(image, 700, 74), Qt::red));
  EXPECT_TRUE(isColor(at(image, 700, 501), Qt::red));
  EXPECT_TRUE(isColor(at(image, 700, 506), Qt::blue));
  EXPECT_TRUE(isColor(at(image, 190, 300), Qt::green));  // 480 * 0.4 = 192
  EXPECT_TRUE(isColor(at(image, 194, 300), Qt::red));
  // Scale 0.5333: 1024 by 576 at x -128, so the green band ends at 128.
  page->setBackgroundID(fill.c_str());
  image = compose(*page, DVDMenuAspect43);
  // Rows 0 and 575 are the first and last of the canvas, so these samples also show that no
  // padding is left.
  EXPECT_TRUE(isColor(at(image, 126, 0), Qt::green));
  EXPECT_TRUE(isColor(at(image, 130, 575), Qt::red));
  // The 16:9 picture is missing: the 4:3 one stands in.
  EXPECT_TRUE(isColor(at(compose(*page, DVDMenuAspect169), 10, 10), Qt::green));
}

TEST(Composition, ElementsAreFlippedIntoPlace) {
  const ZTBytes red = tiff(solid(10, 10, Qt::red));
  const std::string clipID =
      package()->artclipResManger()->addIconItemWithData(cstr(red), (long long)red.size(), nullptr);
  auto page = pageIn(DVDMenuAspect169);
  auto clip = rpMake<ZTMenuArtClip>();
  clip->setResourceID(clipID.c_str());
  clip->setFrame({0, 0, 100, 100});
  page->addArtclip(clip.get());
  // A clip's own picture comes back as the stored bytes, neither scaled nor encoded again.
  EXPECT_EQ(page->imageDataWithElement(clip.get(), false), ZTBytes(red));
  const QImage image = compose(*page, DVDMenuAspect169);
  // The frame covers rows 380 to 479 of the 480. Row 50 would be red if the flip were missing, and
  // x 150 lies to the right of the frame.
  EXPECT_TRUE(isColor(at(image, 50, 430), Qt::red));  // bottom left
  EXPECT_EQ(at(image, 50, 50).alpha(), 0);
  EXPECT_EQ(at(image, 150, 430).alpha(), 0);
}

TEST(Composition, ButtonImageAndLabelLayout) {
  const ZTBytes frame = tiff(solid(100, 50, Qt::green));
  ZTMenuButtonResourceMgr *frames = package()->frameButtonResManger();
  const std::string frameID = frames->addButtonItem(cstr(frame), (long long)frame.size(), nullptr, 0, nullptr,
                                                    0, {0, 0, 100, 50}, "green");
  auto page = pageIn(DVDMenuAspect169);
  auto b = rpMake<ZTMenuButton>();
  b->setResourceID(frameID.c_str());
  b->setButtonStyle(ZTMenuButtonStyleFrameLabel);
  b->setFrame({200, 200, 100, 100});
  b->setLabeString("Label");
  page->addButton(b.get());
  const QImage source = solid(100, 50, Qt::green);
  // The picture sits at the top of the button: 50 of the 100 units go to it, so it starts at y 200
  // + 50 = 250, and the label takes the 50 below.
  EXPECT_EQ(buttonImageFrame(source, {200, 200, 100, 100}), (ZTMenuRect{200, 250, 100, 50}));
  EXPECT_EQ(buttonLabelFrame(source, {200, 200, 100, 100}), (ZTMenuRect{200, 200, 100, 50}));
  // Without a picture a height of 20 is used.
  EXPECT_EQ(buttonImageFrame(QImage(), {0, 0, 100, 100}).height, 20);
  EXPECT_EQ(buttonImageFrame(solid(10, 100, Qt::red), {0, 0, 100, 100}).height, 100);
  // A label sized to its text, leaving at least 23 for the picture.
  const ZTMenuRichText word = ZTMenuRichText::plain("Label");
  const float natural = float(naturalTextSize(word).height());
  EXPECT_FLOAT_EQ(buttonLabelFramet(QImage(), word, {0, 0, 300, 100}).height, natural);
  // Only 30 - 23 = 7 units are left for the label, less than the text would need.
  EXPECT_FLOAT_EQ(buttonLabelFramet(QImage(), word, {0, 0, 300, 30}).height, 7);
  EXPECT_GT(buttonLabelFramet(QImage(), word, {0, 0, 5, 200}).height, natural);  // wraps
  const QImage image = compose(*page, DVDMenuAspect169);
  // Top-down the button spans 180..280: image 180..230, label below.
  EXPECT_TRUE(isColor(at(image, 250, 182), Qt::green));
  EXPECT_TRUE(isColor(at(image, 250, 228), Qt::green));
  // These rows belong to the label, so the green picture must not reach them.
  EXPECT_FALSE(isColor(at(image, 250, 240), Qt::green));
  EXPECT_FALSE(isColor(at(image, 250, 275), Qt::green));

  // Only with the flag, and never for a label-only button.
  for (int style = 0; style <= 4; ++style) {
    // Without the flag no style yields a picture.
    b->setButtonStyle(ZTMenuButtonStyle(style));
    EXPECT_FALSE(page->imageDataWithElement(b.get(), false)) << style;
  }
  b->setButtonStyle(ZTMenuButtonStyleLabel);
  EXPECT_FALSE(page->imageDataWithElement(b.get(), true));
  b->setButtonStyle(ZTMenuButtonStyleFrame);
  const auto picture = page->imageDataWithElement(b.get(), true);
  ASSERT_TRUE(picture);
  EXPECT_EQ(imageWithBytes(*picture).size(), QSize(100, 50));

  // On the other aspect's canvas a button moves like clip art: a 4:3 page's
  // button at (100, 100, 100, 100) lands at (100, 100, 100, 75.1) on 16:9.
  auto other = pageIn(DVDMenuAspect43);
  // Works on a copy, as b still belongs to the first page and its frame must not move.
  auto ob = rpMake<ZTMenuButton>(*b);
  ob->setFrame({100, 100, 100, 100});
  other->addButton(ob.get());
  const QImage wide = compose(*other, DVDMenuAspect169);
  // From the top the rectangle runs from about 480 - 175.1 = 304.9 to 380. Row 340 is inside it,
  // row 300 just above it, and x 205 just past its right edge at 200.
  EXPECT_TRUE(isColor(at(wide, 150, 340), Qt::green));
  EXPECT_EQ(at(wide, 150, 300).alpha(), 0);
  EXPECT_EQ(at(wide, 205, 340).alpha(), 0);
}

TEST(Composition, InsertPictureShowsThroughTheFrame) {
  QImage window = solid(100, 80, Qt::blue);
  {
    QPainter p(&window);
    // Source mode replaces the pixels. With the default mode, painting a transparent colour would
    // leave the blue as it was.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(10, 10, 80, 40), Qt::transparent);  // top-down 10..50, y-up 30..70
  }
  // The small red picture is stretched to the given rectangle, which counts y upwards: 30 to 70 of
  // 80 is rows 10 to 50.
  const QImage merged = mergeFrameButtonImage(window, solid(4, 4, Qt::red), {10, 30, 80, 40});
  ASSERT_EQ(merged.size(), QSize(100, 80));
  EXPECT_TRUE(isColor(merged.pixelColor(50, 30), Qt::red));
  EXPECT_TRUE(isColor(merged.pixelColor(50, 70), Qt::blue));
  // Without a picture to insert there is no merged result.
  EXPECT_TRUE(mergeFrameButtonImage(window, QImage(), {}).isNull());
}

TEST(Composition, ThumbnailsFitTwoHundred) {
  // The longer side is brought down to 200 and the other follows: 480 * 200 / 852 = 112.7, rounded
  // to 113. Sizes already within 200 are not enlarged.
  EXPECT_EQ(thumbnailSizeForSize({852, 480}), QSize(200, 113));
  EXPECT_EQ(thumbnailSizeForSize({150, 100}), QSize(150, 100));
  EXPECT_EQ(thumbnailSizeForSize({768, 576}), QSize(200, 150));
  EXPECT_EQ(thumbnailSizeForSize({100, 400}), QSize(50, 200));
  auto page = pageIn(DVDMenuAspect43);
  page->setUseColorBg(true);
  const auto thumb = page->collage()->makeThumbnail();
  ASSERT_TRUE(thumb);
  // The page is 4:3, yet its thumbnail has the 16:9 shape.
  EXPECT_EQ(imageWithBytes(*thumb).size(), QSize(200, 113));
  page->updateThumbnail();
  ASSERT_NE(page->thumbnailID(), nullptr);
  // The stored picture is compared byte for byte with the one made before, so drawing and encoding
  // must give the same result each time.
  EXPECT_EQ(page->thumbnailImageData(), thumb);
  EXPECT_EQ(resizeImageWithConstraint(solid(150, 100, Qt::red)).size(), QSize(150, 100));
}

TEST(Composition, TextPicturesAndWorkerThreads) {
  auto page = pageIn(DVDMenuAspect169);
  page->setUseColorBg(true);
  auto text = rpMake<ZTMenuText>();
  // From the top this is rows 120 to 179 and columns 100 to 399, the area searched for glyphs at
  // the end.
  text->setFrame({100, 300, 300, 60});
  ZTMenuRichText rich = ZTMenuRichText::plain("Our holiday");
  ZTMenuRichText::Run run;
  // Run lengths count QString units, not UTF-8 bytes.
  run.length = int(rich.text().size());
  run.pointSize = 36;
  run.color = ZTMenuRGBA{0, 0, 0, 1};
  rich.addRun(run);
  auto info = rpMake<ZTMenuTextInfo>();
  info->setTextData(rich.toBytes());
  text->setTextInfo(info.get());
  page->addText(text.get());
  const auto picture = page->imageDataWithElement(text.get(), false);
  ASSERT_TRUE(picture);
  EXPECT_EQ(imageWithBytes(*picture).size(), QSize(300, 60));
  // At 72 dpi a 36 pt line is about 42 px high and starts at the top.
  const QSizeF natural = naturalTextSize(rich);
  EXPECT_GT(natural.height(), 36);
  EXPECT_LT(natural.height(), 50);

  // The transcoder draws menu pages on its own threads.
  const auto here = page->templateImageDataWithAspect(DVDMenuAspect169);
  std::optional<ZTBytes> there;
  std::thread worker([&] { there = page->templateImageDataWithAspect(DVDMenuAspect169); });
  // The worker writes to a local through a reference, so it must have finished before the
  // comparison reads it.
  worker.join();
  EXPECT_EQ(here, there);
  const QImage image = imageWithBytes(*here);
  bool dark = false;
  // The page colour is yellow, with full red, so a red value below 100 can only come from the
  // black text. Both loops stop at the first hit.
  for (int x = 100; x < 400 && !dark; ++x)
    for (int y = 120; y < 180 && !dark; ++y) dark = image.pixelColor(x, y).red() < 100;
  EXPECT_TRUE(dark);  // some glyph drawn inside the text's rectangle
}

TEST(Composition, InsertFallsBackToTheSamplePictureOnlyInAuthoring) {
  QImage window = solid(100, 80, Qt::blue);
  {
    QPainter p(&window);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(10, 10, 80, 60), Qt::transparent);
  }
  const ZTBytes frame = tiff(window);
  const std::string id = package()->frameButtonResManger()->addButtonItem(
      cstr(frame), (long long)frame.size(), nullptr, 0, nullptr, 0, {10, 10, 80, 60}, "bare");
  auto page = pageIn(DVDMenuAspect169);
  auto b = rpMake<ZTMenuButton>();
  b->setResourceID(id.c_str());
  b->setFrame({0, 0, 100, 80});
  page->addButton(b.get());
  // The frame covers rows 400 to 479, so this pixel lies in the middle of the transparent window.
  EXPECT_EQ(at(compose(*page, DVDMenuAspect169), 50, 440).alpha(), 0);  // bare frame
  // The program identifier is global; it is put back right after the drawing so that later checks
  // and tests run in application mode.
  ZTMenuTemplateBaseFunction::setMainBundleID(ZTTemplateToolBundleID);
  const QImage authoring = compose(*page, DVDMenuAspect169);
  ZTMenuTemplateBaseFunction::setMainBundleID(ZTApplicationBundleID);
  EXPECT_EQ(at(authoring, 50, 440).alpha(), 255);
  // The button's own picture wins over everything.
  const ZTBytes own = tiff(solid(8, 8, Qt::red));
  // The picture is set in application mode, where the sample picture is not used, and still shows
  // in the window.
  b->setThumbnailData(cstr(own), (long long)own.size());
  EXPECT_TRUE(isColor(at(compose(*page, DVDMenuAspect169), 50, 440), Qt::red));
}
