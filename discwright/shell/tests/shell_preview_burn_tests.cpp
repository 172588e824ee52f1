// The disc preview step inside the application window, with a burn between
// two showings: the paused source it keeps must outlive the project it came from.
#include "BurnSupport.h"
#include "ZTPreviewViewCtrl.h"

using namespace discwright;
using namespace burntest;

namespace {

ZTPreviewViewCtrl *step() {
  return ZTPreviewViewCtrl::sharedInstance();
}

QAbstractButton *key(const char *name) {
  return step()->view()->findChild<QAbstractButton *>(QString::fromLatin1(name));
}

TEST_F(BurnTest, PausedOnATitleThenAnotherProjectIsOpenedAndBurnedThenThePreviewShowsAgain) {
  openProjectAndGoToBurn();
  QTest::mouseClick(delegate->previewBtn(), Qt::LeftButton);
  ASSERT_EQ(delegate->currentStep(), 2);
  ASSERT_TRUE(step()->view()->isVisible());
  ASSERT_TRUE(step()->isMenu());
  QTest::mouseClick(key("padBtn2"), Qt::LeftButton);
  ASSERT_EQ(step()->currentPlayIndex(), 2);
  QTest::mouseClick(key("playBtn"), Qt::LeftButton);
  ASSERT_EQ(step()->player()->status(), RPVideoPlayerControl::StatusPaused);

  // Another project, through File > Open, while the step holds the paused title.
  const fs::path dir = dwtest::makeTempDir("previewburn");
  const fs::path clip = dir / "one.mp4", other = dir / "Other.oztproject";
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                         "testsrc=size=320x240:rate=25:duration=1", "-c:v", "mpeg4", clip.string()})
                .exitCode,
            0);
  ASSERT_EQ(dwtest::run({DW_PROBE_PATH, "project", "new", "--package", DW_DEFAULT_PACKAGE_PATH, "--template",
                         "0", "--add", clip.string(), "--save", other.string()})
                .exitCode,
            0);
  for (QAction *action : delegate->fileMenu()->actions())
    if (action->objectName() == QStringLiteral("actionOpenProject")) action->trigger();
  auto *panel = waitForSheet<QFileDialog>();
  ASSERT_NE(panel, nullptr);
  choose(panel, qpath(other));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mgr().titleSet()->countOfTitles() == 1; }, 20000));
  ASSERT_TRUE(waitForNoSheet());

  // Burned to a folder.
  QTest::mouseClick(delegate->burnBtn(), Qt::LeftButton);
  ASSERT_EQ(delegate->currentStep(), 3);
  EXPECT_EQ(step()->player()->status(), RPVideoPlayerControl::StatusPaused);
  const fs::path out = dir / "out";
  chooseBurnToFolder(out);
  QTest::mouseClick(widget<QRadioButton>("folderRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("PREVIEW_DVD"));
  pressBurn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !reveals.isEmpty(); }, 180000));
  ASSERT_TRUE(waitForNoSheet());
  EXPECT_TRUE(fs::exists(out / "PREVIEW_DVD" / "VIDEO_TS"));

  // The step starts again at the new project's menu and goes on to its title.
  QTest::mouseClick(delegate->previewBtn(), Qt::LeftButton);
  ASSERT_EQ(delegate->currentStep(), 2);
  EXPECT_TRUE(step()->isMenu());
  EXPECT_EQ(step()->currentPlayIndex(), 0);
  EXPECT_EQ(step()->player()->status(), RPVideoPlayerControl::StatusPlaying);
  EXPECT_FALSE(step()->moreThanTen());
  QTest::mouseClick(key("padBtn1"), Qt::LeftButton);
  EXPECT_EQ(step()->curentVob(), mgr().titleSet()->objectInTitlesAtIndex(0)->vob().get());
  EXPECT_TRUE(QTest::qWaitFor([&] { return step()->currentPlayIndex() == 2; }, 5000));
  // Leaving the step for the titles step.
  QTest::mouseClick(delegate->sourceBtn(), Qt::LeftButton);
  EXPECT_FALSE(step()->view()->isVisible());
}

}  // namespace
