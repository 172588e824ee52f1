/*
 * Tests reading media through RPDemuxerSource: what it reports about streams, the time stamps of
 * its frames, seeking, refused and damaged files, cover pictures, and closing while idle. Further
 * tests cover frame copies, conversion to and from images, and turning by a display matrix. Most
 * open a generated file, pull frames until null and compare ticks, where one second is RPTimebase,
 * a million ticks. Files that a test changes or deletes live in its own scratch folder, because
 * the shared ones are used by other tests too.
 */
#include "RPDemuxerSource.h"
#include "RPTimebase.h"
#include "RPVideoFrameTool.h"

#include "rpcodecs_fixtures.h"
#include "testsupport.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstring>

namespace {

// EXPECT is used because ASSERT cannot return from a function with a result. The source therefore
// comes back even when opening failed, and the test goes on with it.
RPPtr<RPDemuxerSource> openSource(const std::filesystem::path &path) {
  auto s = rpMake<RPDemuxerSource>(path.string().c_str());
  EXPECT_EQ(s->openIOSource(true), 0) << path << ": " << s->lastError();
  return s;
}

TEST(RPDemuxerSource, DescribesStreams) {
  auto s = openSource(fixtures::audioVideo());
  ASSERT_TRUE(s->sourceHasVideo());
  ASSERT_TRUE(s->sourceHasAudio());
  const RPVideoDescription *v = s->sourceVideoDescription();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->getWidth(), 320);
  EXPECT_EQ(v->getHeight(), 240);
  EXPECT_EQ(v->displayWidth(), 320);
  EXPECT_EQ(v->sampleAspectRatioNum(), 1);
  EXPECT_FLOAT_EQ(s->sourceFrameRate(), 25.0f);
  const RPAudioDescription *a = s->sourceAudioDescription();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->sampleRate(), 48000);
  EXPECT_EQ(a->channels(), 1);
  // The length may be off by 0.05 s, that is 50000 ticks, as a container's duration need not match
  // the last frame exactly.
  EXPECT_NEAR(double(s->sourceDuration()), 2.0 * RPTimebase, 0.05 * RPTimebase);
  const RPStreamInfo *info = s->sourceStreamInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->videoStreams, 1);
  EXPECT_EQ(info->audioStreams, 1);
  ASSERT_EQ(info->subtitleStreams, 1);
  EXPECT_EQ(info->subtitles[0].language, "fre");
  EXPECT_EQ(info->subtitles[0].codecKind, RPSubtitleCodecKind::Text);
  EXPECT_EQ(s->sourceBufferSrcParameter(RPStreamKindAudio)->videoDescription(), nullptr);
  EXPECT_EQ(s->sourceBufferSrcParameter(RPStreamKindVideo)->videoDescription()->getWidth(), 320);
  EXPECT_EQ(s->filePath(), fixtures::audioVideo().string());
}

TEST(RPDemuxerSource, FramesCarryPtsFromTheStartAndEndWithNull) {
  auto s = openSource(fixtures::audioVideo());
  int n = 0;
  while (RPPtr<RPVideoFrame> f = s->sourceNextVideoFrame()) {
    // At 25 frames a second each frame lasts 40000 ticks, so the last one, number 49, must stand
    // at 1960000.
    EXPECT_EQ(f->ptsInTicks(), int64_t(n) * 40000) << "frame " << n;
    // A count of 1 means the caller holds the only reference and the source has kept none.
    EXPECT_EQ(f->retainCount(), 1);
    EXPECT_EQ(f->getVideoDes()->getWidth(), 320);
    ++n;
  }
  EXPECT_EQ(n, 50);
  EXPECT_TRUE(s->sourceDecodeEnd(RPStreamKindVideo));
  // Reading all the video has also read past the audio packets, yet the audio is not at its end
  // until its frames have been taken.
  EXPECT_FALSE(s->sourceDecodeEnd(RPStreamKindAudio));
  EXPECT_EQ(s->sourceNextVideoFrame(), nullptr);
  // The audio packets read meanwhile were kept: the whole sound is still there.
  int64_t samples = 0, expectedPts = 0;
  while (RPPtr<RPAudioFrame> f = s->sourceNextAudioFrame()) {
    EXPECT_NEAR(double(f->ptsInTicks()), double(expectedPts), 1000.0);  // the container counts milliseconds
    samples += f->numberOfSamples();
    // The sum is multiplied before it is divided, so rounding does not add up from frame to frame.
    // 96000 samples times a million needs the 64 bits that samples has.
    expectedPts = samples * RPTimebase / 48000;
  }
  // Two seconds at 48000 samples each, so a single lost or repeated packet shows.
  EXPECT_EQ(samples, 96000);
  EXPECT_TRUE(s->sourceDecodeEnd(RPStreamKindAudio));
}

TEST(RPDemuxerSource, SeeksExactlyForwardAndBack) {
  for (const std::filesystem::path &file :
       {fixtures::audioVideo(), fixtures::h264Mp4(), fixtures::h264Ts()}) {
    SCOPED_TRACE(file.filename().string());
    auto s = openSource(file);
    // Frames from the file's start, every 40 ms; the first near 0.
    RPPtr<RPVideoFrame> first = s->sourceNextVideoFrame();
    ASSERT_TRUE(first);
    // MPEG-TS time stamps need not start at 0, so every target below is shifted by the first
    // frame's own time.
    const int64_t offset = first->ptsInTicks();
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, 40000);
    // The targets run in this order on one open source, so the second case really goes backwards.
    // 520000 is frame 13, which can be decoded only from an earlier key frame, and 1010000 falls
    // in frame 25, which lasts from 1000000 to 1040000.
    struct Case {
      int64_t target, video;
    } cases[] = {
        {1000000, 1000000},  // on a frame
        {520000, 520000},    // backwards, between key frames
        {1010000, 1000000},  // inside a frame: that frame
        {0, 0},
    };
    for (const Case &c : cases) {
      ASSERT_TRUE(s->sourceSeek(c.target + offset));
      RPPtr<RPVideoFrame> v = s->sourceNextVideoFrame();
      ASSERT_TRUE(v);
      EXPECT_NEAR(double(v->ptsInTicks()), double(c.video + offset), 1000.0) << c.target;
      // One seek has to place both streams: the audio is read after the video without another
      // seek. If the audio stream starts later than the target, its start is the expected time.
      RPPtr<RPAudioFrame> a = s->sourceNextAudioFrame();
      ASSERT_TRUE(a);
      // Audio starts at the sample asked for (within the container's resolution).
      EXPECT_NEAR(double(a->ptsInTicks()),
                  double(std::max<int64_t>(c.target + offset, s->sourceStartTime(1))), 1000.0)
          << c.target;
    }
    // Past the end: nothing more, and no failure.
    s->sourceSeek(10 * RPTimebase);
    EXPECT_EQ(s->sourceNextVideoFrame(), nullptr);
  }
}

TEST(RPDemuxerSource, OpensOnlyLocalFiles) {
  std::filesystem::path dir = fixtures::scratch("names");
  // The quote, colon, comma and brackets all mean something in FFmpeg's option or filter syntax,
  // so this shows the name is taken literally as a file.
  std::filesystem::path odd = dir / "we'ird:na,me[1].mkv";
  std::filesystem::copy_file(fixtures::audioVideo(), odd);
  EXPECT_EQ(rpMake<RPDemuxerSource>(odd.string().c_str())->openIOSource(true), 0);
  for (std::string path :
       {std::string("concat:") + odd.string() + "|" + odd.string(), std::string("http://127.0.0.1/x"),
        std::string("subfile,,start,0,end,0,,:") + odd.string(), (dir / "missing.mkv").string(),
        std::string()}) {
    // The concat and subfile paths wrap a file that does exist, so they must be refused for their
    // prefix and not because nothing is there. After a failed open, each request has to give its
    // empty answer instead of crashing.
    auto s = rpMake<RPDemuxerSource>(path.c_str());
    EXPECT_LT(s->openIOSource(true), 0) << path;
    EXPECT_FALSE(s->isOpen());
    EXPECT_EQ(s->sourceNextVideoFrame(), nullptr);
    EXPECT_FALSE(s->sourceSeek(0));
    EXPECT_EQ(s->sourceStreamInfo(), nullptr);
  }
  std::filesystem::path garbage = dir / "garbage.mp4";
  // The file exists and can be read but holds one repeated byte, so opening must fail on the
  // content.
  dwtest::writeFile(garbage, std::string(5000, '\x17'));
  EXPECT_LT(rpMake<RPDemuxerSource>(garbage.string().c_str())->openIOSource(true), 0);
}

TEST(RPDemuxerSource, DamagedFilesEndEarlyWithoutFailing) {
  std::filesystem::path dir = fixtures::scratch("damaged");
  const std::string bytes = dwtest::readFile(fixtures::h264Mp4());
  std::string damaged = bytes;
  // XOR with a value other than 0 changes each byte it touches, so one byte in 97 between a third
  // and a half of the file is sure to be wrong.
  for (size_t i = bytes.size() / 3; i < bytes.size() / 2; i += 97) damaged[i] = char(damaged[i] ^ 0x5a);
  const std::pair<const char *, std::string> cases[] = {
      {"half.ts", dwtest::readFile(fixtures::h264Ts()).substr(0, bytes.size() / 2)},
      {"damaged.mp4", damaged},
  };
  for (const auto &[name, content] : cases) {
    dwtest::writeFile(dir / name, content);
    auto s = rpMake<RPDemuxerSource>((dir / name).string().c_str());
    if (s->openIOSource(true) != 0) continue;  // refusing is fine too
    int frames = 0;
    while (RPPtr<RPVideoFrame> f = s->sourceNextVideoFrame()) ++frames;
    while (RPPtr<RPAudioFrame> f = s->sourceNextAudioFrame()) {
    }
    // The whole file has 50 frames, so damage may lose pictures but must not add any.
    EXPECT_LE(frames, 50) << name;
    s->sourceSeek(RPTimebase / 2);  // may fail on a damaged index; must not crash
    s->sourceNextVideoFrame();
  }
}

TEST(RPDemuxerSource, SkipsTheCoverPicture) {
  auto s = openSource(fixtures::withCover());
  // The cover is a video stream in the file but is not counted as one here.
  EXPECT_EQ(s->sourceStreamInfo()->videoStreams, 1);
  ASSERT_TRUE(s->sourceHasVideo());
  EXPECT_EQ(s->sourceVideoDescription()->getWidth(), 320);
  int n = 0;
  while (RPPtr<RPVideoFrame> f = s->sourceNextVideoFrame()) {
    EXPECT_EQ(f->avFrame()->width, 320);
    ++n;
  }
  // One second at 25 frames, which is the full length of the real video, without an extra frame
  // for the cover.
  EXPECT_EQ(n, 25);
}

TEST(RPVideoFrame, CopiesShareBuffersAndOwnThemselves) {
  auto s = openSource(fixtures::quadrant());
  RPPtr<RPVideoFrame> f = s->sourceNextVideoFrame();
  ASSERT_TRUE(f);
  RPPtr<RPVideoFrame> c = f->copy();
  EXPECT_NE(c.get(), f.get());
  // Equal data pointers show that copy() shares the picture memory and does not duplicate it.
  EXPECT_EQ(c->avFrame()->data[0], f->avFrame()->data[0]);
  f = nullptr;  // the copy keeps the picture alive
  EXPECT_EQ(fixtures::lumaAt(*c, 10, 10), 81);
  // The time base belongs to the copy: 90000 units of 1/90000 s make one second, which is
  // RPTimebase in ticks.
  c->setTimeBase(1, 90000);
  c->setFramePts(90000);
  EXPECT_EQ(c->ptsInTicks(), RPTimebase);
  EXPECT_EQ(c->getVideoDes()->timeBaseDen(), 90000);
}

TEST(RPVideoFrameTool, ConvertsBetweenFramesAndImages) {
  auto s = openSource(fixtures::quadrant());
  RPPtr<RPVideoFrame> f = s->sourceNextVideoFrame();
  ASSERT_TRUE(f);
  RPVideoFrameTool tool;
  QImage image = tool.convertFrameToBitmap(f.get());
  ASSERT_EQ(image.size(), QSize(720, 480));
  QColor red = image.pixelColor(10, 10), blue = image.pixelColor(600, 400);
  // The limits leave room for the rounding between limited-range YUV and RGB, where pure red and
  // blue do not come back exactly.
  EXPECT_GT(red.red(), 240);
  EXPECT_LT(red.green(), 15);
  EXPECT_LT(blue.red(), 15);
  EXPECT_GT(blue.blue(), 240);
  EXPECT_EQ(tool.convertFrameToBitmap(f.get(), 200, 133).size(), QSize(200, 133));

  QImage page(720, 480, QImage::Format_ARGB32);
  page.fill(QColor(255, 0, 0));
  RPPtr<RPVideoFrame> made = tool.convertImageToFrame(page, 0, 1001, 30000);
  ASSERT_TRUE(made);
  EXPECT_NEAR(fixtures::lumaAt(*made, 100, 100), 81, 1);
  EXPECT_EQ(made->getVideoDes()->timeBaseDen(), 30000);
  EXPECT_EQ(made->getAVFramePts(), 0);
  // Empty input gives an empty result in both directions: no frame from a null image, and a null
  // image from no frame.
  EXPECT_EQ(tool.convertImageToFrame(QImage()), nullptr);
  EXPECT_TRUE(tool.convertFrameToBitmap(nullptr).isNull());
}

}  // namespace

TEST(RPDemuxerSource, IdleSourcesKeepWhatTheyLearntAndReopenOnDemand) {
  std::filesystem::path dir = fixtures::scratch("idle");
  std::filesystem::path file = dir / "clip.mkv";
  std::filesystem::copy_file(fixtures::audioVideo(), file);
  // The count covers all sources of the process, so the checks compare against this starting value
  // and not against 0. A source with both video and audio adds 1.
  const int before = RPDemuxerSource::openDecoderCount();
  auto s = rpMake<RPDemuxerSource>(file.string().c_str());
  s->setDecodeThreadCount(1);
  ASSERT_EQ(s->openIOSource(true), 0);
  EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before + 1);
  // The pointer itself is kept, to check later that closing and opening again leave the
  // description at the same address for callers that hold it.
  const RPVideoDescription *video = s->sourceVideoDescription();
  const int64_t length = s->sourceDuration();
  // Reading from the middle first makes the later check for time 0 meaningful: the position before
  // closing must not be picked up again.
  ASSERT_TRUE(s->sourceSeek(RPTimebase / 2));
  ASSERT_TRUE(s->sourceNextVideoFrame());

  s->closeIOSource();
  EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before);
  // Closing gives up the decoder but not the open state, so callers still get stream facts without
  // touching the file.
  EXPECT_TRUE(s->isOpen());
  EXPECT_TRUE(s->sourceHasVideo());
  EXPECT_TRUE(s->sourceHasAudio());
  EXPECT_FALSE(s->sourceDecodeEnd(RPStreamKindVideo));
  EXPECT_EQ(s->sourceDuration(), length);
  EXPECT_EQ(s->sourceVideoDescription(), video);
  ASSERT_NE(s->sourceStreamInfo(), nullptr);

  // The next request opens again, at the start, with the same descriptions.
  RPPtr<RPVideoFrame> first = s->sourceNextVideoFrame();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->ptsInTicks(), 0);
  EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before + 1);
  EXPECT_EQ(s->sourceVideoDescription(), video);

  // A file gone while idle: requests answer as at the end, with a reason.
  s->closeIOSource();
  // The file is removed while the source is closed, so the next request has to open it again and
  // fails there.
  std::filesystem::remove(file);
  EXPECT_EQ(s->sourceNextVideoFrame(), nullptr);
  EXPECT_EQ(s->sourceNextAudioFrame(), nullptr);
  EXPECT_FALSE(s->sourceSeek(0));
  EXPECT_FALSE(s->lastError().empty());
  // The failed attempts to open must not leave a decoder counted, and destroying the closed source
  // must not take one off a second time.
  EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before);
  s = nullptr;
  EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before);
}

namespace {

// A copy of an MP4 whose video stream carries the given display matrix.
std::filesystem::path withDisplayMatrix(const std::filesystem::path &in, const std::filesystem::path &out,
                                        const int32_t matrix[9]) {
  // Copies stream 0 packet by packet without encoding, so only the matrix differs between the
  // files. The input must have its video as stream 0.
  AVFormatContext *src = nullptr;
  EXPECT_EQ(avformat_open_input(&src, in.c_str(), nullptr, nullptr), 0);
  EXPECT_GE(avformat_find_stream_info(src, nullptr), 0);
  AVFormatContext *dst = nullptr;
  EXPECT_GE(avformat_alloc_output_context2(&dst, nullptr, "mp4", out.c_str()), 0);
  AVStream *st = avformat_new_stream(dst, nullptr);
  avcodec_parameters_copy(st->codecpar, src->streams[0]->codecpar);
  // A tag of 0 lets the MP4 muxer choose its own; one carried over from another container could be
  // refused.
  st->codecpar->codec_tag = 0;
  st->time_base = src->streams[0]->time_base;
  // The matrix has to be attached before avformat_write_header, since the muxer takes the stream's
  // properties from there on.
  uint8_t *side = av_stream_new_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t));
  std::memcpy(side, matrix, 9 * sizeof(int32_t));
  EXPECT_GE(avio_open(&dst->pb, out.c_str(), AVIO_FLAG_WRITE), 0);
  EXPECT_GE(avformat_write_header(dst, nullptr), 0);
  AVPacket *pkt = av_packet_alloc();
  while (av_read_frame(src, pkt) >= 0) {
    // Writing the header may have changed st->time_base, so the packet times are converted to the
    // value it has now.
    av_packet_rescale_ts(pkt, src->streams[0]->time_base, st->time_base);
    pkt->stream_index = 0;
    // This call takes over the packet's reference and leaves pkt blank, ready for the next read.
    av_interleaved_write_frame(dst, pkt);
  }
  av_packet_free(&pkt);
  // The trailer still writes through dst->pb, so it comes before the file is closed. Freeing the
  // context does not close that file, which is why avio_closep stands on its own.
  av_write_trailer(dst);
  avio_closep(&dst->pb);
  avformat_free_context(dst);
  avformat_close_input(&src);
  return out;
}

}  // namespace

// A coded 64x32 picture with a red bar on its left edge and a green one along
// its top, under each display matrix, comes out as players show it.
TEST(RPDemuxerSource, TurnsPicturesUprightByTheirDisplayMatrix) {
  const std::filesystem::path dir = fixtures::scratch("matrix");
  const std::string coded = (dir / "coded.mp4").string();
  // -qp 0 makes x264 lossless, so the thin bars keep their luma. The red bar is 8 pixels wide, the
  // green one 6 high and starts at x 16, which leaves the two apart.
  ASSERT_EQ(dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                         "color=blue:s=64x32:r=25:d=0.2,drawbox=x=0:y=0:w=8:h=32:c=red:t=fill,"
                         "drawbox=x=16:y=0:w=48:h=6:c=lime:t=fill",
                         "-pix_fmt", "yuv420p", "-c:v", "libx264", "-qp", "0", coded})
                .exitCode,
            0);
  enum Edge { Left, Right, Top, Bottom };
  struct Case {
    const char *name;
    double rotation;  // counter-clockwise, as stored
    bool hflip, vflip;
    int width, height;
    Edge red, green;
  };
  // Where players put the edges (checked against the ffmpeg command line).
  const Case cases[] = {
      {"none", 0, false, false, 64, 32, Left, Top},
      {"rotation 90", 90, false, false, 32, 64, Top, Right},
      {"rotation -90", -90, false, false, 32, 64, Bottom, Left},
      {"rotation 180", 180, false, false, 64, 32, Right, Bottom},
      {"mirrored", 0, true, false, 64, 32, Right, Top},
      {"upside down", 0, false, true, 64, 32, Left, Bottom},
      {"rotation 90 mirrored", 90, true, false, 32, 64, Top, Left},
      {"rotation -90 mirrored", -90, true, false, 32, 64, Bottom, Right},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int32_t m[9];
    // This call fills the whole matrix, so it must run before the flip, which changes what is
    // there. The picture is turned first and then mirrored: with 90 the green bar lands on the
    // right, and mirroring moves it to the left.
    av_display_rotation_set(m, c.rotation);
    av_display_matrix_flip(m, c.hflip, c.vflip);
    auto s = openSource(withDisplayMatrix(coded, dir / ("m" + std::to_string(n++) + ".mp4"), m));
    const RPVideoDescription *v = s->sourceVideoDescription();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getWidth(), c.width);
    EXPECT_EQ(v->getHeight(), c.height);
    RPPtr<RPVideoFrame> f = s->sourceNextVideoFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getVideoDes()->getWidth(), c.width);
    EXPECT_EQ(f->getVideoDes()->getHeight(), c.height);
    // Luma at the middle of each edge, two pixels in; red is 81, lime 144, blue 41.
    auto edge = [&](Edge e) {
      // Positions are taken in the turned picture. The 4 pixels past the middle stay inside the
      // green bar in each case: on the 64-pixel side, 36 is coded x 36 or, reversed, 27, and both
      // lie between 16 and 63.
      const int w = c.width, h = c.height;
      switch (e) {
        case Left:
          return fixtures::lumaAt(*f, 2, h / 2 + 4);
        case Right:
          return fixtures::lumaAt(*f, w - 3, h / 2 + 4);
        case Top:
          return fixtures::lumaAt(*f, w / 2 + 4, 2);
        default:
          return fixtures::lumaAt(*f, w / 2 + 4, h - 3);
      }
    };
    EXPECT_NEAR(edge(c.red), 81, 6);
    EXPECT_NEAR(edge(c.green), 144, 8);
    // The two remaining edges must be blue, which rules out a bar that was drawn twice or only
    // partly moved.
    for (Edge e : {Left, Right, Top, Bottom}) {
      if (e != c.red && e != c.green) {
        EXPECT_NEAR(edge(e), 41, 6) << "edge " << e;
      }
    }
  }
}
