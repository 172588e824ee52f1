/*
 * Runs the probe's transcode subcommand as a separate process on short clips made by ffmpeg, and
 * judges it by its exit code, its printed lines and the output file. Each test works in its own
 * temporary directory, so a check that no output exists can't be upset by another test. The cases
 * are a full conversion, a stop part-way and refused arguments.
 */
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

fs::path clip(const fs::path &dir, int seconds) {
  const fs::path out = dir / ("clip" + std::to_string(seconds) + ".mkv");
  const std::string d = std::to_string(seconds);
  auto r = dwtest::run({"ffmpeg",
                        "-nostdin",
                        "-v",
                        "error",
                        "-y",
                        "-f",
                        "lavfi",
                        "-i",
                        "testsrc2=size=320x240:rate=30:duration=" + d,
                        "-f",
                        "lavfi",
                        "-i",
                        "sine=f=1000:sample_rate=48000:duration=" + d,
                        "-c:v",
                        "mpeg4",
                        "-q:v",
                        "6",
                        "-c:a",
                        "pcm_s16le",
                        out.string()});
  // A failed ffmpeg run is recorded here but the path is still returned, so the calling test goes
  // on and its later checks fail too.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return out;
}

}  // namespace

TEST(ProbeTranscode, ConvertsAndPrintsTheEndCodeAndOutput) {
  const fs::path dir = dwtest::makeTempDir("probe-transcode");
  const fs::path out = dir / "Title_00.mpg";
  auto r = dwtest::run({DW_PROBE_PATH, "transcode", clip(dir, 1).string(), out.string(), "--preset", "2",
                        "--bitrate", "4000000"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("started\n"), std::string::npos) << r.out;
  // One search for the joined text also proves the order: nothing may be printed between the last
  // progress line, the end code and the output path.
  EXPECT_NE(r.out.find("progress=100\nend code=0\noutput=" + out.string() + "\n"), std::string::npos)
      << r.out;
  auto p = dwtest::run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height", "-of",
                        "csv=p=0", out.string()});
  EXPECT_NE(p.out.find("mpeg2video,720,576"), std::string::npos) << p.out;
}

TEST(ProbeTranscode, StopAfterEndsWithOneEndCodeOneAndNoOutput) {
  const fs::path dir = dwtest::makeTempDir("probe-stop");
  const fs::path out = dir / "Title_00.mpg";
  // Twenty seconds of video leave work still to do when the stop comes after 0.3.
  auto r =
      dwtest::run({DW_PROBE_PATH, "transcode", clip(dir, 20).string(), out.string(), "--stop-after", "0.3"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  size_t first = r.out.find("end code=");
  ASSERT_NE(first, std::string::npos) << r.out;
  // The 11 characters include the newline, so a code such as 10 would not pass as 1.
  EXPECT_EQ(r.out.compare(first, 11, "end code=1\n"), 0) << r.out;
  EXPECT_EQ(r.out.find("end code=", first + 1), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(out));
}

TEST(ProbeTranscode, RefusesUnopenableInputAndBadOptions) {
  const fs::path dir = dwtest::makeTempDir("probe-bad");
  dwtest::writeFile(dir / "junk.mp4", "not a video");
  auto r = dwtest::run({DW_PROBE_PATH, "transcode", (dir / "junk.mp4").string(), (dir / "o.mpg").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out.find("end code"), std::string::npos);
  // The input is the same junk file, yet the exit code is 2 instead of 1, so the bad option value
  // decides the result.
  r = dwtest::run(
      {DW_PROBE_PATH, "transcode", (dir / "junk.mp4").string(), (dir / "o.mpg").string(), "--preset", "x"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_FALSE(fs::exists(dir / "o.mpg"));
}
