// bench_transcode [SECONDS]: generates a 1920x1080 30 fps H.264 clip with AAC
// sound (60 s unless told), converts it to NTSC 16:9 at 5 Mb/s with our
// converter and with `ffmpeg -target ntsc-dvd`, and prints the wall-time ratio
// ffmpeg/ours, the peak memory of both and the PSNR of each output against
// the source scaled the same way (picture by picture). Each conversion runs as a child process, so
// its peak memory is its own.
#include "RPDemuxerTranscodingSource.h"
#include "RPFormatDescriptionMgr.h"
#include "RPTemporaryFolder.h"
#include "RPTranscodingTask.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char **environ;

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int status = -1;
  double seconds = 0;
  long peakKB = 0;
};

// Runs a program from an argument vector (no shell), optionally with its
// standard error in a file.
RunResult run(const std::vector<std::string> &args, const std::string &errFile = "") {
  std::vector<char *> argv;
  for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (!errFile.empty())
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  RunResult r;
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&fa);
    return r;
  }
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakKB = usage.ru_maxrss;
  return r;
}

struct Done : RPTranscodingTaskDelegate {
  int code = -1;
  void taskCompleted(int c) override { code = c; }
};

// The child: our converter, as the burn run sets it up (NTSC 16:9, 5 Mb/s).
int convertWithOurs(const char *in, const char *out) {
  auto mgr = RPFormatDescriptionMgr::readFromFile(DW_DVD_FORMAT_PATH);
  RPFormatDescription *format =
      mgr ? mgr->getRootCategory()->getDecriptionCategoryWith(0)->getDescriptionWith(0) : nullptr;
  if (!format) return 3;
  format->getVideoDes()->setBitRate(5 * 1000 * 1000);
  format->getVideoDes()->setFormat(RPVideoFormatDVD);
  auto demuxer = rpMake<RPDemuxerSource>(in);
  if (demuxer->openIOSource(true) != 0) return 3;
  auto source = rpMake<RPDemuxerTranscodingSource>(demuxer.get());
  auto destination = rpMake<RPTranscodingDestination>(out, format, source.get());
  auto task = rpMake<RPTranscodingTask>(source.get(), destination.get());
  auto done = rpMake<Done>();
  task->setDelegate(done.get());
  if (task->startTranscoding() < 0) {
    std::fprintf(stderr, "start: %s\n", task->lastError().c_str());
    return 4;
  }
  task->waitUtilExit();
  if (done->code != 0) std::fprintf(stderr, "ended with %d: %s\n", done->code, task->lastError().c_str());
  return done->code;
}

// Per-frame mean squared errors of an output against the source scaled to
// 720x480, with the source shifted by `shift` seconds (positive: the output's
// pictures are compared with later source pictures).
std::vector<double> frameErrors(const fs::path &output, const fs::path &source, const fs::path &stats,
                                double shift) {
  // Offsets in seconds on the output's or the source's time stamps.
  std::string later, earlier;
  if (shift > 0) later = std::string("+") + std::to_string(shift) + "/TB";
  if (shift < 0) earlier = std::string("+") + std::to_string(-shift) + "/TB";
  RunResult r =
      run({"ffmpeg", "-nostdin", "-v", "error", "-i", output.string(), "-i", source.string(), "-lavfi",
           "[0:v]setpts=PTS-STARTPTS" + later + "[m];[1:v]scale=720:480,setpts=PTS-STARTPTS" + earlier +
               "[r];[m][r]psnr=stats_file=" + stats.string(),
           "-an", "-f", "null", "-"});
  std::vector<double> mse;
  if (r.status != 0) return mse;
  std::ifstream in(stats);
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find("mse_avg:");
    if (at != std::string::npos) mse.push_back(std::atof(line.c_str() + at + 8));
  }
  return mse;
}

// PSNR over the whole output. Each output picture is compared with the source
// picture it shows: the best match of the three nearest in time, since the two
// converters choose which source pictures to drop for 30000/1001 differently,
// and that choice is not picture quality.
std::optional<double> psnr(const fs::path &output, const fs::path &source, const fs::path &dir) {
  std::vector<double> best;
  int pass = 0;
  for (double shift : {0.0, 1.0 / 30.0, -1.0 / 30.0}) {
    std::vector<double> mse =
        frameErrors(output, source, dir / ("stats" + std::to_string(pass++) + ".txt"), shift);
    if (mse.empty()) return std::nullopt;
    if (best.empty()) best = mse;
    for (size_t i = 0; i < best.size() && i < mse.size(); ++i) best[i] = std::min(best[i], mse[i]);
  }
  double sum = 0;
  for (double v : best) sum += v;
  const double mean = sum / double(best.size());
  return mean > 0 ? 10.0 * std::log10(255.0 * 255.0 / mean) : 99.0;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && std::strcmp(argv[1], "--convert") == 0) return convertWithOurs(argv[2], argv[3]);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;

  const fs::path dir = RPTemporaryFolder();
  if (dir.empty()) return 1;
  const fs::path src = dir / "src.mp4", ours = dir / "ours.mpg", peer = dir / "ffmpeg.mpg";
  const std::string d = std::to_string(seconds);

  std::printf("generating %d s of 1920x1080 H.264 with AAC...\n", seconds);
  std::fflush(stdout);
  RunResult g = run({"ffmpeg",
                     "-nostdin",
                     "-v",
                     "error",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     "testsrc2=size=1920x1080:rate=30:duration=" + d,
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=1000:sample_rate=48000:duration=" + d,
                     "-c:v",
                     "libx264",
                     "-preset",
                     "veryfast",
                     "-pix_fmt",
                     "yuv420p",
                     "-c:a",
                     "aac",
                     "-shortest",
                     src.string()});
  if (g.status != 0) {
    std::fprintf(stderr, "could not generate the source\n");
    return 1;
  }

  RunResult a = run({fs::canonical("/proc/self/exe").string(), "--convert", src.string(), ours.string()});
  RunResult b = run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", src.string(), "-target", "ntsc-dvd",
                     "-b:v", "5M", "-aspect", "16:9", peer.string()});
  if (a.status != 0 || b.status != 0) {
    std::fprintf(stderr, "conversion failed: ours %d, ffmpeg %d\n", a.status, b.status);
    return 1;
  }
  const auto pa = psnr(ours, src, dir);
  const auto pb = psnr(peer, src, dir);

  std::printf("wall time: ours %.2f s, ffmpeg %.2f s, ratio ffmpeg/ours %.2f (target >= 1.3)\n", a.seconds,
              b.seconds, b.seconds / a.seconds);
  std::printf("peak memory: ours %.0f MB, ffmpeg %.0f MB (target: ours < 300 MB)\n", a.peakKB / 1024.0,
              b.peakKB / 1024.0);
  if (pa && pb)
    std::printf("PSNR: ours %.2f dB, ffmpeg %.2f dB, difference %+.2f dB (target within 0.3 dB)\n", *pa, *pb,
                *pa - *pb);
  else
    std::printf("PSNR: could not be measured\n");
  return 0;
}
