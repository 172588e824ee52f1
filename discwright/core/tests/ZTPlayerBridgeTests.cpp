// The player pulling from the project's own sources: a menu page and an
// edited source video.
#include "RPVideoPlayerControl.h"
#include "RPVideoFrameTool.h"
#include "ZTDVDVob.h"
#include "ZTMenuInstance.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplatePackage.h"
#include "ZTPlayerBridges.h"

#include "KeyedArchiveClassRegistry.h"
#include "RPVideoSettingsItem.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariant>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace discwright;
using namespace scenebase;

namespace {

// Runs the main event loop while it waits, so queued events still get delivered. The condition is
// tested before the clock, so one that already holds succeeds even with ms at 0. The limit is
// looked at between rounds and can be overrun by a slow event.
bool waitFor(const std::function<bool()> &done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Keeps the first picture each view is about to show.
struct Watcher : discwright::RPPlayerDelegate {
  // Atomic, and the picture below under a mutex, so the test can poll them while callbacks arrive
  // on another thread.
  std::atomic<bool> playing{false}, stopped{false};
  std::mutex mutex;
  QImage firstPicture;
  void RPPlayer_didPlaying(RPObject *) override { playing = true; }
  void RPPlayer_didPaused(RPObject *) override {}
  void RPPlayer_didStoped(RPObject *) override { stopped = true; }
  void RPPlayer_playerProcess(int64_t, RPObject *) override {}
  int RPPlayer_WillDisplayFrame(const RPVideoFrame *frame, RPPtr<RPVideoFrame> *, int, RPObject *) override {
    std::lock_guard lock(mutex);
    // A null image means no picture yet, so if a conversion yields nothing, the next frame is
    // tried.
    if (firstPicture.isNull()) firstPicture = RPVideoFrameTool().convertFrameToBitmap(frame);
    return -1;
  }
  int RPPlayer_WillDisplayFrame(const RPAudioFrame *, RPPtr<RPAudioFrame> *, RPObject *) override { return -1; }
};

TEST(PlayerBridges, AMenuPagePlaysForItsMenuTimeAndStops) {
  auto dir = dwtest::makeTempDir("menu");
  const std::string tune = (dir / "tune.wav").string();
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-ar",
                         "48000", tune})
                .exitCode,
            0);
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  // Must succeed before the chain below, which dereferences the first package and category
  // unchecked.
  ASSERT_TRUE(mgr->loadPackageFile(DW_DEFAULT_PACKAGE, true));
  ZTMenuTemplate *temp = mgr->packageAtIndex(0)->categoryAtIndex(0)->templateAtIndex(0);
  ASSERT_NE(temp, nullptr);
  // The page gets its own copy, so the template held by the shared manager is not the one it works
  // on.
  auto page = ZTMenuInstance::initWith(rpMake<ZTMenuTemplate>(*temp));
  page->setAudioPath(QString::fromStdString(tune));
  ASSERT_EQ(page->getMenuTime(), 2);

  // Declared before the forwarder and the player, so it is destroyed after both; they reach it
  // through plain pointers.
  Watcher watcher;
  auto forwarder = rpMake<ZTPlayerDelegateObject>();
  forwarder->setDelegate(&watcher);
  RPVideoPlayerControl player;
  player.setDelegate(forwarder.get());
  player.setDataSource(page->mediaSoure());
  QElapsedTimer timer;
  timer.start();
  player.play();
  ASSERT_TRUE(waitFor([&] { return watcher.stopped.load(); }, 8000));
  // A two-second page should play at about real time. The bound leaves half a second of slack, yet
  // fails a player that rushes through the frames.
  EXPECT_GT(timer.elapsed(), 1500);
  EXPECT_EQ(player.status(), RPVideoPlayerControl::StatusEnded);
  {
    std::lock_guard lock(watcher.mutex);
    EXPECT_FALSE(watcher.firstPicture.isNull());  // the composed page
  }
  // Takes the source away first, then the delegate, while the watcher and the forwarder still
  // exist.
  player.setDataSource(nullptr);
  player.setDelegate(nullptr);
}

TEST(PlayerBridges, ATitleShowsItsCropThroughTheFrameHook) {
  // Red top-left quadrant on blue: cropping to the quadrant makes the whole
  // picture red. The crop's top is its lower edge, counted up from the bottom.
  auto dir = dwtest::makeTempDir("crop");
  const std::string clip = (dir / "q.mkv").string();
  // ffv1 is lossless, so apart from the yuv420p conversion the colours reach the player unaltered.
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=red:s=160x120,pad=320:240:0:0:blue",
                         "-frames:v", "25", "-pix_fmt", "yuv420p", "-c:v", "ffv1", clip})
                .exitCode,
            0);
  auto vob = ZTDVDVob::initWith(QString::fromStdString(clip));
  ASSERT_TRUE(vob);
  // The crop item is made from its class name and comes back as a general archivable, hence the
  // cast and its check.
  RPPtr<KeyedArchivable> bare = KeyedArchiveClassRegistry::makeBareObject("RPVideoSettingCrop");
  auto *crop = dynamic_cast<clipdesk::RPVideoSettingsItem *>(bare.get());
  ASSERT_NE(crop, nullptr);
  // The red quadrant fills rows 0 to 119 of 240, so its lower edge lies 240 - 120 = 120 above the
  // bottom, which is frameTop. setProperty returns false for a name the class does not declare, so
  // a misspelt one stops the case.
  for (const auto &[name, value] : std::vector<std::pair<const char *, QVariant>>{{"sizeWidth", qint64(320)},
                                                                                  {"sizeHeight", qint64(240)},
                                                                                  {"pixRatio", 1.0f},
                                                                                  {"frameLeft", qint64(0)},
                                                                                  {"frameTop", qint64(120)},
                                                                                  {"frameWidth", qint64(160)},
                                                                                  {"frameHeight", qint64(120)},
                                                                                  {"enableCrop", true}})
    ASSERT_TRUE(crop->setProperty(name, value)) << name;
  vob->editorContext()->addSettingItem(RPPtr<clipdesk::RPVideoSettingsItem>(crop));
  Watcher watcher;
  auto forwarder = rpMake<ZTPlayerDelegateObject>();
  forwarder->setDelegate(&watcher);
  RPVideoPlayerControl player;
  player.setDelegate(forwarder.get());
  player.setDataSource(vob->mediaSoure());
  // There is no play() call: setting the source alone must bring the first picture.
  ASSERT_TRUE(waitFor(
      [&] {
        std::lock_guard lock(watcher.mutex);
        return !watcher.firstPicture.isNull();
      },
      4000));
  QImage picture;
  {
    std::lock_guard lock(watcher.mutex);
    // Copied under the lock, so the checks below can run without holding up a callback.
    picture = watcher.firstPicture;
  }
  // The 160x120 crop is scaled back up to the full source size.
  ASSERT_EQ(picture.size(), QSize(320, 240));
  // With both sides doubled, this pixel comes from about (150, 110) of the source, well inside the
  // red quadrant.
  const QRgb corner = picture.pixel(300, 220);  // blue in the source
  // The limits are loose because the trip through YUV and the scaling shift pure red a little.
  EXPECT_GT(qRed(corner), 200) << std::hex << corner;
  EXPECT_LT(qBlue(corner), 80) << std::hex << corner;
  player.setDataSource(nullptr);
  player.setDelegate(nullptr);
}

}  // namespace
