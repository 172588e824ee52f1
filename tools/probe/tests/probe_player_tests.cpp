/*
 * Runs the probe's play command on generated clips and on a title and a menu page of a generated
 * project, and judges it by exit code, printed lines, elapsed time and a saved picture. The output
 * mixes event lines with lines that start with "progress ", so both tests separate the two before
 * comparing. Each test encodes its own media in its own temporary folder, and neither depends on
 * the other having run.
 */
#include "testsupport.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QString>

#include <chrono>
#include <sstream>

namespace {

TEST(ProbePlay, PrintsEventsOnTimeAndWritesSnapshots) {
  auto dir = dwtest::makeTempDir("play");
  const std::string clip = (dir / "t.mp4").string();
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                         "testsrc2=size=320x180:rate=30:duration=3", "-f", "lavfi", "-i", "sine=duration=3",
                         "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip})
                .exitCode,
            0);
  const auto start = std::chrono::steady_clock::now();
  const auto played = dwtest::run({DW_PROBE_PATH, "play", clip});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_GT(seconds, 2.5);  // played on time, not as fast as decoding goes
  std::istringstream lines(played.out);
  std::vector<std::string> events;
  std::vector<long long> progress;
  for (std::string line; std::getline(lines, line);) {
    // The tag and its space take nine characters, so substr(9) leaves just the number.
    if (line.rfind("progress ", 0) == 0)
      progress.push_back(std::stoll(line.substr(9)));
    else
      events.push_back(line);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"didPlaying", "didStop"}));
  EXPECT_GE(progress.size(), 10u);
  // Equal neighbours pass; a step backwards fails.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  const std::string shot = (dir / "s.png").string();
  const auto snap = dwtest::run({DW_PROBE_PATH, "play", clip, "--seek", "2", "--snapshot", shot});
  ASSERT_EQ(snap.exitCode, 0) << snap.err;
  // A missing or unreadable picture loads as a null image of size 0x0, so it fails here too.
  EXPECT_EQ(QImage(QString::fromStdString(shot)).size(), QSize(320, 180));
  EXPECT_EQ(dwtest::run({DW_PROBE_PATH, "play", (dir / "missing.mp4").string()}).exitCode, 1);
}

}  // namespace

namespace {

TEST(ProbePlay, PlaysATitleAndAMenuPageOfAProject) {
  auto dir = dwtest::makeTempDir("playproject");
  const std::string clip = (dir / "a.mp4").string(), project = (dir / "p.oztproject").string();
  ASSERT_EQ(
      dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2",
                   "-f", "lavfi", "-i", "sine=duration=2", "-c:v", "mpeg4", "-c:a", "aac", "-shortest", clip})
          .exitCode,
      0);
  const auto made = dwtest::run({DW_PROBE_PATH, "project", "new", "--package", DW_DEFAULT_PACKAGE,
                                 "--template", "0", "--add", clip, "--save", project});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // The number of progress lines depends on timing, so they are dropped and the remaining lines
  // can be compared exactly.
  auto events = [](const std::string &out) {
    std::istringstream lines(out);
    std::vector<std::string> found;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("progress ", 0) != 0) found.push_back(line);
    return found;
  };
  const auto title = dwtest::run({DW_PROBE_PATH, "play", project + ":title 0"});
  ASSERT_EQ(title.exitCode, 0) << title.err;
  EXPECT_EQ(events(title.out), (std::vector<std::string>{"didPlaying", "didStop"}));
  // The page is given one second, and the events must still end in didStop, as they do for the
  // title.
  const auto menu = dwtest::run({DW_PROBE_PATH, "play", project + ":menu 0", "--seconds", "1"});
  ASSERT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_EQ(events(menu.out), (std::vector<std::string>{"didPlaying", "didStop"}));
  // A project made from one clip has no menu page with index 5.
  EXPECT_EQ(dwtest::run({DW_PROBE_PATH, "play", project + ":menu 5"}).exitCode, 1);
}

}  // namespace
