// The background panel on a real X server: its thumbnails, then the sheet open
// over it, both kept as screenshots.
#define QTEST_QPA_MOUSE_HANDLING

#include "ZTMUIBackgroundEditViewControl.h"
#include "ZTMenuBgCustomizeViewCtrl.h"
#include "ZTMenuTemplate.h"
#include "guisupport.h"
#include "panel_test_support.h"

#include <QGuiApplication>

using namespace scenedesk;
using namespace paneltest;

namespace {

// Whether a picture holds more than one colour.
bool nonBlank(const QImage &image) {
  // Compares with the top left pixel, so the image must not be empty. Steps of two keep the scan
  // short, at the price of missing a mark that lies only on odd rows or columns.
  const QRgb first = image.pixel(0, 0);
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (image.pixel(x, y) != first) return true;
  return false;
}

// Unlike the other panel tests, this one needs a real display and is skipped on any platform but
// xcb, for instance offscreen.
TEST(BackgroundPanelScreenshot, ThumbnailsThenTheSheetOverThePanel) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
  auto package = makePackage("screenshot", {QColor(200, 40, 40), QColor(40, 160, 60), QColor(40, 80, 200)});
  // A picture with a shape, so the thumbnails show their drawing.
  QImage sky = solid(320, 180, QColor(90, 150, 230));
  sky.fill(QColor(90, 150, 230));
  // The lowest third, rows 120 to 179 of 180, turns green, so a correct thumbnail shows two
  // colours.
  for (int y = 120; y < 180; ++y)
    for (int x = 0; x < 320; ++x) sky.setPixelColor(x, y, QColor(60, 140, 70));
  const auto bytes = tiff(sky);
  package->backgroundResManger()->addBgItem(nullptr, 0, bytes.data(), long(bytes.size()), 1, {0, 0, 0, 1},
                                            nullptr);

  auto page = rpMake<scenebase::ZTMenuTemplate>();
  QWidget window;
  window.setWindowTitle(QStringLiteral("Background"));
  window.resize(240, 640);
  auto *panel = ZTMUIBackgroundEditViewControl::backgroundEditViewControl(&window);
  panel->setGeometry(window.rect());
  panel->setPackage(package.get());
  panel->setEditTemplate(page.get());
  panel->setSelectIndexset({1});
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  const QImage shot = dwtest::saveScreenshot(&window, "scenedesk_background_panel");
  // The screenshot is measured in device pixels: at a ratio of 2, the 240 by 640 window gives 480
  // by 1280.
  EXPECT_EQ(shot.size(), window.size() * window.devicePixelRatio());
  // Three plain backgrounds and the drawn one make four rows, and all of them have to be visible
  // at this window height.
  for (int row = 0; row < 4; ++row) {
    ZTMUTableCellView *cell = panel->imageListControl()->cellAtRow(row);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->isVisible()) << row;
    const QPoint at = cell->mapTo(&window, cell->rect().center());
    EXPECT_FALSE(sameColor(shot.pixelColor(at), Qt::white)) << row;
    // A cell filled with one flat colour would pass the white check above, so the cell is also
    // grabbed alone and must hold more than one colour.
    EXPECT_TRUE(nonBlank(cell->grab().toImage())) << row;
  }

  QTest::mouseClick(panel->findChild<QPushButton *>(QStringLiteral("settingButton")), Qt::LeftButton);
  ZTMenuBgCustomizeViewCtrl *sheet = panel->customizeCtr();
  ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
  const QImage withSheet = dwtest::saveScreenshot(&window, "scenedesk_background_sheet");
  // Both corners are mapped to the window, because positions relative to different parents cannot
  // be compared directly.
  EXPECT_EQ(sheet->mapTo(&window, QPoint(0, 0)), panel->mapTo(&window, QPoint(0, 0)));
  EXPECT_EQ(sheet->size(), panel->size());
  // The shade's corner: the panel's light background dimmed by half.
  const QColor corner = withSheet.pixelColor(1, 1);
  // Lightness runs from 0 to 255. A white background dimmed by half comes to about 127 and passes,
  // while an undimmed light one stays well above 140.
  EXPECT_LT(corner.lightness(), 140);
}

}  // namespace
