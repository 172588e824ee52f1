/*
 * Makes the media files that the tests read and wraps the probe and pixel checks they share. Each
 * file accessor builds its file on the first call and keeps the path in a static local, so the
 * ffmpeg command runs once per file and process, and a test pays only for what it uses. The probe
 * helpers collect printed lines, from which value() picks single answers.
 */
#include "rpcodecs_fixtures.h"

#include "RPCodecsProbe.h"

#include "testsupport.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <sstream>

namespace fixtures {
namespace {

// One folder serves all the shared files of the process, so the names passed to make() must
// differ.
const std::filesystem::path &folder() {
  static const std::filesystem::path dir = dwtest::makeTempDir("media");
  return dir;
}

// The output path goes last, where ffmpeg expects it. A failed run is recorded as a test failure
// but the path is still returned, and a caller that keeps it in a static does not try again.
std::filesystem::path make(const std::string &name, std::vector<std::string> args) {
  std::filesystem::path out = folder() / name;
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(out.string());
  dwtest::CommandResult r = dwtest::run(argv);
  if (r.exitCode != 0) ADD_FAILURE() << "ffmpeg failed for " << name << ": " << r.err;
  return out;
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

}  // namespace

const std::filesystem::path &quadrant() {
  static const std::filesystem::path p =
      make("q.mkv", {"-f", "lavfi", "-i", "color=red:s=360x240:r=25,pad=720:480:0:0:blue", "-frames:v", "10",
                     "-pix_fmt", "yuv420p", "-c:v", "ffv1"});
  return p;
}

const std::filesystem::path &audioVideo() {
  static const std::filesystem::path p = [] {
    // The subtitle file has to be on disk before make() starts ffmpeg, which reads it as its third
    // input.
    std::filesystem::path srt = folder() / "embedded.srt";
    dwtest::writeFile(srt, "1\n00:00:00,000 --> 00:00:02,000\nEMBEDDED TEXT LINE\n");
    return make("av.mkv", {"-f",
                           "lavfi",
                           "-i",
                           "testsrc2=s=320x240:r=25:d=2",
                           "-f",
                           "lavfi",
                           "-i",
                           "sine=f=1000:sample_rate=48000:d=2",
                           "-i",
                           srt.string(),
                           "-map",
                           "0:v",
                           "-map",
                           "1:a",
                           "-map",
                           "2:s",
                           "-c:v",
                           "mpeg4",
                           "-g",
                           "10",
                           "-bf",
                           "2",
                           "-q:v",
                           "4",
                           "-c:a",
                           "pcm_s16le",
                           "-c:s",
                           "srt",
                           "-metadata:s:s:0",
                           "language=fre"});
  }();
  return p;
}

const std::filesystem::path &h264Mp4() {
  static const std::filesystem::path p =
      make("h264.mp4", {"-f",       "lavfi",   "-i",      "testsrc2=s=320x240:r=25:d=2",
                        "-f",       "lavfi",   "-i",      "sine=f=1000:sample_rate=48000:d=2",
                        "-c:v",     "libx264", "-preset", "veryfast",
                        "-g",       "12",      "-bf",     "2",
                        "-pix_fmt", "yuv420p", "-c:a",    "aac"});
  return p;
}

const std::filesystem::path &h264Ts() {
  // The streams are copied, not encoded again, so both containers hold the same pictures. Calling
  // h264Mp4() here creates the MP4 first if no test has asked for it yet.
  static const std::filesystem::path p = make("h264.ts", {"-i", h264Mp4().string(), "-c", "copy"});
  return p;
}

const std::filesystem::path &sine() {
  static const std::filesystem::path p =
      make("s.wav", {"-f", "lavfi", "-i", "sine=f=1000:sample_rate=48000:d=2", "-c:a", "pcm_s16le"});
  return p;
}

const std::filesystem::path &withCover() {
  static const std::filesystem::path p = [] {
    std::filesystem::path cover =
        make("cover.png", {"-f", "lavfi", "-i", "color=green:s=64x64", "-frames:v", "1"});
    // The maps put the cover ahead of the real video, so a reader that takes the first video
    // stream would get the 64x64 picture. The disposition marks that stream as an attached
    // picture.
    return make("cover.mp4", {"-f",
                              "lavfi",
                              "-i",
                              "sine=f=1000:d=1",
                              "-f",
                              "lavfi",
                              "-i",
                              "testsrc2=s=320x240:r=25:d=1",
                              "-i",
                              cover.string(),
                              "-map",
                              "0:a",
                              "-map",
                              "2:v",
                              "-map",
                              "1:v",
                              "-c:a",
                              "aac",
                              "-c:v:0",
                              "png",
                              "-c:v:1",
                              "mpeg4",
                              "-disposition:v:0",
                              "attached_pic"});
  }();
  return p;
}

std::filesystem::path scratch(const std::string &name) {
  return dwtest::makeTempDir(name);
}

std::vector<std::string> probe(const std::vector<std::string> &args, int *status) {
  std::ostringstream out, err;
  int s = RPCodecsProbeGraph(args, out, err);
  if (status) *status = s;
  std::vector<std::string> l = lines(out.str());
  // Error output becomes one more entry, readable with value(lines, "stderr") up to its first
  // space.
  if (!err.str().empty()) l.push_back("stderr=" + err.str());
  return l;
}

std::vector<std::string> probeAudio(const std::vector<std::string> &args, int *status) {
  std::ostringstream out, err;
  int s = RPCodecsProbeAudioGraph(args, out, err);
  if (status) *status = s;
  std::vector<std::string> l = lines(out.str());
  if (!err.str().empty()) l.push_back("stderr=" + err.str());
  return l;
}

// The first line that has the key wins. A key counts only at the start of a line or after a space,
// so asking for "format" does not match "in_format=s16". Values end at the next space.
std::string value(const std::vector<std::string> &lines, const std::string &key) {
  for (const std::string &l : lines) {
    // Without a space, find gives npos and the length becomes huge, which substr cuts at the end
    // of the line. For "a=1 b=2" and key a it is 3 - 1 - 1 = 1.
    if (l.rfind(key + "=", 0) == 0) return l.substr(key.size() + 1, l.find(' ') - key.size() - 1);
    // "a=1 b=2" lines
    size_t pos = l.find(" " + key + "=");
    if (pos != std::string::npos) {
      // Skips the space, the key and the equals sign: for key b in "a=1 b=2" pos is 3 and the
      // value starts at 6.
      size_t start = pos + key.size() + 2;
      return l.substr(start, l.find(' ', start) - start);
    }
  }
  return "";
}

// Reads one byte of plane 0, so it fits 8-bit planar formats only, and x and y must lie inside the
// picture. Rows are linesize apart, which can be more than the width.
int lumaAt(const RPVideoFrame &frame, int x, int y) {
  const AVFrame *f = frame.avFrame();
  return f->data[0][ptrdiff_t(y) * f->linesize[0] + x];
}

int differingLuma(const RPVideoFrame &a, const RPVideoFrame &b) {
  const AVFrame *fa = a.avFrame();
  const AVFrame *fb = b.avFrame();
  // Frames of different sizes give -1, which fails both a check for 0 and a check for more than
  // some number of changes.
  if (fa->width != fb->width || fa->height != fb->height) return -1;
  int n = 0;
  for (int y = 0; y < fa->height; ++y)
    for (int x = 0; x < fa->width; ++x) n += lumaAt(a, x, y) != lumaAt(b, x, y);
  return n;
}

}  // namespace fixtures
