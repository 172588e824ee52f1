// The buttons panel on a real X server: the frame chooser, the icon sets, then
// the frame sheet over the panel, all kept as screenshots.
#define QTEST_QPA_MOUSE_HANDLING

#include "buttons_test_support.h"
#include "guisupport.h"

#include <QGuiApplication>

using namespace buttontest;

namespace {

using ButtonPanelScreenshot = ButtonPanelFixture;

// Walks the panel through four states and saves a screenshot of each. Sampled points are derived
// from the live widgets' geometry, so they follow the layout.
TEST_F(ButtonPanelScreenshot, ChooserThenTheFrameSheet) {
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
  window.setWindowTitle(QStringLiteral("Buttons"));
  GYTableView *frames = chooser()->imageListControl()->tableView();
  // Selects row 1, so that row 0, whose colour is sampled below, is not the selected one.
  chooser()->setSelectSet({1});
  ASSERT_TRUE(waitFor([&] { return frames->isVisible(); }));
  EXPECT_EQ(frames->rowHeight(0), 120);
  const QImage shot = dwtest::saveScreenshot(&window, "scenedesk_buttons_frames");
  // The shot is in device pixels: a 260x900 window at a ratio of 2 gives 520x1800.
  EXPECT_EQ(shot.size(), window.size() * window.devicePixelRatio());
  ZTMUTableCellView *cell = chooser()->imageListControl()->cellAtRow(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_COLOR(shot.pixelColor(cell->mapTo(&window, cell->rect().center())), QColor(Qt::red));

  navigation(2);
  QTableView *sets = chooser()->tableView();
  ASSERT_TRUE(waitFor([&] { return sets->isVisible(); }));
  EXPECT_EQ(sets->rowHeight(0), 60);
  // The frame table's rows change as well, from 120 to 60, when the chooser switches to icon sets.
  EXPECT_EQ(frames->rowHeight(0), 60);
  const QImage icons = dwtest::saveScreenshot(&window, "scenedesk_buttons_icons");
  const QRect row = sets->visualRect(sets->model()->index(0, 0));
  // The row, less 6 pixels at each side, is split in three, and a sixth of it is the middle of the
  // first picture. For a row 252 wide, 240 / 6 = 40, so the point lies 46 from its left edge, in
  // the red previous icon.
  const QPoint at =
      sets->viewport()->mapTo(&window, QPoint(row.x() + 6 + (row.width() - 12) / 6, row.center().y()));
  EXPECT_COLOR(icons.pixelColor(at), QColor(Qt::red));

  // Icons and labels: the label inspector under the separator.
  panel->setButtonStyle(4);
  ASSERT_TRUE(waitFor([&] { return panel->textInspectionCtr()->isVisible(); }));
  const QImage labelled = dwtest::saveScreenshot(&window, "scenedesk_buttons_icon_labels");
  EXPECT_EQ(labelled.size(), shot.size());
  EXPECT_GT(panel->baseTextView()->height(), 40);
  EXPECT_GT(panel->baseTextView()->y(), panel->spaceLineView()->y());

  panel->setButtonType(0);
  panel->setButtonStyle(0);
  QTest::mouseClick(control("addSourceButton"), Qt::LeftButton);
  ZTMUIFrameCustomizeViewCtr *sheet = panel->customizeViewCtr();
  ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
  const QImage withSheet = dwtest::saveScreenshot(&window, "scenedesk_buttons_frame_sheet");
  // The sheet must cover the panel exactly, with the same corner and the same size.
  EXPECT_EQ(sheet->mapTo(&window, QPoint(0, 0)), panel->mapTo(&window, QPoint(0, 0)));
  EXPECT_EQ(sheet->size(), panel->size());
  // The shade's corner: the panel's light background dimmed.
  EXPECT_LT(withSheet.pixelColor(1, 1).lightness(), 140);
}

}  // namespace
