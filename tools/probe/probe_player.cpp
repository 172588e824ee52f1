/*
 * Plays a video file, or a title or menu page of a project, and prints the player's events while
 * it runs. probePlay turns the arguments into one data source, connects EventPrinter to the player
 * through a forwarding delegate, then seeks, takes a snapshot and plays, as asked. There is no
 * app.exec(): runUntil pumps the Qt event loop until a condition holds or time runs out. The
 * stopped flag, set by the printer and polled by probePlay, is what ends playback.
 */
#include "probe.h"

#include "RPTimebase.h"
#include "RPVideoPlayerControl.h"
#include "ZTDVDVideoMgr.h"
#include "ZTPlayerBridges.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// Prints the player's events, one line each.
class EventPrinter : public discwright::RPPlayerDelegate {
 public:
  // Atomic, as the prints are under a mutex, so the callbacks may come from another thread than
  // the one that polls in runUntil.
  std::atomic<bool> stopped{false};
  void RPPlayer_didPlaying(RPObject *) override { line("didPlaying"); }
  void RPPlayer_didPaused(RPObject *) override { line("didPaused"); }
  void RPPlayer_didStoped(RPObject *) override {
    line("didStop");
    // Set after the line is printed, so didStop is already out when the wait in probePlay ends.
    stopped = true;
  }
  void RPPlayer_playerProcess(int64_t position, RPObject *) override {
    std::lock_guard lock(mutex_);
    std::printf("progress %lld\n", (long long)position);
    std::fflush(stdout);
  }
  int RPPlayer_WillDisplayFrame(const RPVideoFrame *, RPPtr<RPVideoFrame> *, int, RPObject *) override { return -1; }
  int RPPlayer_WillDisplayFrame(const RPAudioFrame *, RPPtr<RPAudioFrame> *, RPObject *) override { return -1; }

 private:
  void line(const char *text) {
    std::lock_guard lock(mutex_);
    std::printf("%s\n", text);
    std::fflush(stdout);
  }
  std::mutex mutex_;
};

// The condition is tested before the clock, so one that already holds succeeds whatever the limit.
// A negative ms means no limit; each pass spends at most about 10 ms on events before testing
// again.
bool runUntil(const std::function<bool()> &done, qint64 ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (ms >= 0 && timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

}  // namespace

int probePlay(const std::vector<std::string> &args) {
  std::string file, snapshot;
  double seconds = -1, seekTo = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string &a = args[i];
    const bool hasValue = i + 1 < args.size();
    // An option given last, without a value, matches none of these branches: its leading dashes
    // also keep it from being taken as the file, so it ends in the usage text. So does a second
    // file name.
    if (a == "--seconds" && hasValue) seconds = std::atof(args[++i].c_str());
    else if (a == "--seek" && hasValue) seekTo = std::atof(args[++i].c_str());
    else if (a == "--snapshot" && hasValue) snapshot = args[++i];
    else if (file.empty() && a.rfind("--", 0) != 0) file = a;
    else {
      std::fprintf(stderr, "usage: discwright-probe play FILE|P.oztproject[:title N|:menu N] [--seconds S] [--seek SEC] [--snapshot FILE.png]\n");
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: discwright-probe play FILE|P.oztproject[:title N|:menu N] [--seconds S] [--seek SEC] [--snapshot FILE.png]\n");
    return 2;
  }
  // Must come before QApplication is built, which reads the variable to choose its platform
  // plugin. A value set by the user is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // QApplication keeps references to argc and argv, so they are declared before it and outlive it.
  int argc = 1;
  char name[] = "discwright-probe";
  char *argv[] = {name, nullptr};
  QApplication app(argc, argv);

  // FILE, or a project: P.oztproject plays title 0; P.oztproject:title N and
  // P.oztproject:menu N pick a title or a menu page.
  RPPtr<discwright::ZTVideoSourceItem> item;
  RPVideoPlayerDataSource *source = nullptr;
  std::string project = file, pick = "title";
  int index = 0;
  for (const char *kind : {":title ", ":menu "}) {
    // For "P.oztproject:menu 2" the match is at 12: project becomes "P.oztproject", pick becomes
    // "menu" and index 2.
    const size_t at = file.rfind(kind);
    if (at == std::string::npos) continue;
    project = file.substr(0, at);
    pick = kind + 1;
    pick.pop_back();
    char *end = nullptr;
    index = int(std::strtol(file.c_str() + at + std::strlen(kind), &end, 10));
    // Text after the number, as in "2x", gives -1, which both range checks below refuse.
    if (!end || *end) index = -1;
  }
  // More than 11 characters means there is a name before the suffix. If the suffix is missing, the
  // whole argument is opened as a file, even if it contains ":title ".
  const bool isProject = project.size() > 11 && project.compare(project.size() - 11, 11, ".oztproject") == 0;
  if (isProject) {
    auto &mgr = discwright::ZTDVDVideoMgr::sharedInstance();
    if (!mgr.openProjectFile(QString::fromStdString(project))) {
      std::fprintf(stderr, "error: %s\n", mgr.lastError().toUtf8().constData());
      return 1;
    }
    discwright::ZTDVDTitleset *set = mgr.titleSet();
    if (pick == "title" && index >= 0 && size_t(index) < set->titles().size() && set->titles()[size_t(index)]->vob())
      source = set->titles()[size_t(index)]->vob()->mediaSoure();
    else if (pick == "menu" && index >= 0 && size_t(index) < set->menus().size())
      source = set->menus()[size_t(index)]->mediaSoure();
    if (!source) {
      std::fprintf(stderr, "error: %s has no %s %d\n", project.c_str(), pick.c_str(), index);
      return 1;
    }
  } else {
    item = rpMake<discwright::ZTVideoSourceItem>(file.c_str(), true);
    if (!item->source()) {
      std::fprintf(stderr, "error: %s: cannot be opened\n", file.c_str());
      return 1;
    }
    source = item.get();
  }
  // Declared before the forwarder and the player, so it is destroyed after them.
  EventPrinter printer;
  auto forwarder = rpMake<discwright::ZTPlayerDelegateObject>();
  forwarder->setDelegate(&printer);
  auto player = rpMake<RPVideoPlayerControl>();
  player->playerViewAtIndex(0)->resize(640, 360);
  player->setDelegate(forwarder.get());
  player->setDataSource(source);
  if (seekTo >= 0) player->seek(int64_t(seekTo * RPTimebase));

  int code = 0;
  if (!snapshot.empty()) {
    // The snapshot is tried again on each pass, with events handled in between, until the player
    // has a picture to write or 10 seconds are over.
    if (runUntil([&] { return player->snapshootToPath(snapshot.c_str()); }, 10000)) {
      std::printf("snapshot %s\n", snapshot.c_str());
    } else {
      std::fprintf(stderr, "error: no picture to write to %s\n", snapshot.c_str());
      code = 1;
    }
  }
  // A snapshot alone does not start playback; it takes a positive --seconds as well. 2.5 seconds
  // become a limit of 2500 ms, and without --seconds playback runs until the player reports a
  // stop.
  if (snapshot.empty() || seconds > 0) {
    player->play();
    const bool ended = runUntil([&] { return printer.stopped.load(); }, seconds > 0 ? qint64(seconds * 1000) : -1);
    if (!ended) {
      // After a timeout the stop is requested here, and the short wait lets its didStop event
      // arrive and be printed.
      player->stop();
      runUntil([&] { return printer.stopped.load(); }, 2000);
    }
  }
  // Source and delegate are taken off the player while both still exist.
  player->setDataSource(nullptr);
  player->setDelegate(nullptr);
  return code;
}
