// transcode IN OUT: one file through the DVD converter, without a project.
#include "probe.h"

#include "RPDemuxerTranscodingSource.h"
#include "RPFormatDescriptionMgr.h"
#include "RPTranscodingTask.h"
#include "RPVideoBufferCheck.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Turns the task's callbacks into printed lines and lets probeTranscode wait for the end.
// taskCompleted stores the result under m_, and waitFor and code read it under the same mutex, so
// they may run on another thread. last_ has no lock because taskProgress is its sole user.
class PrintingDelegate : public RPTranscodingTaskDelegate {
 public:
  void taskStarted() override { std::printf("started\n"); }
  void taskProgress(float fraction) override {
    // Whole percents only, so the output stays short.
    const int percent = int(fraction * 100.0f);
    // last_ starts at -1, so 0 percent is printed too. A fraction of 0.429 truncates to 42, and
    // further calls inside the same percent print nothing.
    if (percent == last_) return;
    last_ = percent;
    std::printf("progress=%d\n", percent);
  }
  void taskCompleted(int code) override {
    std::printf("end code=%d\n", code);
    // code_ and done_ change under one lock, so a waiter that sees done_ also sees the matching
    // code.
    std::lock_guard lock(m_);
    code_ = code;
    done_ = true;
    cv_.notify_all();
  }
  // Waits until the task ended or the time ran out; true when it ended.
  bool waitFor(double seconds) {
    std::unique_lock lock(m_);
    // The predicate is tested before sleeping, so a task that ended before this call returns true
    // at once, and a spurious wakeup does not count as the end.
    return cv_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done_; });
  }
  int code() {
    std::lock_guard lock(m_);
    return done_ ? code_ : -1;
  }

 private:
  int last_ = -1;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  int code_ = -1;
};

// Accepts the text only if the whole of it is a number: "12x" uses 2 of 3 characters and is
// refused. std::stod throws on text without a number or out of range, which also gives false.
bool number(const std::string &text, double &out) {
  try {
    size_t used = 0;
    out = std::stod(text, &used);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

}  // namespace

int probeTranscode(const std::vector<std::string> &args) {
  if (args.size() < 2) {
    std::fprintf(stderr,
                 "usage: transcode IN OUT [--preset N] [--start S] [--time S] [--bitrate BPS]\n"
                 "                 [--stop-after SECONDS] [--presets FILE]\n");
    return 2;
  }
  std::string presets = DW_DVD_FORMAT_PATH;
  // A negative stopAfter means no stop was asked for; 0 is a real value and stops the task at once
  // unless it has already ended.
  double presetIndex = 0, start = 0, time = 0, bitRate = 0, stopAfter = -1;
  for (size_t i = 2; i < args.size(); ++i) {
    const std::string &a = args[i];
    // Each option takes a value, so a last word with nothing after it is refused before its name
    // is looked at.
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "missing value for %s\n", a.c_str());
      return 2;
    }
    const std::string &v = args[++i];
    double *target = a == "--preset"       ? &presetIndex
                     : a == "--start"      ? &start
                     : a == "--time"       ? &time
                     : a == "--bitrate"    ? &bitRate
                     : a == "--stop-after" ? &stopAfter
                                           : nullptr;
    // --presets takes text and has no numeric target, so it must be handled before the null target
    // is treated as a bad option.
    if (a == "--presets") {
      presets = v;
    } else if (!target || !number(v, *target)) {
      std::fprintf(stderr, "bad option %s %s\n", a.c_str(), v.c_str());
      return 2;
    }
  }
  auto mgr = RPFormatDescriptionMgr::readFromFile(presets.c_str());
  RPFormatDescriptionCategory *dvd = mgr ? mgr->getRootCategory()->getDecriptionCategoryWith(0) : nullptr;
  RPFormatDescription *format = dvd ? dvd->getDescriptionWith(int(presetIndex)) : nullptr;
  if (!format) {
    std::fprintf(stderr, "no preset %d in %s\n", int(presetIndex), presets.c_str());
    return 1;
  }
  format->getVideoDes()->setBitRate(int64_t(bitRate));
  format->getVideoDes()->setFormat(RPVideoFormatDVD);

  auto demuxer = rpMake<RPDemuxerSource>(args[0].c_str());
  if (demuxer->openIOSource(true) != 0) {
    std::fprintf(stderr, "cannot open %s: %s\n", args[0].c_str(), demuxer->lastError().c_str());
    return 1;
  }
  auto source = rpMake<RPDemuxerTranscodingSource>(demuxer.get());
  auto destination = rpMake<RPTranscodingDestination>(args[1].c_str(), format, source.get());
  auto task = rpMake<RPTranscodingTask>(source.get(), destination.get());
  auto delegate = rpMake<PrintingDelegate>();
  task->setDelegate(delegate.get());
  task->setConvertStartTime(int(start));
  task->setConvertTime(int(time));
  if (task->startTranscoding() < 0) {
    std::printf("not started: %s\n", task->lastError().c_str());
    return 1;
  }
  bool stopped = false;
  // Without --stop-after the left side is false and no timed wait happens. Otherwise a false
  // waitFor means the time ran out with the task still going.
  if (stopAfter >= 0 && !delegate->waitFor(stopAfter)) {
    task->stopTranscoding();
    stopped = true;
  }
  task->waitUtilExit();
  const std::string error = task->lastError();
  if (!error.empty()) std::fprintf(stderr, "%s\n", error.c_str());
  std::printf("output=%s\n", args[1].c_str());
  // A failed task fails the command; a stop that was asked for does not.
  const int code = delegate->code();
  // Code 1 passes only together with a stop requested above. The -1 that code() gives when no
  // completion arrived fails the command.
  return code == 0 || (stopped && code == 1) ? 0 : 1;
}

int probeVbv(const std::vector<std::string> &args) {
  if (args.empty()) {
    std::fprintf(stderr, "usage: vbv FILE...\n");
    return 2;
  }
  int failed = 0;
  for (const std::string &file : args) {
    const RPVideoBufferReport r = RPCheckVideoBufferOfFile(file.c_str());
    std::printf("vbv file=%s held=%d pictures=%lld rate=%lld buffer=%lld vbr=%d lowest=%.0f%s%s\n",
                file.c_str(), r.held ? 1 : 0, static_cast<long long>(r.pictures),
                static_cast<long long>(r.bitRate), static_cast<long long>(r.bufferBits),
                r.variableRate ? 1 : 0, r.lowestBits, r.reason.empty() ? "" : " reason=", r.reason.c_str());
    // A file that does not hold is counted and the loop goes on, so one bad file still leaves a
    // line for the others and turns the exit code to 1.
    if (!r.held) ++failed;
  }
  return failed ? 1 : 0;
}
