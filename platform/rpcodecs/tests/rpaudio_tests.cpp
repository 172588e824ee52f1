/*
 * Checks the audio side of the filter graph in two ways. The probe tests run a whole sine file
 * through volume and fade options and compare the printed loudness ratio and formats. The graph
 * test builds its own frames in memory, so it can stand 40 minutes into a title without a long
 * file, and reads single samples back around the fade.
 */
#include "RPAudioFadeFilterParameter.h"
#include "RPFilterGraph.h"
#include "RPTimebase.h"
#include "RPVolumeParameter.h"

#include "rpcodecs_fixtures.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <gtest/gtest.h>

#include <cmath>

using fixtures::probeAudio;
using fixtures::value;

namespace {

TEST(RPAudioGraphProbe, GainHalvesTheSoundAndKeepsTheFormat) {
  auto lines = probeAudio({"--in", fixtures::sine().string(), "--volume", "100,50"});
  EXPECT_EQ(value(lines, "configured"), "1");
  EXPECT_EQ(value(lines, "in_format"), "s16");
  EXPECT_EQ(value(lines, "format"), "s16");
  EXPECT_NEAR(std::stod(value(lines, "rms_ratio")), 0.50, 0.01);
}

TEST(RPAudioGraphProbe, FadeInSilencesTheStart) {
  const std::string in = fixtures::sine().string();
  // The window covers the first 10000 of 500000 fade ticks, so a straight ramp has reached at most
  // 0.02 there, under the 0.03 limit; the second window starts after the fade has ended.
  auto start = probeAudio({"--in", in, "--fade", "18,500000,0", "--window", "0,10000"});
  EXPECT_LT(std::stod(value(start, "rms_ratio")), 0.03);
  auto later = probeAudio({"--in", in, "--fade", "18,500000,0", "--window", "600000,100000"});
  EXPECT_NEAR(std::stod(value(later, "rms_ratio")), 1.0, 0.001);
  // A start before 0 is taken as 0 instead of failing the whole graph.
  auto early = probeAudio({"--in", in, "--volume", "100,50", "--fade", "19,100000,-5"});
  EXPECT_EQ(value(early, "configured"), "1");
}

// Frames of a constant level far into a long title, made in memory.
RPPtr<RPAudioFrame> levelFrame(int64_t startSample, int samples, int16_t level) {
  AVFrame *f = av_frame_alloc();
  f->format = AV_SAMPLE_FMT_S16;
  f->sample_rate = 48000;
  f->nb_samples = samples;
  av_channel_layout_default(&f->ch_layout, 2);
  EXPECT_EQ(av_frame_get_buffer(f, 0), 0);
  auto *data = reinterpret_cast<int16_t *>(f->data[0]);
  // Interleaved s16 keeps both channels in data[0], hence twice the sample count.
  for (int i = 0; i < samples * 2; ++i) data[i] = level;
  f->pts = startSample;
  auto frame = rpMake<RPAudioFrame>(f, 1, 48000);
  av_frame_free(&f);
  return frame;
}

TEST(RPFilterGraph, FadeOutStartsAtTheRightPlaceAfterFortyMinutes) {
  const int64_t fadeStart = 40 * 60 * RPTimebase;  // beyond 2^31 ticks
  RPAudioDescription des(48000, 2, 0, AV_SAMPLE_FMT_S16, 1, 48000);
  RPBufferSrcParameter src(nullptr, &des);
  RPFilterGraph graph(&src);
  EXPECT_TRUE(graph.isAudio());
  auto fade = rpMake<RPAudioFadeFilterParameter>(RPFilterParameterTypeAudioFadeOut, RPTimebase, fadeStart);
  auto volume = rpMake<RPVolumeParameter>(100, 100);  // neutral: no filter
  graph.addFilterWithParameter(volume.get());
  graph.addFilterWithParameter(fade.get());
  ASSERT_TRUE(graph.configGraph()) << graph.lastError();
  // Feeding starts one second before the fade, at sample 2399 * 48000, so out[48000] is where the
  // fade begins and out[96000] where it ends.
  const int64_t first = (fadeStart / RPTimebase - 1) * 48000;
  std::vector<int16_t> out;
  for (int64_t s = first; s < first + 3 * 48000; s += 1024) {
    RPPtr<RPAudioFrame> f = levelFrame(s, 1024, 10000);
    ASSERT_TRUE(graph.sendFrame(f.get()));
    RPPtr<RPAudioFrame> o = graph.receiveAudioFrame();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->getAVFramePts(), s);
    EXPECT_EQ(o->avFrame()->format, AV_SAMPLE_FMT_S16);
    auto *d = reinterpret_cast<int16_t *>(o->avFrame()->data[0]);
    // Only the first channel of each stereo pair is kept, which makes an index into out a sample
    // time.
    for (int i = 0; i < o->numberOfSamples(); ++i) out.push_back(d[2 * i]);
  }
  EXPECT_EQ(out[48000 - 10], 10000);           // just before the fade
  EXPECT_NEAR(out[48000 + 24000], 5000, 100);  // half way
  EXPECT_EQ(out[2 * 48000 + 10], 0);           // after it
}

}  // namespace
