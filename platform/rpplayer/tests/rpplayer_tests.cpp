/*
 * Runs the player against short clips made with ffmpeg and checks what its delegate is told and
 * what its views show. FileSource adapts a demuxer to the pull interface the player reads from,
 * and Recorder collects the callbacks behind a mutex and atomics. The tests wait in waitFor, which
 * keeps the Qt event loop turning so that queued work can arrive. Sources and recorders are
 * declared before the player and so outlive it, and each player test also detaches its source at
 * the end. The last test checks only the fitting arithmetic and needs no clip.
 */
#include "RPDemuxerSource.h"
#include "RPTimebase.h"
#include "RPVideoPlayerControl.h"

#include "../src/RPPlayerView.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <atomic>
#include <filesystem>
#include <mutex>
#include <vector>

namespace {

// The player's view of a plain file.
class FileSource : public RPVideoPlayerDataSource {
 public:
  explicit FileSource(const std::string &path) : source_(rpMake<RPDemuxerSource>(path.c_str())) {
    opened_ = source_->openIOSource(true) == 0;
  }
  bool opened() const { return opened_; }
  const RPAudioDescription *audioFormat() override { return source_->sourceAudioDescription(); }
  int64_t audioLength() override { return source_->sourceDuration(); }
  // Three results: 0 with a frame, 1 once the demuxer reports the end of decoding, and -1 when
  // there is no frame but the end has not been reached. A null `frame` still takes a frame from
  // the source and drops it.
  int nextAudioFrame(RPPtr<RPAudioFrame> *frame) override {
    auto f = source_->sourceNextAudioFrame();
    if (!f) return source_->sourceDecodeEnd(1) ? 1 : -1;
    if (frame) *frame = std::move(f);
    return 0;
  }
  int seek(int64_t position) override { return source_->sourceSeek(position) ? 0 : -1; }
  bool validateAudioStream() override { return source_->sourceHasAudio(); }
  int64_t getFileLength() override { return source_->sourceDuration(); }
  // Unlike the audio call, a missing picture is reported as 1 without asking whether decoding has
  // ended.
  int nextVideoFrame(RPPtr<RPVideoFrame> *frame) override {
    auto f = source_->sourceNextVideoFrame();
    if (!f) return 1;
    if (frame) *frame = std::move(f);
    return 0;
  }
  bool validateVideoStream() override { return source_->sourceHasVideo(); }
  int64_t videoLength() override { return source_->sourceDuration(); }
  const RPVideoDescription *videoFormat() override { return source_->sourceVideoDescription(); }
  float geFrameRate() override { return source_->sourceFrameRate(); }

 private:
  RPPtr<RPDemuxerSource> source_;
  bool opened_ = false;
};

// `mutex_` guards both `events_` and `positions`, so a test must hold it to read `positions`
// directly. The frame counters are atomic and need no lock.
class Recorder : public RPPlayerDelegate {
 public:
  void playerDidPlaying(RPObject *) override { add("playing"); }
  void playerDidStopped(RPObject *) override { add("stopped"); }
  void playerDidPaused(RPObject *) override { add("paused"); }
  void playerProcess(RPObject *, int64_t position) override {
    std::lock_guard lock(mutex_);
    positions.push_back(position);
  }
  // Returns 0 only when `*out` holds a replacement, otherwise -1 with `out` untouched. The count
  // goes up for each call, so one picture offered to two views counts twice.
  int playerWillDisplayVideoFrame(RPObject *, const RPVideoFrame *frame, RPPtr<RPVideoFrame> *out,
                                  int viewIndex) override {
    ++framesShown;
    if (viewIndex != 1 || !blackenView1) return -1;
    // The edited view: a black copy of the picture.
    AVFrame *copy = av_frame_clone(frame->avFrame());
    // The clone shares its pixel buffers with the player's frame. Without this step the memset
    // would also darken the picture meant for view 0.
    av_frame_make_writable(copy);
    // Writes luma 16, black in limited range, row by row because `linesize` may be wider than the
    // picture. The chroma planes stay as they were.
    for (int y = 0; y < copy->height; ++y) memset(copy->data[0] + y * copy->linesize[0], 16, size_t(copy->width));
    *out = rpMake<RPVideoFrame>(copy, frame->timeBaseNum(), frame->timeBaseDen());
    av_frame_free(&copy);
    return 0;
  }
  int playerWillPlayAudioFrame(RPObject *, const RPAudioFrame *, RPPtr<RPAudioFrame> *) override {
    ++audioFrames;
    return -1;
  }

  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // Searches a copy taken by events(), which does its own locking. Holding `mutex_` here as well
  // would deadlock, as the mutex is not recursive.
  bool has(const std::string &e) {
    auto list = events();
    return std::find(list.begin(), list.end(), e) != list.end();
  }

  std::mutex mutex_;
  std::vector<int64_t> positions;
  std::atomic<int> framesShown{0}, audioFrames{0};
  bool blackenView1 = false;

 private:
  void add(const char *e) {
    std::lock_guard lock(mutex_);
    events_.push_back(e);
  }
  std::vector<std::string> events_;
};

// Returns true as soon as `done` holds, or false once more than `ms` milliseconds have passed. The
// condition is tested before the time, and it runs again on every turn of the loop, so it must
// bear being called many times.
bool waitFor(const std::function<bool()> &done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

std::string makeClip(const std::string &name, double seconds, bool withAudio) {
  auto dir = dwtest::makeTempDir("player");
  const std::string path = (dir / name).string();
  std::vector<std::string> argv = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "testsrc2=size=320x240:rate=25:duration=" + std::to_string(seconds)};
  if (withAudio) {
    argv.insert(argv.end(), {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=" +
                                                      std::to_string(seconds)});
  }
  argv.insert(argv.end(), {"-c:v", "mpeg4", "-q:v", "3", "-pix_fmt", "yuv420p"});
  if (withAudio) argv.insert(argv.end(), {"-c:a", "aac", "-shortest"});
  argv.push_back(path);
  auto r = dwtest::run(argv);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
  // function that returns a string.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return path;
}

// Mean absolute difference per colour channel, from 0 to 255: red off by 30 in every pixel, with
// green and blue equal, gives 10. Different sizes give 1e9, so a reference picture that failed to
// load cannot pass as similar.
double meanDifference(const QImage &a, const QImage &b) {
  if (a.size() != b.size()) return 1e9;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  double sum = 0;
  for (int row = 0; row < x.height(); ++row) {
    const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
    const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
    for (int c = 0; c < x.width(); ++c)
      sum += std::abs(qRed(p[c]) - qRed(q[c])) + std::abs(qGreen(p[c]) - qGreen(q[c])) +
             std::abs(qBlue(p[c]) - qBlue(q[c]));
  }
  return sum / (3.0 * x.width() * x.height());
}

TEST(RPVideoPlayerControl, PlaysToTheEndOnItsOwnClock) {
  FileSource source(makeClip("a.mp4", 2, true));
  ASSERT_TRUE(source.opened());
  Recorder recorder;
  RPVideoPlayerControl player;
  player.setDelegate(&recorder);
  player.setDataSource(&source);
  QElapsedTimer timer;
  timer.start();
  player.play();
  EXPECT_EQ(player.status(), RPVideoPlayerControl::StatusPlaying);
  ASSERT_TRUE(waitFor([&] { return recorder.has("stopped"); }, 6000));
  // The clip lasts 2 s; the bound of 1700 ms leaves some slack at the start and end but still
  // fails if frames are shown as fast as they decode.
  EXPECT_GE(timer.elapsed(), 1700);  // shown on time, not as fast as decoding goes
  EXPECT_EQ(player.status(), RPVideoPlayerControl::StatusEnded);
  player.pause();  // after the end, pause changes nothing
  EXPECT_EQ(player.status(), RPVideoPlayerControl::StatusEnded);
  auto events = recorder.events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "playing");
  std::vector<int64_t> positions;
  {
    std::lock_guard lock(recorder.mutex_);
    positions = recorder.positions;
  }
  EXPECT_GE(positions.size(), 10u);
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  // 2 s at 25 frames per second is 50 pictures, so up to ten may be dropped. The sound has about
  // 94 AAC frames (96000 samples / 1024), well above the 50 asked for below.
  EXPECT_GE(recorder.framesShown.load(), 40);
  EXPECT_GT(recorder.audioFrames.load(), 50);
  player.setDataSource(nullptr);
}

TEST(RPVideoPlayerControl, SeekShowsTheFrameThereAndSnapshotsIt) {
  const std::string clip = makeClip("b.mp4", 5, false);
  FileSource source(clip);
  ASSERT_TRUE(source.opened());
  RPVideoPlayerControl player;
  player.setDataSource(&source);
  // Seeks without play(), so the picture at 3 s has to appear while the player stays stopped,
  // which the last status check confirms.
  player.seek(3 * RPTimebase);
  auto *view = static_cast<RPPlayerView *>(player.playerViewAtIndex(0));
  const std::string shot = (dwtest::makeTempDir("shot") / "s.png").string();
  // The snapshot is retried until it succeeds and the view has a picture, since the sought frame
  // may arrive only after some turns of the event loop.
  ASSERT_TRUE(waitFor([&] { return player.snapshootToPath(shot.c_str()) && !view->picture().isNull(); }, 4000));
  QImage snapshot(QString::fromStdString(shot));
  ASSERT_EQ(snapshot.size(), QSize(320, 240));
  const std::string ref = (dwtest::makeTempDir("ref") / "r.png").string();
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-ss", "3", "-i", clip, "-frames:v", "1", ref}).exitCode, 0);
  const std::string other = (dwtest::makeTempDir("ref") / "o.png").string();
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-ss", "1", "-i", clip, "-frames:v", "1", other}).exitCode, 0);
  const double near = meanDifference(snapshot, QImage(QString::fromStdString(ref)));
  const double far = meanDifference(snapshot, QImage(QString::fromStdString(other)));
  EXPECT_LT(near, 6.0);
  // The absolute limit allows for scaling and colour conversion differences; this relative one
  // shows that the frame comes from 3 s and not from 1 s. With a difference of 5 to the right
  // frame, the wrong one must differ by more than 15.
  EXPECT_LT(near * 3, far);
  EXPECT_EQ(player.status(), RPVideoPlayerControl::StatusStopped);
  player.setDataSource(nullptr);
}

TEST(RPVideoPlayerControl, FrameHookReplacesThePictureOfOneView) {
  FileSource source(makeClip("c.mp4", 1, false));
  Recorder recorder;
  // Set before the delegate is attached, as the flag is a plain bool with no lock. Attaching the
  // source is then enough to bring a picture into both views, with no play().
  recorder.blackenView1 = true;
  RPVideoPlayerControl player;
  player.addPlayerView(1);
  ASSERT_EQ(player.numberOfPlayerViews(), 2);
  player.setDelegate(&recorder);
  player.setDataSource(&source);
  auto *v0 = static_cast<RPPlayerView *>(player.playerViewAtIndex(0));
  auto *v1 = static_cast<RPPlayerView *>(player.playerViewAtIndex(1));
  ASSERT_TRUE(waitFor([&] { return !v0->picture().isNull() && !v1->picture().isNull(); }, 4000));
  const QImage edited = v1->picture();
  // The centre pixel is tested against a limit and not against zero, because the hook leaves the
  // chroma in place and some colour can remain.
  EXPECT_LT(qGray(edited.pixel(160, 120)), 40);
  // refresh runs the hook again without playing
  const int before = recorder.framesShown.load();
  player.refresh();
  // One refresh must call the hook once for each of the two views, hence two more calls.
  ASSERT_TRUE(waitFor([&] { return recorder.framesShown.load() >= before + 2; }, 2000));
  player.setDataSource(nullptr);
}

TEST(RPVideoPlayerControl, PauseFromInsideACallbackAndStatusAfterStop) {
  FileSource source(makeClip("d.mp4", 3, false));
  struct Pauser : Recorder {
    RPVideoPlayerControl *player = nullptr;
    void playerProcess(RPObject *p, int64_t position) override {
      // The base method releases `mutex_` before pause() is called. If pause() reports back at
      // once, playerDidPaused can therefore take the same mutex without a deadlock.
      Recorder::playerProcess(p, position);
      if (position > RPTimebase / 2) player->pause();
    }
  } pauser;
  RPVideoPlayerControl player;
  pauser.player = &player;
  player.setDelegate(&pauser);
  player.setDataSource(&source);
  player.play();
  ASSERT_TRUE(waitFor([&] { return pauser.has("paused"); }, 4000));
  EXPECT_EQ(player.status(), RPVideoPlayerControl::StatusPaused);
  // Detached first, so that stop() runs with no delegate and the status alone is checked.
  player.setDelegate(nullptr);
  player.stop();
  EXPECT_EQ(player.status(), RPVideoPlayerControl::StatusStopped);
  player.setDataSource(nullptr);
}

// Linux keeps one directory entry per thread of the process here, so counting entries counts live
// threads.
size_t threadCount() {
  return size_t(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                              std::filesystem::directory_iterator()));
}

TEST(RPVideoPlayerControl, SurvivesRepeatedStopSeekAndSourceChanges) {
  const std::string clip = makeClip("e.mp4", 2, true);
  // Taken after the clip is made and before any source or player exists. The inner block destroys
  // them all before the second count, so a thread left running by any of the 200 rounds shows up
  // as a difference.
  const size_t threadsBefore = threadCount();
  {
    FileSource a(clip), b(clip);
    Recorder recorder;
    RPVideoPlayerControl player;
    player.setDelegate(&recorder);
    for (int i = 0; i < 200; ++i) {
      player.setDataSource(i % 2 ? &a : &b);
      player.play();
      if (i % 3 == 0) QCoreApplication::processEvents();
      // Cycles through 0 to 1.5 s in quarter-second steps, inside the 2 s clip; round 9 seeks to
      // 0.5 s. The different remainders vary which rounds run events or pause before stopping.
      player.seek((i % 7) * RPTimebase / 4);
      if (i % 5 == 0) player.pause();
      player.stop();
    }
    player.setDataSource(nullptr);
    EXPECT_TRUE(recorder.has("stopped"));
  }
  EXPECT_EQ(threadCount(), threadsBefore);
}

TEST(RPPlayerView, FitsWithTheEditorsRule) {
  struct {
    // The smaller of the two scales wins and the rest is split evenly. For 1920x1080 in 640x480
    // the scales are 1/3 and 4/9, so the picture is 640x360 with (480 - 360) / 2 = 60 above it.
    double w, h, W, H;
    QRectF expected;
  } cases[] = {{1920, 1080, 640, 480, QRectF(0, 60, 640, 360)},
               {1024, 768, 640, 360, QRectF(80, 0, 480, 360)},
               {1280, 720, 640, 360, QRectF(0, 0, 640, 360)}};
  for (auto &c : cases) EXPECT_EQ(RPPlayerView::fitRect(c.w, c.h, c.W, c.H), c.expected);
  // A source without width has no ratio to keep, so the result is a null rectangle.
  EXPECT_TRUE(RPPlayerView::fitRect(0, 10, 10, 10).isNull());
}

}  // namespace
