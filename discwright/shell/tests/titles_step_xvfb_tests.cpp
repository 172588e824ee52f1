#include "FrameSupport.h"

#include "ZTDVDTitleset.h"
#include "ZTTitlesItem.h"
#include "ZTTitlesViewCtrl.h"
#include "guisupport.h"
#include "testsupport.h"

using namespace discwright;
using namespace frametest;

namespace {

using TitlesOnX = FrameTest;

// The program handed a project of three titles shows them with their covers.
TEST_F(TitlesOnX, HandedProjectShowsThreeCovers) {
  const fs::path project = dwtest::makeTempDir("xproject") / "three.oztproject";
  writeProject(project, 3, qpath(clip()));
  launch();
  ASSERT_TRUE(delegate->applicationOpenFile(qpath(project)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mgr().titleSet()->countOfTitles() == 3; }, 20000));
  ZTTitlesViewCtrl *ctrl = ZTTitlesViewCtrl::sharedInstance();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ctrl->itemAt(2) && ctrl->itemAt(2)->isVisible(); }, 5000));
  QWidget *view = ctrl->view();
  QImage shot;
  // Covers read from the project; each item's centre shows picture, not the
  // dark placeholder of a missing cover.
  const QColor placeholder(40, 40, 40);
  auto coversShown = [&] {
    shot = dwtest::saveScreenshot(view, "titles_step_xvfb");
    for (int row = 0; row < 3; ++row) {
      ZTTitlesItem *item = ctrl->itemAt(row);
      const QPoint centre = item->mapTo(view, QPoint(item->width() / 2, (item->height() - 34) / 2));
      if (shot.pixelColor(centre) == placeholder) return false;
    }
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor(coversShown, 10000));
  EXPECT_EQ(ctrl->itemAt(0)->size(), QSize(250, 180));
  // Side by side in one row.
  EXPECT_EQ(ctrl->itemAt(0)->y(), ctrl->itemAt(2)->y());
  EXPECT_GE(ctrl->itemAt(1)->x(), ctrl->itemAt(0)->x() + 250);
  EXPECT_GE(ctrl->itemAt(2)->x(), ctrl->itemAt(1)->x() + 250);
}

}  // namespace
