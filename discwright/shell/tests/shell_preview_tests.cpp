// The disc preview step: a real player on projects made by the probe from
// clips made with ffmpeg, driven through the step's own keys.
#include "PreviewSupport.h"
#include "RPUserDefaults.h"
#include "ZTInternationalizationMgr.h"
#include "ZTPreviewViewCtrl.h"
#include "ui_ZTPreviewViewCtrl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QToolButton>

#include <thread>

using namespace discwright;
using namespace previewtest;

namespace {

ZTPreviewViewCtrl *step() {
  return ZTPreviewViewCtrl::sharedInstance();
}

// Each case shows the step's view in a window of its own (which enters the
// step) and destroys it at the end (which leaves it), so the next case starts
// from a fresh view and player; the pad goes back to single digits.
class PreviewTest : public ProjectTest {
 protected:
  void TearDown() override {
    if (step()->greaterTen()) step()->titleSelectAction(10);
    if (step()->isViewLoaded()) delete step()->view();
    ProjectTest::TearDown();
  }

  void show() {
    QWidget *view = step()->view();
    view->resize(1080, 629);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  }

  template <class W = QAbstractButton>
  W *child(const char *name) {
    return step()->view()->findChild<W *>(QString::fromLatin1(name));
  }
  QAbstractButton *pad(int tag) {
    return tag >= 10 ? child("padTenBtn") : child(QStringLiteral("padBtn%1").arg(tag).toLatin1().constData());
  }
  QString display() { return child<QLabel>("indexLab")->text(); }
  RPVideoPlayerControl *player() { return step()->player(); }
  clipdesk::RPSliderEdt *slider() { return step()->playerTrackSlider(); }
  bool playing() { return player()->status() == RPVideoPlayerControl::StatusPlaying; }
  // The title whose source plays now, 0 for none.
  int playingTitle() {
    for (int i = 0; i < titleSet()->countOfTitles(); ++i)
      if (step()->curentVob() == title(i)->vob().get()) return i + 1;
    return 0;
  }

  // Items started from now on, by number, one entry per change of item.
  void recordItems() {
    QObject::connect(step(), &ZTPreviewViewCtrl::currentPlayIndexChanged, step()->view(),
                     [this](qint64 index) {
                       threads.push_back(QThread::currentThread());
                       if (items.empty() || items.back() != index) items.push_back(index);
                     });
  }
  std::vector<qint64> items;
  std::vector<QThread *> threads;
};

QString twelveTitles() {
  static const QString path = makeProject("twelve", std::vector<std::string>(12, media("1s")));
  return path;
}

TEST_F(PreviewTest, TheNumberPad) {
  const QString three = makeProject("three", std::vector<std::string>(3, media("1s")));
  const QString nine = makeProject("nine", std::vector<std::string>(9, media("1s")));
  const struct {
    QString project;
    std::vector<int> keys;
    std::vector<const char *> displays;  // after each key
    qint64 item;                         // playing after the last key; -1 none started
  } cases[] = {
      {twelveTitles(), {10, 1, 2}, {"--", "1-", "12"}, 12},
      {twelveTitles(), {10, 1, 3}, {"--", "1-", ""}, -1},
      {twelveTitles(), {10, 0, 7}, {"--", "0-", "7-"}, -1},
      {twelveTitles(), {10, 0, 7, 2}, {"--", "0-", "7-", ""}, -1},  // 72 is beyond the last title
      {three, {3}, {"3"}, 3},
      {three, {4}, {"0"}, -1},  // beyond the last title: the display keeps the menu
      {three, {2, 0}, {"2", "0"}, 0},
      {nine, {9}, {"9"}, 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.project.toStdString() + " " + std::to_string(c.keys.size()) + " keys, last " +
                 std::to_string(c.keys.back()));
    open(c.project);
    show();
    EXPECT_EQ(display(), "0");
    EXPECT_EQ(pad(10)->isVisible(), titleSet()->countOfTitles() > 9);
    int started = 0;
    auto counter = QObject::connect(step(), &ZTPreviewViewCtrl::currentPlayIndexChanged, [&] { ++started; });
    for (size_t k = 0; k < c.keys.size(); ++k) {
      started = 0;
      QTest::mouseClick(pad(c.keys[k]), Qt::LeftButton);
      EXPECT_EQ(display(), c.displays[k]) << "after key " << k;
    }
    QObject::disconnect(counter);
    if (c.item < 0) {
      EXPECT_EQ(started, 0);
      EXPECT_EQ(step()->currentPlayIndex(), 0);
      EXPECT_TRUE(step()->isMenu());
    } else {
      EXPECT_EQ(step()->currentPlayIndex(), c.item);
      EXPECT_EQ(step()->isMenu(), c.item == 0);
      if (c.item > 0) {
        EXPECT_EQ(playingTitle(), c.item);
      }
      EXPECT_TRUE(playing());
    }
    if (step()->greaterTen()) step()->titleSelectAction(10);
    delete step()->view();
  }
}

TEST_F(PreviewTest, PlaysTheMenuPageForItsMusicThenTheTitlesInOrder) {
  open(makeProject("order", std::vector<std::string>(3, media("1s"))));
  titleSet()->menus().front()->setAudioPath(QString::fromStdString(media("tune2")));
  show();
  recordItems();
  EXPECT_TRUE(step()->isMenu());
  EXPECT_NEAR(seconds(slider()->getMaxValue()), 2.0, 0.05);
  ASSERT_TRUE(QTest::qWaitFor([&] { return step()->currentPlayIndex() == 4; }, 15000));
  EXPECT_EQ(items, (std::vector<qint64>{1, 2, 3, 4}));
  for (QThread *t : threads) EXPECT_EQ(t, QThread::currentThread());
  EXPECT_FALSE(step()->nextTitleState());
  EXPECT_TRUE(step()->lastTitleState());
  EXPECT_FALSE(child("nextBtn")->isEnabled());
  ASSERT_TRUE(child("lastBtn")->isEnabled());
  // Previous plays the last title again.
  QTest::mouseClick(child("lastBtn"), Qt::LeftButton);
  EXPECT_EQ(step()->currentPlayIndex(), 3);
  EXPECT_EQ(playingTitle(), 3);
  EXPECT_TRUE(playing());
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return step()->playImg() == QImage(":/Resources/images/GYPause.png"); }, 2000));
}

TEST_F(PreviewTest, APageWithoutMusicHandsOverToTitleOneAfterFifteenSeconds) {
  open(makeProject("silent", {media("1s")}));
  show();
  EXPECT_EQ(slider()->getMaxValue(), 15 * RPTimebase);
  QElapsedTimer timer;
  timer.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !step()->isMenu(); }, 20000));
  EXPECT_GT(timer.elapsed(), 14000);
  EXPECT_EQ(step()->currentPlayIndex(), 1);
  EXPECT_EQ(display(), "1");
}

TEST_F(PreviewTest, ATrimmedTitlePlaysItsRangeThenTheNextTitleStarts) {
  open(makeProject("trimmed", {media("rgb6"), media("rgb6")}));
  trim(0, 2, 4);
  titleSet()->setMenus({});  // without pages the step starts at title 1
  QElapsedTimer timer;
  timer.start();
  show();
  EXPECT_EQ(display(), "1");
  EXPECT_EQ(step()->currentPlayIndex(), 1);
  EXPECT_EQ(slider()->getMinValue(), 0);
  EXPECT_EQ(slider()->getMaxValue(), 2 * RPTimebase);
  // The knob counts from the trim start (the window's exposure may take a moment).
  EXPECT_LT(seconds(slider()->getKnobValue()), 0.3);
  EXPECT_GE(seconds(player()->currentPosition()), 2.0);
  EXPECT_LT(seconds(player()->currentPosition()), 2.5);
  QWidget *picture = player()->playerViewAtIndex(0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return colourName(picture->grab().toImage()) == "green"; }, 3000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return step()->currentPlayIndex() == 2; }, 6000));
  EXPECT_GT(timer.elapsed(), 1800);
  EXPECT_LT(timer.elapsed(), 3500);
  EXPECT_EQ(display(), "2");
  EXPECT_EQ(slider()->getMaxValue(), 6 * RPTimebase);
  EXPECT_LT(seconds(player()->currentPosition()), 0.5);  // the next title from its start
}

TEST_F(PreviewTest, LateReportsPastTheTrimEndStopOnceAndAdvanceOnce) {
  open(makeProject("late", {media("rgb6"), media("rgb6"), media("rgb6")}));
  trim(0, 2, 4);
  titleSet()->setMenus({});
  show();
  recordItems();
  std::thread worker([] {
    step()->RPPlayer_playerProcess(5 * RPTimebase, nullptr);
    step()->RPPlayer_playerProcess(5 * RPTimebase + 1, nullptr);
  });
  worker.join();
  ASSERT_TRUE(QTest::qWaitFor([&] { return step()->currentPlayIndex() == 2; }, 3000));
  EXPECT_FALSE(QTest::qWaitFor([&] { return step()->currentPlayIndex() != 2; }, 1000));
  EXPECT_EQ(items, (std::vector<qint64>{2}));
  EXPECT_EQ(playingTitle(), 2);
  EXPECT_TRUE(playing());
}

TEST_F(PreviewTest, EachTitleTakesItsOwnRange) {
  open(makeProject("ranges", std::vector<std::string>(5, media("rgb6"))));
  const struct {
    bool cut;
    double start, end, range;
  } cases[] = {
      {true, 0, 0, 6},   // end 0: no end, the title's duration
      {true, 1, 3, 2},   // a later range is still taken
      {false, 0, 0, 6},  // no cut
      {true, 4, 2, 0},   // start past end: empty, never negative
      {true, 0.5, 5, 4.5},
  };
  for (int i = 0; i < 5; ++i)
    if (cases[i].cut) trim(i, cases[i].start, cases[i].end);
  show();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    QTest::mouseClick(pad(i + 1), Qt::LeftButton);
    EXPECT_EQ(step()->currentPlayIndex(), i + 1);
    EXPECT_EQ(slider()->getMinValue(), 0);
    EXPECT_NEAR(seconds(slider()->getMaxValue()), cases[i].range, 1e-6);
  }
}

TEST_F(PreviewTest, PageKeysAndTheMenuKey) {
  open(twelveTitles());
  ASSERT_EQ(titleSet()->menus().size(), 2u);
  titleSet()->menus()[0]->setAudioPath(QString::fromStdString(media("tune4")));
  titleSet()->menus()[1]->setAudioPath(QString::fromStdString(media("tune6")));
  show();
  const struct {
    const char *key;  // clicked first; null for the state on showing
    qint64 page;
    double range;
  } steps[] = {{nullptr, 0, 4},
               {"nextMenuBtn", 1, 6},
               {"menuBtn", 0, 4},
               {"nextMenuBtn", 1, 6},
               {"lastMenuBtn", 0, 4}};
  for (const auto &s : steps) {
    SCOPED_TRACE(s.key ? s.key : "shown");
    if (s.key) QTest::mouseClick(child(s.key), Qt::LeftButton);
    EXPECT_TRUE(step()->isMenu());
    EXPECT_EQ(step()->currentPlayMenuIndex(), s.page);
    EXPECT_NEAR(seconds(slider()->getMaxValue()), s.range, 0.05);
    EXPECT_EQ(child("nextMenuBtn")->isEnabled(), s.page == 0);
    EXPECT_EQ(child("lastMenuBtn")->isEnabled(), s.page == 1);
    EXPECT_EQ(step()->nextMenuState(), s.page == 0);
    EXPECT_EQ(step()->lastMenuState(), s.page == 1);
    // The title keys wait for a title.
    EXPECT_FALSE(child("nextBtn")->isEnabled());
    EXPECT_FALSE(child("lastBtn")->isEnabled());
    EXPECT_TRUE(playing());
  }
  EXPECT_EQ(child("nextMenuBtn")->text(), "Next page");
  EXPECT_EQ(child("lastBtn")->text(), "Previous title");
}

TEST_F(PreviewTest, TheKeysFollowTheInterfaceLanguage) {
  const QVariant savedKey = RPUserDefaultsValue(QStringLiteral("ZTUserLanguageKey"));
  ZTInternationalizationMgr *mgr = ZTInternationalizationMgr::sharedObject();
  const QString saved = mgr->language();
  open(twelveTitles());
  show();
  mgr->setLanguage(ZTLanguageGerman);
  ZTNotificationCenter::postLanguageDidChange();
  const struct {
    const char *button;
    const char *text;
  } cases[] = {{"lastBtn", "Vorheriger Titel"}, {"lastMenuBtn", "Vorherige Seite"}};
  for (const auto &c : cases) EXPECT_EQ(child(c.button)->text(), c.text) << c.button;
  QTest::mouseClick(child("playBtn"), Qt::LeftButton);  // paused: the picture offers play
  EXPECT_TRUE(QTest::qWaitFor([&] { return child("playBtn")->accessibleName() == "Abspielen"; }, 2000));
  mgr->setLanguage(saved);
  if (savedKey.isValid())
    RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), savedKey);
  else
    RPUserDefaultsRemove(QStringLiteral("ZTUserLanguageKey"));
  ZTNotificationCenter::postLanguageDidChange();
  EXPECT_EQ(child("lastBtn")->text(), "Previous title");
}

TEST_F(PreviewTest, LeavingAndShowingTheStep) {
  open(makeProject("leave", {media("rgb6"), media("rgb6")}));
  trim(0, 2, 6);
  show();
  QWidget *view = step()->view();
  // Leaving while playing clears the source.
  QTest::mouseClick(pad(1), Qt::LeftButton);
  ASSERT_TRUE(playing());
  view->hide();
  EXPECT_EQ(player()->status(), RPVideoPlayerControl::StatusStopped);
  // Showing again starts at the menu.
  view->show();
  EXPECT_TRUE(step()->isMenu());
  EXPECT_EQ(step()->currentPlayIndex(), 0);
  EXPECT_EQ(display(), "0");
  EXPECT_TRUE(playing());
  // Leaving while paused keeps it.
  QTest::mouseClick(pad(1), Qt::LeftButton);
  QTest::mouseClick(child("playBtn"), Qt::LeftButton);
  EXPECT_EQ(player()->status(), RPVideoPlayerControl::StatusPaused);
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return step()->playImg() == QImage(":/Resources/images/GYPlay.png"); }, 2000));
  EXPECT_EQ(child("playBtn")->accessibleName(), "Play");
  view->hide();
  EXPECT_EQ(player()->status(), RPVideoPlayerControl::StatusPaused);
  view->show();
  EXPECT_TRUE(step()->isMenu());

  // The slider's mouse-up seeks to the knob plus the trim start.
  QTest::mouseClick(pad(1), Qt::LeftButton);
  QTest::mouseClick(child("playBtn"), Qt::LeftButton);
  const QRectF track = slider()->geometryRules().backGroundRect();
  QTest::mouseClick(slider(), Qt::LeftButton, {},
                    QPoint(int(track.left() + track.width() * 0.5), slider()->height() / 2));
  EXPECT_NEAR(seconds(slider()->getKnobValue()), 2.0, 0.1);
  EXPECT_NEAR(seconds(player()->currentPosition()), 4.0, 0.1);
}

TEST_F(PreviewTest, SwitchingItemsTwoHundredTimesLeavesNoThread) {
  open(makeProject("switch", {media("rgb6"), media("rgb6")}));
  titleSet()->setMenus({});
  // Both titles shown once first, so that what lives on with the player and
  // the titles' decoders is in the count.
  show();
  QTest::mouseClick(child("nextBtn"), Qt::LeftButton);
  step()->view()->hide();
  const int threadsBefore = threadCount();
  step()->view()->show();
  for (int i = 0; i < 100; ++i) {
    QTest::mouseClick(child("nextBtn"), Qt::LeftButton);
    ASSERT_EQ(step()->currentPlayIndex(), 2);
    QTest::mouseClick(child("lastBtn"), Qt::LeftButton);
    ASSERT_EQ(step()->currentPlayIndex(), 1);
  }
  EXPECT_TRUE(playing());
  step()->view()->hide();
  EXPECT_TRUE(QTest::qWaitFor([&] { return threadCount() <= threadsBefore; }, 3000))
      << threadCount() << " vs " << threadsBefore;
}

TEST_F(PreviewTest, ATitleThatCannotPlayEndsAndTheNextStarts) {
  const fs::path lost = dwtest::makeTempDir("vanish") / "lost.mp4";
  fs::copy_file(media("1s"), lost);
  open(makeProject("vanish", {media("1s"), lost.string(), media("1s")}));
  // Title 2's file loses its contents after the project opened, and a title
  // without a source video sits after it.
  fs::resize_file(lost, 0);
  titleSet()->insertObject(rpMake<ZTDVDTitle>(), 2);
  titleSet()->setMenus({});
  show();
  recordItems();
  ASSERT_TRUE(QTest::qWaitFor([&] { return step()->currentPlayIndex() == 5; }, 10000));
  EXPECT_EQ(items, (std::vector<qint64>{2, 3, 4, 5}));
}

}  // namespace
