#include "testsupport.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

namespace {

TEST(ProbePlay, PrintsEventsOnTimeAndWritesSnapshots) {
  auto dir = dwtest::makeTempDir("play");
  const std::string clip = (dir / "t.mp4").string();
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=30:duration=3",
                         "-f", "lavfi", "-i", "sine=duration=3", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a",
                         "aac", "-shortest", clip})
                .exitCode,
            0);
  const auto start = std::chrono::steady_clock::now();
  const auto played = dwtest::run({DW_PROBE_PATH, "play", clip});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(played.exitCode, 0) << played.err;
  EXPECT_GT(seconds, 2.5);
  EXPECT_LT(seconds, 6.0);
  std::istringstream lines(played.out);
  std::vector<std::string> events;
  std::vector<long long> progress;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("progress ", 0) == 0) progress.push_back(std::stoll(line.substr(9)));
    else events.push_back(line);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"didPlaying", "didStop"}));
  EXPECT_GE(progress.size(), 10u);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

  const std::string shot = (dir / "s.png").string();
  const auto snap = dwtest::run({DW_PROBE_PATH, "play", clip, "--seek", "2", "--snapshot", shot});
  ASSERT_EQ(snap.exitCode, 0) << snap.err;
  EXPECT_EQ(QImage(QString::fromStdString(shot)).size(), QSize(320, 180));
  EXPECT_EQ(dwtest::run({DW_PROBE_PATH, "play", (dir / "missing.mp4").string()}).exitCode, 1);
}

}  // namespace
