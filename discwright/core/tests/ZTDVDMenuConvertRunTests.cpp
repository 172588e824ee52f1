#include "ZTDVDMenuConvert.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

using namespace discwright;
using namespace scenebase;
namespace fs = std::filesystem;

namespace {

// Records what reaches it, and on which thread; the sender must still be
// whole when each report arrives (ASan tells otherwise).
struct Watcher : ZTDVDMenuConvertDelegate {
  QString folder;
  std::vector<float> percents;
  std::vector<int> codes;
  bool onMainThread = true;
  bool senderWhole = true;
  void seen(ZTDVDMenuConvert *sender) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) onMainThread = false;
    if (sender->folderPath() != folder) senderWhole = false;
  }
  void menuConvertProcessAtPercent(ZTDVDMenuConvert *sender, float p) override {
    seen(sender);
    percents.push_back(p);
  }
  void menuConvertEnd(ZTDVDMenuConvert *sender, int code) override {
    seen(sender);
    codes.push_back(code);
  }
};

std::string ntscClip(const fs::path &dir, const std::string &name) {
  const std::string path = (dir / name).string();
  auto r =
      dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=720x480:rate=30000/1001:d=1",
                   "-f", "lavfi", "-i", "anullsrc=r=48000:cl=stereo", "-t", "1", "-target", "ntsc-dvd",
                   "-aspect", "16:9", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return path;
}

// The window's way: the run goes to a worker, which lets go of the runner as
// soon as startMakeMenuBtn returns, while the main loop keeps running.
TEST(ZTDVDMenuConvertRun, ReportsArriveAfterTheRunnerWasReleased) {
  const auto dir = dwtest::makeTempDir("released");
  const std::string menu = ntscClip(dir, "DVD_Menu_00.mpg");
  const std::string title = ntscClip(dir, "Title_00.mpg");
  ZTDVDMenuConvertJob job;
  job.hasMenu = true;
  job.pageButtons = {{{ZTMenuButtonTypeTitle, 84, 80, 254, 180}},
                     {{ZTMenuButtonTypeTitle, 84, 80, 254, 180}}};
  job.titleChapters = {{}};
  job.emptyMenuFile = QString::fromStdString(menu);

  const struct {
    const char *what;
    QStringList menus;
    std::vector<float> percents;
    int code;
    bool loopWhileRunning;
  } cases[] = {
      // Two pages: 0.1 at the start, then i/3 with 0 shown as 0.1.
      {"authored, loop running",
       {QString::fromStdString(menu), QString::fromStdString(menu)},
       {0.1f, 0.1f, 1.0f / 3.0f},
       0,
       true},
      {"failed, reports drained after the worker ended", {}, {0.1f}, 1, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Watcher watcher;
    watcher.folder = QString::fromStdString((dir / "DVD").string());
    auto run = rpMake<ZTDVDMenuConvert>();
    run->setDelegate(&watcher);
    run->setFolderPath(watcher.folder);
    run->setMenuPathArr(c.menus);
    run->setTitlePathArr({QString::fromStdString(title)});
    run->setJob(job);
    run->setLogPath(QString::fromStdString((dir / "log.txt").string()));
    std::thread worker([held = std::move(run)]() mutable {
      held->startMakeMenuBtn();
      held = nullptr;  // the last reference but the queued reports'
    });
    if (!c.loopWhileRunning) worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !watcher.codes.empty(); }, 120000));
    if (c.loopWhileRunning) worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(watcher.percents, c.percents);
    EXPECT_EQ(watcher.codes, std::vector<int>{c.code});
    EXPECT_TRUE(watcher.onMainThread);
    EXPECT_TRUE(watcher.senderWhole);
  }
}

// The job is the project as it stands when the run starts, not when it was set.
TEST(ZTDVDMenuConvertRun, TakesTheJobFromTheProjectAtTheStart) {
  auto project = ZTDVDVideo::init();
  project->setTvStandard(1);
  ZTDVDTitleset *set = project->titleSet();
  auto title = rpMake<ZTDVDTitle>();
  title->setName("a");
  set->addTitlesObject(title);
  auto run = rpMake<ZTDVDMenuConvert>();
  Watcher watcher;
  run->setDelegate(&watcher);
  run->setDvdVideo(project.get());
  EXPECT_EQ(run->job().titleChapters.size(), 0u);

  auto second = rpMake<ZTDVDTitle>();
  second->setName("b");
  set->addTitlesObject(second);
  project->setAspectRatio(1);
  run->setTitlePathArr({"/nowhere/Title_00.mpg"});  // one file for two titles: fails at once
  run->startMakeMenuBtn();
  QCoreApplication::processEvents();
  EXPECT_EQ(run->job().titleChapters.size(), 2u);
  EXPECT_EQ(run->job().tvStandard, 1);
  EXPECT_EQ(run->job().aspectRatio, 1);
  EXPECT_EQ(watcher.codes, std::vector<int>{1});
}

}  // namespace
