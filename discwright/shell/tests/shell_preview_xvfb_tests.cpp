// The two preview windows on a real X server, playing, as a user sees them.
#include "FrameSupport.h"
#include "PreviewSupport.h"
#include "ZTPreviewViewCtrl.h"
#include "ZTTitlePreviewCtrl.h"
#include "guisupport.h"

using namespace discwright;

namespace {

// The share of pixels of a region that are not black.
double litShare(const QImage &image, const QRect &region) {
  // Counts sampled pixels, not the whole region; the share is lit samples over all samples.
  int lit = 0, all = 0;
  // QRect's bottom and right are the last pixels inside the rectangle, so both loops include them.
  // Steps of four read about one pixel in sixteen, which keeps repeated polling cheap.
  for (int y = region.top(); y <= region.bottom(); y += 4)
    for (int x = region.left(); x <= region.right(); x += 4) {
      const QColor c = image.pixelColor(x, y);
      ++all;
      // A channel sum of 60 or less still counts as black, so compression noise on a dark
      // background does not pass for a picture; pure red gives 255 and counts as lit.
      if (c.red() + c.green() + c.blue() > 60) ++lit;
    }
  // An empty region takes no samples and answers 0, which fails a greater-than check instead of
  // dividing by zero.
  return all ? double(lit) / all : 0;
}

class PreviewWindowTest : public frametest::FrameTest {};

TEST_F(PreviewWindowTest, TheStepPlaysTheMenuPageInTheWindow) {
  const QString project =
      previewtest::makeProject("xstep", {previewtest::media("1s"), previewtest::media("1s")});
  launch();
  ASSERT_TRUE(mgr().openProjectFile(project));
  delegate->previewBtnSelectAction(nullptr);
  ZTPreviewViewCtrl *step = ZTPreviewViewCtrl::sharedInstance();
  ASSERT_TRUE(step->view()->isVisible());
  ASSERT_TRUE(step->isMenu());
  QWidget *playerView = step->player()->playerViewAtIndex(0);
  // The composed page (light text on a dark background) reaches the screen.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return litShare(playerView->grab().toImage(), playerView->rect()) > 0.01; }, 5000));
  const QImage shot = dwtest::saveScreenshot(delegate->window(), QStringLiteral("shell_preview_step"), true);
  // mapTo answers in logical coordinates while the shot is in device pixels, so position and size
  // are both scaled: at ratio 2 a view at (10, 20) is looked up at (20, 40).
  const QRect area(playerView->mapTo(delegate->window(), QPoint(0, 0)) * shot.devicePixelRatio(),
                   playerView->size() * shot.devicePixelRatio());
  EXPECT_GT(litShare(shot, area), 0.01);
  EXPECT_TRUE(step->view()->findChild<QWidget *>(QStringLiteral("padTenBtn"))->isHidden());
  delegate->titlesBtnSelectAction(nullptr);
}

TEST_F(PreviewWindowTest, TheTitlePreviewPlaysOverTheWindow) {
  const QString project = previewtest::makeProject("xtitle", {previewtest::media("rgb6")});
  launch();
  ASSERT_TRUE(mgr().openProjectFile(project));
  auto preview = std::make_unique<ZTTitlePreviewCtrl>();
  preview->showWindowForModle(delegate->window());
  preview->setModel(mgr().titleSet()->objectInTitlesAtIndex(0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview->window()));
  // Centred over the application window.
  const QPoint centre = delegate->window()->frameGeometry().center();
  // The window manager may move the window after it is exposed, so the position is polled. The x
  // and y offsets are added: 2 and 2 pass, 3 and 2 do not.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return (preview->window()->frameGeometry().center() - centre).manhattanLength() <= 4; }, 3000))
      << preview->window()->frameGeometry().center().x() << ","
      << preview->window()->frameGeometry().center().y() << " vs " << centre.x() << "," << centre.y();
  QWidget *playerView = preview->videoPlayerControl()->playerViewAtIndex(0);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return litShare(playerView->grab().toImage(), playerView->rect()) > 0.3; }, 5000));
  const QImage shot = dwtest::saveScreenshot(preview->window(), QStringLiteral("shell_title_preview"));
  EXPECT_EQ(shot.size(), preview->window()->size() * shot.devicePixelRatio());
  const QRect area(playerView->mapTo(preview->window(), QPoint(0, 0)), playerView->size());
  EXPECT_GT(litShare(shot, area), 0.3);
  // The red first picture, in the middle of the player area.
  EXPECT_EQ(previewtest::colourName(shot.copy(area)), "red");
  preview->closeWindow();
}

}  // namespace
