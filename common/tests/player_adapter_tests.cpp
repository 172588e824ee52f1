/*
 * Checks the player adapters against a real clip and a recording delegate. The source tests make a
 * short file with ffmpeg, open it and follow who holds a reference to the source. The delegate
 * test sends null players and frames, since only the forwarding matters.
 */
#include "ZTPlayerAdapters.h"

#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

// Needs ffmpeg on the machine. The clip lasts one second, with 25 frames of video and a sine tone,
// so both stream checks and both readers have something to find. A failed run is recorded, but the
// path is still returned.
std::string makeClip() {
  auto dir = dwtest::makeTempDir("adapters");
  const std::string path = (dir / "v.mkv").string();
  auto r = dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1",
                        "-f", "lavfi", "-i", "sine=duration=1", "-c:v", "ffv1", "-c:a", "pcm_s16le", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return path;
}

TEST(VideoSourceItem, AnswersFromItsSourceAndKeepsItAlive) {
  const std::string clip = makeClip();
  dwcommon::VideoSourceItem missing("/no/such/file.mp4", true);
  EXPECT_EQ(missing.source(), nullptr);
  EXPECT_FALSE(missing.validateVideoStream());
  EXPECT_EQ(missing.nextVideoFrame(nullptr), 1);

  auto source = rpMake<RPDemuxerSource>(clip.c_str());
  ASSERT_EQ(source->openIOSource(true), 0);
  RPDemuxerSource *raw = source.get();
  auto item = rpMake<dwcommon::VideoSourceItem>(raw);
  source = nullptr;  // the item's own reference keeps it
  EXPECT_EQ(item->source(), raw);
  EXPECT_TRUE(item->validateVideoStream());
  EXPECT_TRUE(item->validateAudioStream());
  EXPECT_EQ(item->audioLength(), 10);
  // One second in microseconds, give or take a tenth.
  EXPECT_NEAR(double(item->getFileLength()), 1e6, 1e5);
  RPPtr<RPVideoFrame> frame;
  EXPECT_EQ(item->nextVideoFrame(&frame), 0);
  ASSERT_TRUE(frame);
  // Goes back to the start after the video read, before the audio is counted.
  EXPECT_EQ(item->seek(0), 0);
  int audio = 0;
  RPPtr<RPAudioFrame> a;
  while (item->nextAudioFrame(&a) == 0) ++audio;
  EXPECT_GT(audio, 0);
  // The loop stops on 1 and on -1 alike, so one more call tells which it was.
  EXPECT_EQ(item->nextAudioFrame(&a), 1);  // the end, not a failure
}

TEST(PlayerDelegateObject, ForwardsOrAnswersMinusOne) {
  struct Receiver : dwcommon::RPPlayerDelegate {
    int events = 0;
    int64_t position = 0;
    void RPPlayer_didPlaying(RPObject *) override { ++events; }
    void RPPlayer_didPaused(RPObject *) override { ++events; }
    void RPPlayer_didStoped(RPObject *) override { ++events; }
    void RPPlayer_playerProcess(int64_t p, RPObject *) override { position = p; }
    // Two different answers show that the view index gets through and that the result comes back
    // unchanged.
    int RPPlayer_WillDisplayFrame(const RPVideoFrame *, RPPtr<RPVideoFrame> *, int view, RPObject *) override {
      return view == 1 ? 0 : 7;
    }
    int RPPlayer_WillDisplayFrame(const RPAudioFrame *, RPPtr<RPAudioFrame> *, RPObject *) override { return 0; }
  } receiver;
  dwcommon::PlayerDelegateObject forwarder;
  EXPECT_EQ(forwarder.playerWillDisplayVideoFrame(nullptr, nullptr, nullptr, 0), -1);
  EXPECT_EQ(forwarder.playerWillPlayAudioFrame(nullptr, nullptr, nullptr), -1);
  forwarder.playerDidPlaying(nullptr);  // nothing to forward to
  forwarder.setDelegate(&receiver);
  forwarder.playerDidPlaying(nullptr);
  forwarder.playerDidPaused(nullptr);
  forwarder.playerDidStopped(nullptr);
  forwarder.playerProcess(nullptr, 1234);
  // Playing, paused and stopped; the call made before setDelegate() left no trace.
  EXPECT_EQ(receiver.events, 3);
  EXPECT_EQ(receiver.position, 1234);
  EXPECT_EQ(forwarder.playerWillDisplayVideoFrame(nullptr, nullptr, nullptr, 0), 7);
  EXPECT_EQ(forwarder.playerWillDisplayVideoFrame(nullptr, nullptr, nullptr, 1), 0);
  EXPECT_EQ(forwarder.playerWillPlayAudioFrame(nullptr, nullptr, nullptr), 0);
}

}  // namespace

#include "../../clipdesk/RPVideoEditCtrUI/RPPlayerBridges.h"

namespace {

TEST(RPVideoSourceItem, TheEditorsCopyOpensAndKeepsItsSource) {
  const std::string clip = makeClip();
  clipdesk::RPVideoSourceItem byPath(clip.c_str());
  EXPECT_NE(byPath.source(), nullptr);
  auto source = rpMake<RPDemuxerSource>(clip.c_str());
  ASSERT_EQ(source->openIOSource(true), 0);
  {
    clipdesk::RPVideoSourceItem held(source.get());
    // One reference is the test's, the other the item's. The inner block ends the item's life, so
    // the count must fall back to 1.
    EXPECT_EQ(source->retainCount(), 2);  // its own reference, released when it goes
  }
  EXPECT_EQ(source->retainCount(), 1);
}

}  // namespace
