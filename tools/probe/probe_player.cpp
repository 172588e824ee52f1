#include "probe.h"

#include "RPTimebase.h"
#include "RPVideoPlayerControl.h"
#include "ZTPlayerBridges.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Prints the player's events, one line each.
class EventPrinter : public discwright::RPPlayerDelegate {
 public:
  std::atomic<bool> stopped{false};
  void RPPlayer_didPlaying(RPObject *) override { line("didPlaying"); }
  void RPPlayer_didPaused(RPObject *) override { line("didPaused"); }
  void RPPlayer_didStoped(RPObject *) override {
    line("didStop");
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
    if (a == "--seconds" && hasValue) seconds = std::atof(args[++i].c_str());
    else if (a == "--seek" && hasValue) seekTo = std::atof(args[++i].c_str());
    else if (a == "--snapshot" && hasValue) snapshot = args[++i];
    else if (file.empty() && a.rfind("--", 0) != 0) file = a;
    else {
      std::fprintf(stderr, "usage: discwright-probe play FILE [--seconds S] [--seek SEC] [--snapshot FILE.png]\n");
      return 2;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "usage: discwright-probe play FILE [--seconds S] [--seek SEC] [--snapshot FILE.png]\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "discwright-probe";
  char *argv[] = {name, nullptr};
  QApplication app(argc, argv);

  auto item = rpMake<discwright::ZTVideoSourceItem>(file.c_str(), true);
  if (!item->source()) {
    std::fprintf(stderr, "error: %s: cannot be opened\n", file.c_str());
    return 1;
  }
  EventPrinter printer;
  auto forwarder = rpMake<discwright::ZTPlayerDelegateObject>();
  forwarder->setDelegate(&printer);
  auto player = rpMake<RPVideoPlayerControl>();
  player->playerViewAtIndex(0)->resize(640, 360);
  player->setDelegate(forwarder.get());
  player->setDataSource(item.get());
  if (seekTo >= 0) player->seek(int64_t(seekTo * RPTimebase));

  int code = 0;
  if (!snapshot.empty()) {
    if (runUntil([&] { return player->snapshootToPath(snapshot.c_str()); }, 10000)) {
      std::printf("snapshot %s\n", snapshot.c_str());
    } else {
      std::fprintf(stderr, "error: no picture to write to %s\n", snapshot.c_str());
      code = 1;
    }
  }
  if (snapshot.empty() || seconds > 0) {
    player->play();
    const bool ended = runUntil([&] { return printer.stopped.load(); }, seconds > 0 ? qint64(seconds * 1000) : -1);
    if (!ended) {
      player->stop();
      runUntil([&] { return printer.stopped.load(); }, 2000);
    }
  }
  player->setDataSource(nullptr);
  player->setDelegate(nullptr);
  return code;
}
