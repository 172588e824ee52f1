/*
 * Plays a data source with two threads: a decoder that pulls frames into bounded queues, and a
 * presenter that takes them out when the clock says they are due. Control calls change shared
 * state under `m` and wake both threads through one condition variable. Each seek flushes the
 * queues and raises a generation number, by which the decoder recognises a frame pulled before the
 * seek. Source and delegate are called without holding `m` while the threads run; widgets and the
 * audio sink are reached on the creating thread, through a bridge object. Attaching a source
 * starts the threads, and replacing it joins them first.
 */
#include "RPVideoPlayerControl.h"

#include "RPAudioOutput.h"
#include "RPPlayerView.h"
#include "RPTimebase.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

RPAudioPlayerDataSource::~RPAudioPlayerDataSource() = default;
RPPlayerDelegate::~RPPlayerDelegate() = default;

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kVideoQueue = 6;
constexpr int64_t kAudioAhead = RPTimebase;         // decoded audio kept ahead
constexpr int64_t kAudioLead = RPTimebase / 5;      // sent to the device ahead of the clock
constexpr int64_t kProgressEvery = RPTimebase / 10;  // progress reports while playing
// The same value as FFmpeg's AV_NOPTS_VALUE, so a frame's pts can be compared with it directly.
constexpr int64_t kNoPts = INT64_MIN;

enum class Event { Playing, Paused, Stopped };

int64_t ticksOf(Clock::duration d) {
  // The division is done in whole numbers, so the result is exact only if RPTimebase is a multiple
  // of a million.
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count() * (RPTimebase / 1000000);
}

int64_t framePts(const RPFrame *frame) {
  const AVFrame *f = frame->avFrame();
  if (!f || f->pts == kNoPts) return kNoPts;
  return frame->ptsInTicks();
}

int64_t audioDuration(const RPAudioFrame *frame) {
  const AVFrame *f = frame->avFrame();
  if (!f || f->sample_rate <= 0) return 0;
  // Multiplying before dividing keeps the fraction of a second: 1024 / 48000 on its own would be
  // 0.
  return int64_t(f->nb_samples) * RPTimebase / f->sample_rate;
}

// Converts pictures for one view; keeps its scaler between frames.
class Converter {
 public:
  ~Converter() { sws_freeContext(sws_); }
  QImage convert(const AVFrame *f) {
    if (!f || f->width <= 0 || f->height <= 0) return QImage();
    // Returns the same context while size and format stay as they were, and otherwise frees it and
    // makes a new one. Input and output sizes are equal: only the pixel format changes here, and
    // fitting to the view is left to painting.
    sws_ = sws_getCachedContext(sws_, f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws_) return QImage();
    QImage image(f->width, f->height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    // RGB32 is packed into one plane, so the other pointers and strides stay empty.
    uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws_, f->data, f->linesize, 0, f->height, dst, dstStride);
    return image;
  }

 private:
  SwsContext *sws_ = nullptr;
};

}  // namespace

struct RPVideoPlayerControl::Impl {
  RPVideoPlayerControl *q;
  QObject bridge;  // lives on the creating thread; views are reached through it
  // Touched on the creating thread only. A QPointer turns null when a parent widget deletes the
  // view first.
  std::vector<QPointer<RPPlayerView>> views;
  // A copy of the number of views that the presenter can read without touching `views`.
  std::atomic<int> viewCount{0};

  // Held for the whole of a callback. It is recursive so that a callback can itself call
  // setDelegate() without locking itself out.
  std::recursive_mutex delegateMutex;
  RPPlayerDelegate *delegate = nullptr;

  RPVideoPlayerDataSource *source = nullptr;
  bool hasVideo = false, hasAudio = false;
  std::unique_ptr<RPAudioOutput> audio;

  // Everything below `m` is guarded by it.
  std::mutex sourceMutex;  // one data-source call at a time; taken before m
  std::mutex m;
  std::condition_variable cv;
  std::thread decoder, presenter;
  bool quit = false;
  // Raised by each flush. A frame pulled under an older number belongs to a position that was left
  // and is thrown away.
  uint64_t generation = 0;
  std::deque<RPPtr<RPVideoFrame>> videoQ;
  std::deque<RPPtr<RPAudioFrame>> audioQ;
  int64_t audioQueued = 0;
  int64_t lastVideoPts = kNoPts, lastAudioPts = kNoPts;
  bool videoEnd = false, audioEnd = false;
  std::deque<Event> events;
  std::atomic<int> status{StatusStopped};
  bool running = false;
  bool showFirst = false;  // show the next picture while not running
  bool refreshWanted = false;
  // The playing position is clockBase plus the time since clockStart. Paused at 500 and resumed,
  // the clock reads 700 after another 200 ticks; the time spent paused does not count.
  int64_t clockBase = 0;
  Clock::time_point clockStart;
  int64_t lastProgress = kNoPts;
  RPPtr<RPVideoFrame> current;  // the frame shown last, as the source gave it
  std::atomic<int64_t> position{0};

  // Presenter-only.
  std::vector<std::unique_ptr<Converter>> converters;

  explicit Impl(RPVideoPlayerControl *owner) : q(owner) {}

  bool onPlayerThread() const {
    const auto id = std::this_thread::get_id();
    return id == decoder.get_id() || id == presenter.get_id();
  }

  int64_t clockNow() const {  // under m
    return running ? clockBase + ticksOf(Clock::now() - clockStart) : clockBase;
  }

  void flushLocked() {
    videoQ.clear();
    audioQ.clear();
    audioQueued = 0;
    lastVideoPts = lastAudioPts = kNoPts;
    // A stream that does not exist counts as ended, so the decoder does not ask for it and it does
    // not hold up the end of playback.
    videoEnd = !hasVideo;
    audioEnd = !hasAudio;
    ++generation;
  }

  bool decoderWantsWork() const {  // under m
    const bool wantVideo = !videoEnd && videoQ.size() < kVideoQueue;
    // The cap of 256 frames also bounds the queue when frames have no usable sample rate: their
    // duration is 0 and audioQueued would not grow.
    const bool wantAudio = !audioEnd && audioQueued < kAudioAhead && audioQ.size() < 256;
    return wantVideo || wantAudio;
  }

  void decoderLoop() {
    std::unique_lock lock(m);
    while (true) {
      cv.wait(lock, [&] { return quit || decoderWantsWork(); });
      if (quit) return;
      const bool wantVideo = !videoEnd && videoQ.size() < kVideoQueue;
      const bool wantAudio = !audioEnd && audioQueued < kAudioAhead && audioQ.size() < 256;
      // Keep the two streams level: pull the one that is behind.
      const bool pullVideo = wantVideo && (!wantAudio || lastVideoPts == kNoPts || lastAudioPts == kNoPts ||
                                           lastVideoPts <= lastAudioPts);
      const uint64_t gen = generation;
      // `m` is released before sourceMutex is taken, which keeps the lock order and lets the
      // presenter go on during a slow decode.
      lock.unlock();
      RPPtr<RPVideoFrame> vf;
      RPPtr<RPAudioFrame> af;
      int result = 1;
      bool stale;
      {
        std::lock_guard sourceLock(sourceMutex);
        {
          std::lock_guard check(m);
          // Checked with sourceMutex held: a seek that went first has finished by now, and one
          // that comes later waits for this pull.
          stale = gen != generation || quit;  // a seek or stop came first
        }
        if (!stale) result = pullVideo ? source->nextVideoFrame(&vf) : source->nextAudioFrame(&af);
      }
      lock.lock();
      if (stale) continue;
      // A seek can still slip in between the release of sourceMutex and this lock, so the frame
      // just pulled is checked once more before it is queued.
      if (gen != generation) continue;
      if (pullVideo) {
        if (result == 0 && vf) {
          const int64_t pts = framePts(vf.get());
          // A frame without a timestamp leaves the last known one in place, so the levelling of
          // the streams still has something to compare.
          lastVideoPts = pts == kNoPts ? lastVideoPts : pts;
          videoQ.push_back(std::move(vf));
        } else {
          videoEnd = true;
        }
      } else {
        if (result == 0 && af) {
          const int64_t pts = framePts(af.get());
          lastAudioPts = pts == kNoPts ? lastAudioPts : pts;
          audioQueued += audioDuration(af.get());
          audioQ.push_back(std::move(af));
        } else {
          audioEnd = true;  // the end, or a failure: either way no more sound
        }
      }
      cv.notify_all();
    }
  }

  template <typename F>
  void withDelegate(F &&f) {
    std::lock_guard lock(delegateMutex);
    if (delegate) f(delegate);
  }

  // Offers the frame to the delegate once for each view, converts the answer and posts the image
  // to the creating thread. `out` lives until the conversion is done, which keeps a replacement
  // frame's data valid.
  void present(const RPPtr<RPVideoFrame> &frame) {  // presenter thread, m not held
    if (!frame) return;
    const int count = viewCount.load();
    while (int(converters.size()) < count) converters.push_back(std::make_unique<Converter>());
    for (int i = 0; i < count; ++i) {
      RPPtr<RPVideoFrame> out;
      int answer = -1;
      withDelegate([&](RPPlayerDelegate *d) { answer = d->playerWillDisplayVideoFrame(q, frame.get(), &out, i); });
      const RPVideoFrame *shown = (answer == 0 && out) ? out.get() : frame.get();
      const AVFrame *f = shown->avFrame();
      QImage image = converters[size_t(i)]->convert(f);
      // This view keeps its previous picture, and the others are still served.
      if (image.isNull()) continue;
      double displayWidth = f->width;
      // Anamorphic video: 720 columns with a sample aspect of 16:15 are shown 768 wide. An unset
      // ratio leaves the width as it is.
      if (f->sample_aspect_ratio.num > 0 && f->sample_aspect_ratio.den > 0)
        displayWidth = double(f->width) * f->sample_aspect_ratio.num / f->sample_aspect_ratio.den;
      QMetaObject::invokeMethod(
          &bridge,
          [this, i, image, displayWidth] {
            // Runs later on the creating thread, where the view may have been deleted since, hence
            // the second check.
            if (size_t(i) < views.size() && views[size_t(i)]) views[size_t(i)]->setPicture(image, displayWidth);
          },
          Qt::QueuedConnection);
      // The snapshot is view 0's picture after the delegate's changes, in source size and before
      // any scaling for display.
      if (i == 0) {
        std::lock_guard lock(snapshotMutex);
        snapshot = image;
      }
    }
  }

  void playAudio(const RPPtr<RPAudioFrame> &frame) {  // presenter thread, m not held
    RPPtr<RPAudioFrame> out;
    int answer = -1;
    withDelegate([&](RPPlayerDelegate *d) { answer = d->playerWillPlayAudioFrame(q, frame.get(), &out); });
    if (audio) audio->write((answer == 0 && out) ? out.get() : frame.get());
  }

  void report(Event e) {
    withDelegate([&](RPPlayerDelegate *d) {
      switch (e) {
        case Event::Playing: d->playerDidPlaying(q); break;
        case Event::Paused: d->playerDidPaused(q); break;
        case Event::Stopped: d->playerDidStopped(q); break;
      }
    });
  }

  // Does the first thing that is pending and then starts over. Steps that call out release `m`
  // meanwhile, and a callback may pause or a seek may flush, so nothing read before the call can
  // be relied on after it. The order sets the priority: events, refresh, a still picture, sound,
  // pictures, progress, the end, and finally sleep.
  void presenterLoop() {
    std::unique_lock lock(m);
    while (!quit) {
      if (!events.empty()) {
        const Event e = events.front();
        events.pop_front();
        lock.unlock();
        report(e);
        lock.lock();
        continue;
      }
      if (refreshWanted) {
        refreshWanted = false;
        RPPtr<RPVideoFrame> frame = current;
        lock.unlock();
        present(frame);
        lock.lock();
        continue;
      }
      if (!running) {
        if (showFirst && !videoQ.empty()) {
          showFirst = false;
          current = videoQ.front();  // shown, but kept for playing
          RPPtr<RPVideoFrame> frame = current;
          // The clock stands still here, so the position is its base and not the timestamp of the
          // picture.
          position = std::max<int64_t>(clockBase, 0);
          lock.unlock();
          present(frame);
          lock.lock();
          continue;
        }
        // Needs no condition of its own, as the loop checks everything again after a wakeup,
        // spurious or not.
        cv.wait(lock);
        continue;
      }

      const int64_t now = clockNow();
      position = now;
      // Sound slightly ahead of the clock, so the device never runs dry.
      if (!audioQ.empty()) {
        const int64_t pts = framePts(audioQ.front().get());
        // Sound without a timestamp cannot be scheduled and goes out at once.
        if (pts == kNoPts || pts <= now + kAudioLead) {
          RPPtr<RPAudioFrame> frame = std::move(audioQ.front());
          audioQ.pop_front();
          audioQueued -= audioDuration(frame.get());
          cv.notify_all();
          lock.unlock();
          playAudio(frame);
          lock.lock();
          continue;
        }
      }
      // The latest picture that is due; late ones in front of it are skipped.
      RPPtr<RPVideoFrame> due;
      // With pictures at 0, 40 and 80 and the clock at 50, the one at 0 is taken and then replaced
      // by the one at 40; 80 is still to come, so 40 is shown and 0 is dropped.
      while (!videoQ.empty()) {
        const int64_t pts = framePts(videoQ.front().get());
        if (pts != kNoPts && pts > now) break;
        due = std::move(videoQ.front());
        videoQ.pop_front();
        if (!videoQ.empty()) {
          const int64_t next = framePts(videoQ.front().get());
          // A following picture without a timestamp ends the skipping, so it gets its own turn
          // instead of replacing this one.
          if (next == kNoPts || next > now) break;
        }
      }
      if (due) {
        current = due;
        // Room was made in the queue, so the decoder can pull again.
        cv.notify_all();
        lock.unlock();
        present(due);
        lock.lock();
        continue;
      }
      // Reports at once after a play or seek, which reset lastProgress, then every tenth of a
      // second of clock time.
      if (lastProgress == kNoPts || now - lastProgress >= kProgressEvery || now < lastProgress) {
        lastProgress = now;
        lock.unlock();
        withDelegate([&](RPPlayerDelegate *d) { d->playerProcess(q, now); });
        lock.lock();
        continue;
      }
      if (videoEnd && audioEnd && videoQ.empty() && audioQ.empty()) {
        // Freezes the clock at its present value before running goes false, since clockNow()
        // returns only the base from then on.
        clockBase = now;
        running = false;
        status = StatusEnded;
        if (audio) QMetaObject::invokeMethod(&bridge, [this] { if (audio) audio->suspend(); });
        // The natural end is reported as a stop; the status, Ended instead of Stopped, tells the
        // two apart.
        events.push_back(Event::Stopped);
        continue;
      }
      // Sleep until the next thing falls due, or something changes.
      int64_t wake = lastProgress + kProgressEvery;
      if (!videoQ.empty()) wake = std::min(wake, framePts(videoQ.front().get()));
      if (!audioQ.empty()) wake = std::min(wake, framePts(audioQ.front().get()) - kAudioLead);
      const auto until = clockStart + std::chrono::microseconds(std::max<int64_t>(wake - clockBase, 0));
      // Looks again after 100 ms at the latest, even without a notification.
      cv.wait_until(lock, std::min(until, Clock::now() + std::chrono::milliseconds(100)));
    }
  }

  void startThreads() {
    quit = false;
    decoder = std::thread([this] { decoderLoop(); });
    presenter = std::thread([this] { presenterLoop(); });
  }

  // Joins both threads, so it must not run on either of them or with `m` held, which they need in
  // order to see quit.
  void stopThreads() {
    {
      std::lock_guard lock(m);
      // Set under `m`, so a thread that has just tested its condition cannot fall asleep and miss
      // the notification.
      quit = true;
    }
    cv.notify_all();
    if (decoder.joinable()) decoder.join();
    if (presenter.joinable()) presenter.join();
  }

  // Flushes what was decoded and positions the source; keeps playing if it was.
  void seekTo(int64_t target) {
    // Held from the flush until the source has moved. A decoder that already sees the new
    // generation waits here, so its first frame comes from the new position.
    std::lock_guard sourceLock(sourceMutex);
    {
      std::lock_guard lock(m);
      flushLocked();
      clockBase = target;
      clockStart = Clock::now();
      lastProgress = kNoPts;
      if (!running) {
        // While not playing, the picture at the new position has to be shown once without starting
        // the clock.
        showFirst = true;
        // play() rewinds a player that has ended; leaving that state keeps a seek made after the
        // end from being undone.
        if (status == StatusEnded) status = StatusStopped;
      }
      position = target;
    }
    if (audio) QMetaObject::invokeMethod(&bridge, [this] { if (audio) audio->clear(); });
    source->seek(target);
    cv.notify_all();
  }

  std::mutex snapshotMutex;
  QImage snapshot;
};

RPVideoPlayerControl::RPVideoPlayerControl() : d_(std::make_unique<Impl>(this)) { addPlayerView(0); }

RPVideoPlayerControl::~RPVideoPlayerControl() {
  // The threads use the views and the delegate through Impl, so they have to be gone before
  // anything is taken apart.
  d_->stopThreads();
  // A view with a parent is left to that parent.
  for (auto &view : d_->views)
    if (view && !view->parent()) delete view.data();
}

void RPVideoPlayerControl::addPlayerView(int index) {
  while (int(d_->views.size()) <= index) d_->views.emplace_back(new RPPlayerView);
  // Published after the widgets exist. Index 2 on a new player makes three views, and an index
  // that is already there changes nothing.
  d_->viewCount = int(d_->views.size());
}

QWidget *RPVideoPlayerControl::playerViewAtIndex(int index) const {
  if (index < 0 || size_t(index) >= d_->views.size()) return nullptr;
  return d_->views[size_t(index)].data();
}

int RPVideoPlayerControl::numberOfPlayerViews() const { return int(d_->views.size()); }

void RPVideoPlayerControl::setDelegate(RPPlayerDelegate *delegate) {
  std::lock_guard lock(d_->delegateMutex);  // waits for a callback in flight
  d_->delegate = delegate;
}

void RPVideoPlayerControl::setDataSource(RPVideoPlayerDataSource *source) {
  if (d_->onPlayerThread()) return;  // cannot wait for itself
  // Once the threads are joined nothing uses the old source or the audio output, and both can be
  // replaced.
  d_->stopThreads();
  d_->audio.reset();
  std::lock_guard lock(d_->m);
  d_->source = source;
  d_->running = false;
  d_->status = StatusStopped;
  d_->current = nullptr;
  d_->events.clear();
  d_->clockBase = 0;
  d_->position = 0;
  d_->hasVideo = source && source->validateVideoStream();
  d_->hasAudio = source && source->validateAudioStream();
  d_->flushLocked();
  d_->showFirst = true;
  if (!source) return;
  if (d_->hasAudio) d_->audio = RPAudioOutput::create(&d_->bridge);
  // The new threads need `m` first, so they wait until this function returns.
  d_->startThreads();
}

void RPVideoPlayerControl::play() {
  if (!d_->source) return;
  // Outside the lock below, because seekTo() takes `m` itself and that mutex is not recursive.
  if (d_->status == StatusEnded) d_->seekTo(0);
  {
    std::lock_guard lock(d_->m);
    // A second play() changes nothing and reports no event.
    if (d_->running) return;
    d_->running = true;
    // Only the start time is renewed; clockBase still holds the place where playback paused or was
    // moved to.
    d_->clockStart = Clock::now();
    d_->lastProgress = kNoPts;
    d_->status = StatusPlaying;
    d_->events.push_back(Event::Playing);
  }
  if (d_->audio) d_->audio->start();
  d_->cv.notify_all();
}

void RPVideoPlayerControl::pause() {
  {
    std::lock_guard lock(d_->m);
    if (!d_->running) return;
    // Read while running is still true, otherwise the time since the last start would be lost.
    d_->clockBase = d_->clockNow();
    d_->running = false;
    d_->status = StatusPaused;
    d_->events.push_back(Event::Paused);
  }
  // May come from a callback on the presenter thread, in which case the call is queued to the
  // thread of the sink. The audio output could be gone by the time it runs, so it is checked
  // again.
  if (d_->audio) QMetaObject::invokeMethod(&d_->bridge, [this] { if (d_->audio) d_->audio->suspend(); });
  d_->cv.notify_all();
}

void RPVideoPlayerControl::stop() {
  if (!d_->source) return;
  {
    std::lock_guard lock(d_->m);
    d_->running = false;
    // Queued even when the player was not running, so each stop() with a source is reported.
    d_->events.push_back(Event::Stopped);
  }
  if (d_->audio) d_->audio->suspend();
  d_->seekTo(0);
  {
    std::lock_guard lock(d_->m);
    // Set after seekTo(), which on its own would leave a paused or playing status as it was.
    d_->status = StatusStopped;
    d_->showFirst = false;  // keep the last picture on screen
  }
  d_->cv.notify_all();
}

void RPVideoPlayerControl::seek(int64_t position) {
  if (!d_->source) return;
  d_->seekTo(std::max<int64_t>(position, 0));
}

int RPVideoPlayerControl::status() const { return d_->status; }
int64_t RPVideoPlayerControl::currentPosition() const { return d_->position; }

void RPVideoPlayerControl::setVolume(float volume) {
  if (d_->audio) d_->audio->setVolume(std::clamp(volume, 0.0f, 1.0f));
}

void RPVideoPlayerControl::refresh() {
  {
    std::lock_guard lock(d_->m);
    // A flag and not a counter: several requests made before the presenter wakes give one redraw.
    d_->refreshWanted = true;
  }
  d_->cv.notify_all();
}

bool RPVideoPlayerControl::snapshootToPath(const char *path) {
  if (!path || !*path) return false;
  QImage image;
  {
    std::lock_guard lock(d_->snapshotMutex);
    image = d_->snapshot;
  }
  if (image.isNull()) return false;
  const QString file = QString::fromUtf8(path);
  // Only the last part of the path is searched, so "/tmp/a.b/shot" has no suffix and is written as
  // PNG, while "shot.jpg" lets Qt choose the format from the name.
  const bool hasSuffix = file.section('/', -1).contains('.');
  return hasSuffix ? image.save(file) : image.save(file, "PNG");
}
