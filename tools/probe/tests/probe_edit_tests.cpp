/*
 * Checks that the probe's run command applies stored video edits as expected. The tests build an
 * edit context in memory, archive it to a file, and start the probe on a small generated clip with
 * that file. They then compare the MD5 line, brightness samples at chosen points or the exit code.
 * The clip and the folder are made on first use and shared by the tests.
 */
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingCrop.h"
#include "RPVideoSettingEffect.h"
#include "RPVideoSettingRatota.h"
#include "RPVideoSettingWartMark.h"
#include "RPVideoSettingsVolume.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace clipdesk;

namespace {

const std::filesystem::path &folder() {
  static const std::filesystem::path dir = dwtest::makeTempDir("probe-edit");
  return dir;
}

// 720x480, red top-left quadrant on blue, 25 frames.
const std::filesystem::path &quadrant() {
  // The lambda runs once per process. If ffmpeg fails, the failure is reported in the test that
  // asked first, and later tests get the path without a new attempt.
  static const std::filesystem::path p = [] {
    auto out = folder() / "quadrant.mkv";
    // FFV1 is lossless, so decoding gives back the exact pixels and the MD5 comparisons are not
    // blurred by compression.
    auto r = dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                          "color=red:s=360x240:r=25,pad=720:480:0:0:blue", "-frames:v", "25", "-pix_fmt",
                          "yuv420p", "-c:v", "ffv1", out.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return out;
  }();
  return p;
}

std::string store(const RPVideoEditorContext *context, const std::string &name) {
  const auto path = folder() / name;
  EXPECT_TRUE(KeyedArchiver::archiveRootObjectToFile(context, QString::fromStdString(path.string())));
  return path.string();
}

std::vector<std::string> probe(std::vector<std::string> args, int *status = nullptr) {
  args.insert(args.begin(), {DW_PROBE_PATH, "run"});
  auto r = dwtest::run(args);
  if (status) *status = r.exitCode;
  // A caller that passes status expects trouble and may get error text; for the others, any output
  // on stderr is a failure.
  EXPECT_TRUE(r.err.empty() || status) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Returns an empty string when there is no such line. Two failed runs would then compare equal, so
// the tests first assert that one result is not empty.
std::string md5(const std::vector<std::string> &lines) {
  for (const auto &l : lines)
    if (l.rfind("md5=", 0) == 0) return l.substr(4);
  return "";
}

TEST(ProbeRun, AnEmptyContextGivesTheSourceFrames) {
  auto empty = rpMake<RPVideoEditorContext>();
  const auto source = probe({"--in", quadrant().string(), "--frames", "25", "--md5"});
  const auto edited = probe(
      {"--in", quadrant().string(), "--ctx", store(empty.get(), "empty.data"), "--frames", "25", "--md5"});
  ASSERT_FALSE(md5(source).empty());
  EXPECT_EQ(md5(source), md5(edited));
  EXPECT_NE(std::find(source.begin(), source.end(), "frames=25"), source.end());
}

// The 480x320 crop becomes 320x480 when turned, which leaves bars of 200 on each side of the 720
// wide frame. The red 360x240 corner turns into 240x360 at the bottom left, so it covers x 200 to
// 440 and y 120 to 480. The samples therefore hit red at 300,400, blue at 300,60 and a bar at
// 100,240.
TEST(ProbeRun, CropAndQuarterTurnPlaceTheQuadrant) {
  auto context = rpMake<RPVideoEditorContext>();
  auto crop = RPVideoSettingCrop::initWith(720, 480);
  context->addSettingItem(crop);
  crop->setFrameWidth(480);  // the top-left 480x320: the quadrant and a margin of blue
  crop->setFrameTop(160);
  auto rot = RPVideoSettingRatota::init();
  rot->setWidth(720);
  rot->setHeight(480);
  context->addSettingItem(rot);
  rot->setDegress(90);
  const auto lines = probe({"--in", quadrant().string(), "--ctx", store(context.get(), "turn.data"),
                            "--frames", "2", "--at", "300,400", "--at", "300,60", "--at", "100,240"});
  // Asserted because the loop indexes the lines; the first two belong to the two frames.
  ASSERT_EQ(lines.size(), 3u);
  // Counter-clockwise: the red corner goes to the bottom left of the turned
  // picture, which is shown between bars.
  for (int i = 0; i < 2; ++i) {
    std::istringstream in(lines[i]);
    std::string frame, size, red, blue, bar;
    in >> frame >> size >> red >> blue >> bar;
    EXPECT_EQ(size, "size=720x480");
    // 81, 41 and 16 are the limited-range BT.601 luma values of pure red, blue and black; the
    // tolerance of 6 leaves room for scaling and rounding.
    EXPECT_NEAR(std::stoi(red.substr(red.find('=') + 1)), 81, 6) << lines[i];
    EXPECT_NEAR(std::stoi(blue.substr(blue.find('=') + 1)), 41, 6) << lines[i];
    EXPECT_NEAR(std::stoi(bar.substr(bar.find('=') + 1)), 16, 6) << lines[i];
  }
}

// Archives a context, reads it back and archives the copy. Equal sums from both files show that
// nothing affecting the picture was lost on the way, and the different sum of the plain run shows
// that the edits took effect at all.
TEST(ProbeRun, AStoredContextEditsAsItDidBeforeWritingAndReading) {
  auto context = rpMake<RPVideoEditorContext>();
  auto crop = RPVideoSettingCrop::initWith(720, 480);
  context->addSettingItem(crop);
  crop->setCropRatio(1);
  crop->setFrameWidth(361);
  crop->setFrameLeft(17);
  auto fx = RPVideoSettingEffect::init();
  context->addSettingItem(fx);
  fx->setBrightness(12);
  fx->setHue(130);
  fx->setDeinterlace(true);
  auto rot = RPVideoSettingRatota::init();
  context->addSettingItem(rot);
  rot->setWidth(720);
  rot->setHeight(480);
  rot->setDegress(270);
  rot->setHFlip(true);
  auto vol = RPVideoSettingsVolume::init();
  context->addSettingItem(vol);
  vol->setEnableFadeOut(true);

  const std::string first = store(context.get(), "first.data");
  auto back =
      KeyedUnarchiver::unarchiveObjectOfClassWithFile<RPVideoEditorContext>(QString::fromStdString(first));
  // Asserted because the next line archives the object that was read back.
  ASSERT_TRUE(back);
  const std::string second = store(back.get(), "second.data");
  const auto a = probe({"--in", quadrant().string(), "--ctx", first, "--frames", "25", "--md5"});
  const auto b = probe({"--in", quadrant().string(), "--ctx", second, "--frames", "25", "--md5"});
  const auto plain = probe({"--in", quadrant().string(), "--frames", "25", "--md5"});
  ASSERT_FALSE(md5(a).empty());
  EXPECT_EQ(md5(a), md5(b));
  EXPECT_NE(md5(a), md5(plain));
  EXPECT_NE(std::find(a.begin(), a.end(), "frames=25"), a.end()) << "no frame dropped";
}

// Files that cannot be used give status 1, and an argument that cannot be parsed gives 2.
TEST(ProbeRun, BadInputIsAClearError) {
  int status = 0;
  const auto junk = folder() / "junk.data";
  dwtest::writeFile(junk, "not an archive");
  probe({"--in", quadrant().string(), "--ctx", junk.string(), "--frames", "1"}, &status);
  EXPECT_EQ(status, 1);
  probe({"--in", (folder() / "missing.mkv").string(), "--frames", "1"}, &status);
  EXPECT_EQ(status, 1);
  probe({"--in", quadrant().string(), "--frames", "x"}, &status);
  EXPECT_EQ(status, 2);
}

}  // namespace
