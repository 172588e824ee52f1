/*
 * Runs decoded fixture frames through RPVideoEditorContext and checks the results by size, luma at
 * chosen points, loudness or pointer identity. The tests add setting items to a context, change
 * them through their setters, and pass frames to graghVideoFrameWith or graghAudioFrameWith, which
 * pick up the changed settings. Getting the very same pointer back is the proof that no filter
 * touched a frame; a null result for a real frame means it was held back or dropped.
 * videoNeedUpdateGraph forces a rebuild at once and answers whether it worked, its first argument
 * choosing the video side (true) or the audio side (false).
 */
#include "RPDemuxerSource.h"
#include "RPFilterChain.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingCrop.h"
#include "RPVideoSettingEffect.h"
#include "RPVideoSettingRatota.h"
#include "RPVideoSettingWartMark.h"
#include "RPVideoSettingsSubtitle.h"
#include "RPVideoSettingsVolume.h"
#include "rpcodecs_fixtures.h"

#include "testsupport.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace clipdesk;

namespace {

// Limited-range luma of the fixture colours, compared through near() because scaling and filtering
// can shift a value slightly.
constexpr int kRed = 81, kBlue = 41, kBlack = 16;

// Counts redraw requests. The counter is atomic because the threaded test has frames and setting
// changes running on two threads, and either may lead to a callback.
struct Editor : RPVideoEditorContextDelegate {
  std::atomic<int> refreshes{0};
  void videoNeedRefreshFrame() override { ++refreshes; }
};

// Decodes up to n frames and stops at the first null, so the list can be shorter than asked. A
// failed open is only recorded as a test failure and does not stop the caller, which is why
// callers check the size before they index.
std::vector<RPPtr<RPVideoFrame>> videoFrames(const std::filesystem::path &file, int n) {
  auto src = rpMake<RPDemuxerSource>(file.c_str());
  EXPECT_EQ(src->openIOSource(true), 0) << file;
  std::vector<RPPtr<RPVideoFrame>> out;
  while (int(out.size()) < n)
    if (auto f = src->sourceNextVideoFrame())
      out.push_back(f);
    else
      break;
  return out;
}

// The audio twin of videoFrames, with the same rule: a short or empty list is possible and the
// caller has to check.
std::vector<RPPtr<RPAudioFrame>> audioFrames(const std::filesystem::path &file, int n) {
  auto src = rpMake<RPDemuxerSource>(file.c_str());
  EXPECT_EQ(src->openIOSource(true), 0) << file;
  std::vector<RPPtr<RPAudioFrame>> out;
  while (int(out.size()) < n)
    if (auto f = src->sourceNextAudioFrame())
      out.push_back(f);
    else
      break;
  return out;
}

// Root mean square of the samples over all channels. Reading only data[0] is right for packed S16,
// where the channels are interleaved in one plane; a planar format would keep the other channels
// elsewhere and the loop would run past the first one.
double rms(const RPAudioFrame &frame) {
  const AVFrame *f = frame.avFrame();
  EXPECT_EQ(f->format, AV_SAMPLE_FMT_S16) << "the sink keeps the input's sample format";
  const auto *s = reinterpret_cast<const int16_t *>(f->data[0]);
  const int n = f->nb_samples * f->ch_layout.nb_channels;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += double(s[i]) * s[i];
  // A frame without samples counts as silence instead of dividing by zero.
  return n ? std::sqrt(sum / n) : 0;
}

// A frame's luma at the points, as "Y" values.
std::vector<int> lumas(const RPVideoFrame &f, std::initializer_list<std::pair<int, int>> points) {
  std::vector<int> out;
  for (auto [x, y] : points) out.push_back(fixtures::lumaAt(f, x, y));
  return out;
}

// The tolerance is 6 inclusive: against kRed (81) a luma of 87 passes and 88 fails. Lists of
// different length never match.
bool near(const std::vector<int> &got, const std::vector<int> &want) {
  if (got.size() != want.size()) return false;
  for (size_t i = 0; i < got.size(); ++i)
    if (std::abs(got[i] - want[i]) > 6) return false;
  return true;
}

std::string str(const std::vector<int> &v) {
  std::string s;
  for (int x : v) s += std::to_string(x) + " ";
  return s;
}

// Compares raw pointers rather than pixels, since a filter that leaves the picture unchanged would
// still hand back another frame. A null frame must give null on both sides.
TEST(EditPipeline, WithoutFiltersTheVerySameFramesComeBack) {
  auto context = rpMake<RPVideoEditorContext>();
  Editor editor;
  context->setDelegate(&editor);
  context->addSettingItem(RPVideoSettingEffect::init());  // neutral: no filters
  context->addSettingItem(RPVideoSettingRatota::init());
  context->addSettingItem(RPVideoSettingWartMark::init());
  for (const auto &f : videoFrames(fixtures::quadrant(), 3)) {
    RPVideoFrame *raw = f.get();
    EXPECT_EQ(context->graghVideoFrameWith(f).get(), raw);
  }
  EXPECT_FALSE(context->graghVideoFrameWith(nullptr));
  context->addSettingItem(RPVideoSettingsVolume::init());
  for (const auto &f : audioFrames(fixtures::sine(), 3)) {
    RPAudioFrame *raw = f.get();
    const int64_t pts = f->getAVFramePts();
    auto out = context->graghAudioFrameWith(f);
    EXPECT_EQ(out.get(), raw);
    EXPECT_EQ(out->getAVFramePts(), pts);
  }
  EXPECT_FALSE(context->graghAudioFrameWith(nullptr));
}

TEST(EditPipeline, CropThenQuarterTurnKeepsTheInputSize) {
  auto context = rpMake<RPVideoEditorContext>();
  Editor editor;
  context->setDelegate(&editor);
  // The top-left 480x320 of the picture: the red quadrant is its top-left
  // three quarters, which the scale-back makes 540x360.
  auto crop = RPVideoSettingCrop::initWith(720, 480);
  context->addSettingItem(crop);
  crop->setFrameWidth(480);
  crop->setFrameTop(160);
  // The height was never set directly, only derived by the item. The pixel positions below depend
  // on it, so a different value ends the test here.
  ASSERT_EQ(crop->frameHeight(), 320);
  auto rot = RPVideoSettingRatota::init();
  rot->setWidth(720);
  rot->setHeight(480);
  context->addSettingItem(rot);
  rot->setDegress(90);

  auto frames = videoFrames(fixtures::quadrant(), 4);
  ASSERT_EQ(frames.size(), 4u);
  auto out = context->graghVideoFrameWith(frames[0]);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->getVideoDes()->getWidth(), 720);
  EXPECT_EQ(out->getVideoDes()->getHeight(), 480);
  EXPECT_GE(editor.refreshes.load(), 1) << "the first build asks for a redraw";
  // Counter-clockwise: the top-left goes to the bottom-left of a 480x720
  // picture, shown 320x480 between bars at x 200..520.
  auto got = lumas(*out, {{300, 400}, {250, 200}, {300, 60}, {480, 300}, {100, 240}, {600, 240}});
  // The crop is enlarged by 1.5, so red fills 540x360. The turn makes that 360 wide and 540 high,
  // and fitting 720 lines into 480 scales it by 2/3 to 240x360. With the bar of 200 on the left,
  // red covers x 200..440 and y 120..480. So (250, 200) is red, (300, 60) lies above it, (480,
  // 300) lies to its right, and the last two points fall in the bars.
  EXPECT_TRUE(near(got, {kRed, kRed, kBlue, kBlue, kBlack, kBlack})) << str(got);

  // A half turn needs no scale stage and keeps the size too.
  rot->setDegress(180);
  out = context->graghVideoFrameWith(frames[1]);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->getVideoDes()->getWidth(), 720);
  // Red moves to the bottom-right corner and covers x 180..720 and y 120..480, so (600, 400) is
  // inside it and (100, 60) is not.
  got = lumas(*out, {{600, 400}, {100, 60}});
  EXPECT_TRUE(near(got, {kRed, kBlue})) << str(got);

  // The whole picture still runs through the crop filter, unchanged in size.
  crop->resetAction();
  rot->resetRatota();
  out = context->graghVideoFrameWith(frames[2]);
  ASSERT_TRUE(out);
  EXPECT_NE(out.get(), frames[2].get()) << "a full-picture crop still filters";
  // frames[3] never went through the context, so it serves as an untouched reference. This relies
  // on the fixture showing the same picture in consecutive frames.
  EXPECT_EQ(fixtures::differingLuma(*out, *frames[3]), 0);
}

// A failed build is reported only through the answer of videoNeedUpdateGraph; the frame call still
// returns the picture. A watermark that is switched on but has no path counts as a success,
// because there is nothing to build yet.
TEST(EditPipeline, AFailedRebuildPassesFramesAndAnswersNo) {
  auto context = rpMake<RPVideoEditorContext>();
  auto mark = RPVideoSettingWartMark::init();
  context->addSettingItem(mark);
  auto frames = videoFrames(fixtures::quadrant(), 2);
  ASSERT_EQ(frames.size(), 2u);
  RPVideoFrame *raw = frames[0].get();
  EXPECT_EQ(context->graghVideoFrameWith(frames[0]).get(), raw);
  mark->setImageWaterMark(2);
  EXPECT_TRUE(context->videoNeedUpdateGraph(true, RPVideoSettingType::WaterMark)) << "no picture: no filter";
  mark->setImagePath("/nonexistent/logo.png");
  EXPECT_FALSE(context->videoNeedUpdateGraph(true, RPVideoSettingType::WaterMark));
  raw = frames[1].get();
  EXPECT_EQ(context->graghVideoFrameWith(frames[1]).get(), raw) << "the cleared graph passes frames";

  // A crop of height 0 makes no parameter instead of failing the main graph,
  // so the effects still apply.
  auto crop = RPVideoSettingCrop::initWith(720, 480);
  context->addSettingItem(crop);
  crop->setCropRatio(9);
  crop->setFrameHeight(0);
  auto fx = RPVideoSettingEffect::init();
  context->addSettingItem(fx);
  // The watermark with the missing picture is still in the context, yet this rebuild succeeds: its
  // failure does not spread to the graph that a Crop update rebuilds.
  EXPECT_TRUE(context->videoNeedUpdateGraph(true, RPVideoSettingType::Crop));
  fx->setBrightness(50);
  auto more = videoFrames(fixtures::quadrant(), 1);
  auto out = context->graghVideoFrameWith(more[0]);
  ASSERT_TRUE(out);
  // The point lies in the red quadrant, so the luma has to rise from about 81 to above 101.
  EXPECT_GT(fixtures::lumaAt(*out, 10, 10), kRed + 20) << "brighter";
}

// The embedded index counts subtitle streams from 1 and ignores the video stream. The two streams
// carry different texts, so the drawn pixels tell which one was used, and loading the second file
// directly gives the reference for stream 2.
TEST(EditPipeline, EmbeddedStreamNIsTheNthSubtitleStream) {
  const auto dir = fixtures::scratch("subs");
  const auto one = dir / "one.srt", two = dir / "two.srt";
  dwtest::writeFile(one, "1\n00:00:00,000 --> 00:00:05,000\nFIRST STREAM\n");
  dwtest::writeFile(two, "1\n00:00:00,000 --> 00:00:05,000\nWWWW MMMM WWWW\n");
  const auto video = dir / "two-subs.mkv";
  // The order of the -map options fixes the stream order: video, then one.srt, then two.srt. FFV1
  // is lossless and both texts start at time zero, so the first decoded frame already shows a
  // subtitle over a plain, repeatable background.
  auto r = dwtest::run({"ffmpeg",     "-nostdin",   "-v",
                        "error",      "-y",         "-f",
                        "lavfi",      "-i",         "color=gray:s=320x240:r=25:d=1",
                        "-i",         one.string(), "-i",
                        two.string(), "-map",       "0:v",
                        "-map",       "1:s",        "-map",
                        "2:s",        "-c:v",       "ffv1",
                        "-c:s",       "srt",        video.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;

  // Each call gets a new context and decodes the first frame again, so no choice of subtitle can
  // leak into the next comparison. at(0) throws if nothing was decoded instead of reading past an
  // empty list.
  auto run = [&](std::function<void(RPVideoSettingsSubtitle &)> choose) {
    auto context = rpMake<RPVideoEditorContext>();
    auto sub = RPVideoSettingsSubtitle::init();
    sub->setSourePath(QString::fromStdString(video.string()));
    context->addSettingItem(sub);
    choose(*sub);
    auto frames = videoFrames(video, 1);
    return context->graghVideoFrameWith(frames.at(0));
  };
  auto plain = videoFrames(video, 1).at(0);
  auto first = run([](auto &s) { s.setEmbeddedSubTitleIdx(1); });
  auto second = run([](auto &s) { s.setEmbeddedSubTitleIdx(2); });
  auto external = run([&](auto &s) { s.setSubTitlePathWith(QString::fromStdString(two.string())); });
  ASSERT_TRUE(first && second && external);
  EXPECT_GT(fixtures::differingLuma(*first, *plain), 100);
  EXPECT_GT(fixtures::differingLuma(*first, *second), 100) << "stream 2 is not stream 1";
  EXPECT_EQ(fixtures::differingLuma(*second, *external), 0) << "stream 2 draws the second file's text";
  auto beyond = run([](auto &s) { s.setEmbeddedSubTitleIdx(3); });
  EXPECT_EQ(fixtures::differingLuma(*beyond, *plain), 0) << "no such stream: no subtitle, nothing fails";
}

TEST(EditPipeline, VolumeAndFadesOnRealSound) {
  auto context = rpMake<RPVideoEditorContext>();
  auto vol = RPVideoSettingsVolume::init();
  // Times are in microseconds: this is two seconds, and the fade length of 1000000 below is one.
  vol->setDurationTicks(2 * 1000000);
  context->addSettingItem(vol);
  auto frames = audioFrames(fixtures::sine(), 40);
  // Frame 25 is the highest index used, so 30 leaves a margin if the file yields fewer than the 40
  // asked for.
  ASSERT_GE(frames.size(), 30u);
  const double full = rms(*frames[10]);
  const int64_t pts10 = frames[10]->getAVFramePts();
  vol->setVolumeValue(50.0f);  // before the first frame: built by it
  auto out = context->graghAudioFrameWith(frames[10]);
  ASSERT_TRUE(out);
  // The volume is a linear factor on amplitude: 50 halves the RMS. Halving the power instead would
  // give about 0.71 and fail.
  EXPECT_NEAR(rms(*out) / full, 0.5, 0.01);
  EXPECT_EQ(out->getAVFramePts(), pts10);

  vol->setVolumeValue(100.0f);
  vol->setFadeInValue(1000000);
  vol->setEnableFadeIn(true);
  out = context->graghAudioFrameWith(frames[0]);
  ASSERT_TRUE(out);
  EXPECT_LT(rms(*out) / full, 0.1) << "the start of a one-second fade-in";
  // This is only the second frame passed since the fade was switched on, so the gain has to follow
  // the frame's timestamp, not the number of frames seen.
  out = context->graghAudioFrameWith(frames[25]);
  ASSERT_TRUE(out);
  EXPECT_GT(rms(*out) / full, 0.3);
}

// Frames from a worker while the main thread changes every setting, adds
// items and hits a failed rebuild: no frame of another size, locks free at
// the end.
TEST(EditPipeline, ThreadedFramesWhileSettingsChange) {
  auto context = rpMake<RPVideoEditorContext>();
  Editor editor;
  context->setDelegate(&editor);
  auto video = videoFrames(fixtures::quadrant(), 10);
  auto audio = audioFrames(fixtures::sine(), 20);
  ASSERT_EQ(video.size(), 10u);
  ASSERT_FALSE(audio.empty());
  auto crop = RPVideoSettingCrop::initWith(720, 480);
  context->addSettingItem(crop);

  std::atomic<bool> stop{false};
  std::atomic<int> wrongSize{0}, videoOut{0}, audioOut{0};
  // No ASSERT may stand between here and the join: it would return from the test and destroy a
  // thread that is still joinable, which terminates the program. The worker passes copies because
  // it cycles through the same few frames, each video frame 50 times, and the originals must stay
  // intact.
  std::thread worker([&] {
    for (int i = 0; i < 500; ++i) {
      if (auto f = context->graghVideoFrameWith(video[i % video.size()]->copy())) {
        ++videoOut;
        if (f->getVideoDes()->getWidth() != 720 || f->getVideoDes()->getHeight() != 480) ++wrongSize;
      }
      if (context->graghAudioFrameWith(audio[i % audio.size()]->copy())) ++audioOut;
    }
    // Set by the worker, not by the main thread: the settings keep changing for as long as frames
    // are being processed, and the fixed 500 rounds end both loops.
    stop = true;
  });

  auto fx = RPVideoSettingEffect::init();
  auto rot = RPVideoSettingRatota::init();
  rot->setWidth(720);
  rot->setHeight(480);
  auto mark = RPVideoSettingWartMark::init();
  auto vol = RPVideoSettingsVolume::init();
  vol->setDurationTicks(2000000);
  auto sub = RPVideoSettingsSubtitle::init();
  int step = 0;
  while (!stop) {
    // The switch uses the old value while the cases see it already raised by one. The first pass
    // enters case 0 with step 1 and adds the items; the thirteenth enters it with step 13 and
    // leaves at once.
    switch (step++ % 12) {
      case 0:
        if (step > 1) break;  // each item once, while frames run
        context->addSettingItem(fx);
        context->addSettingItem(rot);
        context->addSettingItem(mark);
        context->addSettingItem(vol);
        context->addSettingItem(sub);
        break;
      case 1:
        crop->setFrameWidth(360 + step % 200);
        crop->setFrameLeft(step % 100);
        break;
      case 2:
        fx->setBrightness(step % 30);
        fx->setHue(100 + step % 20);
        fx->setDeinterlace(step % 2);
        break;
      case 3:
        rot->setDegress((step % 4) * 90);
        rot->setHFlip(step % 3 == 0);
        break;
      case 4:
        mark->setImageWaterMark(2);
        // Fails again in every round of twelve, so frames are also requested right after a broken
        // rebuild, not just between good ones.
        mark->setImagePath("/nonexistent/mark.png");  // a failed rebuild
        break;
      case 5:
        vol->setVolumeValue(float(50 + step % 100));
        vol->setEnableFadeOut(step % 2);
        vol->setFadeOutValue(step * 1000);
        break;
      case 6:
        sub->setSubTitlePathWith("/nonexistent/sub.srt");
        crop->setCropRatio(step % 3);
        break;
      case 7:
        fx->setCanDeinterlace(step % 2);
        rot->setVFlip(step % 2);
        break;
      case 8:
        crop->resetAction();
        fx->resetAction();
        break;
      case 9:
        rot->resetRatota();
        vol->resetToDefault();
        break;
      // Steps 10 and 11 of each round change nothing and only sleep, which gives the worker a
      // longer quiet stretch.
      default:
        break;
    }
    // A user's pace, many times faster: the worker must get the lock too.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  worker.join();
  EXPECT_EQ(wrongSize.load(), 0);
  // Not all 500 have to arrive, since a graph may hold back or drop a frame around a rebuild; up
  // to 49 may be missing on each side. The size check above counts only frames that did come out.
  EXPECT_GT(videoOut.load(), 450);
  EXPECT_GT(audioOut.load(), 450);
  // Both locks are free: a rebuild on each side runs at once on this thread
  // and on another.
  EXPECT_TRUE(context->videoNeedUpdateGraph(true, RPVideoSettingType::Crop));
  // Runs on a second thread because a re-entrant lock still held by this one would not block it
  // here. A lock left held shows up as a hang in the join, not as a failed expectation.
  std::thread other([&] { EXPECT_TRUE(context->videoNeedUpdateGraph(false, RPVideoSettingType::Volume)); });
  other.join();
}

}  // namespace

namespace {

// A deinterlacer that holds its first frame back, as most do.
class HoldingDeinterlacer : public RPFilterParameter {
 public:
  HoldingDeinterlacer() : RPFilterParameter(RPFilterParameterTypeDeinterlace) {}
  // yadif with default options needs the following frame before it can output one, so the first
  // frame in gives nothing out.
  bool appendTo(RPFilterChain &chain) const override { return chain.append("yadif", {}); }
};

// Hands the context a filter through the usual item interface. filterArr returns raw pointers, so
// param keeps the ownership and the item has to live as long as they are used.
class HoldingItem : public RPVideoSettingsItem {
 public:
  RPPtr<HoldingDeinterlacer> param = rpMake<HoldingDeinterlacer>();
  std::vector<RPFilterParameter *> filterArr() override { return {param.get()}; }
  const char *archiveClassName() const override { return "ClipdeskHoldingItem"; }
};

TEST(EditPipeline, ADeinterlacerThatHoldsFramesIsDroppedWithOneFrame) {
  auto context = rpMake<RPVideoEditorContext>();
  Editor editor;
  context->setDelegate(&editor);
  context->addSettingItem(rpMake<HoldingItem>());
  // Builds before any frame has arrived, so deinterlaced() can be checked while the deinterlacer
  // is still in place; the first frame is what triggers its removal.
  context->videoNeedUpdateGraph(true, RPVideoSettingType::Deinterlace);
  ASSERT_TRUE(context->deinterlaced());
  auto frames = videoFrames(fixtures::quadrant(), 3);
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_FALSE(context->graghVideoFrameWith(frames[0])) << "that one frame is dropped";
  const int refreshes = editor.refreshes;
  EXPECT_GE(refreshes, 2) << "first build and the fallback";
  RPVideoFrame *raw = frames[1].get();
  EXPECT_EQ(context->graghVideoFrameWith(frames[1]).get(), raw) << "later frames pass without it";
  // A rebuild puts it back.
  EXPECT_TRUE(context->videoNeedUpdateGraph(true, RPVideoSettingType::Crop));
  // A null result is the evidence that the deinterlacer is back: with the fallback still active,
  // frames[2] would have come through.
  EXPECT_FALSE(context->graghVideoFrameWith(frames[2]));
}

// One context gets frames of two sizes in turn, and each result must keep its own frame's width
// and still be brightened. That rules out both a graph stuck on the first size and one that passes
// the new size unfiltered.
TEST(EditPipeline, TheMainGraphFollowsAFrameSizeChange) {
  auto context = rpMake<RPVideoEditorContext>();
  auto fx = RPVideoSettingEffect::init();
  context->addSettingItem(fx);
  fx->setBrightness(50);
  auto big = videoFrames(fixtures::quadrant(), 2);
  auto small = videoFrames(fixtures::audioVideo(), 2);
  ASSERT_EQ(big.size(), 2u);
  ASSERT_EQ(small.size(), 2u);
  const int plainBig = fixtures::lumaAt(*big[1], 10, 10), plainSmall = fixtures::lumaAt(*small[1], 5, 5);
  // The second round makes the graph return to a size it had already left: the widths run 720,
  // 320, 720, 320.
  for (int round = 0; round < 2; ++round) {
    auto a = context->graghVideoFrameWith(big[round]->copy());
    auto b = context->graghVideoFrameWith(small[round]->copy());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getVideoDes()->getWidth(), 720);
    EXPECT_EQ(b->getVideoDes()->getWidth(), 320);
    EXPECT_GT(fixtures::lumaAt(*a, 10, 10), plainBig + 20);
    // The threshold is capped at 235, nominal white in limited range. A plain luma of 225 would
    // otherwise demand more than 245; with the cap it has to exceed 235.
    EXPECT_GT(fixtures::lumaAt(*b, 5, 5), std::min(plainSmall + 20, 235));
  }
}

}  // namespace
