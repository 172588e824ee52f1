// The title preview window: a real player on clips made with ffmpeg, driven
// through the window's own controls.
#include "KeyedArchiveClassRegistry.h"
#include "PreviewSupport.h"
#include "RPVideoSettingsItem.h"
#include "ZTTitlePreviewCtrl.h"
#include "ui_ZTTitlePreviewCtrl.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QToolButton>

#include <memory>

using namespace discwright;
using namespace previewtest;

namespace {

// Owns the preview controller, so a case may drop it early or open several in turn.
class TitlePreviewTest : public ProjectTest {
 protected:
  void TearDown() override {
    // The controller goes before the base class tears the project down, so no player still runs on
    // a title of that project.
    ctrl.reset();
    ProjectTest::TearDown();
  }

  // Opens a preview of title 0 as the titles step does.
  void openPreview() {
    ctrl = std::make_unique<ZTTitlePreviewCtrl>();
    ctrl->showWindowForModle(nullptr);
    ctrl->setModel(title(0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl->window()));
  }

  template <class W>
  W *child(const char *name) {
    // Answers null for an unknown name or another widget type; the callers use the result at once,
    // so a name here must match the window's form.
    return ctrl->window()->findChild<W *>(QString::fromLatin1(name));
  }

  // Takes a fresh picture at each call, which is what the polling checks need.
  QImage shownPicture() { return ctrl->videoPlayerControl()->playerViewAtIndex(0)->grab().toImage(); }

  std::unique_ptr<ZTTitlePreviewCtrl> ctrl;
};

TEST_F(TitlePreviewTest, ATrimmedTitlePlaysItsRangePausesAtItsEndAndRestartsAtItsStart) {
  open(makeProject("trim", {media("rgb6")}));
  // Start and end are in seconds of the six-second clip, leaving a range of two seconds.
  trim(0, 2, 4);
  openPreview();
  RPVideoPlayerControl *player = ctrl->videoPlayerControl();
  EXPECT_EQ(child<QLabel>("timeTotalLab")->text(), "00:00:02");
  EXPECT_EQ(child<QLabel>("timeLab")->text(), "00:00:00");
  // The slider counts ticks from the trim start, so its maximum is the range, 4 - 2 = 2 s, not the
  // clip's length.
  EXPECT_EQ(ctrl->playerTrackSlider()->getMaxValue(), 2 * RPTimebase);
  EXPECT_FALSE(ctrl->playerTrackSlider()->isEditalbe());
  EXPECT_TRUE(child<QWidget>("volumeView")->isHidden());
  // The player's position is in clip time, so it begins at 2 s although the label shows 00:00:00.
  // The upper bound leaves half a second for playing that has already begun.
  EXPECT_GE(seconds(player->currentPosition()), 2.0);
  EXPECT_LT(seconds(player->currentPosition()), 2.5);
  // The clip begins red, so a green picture shows that playing really started at the cut and not
  // at the clip's beginning.
  EXPECT_TRUE(QTest::qWaitFor([&] { return colourName(shownPicture()) == "green"; }, 3000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return ctrl->palyBtnTooltip() == "Pause"; }, 2000));

  // Paused at the trim end, with the play picture back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ctrl->playerEnd(); }, 5000));
  EXPECT_EQ(player->status(), RPVideoPlayerControl::StatusPaused);
  // The pause may come a little after the end is passed, but not before it; 0.4 s is the
  // allowance.
  EXPECT_GE(seconds(player->currentPosition()), 4.0);
  EXPECT_LT(seconds(player->currentPosition()), 4.4);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ctrl->palyBtnTooltip() == "Play"; }, 2000));
  EXPECT_EQ(ctrl->playImg(), QImage(":/Resources/images/kaishi.png"));
  EXPECT_EQ(child<QToolButton>("playBtn")->accessibleName(), "Play");

  // The next play starts at the trim start again.
  QTest::mouseClick(child<QToolButton>("playBtn"), Qt::LeftButton);
  EXPECT_EQ(player->status(), RPVideoPlayerControl::StatusPlaying);
  EXPECT_GE(seconds(player->currentPosition()), 2.0);
  EXPECT_LT(seconds(player->currentPosition()), 2.3);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ctrl->playImg() == QImage(":/Resources/images/bo.png"); }, 2000));

  // Stop goes back to the trim start and shows the play picture.
  EXPECT_TRUE(QTest::qWaitFor([&] { return seconds(player->currentPosition()) > 2.5; }, 2000));
  QTest::mouseClick(child<QPushButton>("stopBtn"), Qt::LeftButton);
  EXPECT_NE(player->status(), RPVideoPlayerControl::StatusPlaying);
  // Nothing plays after Stop, so the tolerance can be far tighter than in the checks made during
  // play.
  EXPECT_NEAR(seconds(player->currentPosition()), 2.0, 0.01);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return ctrl->playImg() == QImage(":/Resources/images/kaishi.png"); }, 2000));
  EXPECT_EQ(child<QPushButton>("stopBtn")->text(), "Stop");
}

TEST_F(TitlePreviewTest, TheLengthFollowsTheTrim) {
  // Lengths are cut down to whole seconds: a trim from 1 to 4.5 leaves 3.5 s and reads 00:00:03.
  const struct {
    bool cut;
    double start, end;
    const char *total;
  } cases[] = {
      {false, 0, 0, "00:00:06"},  // no cut: the whole title
      {true, 0, 0, "00:00:06"},   // end 0 means no end
      {true, 1, 4.5, "00:00:03"},
      {true, 3, 1, "00:00:00"},  // start past end: nothing to play, never a negative range
  };
  const QString project = makeProject("length", {media("rgb6")});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.total);
    // The file is made once but opened again for each case, so a case starts from the saved
    // project and not from the trim set in the round before.
    open(project);
    if (c.cut) trim(0, c.start, c.end);
    openPreview();
    EXPECT_EQ(child<QLabel>("timeTotalLab")->text(), c.total);
    EXPECT_EQ(ctrl->timeTotalStr(), c.total);
    // With start 3 and end 1 the plain difference would be -2 s; the slider's maximum has to stop
    // at zero.
    EXPECT_GE(ctrl->playerTrackSlider()->getMaxValue(), 0);
    ctrl->closeWindow();
  }
}

// Part seconds are dropped, not rounded, so 59 s and 999999 ticks stay at 00:00:59. 3723 s is 3600
// + 2 * 60 + 3, hence 01:02:03. Hours do not wrap at a day: 100 hours take three digits.
TEST(TitlePreviewTime, TimeTexts) {
  const struct {
    int64_t ticks;
    const char *text;
  } cases[] = {{0, "00:00:00"},
               {999999, "00:00:00"},
               {59 * RPTimebase + 999999, "00:00:59"},
               {3723 * RPTimebase, "01:02:03"},
               {86399 * RPTimebase, "23:59:59"},
               {100 * 3600 * RPTimebase, "100:00:00"}};
  for (const auto &c : cases) EXPECT_EQ(ZTTitlePreviewCtrl::stringForTime(c.ticks), c.text) << c.ticks;
}

TEST_F(TitlePreviewTest, ClosingWhilePlayingReleasesTheSourceAndTheThreads) {
  open(makeProject("close", {media("rgb6")}));
  // Once first, so that what a first player starts for good (the audio
  // service's threads) is in the count.
  openPreview();
  ctrl->closeWindow();
  ctrl.reset();
  // The baseline is taken with no controller alive; the names are kept only to make a failure
  // readable.
  const int threadsBefore = threadCount();
  const std::string namesBefore = threadNames();
  for (bool byCloseButton : {false, true}) {
    SCOPED_TRACE(byCloseButton);
    openPreview();
    RPVideoPlayerControl *player = ctrl->videoPlayerControl();
    ASSERT_EQ(player->status(), RPVideoPlayerControl::StatusPlaying);
    // This extra reference keeps the source alive past the close, so that its count can still be
    // read; a count of 1 then proves that the controller and the player let go of it.
    RPPtr<ZTVideoSourceItem> source(ctrl->sourceItem());
    if (byCloseButton)
      ctrl->window()->close();  // what the window's close button sends
    else
      ctrl->closeWindow();
    // The controller itself lives until the end of the round, so its window, player and source can
    // still be asked after closing.
    EXPECT_FALSE(ctrl->window()->isVisible());
    EXPECT_NE(player->status(), RPVideoPlayerControl::StatusPlaying);
    EXPECT_EQ(ctrl->sourceItem(), nullptr);
    EXPECT_EQ(ctrl->delegateObject(), nullptr);
    EXPECT_EQ(source->retainCount(), 1);  // only this test holds it now
    // Threads may take a moment to end, hence the wait. Fewer than before is accepted too, since
    // an unrelated idle thread may have ended meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= threadsBefore; }, 3000))
        << "before: " << namesBefore << "\nnow: " << threadNames();
    ctrl.reset();
  }
}

TEST_F(TitlePreviewTest, TheSliderSeeksToTheKnobPlusTheTrimStartAndUpdatesComeOnTheMainThread) {
  open(makeProject("slider", {media("rgb6")}));
  trim(0, 2, 6);
  openPreview();
  QThread *main = QThread::currentThread();
  std::vector<QThread *> threads;
  // A direct connection runs the lambda on whichever thread emits, so the list holds the emitting
  // threads. A queued one would run on the controller's thread and hide a wrong emitter.
  QObject::connect(
      ctrl.get(), &ZTTitlePreviewCtrl::timeStrChanged, ctrl.get(),
      [&] { threads.push_back(QThread::currentThread()); }, Qt::DirectConnection);
  // The time text counts from the trim start: 00:00:01 stands for second 3 of the clip.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ctrl->timeStr() == "00:00:01"; }, 4000));
  for (QThread *t : threads) EXPECT_EQ(t, main);
  // The loop above passes on an empty list, so this makes sure that updates were recorded at all.
  ASSERT_FALSE(threads.empty());

  clipdesk::RPSliderEdt *slider = ctrl->playerTrackSlider();
  // Paused first, or the position would run on between the click and the two checks.
  ctrl->playerPause();
  // A press three quarters along the track: 3 s into the 4 s range.
  const QPoint at(int(slider->geometryRules().backGroundRect().left() +
                      slider->geometryRules().backGroundRect().width() * 0.75),
                  slider->height() / 2);
  QTest::mouseClick(slider, Qt::LeftButton, {}, at);
  EXPECT_NEAR(seconds(slider->getKnobValue()), 3.0, 0.15);
  // The knob's 3 s plus the trim start of 2 s give second 5 of the clip. The tolerance covers the
  // click being rounded to a whole pixel.
  EXPECT_NEAR(seconds(ctrl->videoPlayerControl()->currentPosition()), 5.0, 0.15);
}

TEST_F(TitlePreviewTest, EveryPictureGoesThroughTheTitlesEdits) {
  // Red top-left quadrant on blue: cropped to the quadrant, the whole picture is red.
  const fs::path clip = dwtest::makeTempDir("cropped") / "q.mkv";
  // The red source is 160x120, padded to 320x240 with its corner at the origin, so blue fills the
  // other three quadrants.
  ASSERT_EQ(
      dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=red:s=160x120,pad=320:240:0:0:blue",
                   "-frames:v", "50", "-pix_fmt", "yuv420p", "-c:v", "ffv1", clip.string()})
          .exitCode,
      0);
  open(makeProject("cropped", {clip.string()}));
  // The classes have to be registered before the next line can make one by its archive name.
  clipdesk::RPVideoEditRegisterArchiveClasses();
  RPPtr<KeyedArchivable> bare = KeyedArchiveClassRegistry::makeBareObject("RPVideoSettingCrop");
  auto *crop = dynamic_cast<clipdesk::RPVideoSettingsItem *>(bare.get());
  ASSERT_NE(crop, nullptr);
  // The red quadrant lies at the top, yet frameTop is 120: the crop's vertical origin is at the
  // bottom, and 240 - 120 = 120. setProperty answers false for a property the class does not
  // declare, so a misspelt name fails here instead of leaving a default.
  for (const auto &[name, value] :
       std::vector<std::pair<const char *, QVariant>>{{"sizeWidth", qint64(320)},
                                                      {"sizeHeight", qint64(240)},
                                                      {"pixRatio", 1.0f},
                                                      {"frameLeft", qint64(0)},
                                                      {"frameTop", qint64(120)},
                                                      {"frameWidth", qint64(160)},
                                                      {"frameHeight", qint64(120)},
                                                      {"enableCrop", true}})
    ASSERT_TRUE(crop->setProperty(name, value)) << name;
  title(0)->vob()->editorContext()->addSettingItem(RPPtr<clipdesk::RPVideoSettingsItem>(crop));
  openPreview();
  QWidget *view = ctrl->videoPlayerControl()->playerViewAtIndex(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return colourName(view->grab().toImage()) == "red"; }, 4000));
  const QImage shown = view->grab().toImage();
  const QRectF picture = QRectF(0, 0, shown.width(), shown.height());
  // Inside the fitted picture near its lower right corner: blue in the source.
  const double side = std::min(picture.width() / 4.0, picture.height() / 3.0);
  const QPoint corner(int(picture.center().x() + side * 1.5), int(picture.center().y() + side));
  const QColor c = shown.pixelColor(corner);
  // Loose bounds, because the colour has been through yuv420p and scaling and need not be exactly
  // 255 and 0.
  EXPECT_GT(c.red(), 180) << c.name().toStdString();
  EXPECT_LT(c.blue(), 90) << c.name().toStdString();
}

}  // namespace
