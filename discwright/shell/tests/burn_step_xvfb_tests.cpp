// On a real X server: the progress sheet of a folder run, where the window
// system places it.
#include "BurnSupport.h"

#include "guisupport.h"

#include <QGuiApplication>
#include <QScreen>

using namespace discwright;
using namespace burntest;

TEST_F(BurnTest, SheetSitsAtTheTopCentreOfTheWindowWhileAFolderRunWorks) {
  openProjectAndGoToBurn();
  chooseBurnToFolder(dwtest::makeTempDir("xburn"));
  QTest::mouseClick(widget<QRadioButton>("folderRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("E2E_DVD"));
  pressBurn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetShown(); }, 5000));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet()));
  QWidget *content = delegate->window()->centralWidget();
  const QPoint contentTop = content->mapToGlobal(QPoint(0, 0));
  bool placed = QTest::qWaitFor(
      [&] {
        const QRect frame = sheet()->geometry();
        return frame.top() == contentTop.y() + ZTSheetPresenter::kSheetDrop &&
               std::abs(frame.center().x() - (contentTop.x() + content->width() / 2)) <= 1;
      },
      5000);
  EXPECT_TRUE(placed) << sheet()->geometry().x() << "," << sheet()->geometry().y() << " content "
                      << contentTop.x() << "," << contentTop.y() << " " << content->width();

  // The screen as the user sees it, with the sheet over the burn step.
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  screen.save(QString::fromStdString((dwtest::screenshotDir() / "burn_step_xvfb_screen.png").string()));
  const QImage shot = dwtest::saveScreenshot(sheet(), QStringLiteral("burn_step_xvfb_sheet"));
  EXPECT_EQ(shot.size(), sheet()->size());
  // The sheet's own background covers its spot on the screen.
  const QPoint inside = sheet()->mapToGlobal(QPoint(4, 4));
  EXPECT_EQ(screen.pixelColor(inside).rgb(), shot.pixelColor(4, 4).rgb());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reveals.isEmpty(); }, 180000));
}
