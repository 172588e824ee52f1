/*
 * Tests video filter graphs from parameters to pixels. Parameters are added to a graph,
 * configGraph builds it, then each frame sent is received again and compared with its input by
 * luma, size or time stamp. Some tests go through the probe and read its printed lines, others
 * drive RPFilterGraph or RPScaleFilterGraph directly, and the last runs the probe as a program.
 * The lossless quadrant picture, red 81 at the top left and blue 41 elsewhere, makes exact checks
 * possible. A graph that fails to configure passes frames unchanged, so tests check the configured
 * answer as well as the picture.
 */
#include "RPCoreImageParameter.h"
#include "RPCropParameter.h"
#include "RPDeinterlaceParameter.h"
#include "RPDemuxerSource.h"
#include "RPEqParameter.h"
#include "RPFilterGraph.h"
#include "RPFlipVFilterParameter.h"
#include "RPHueParameter.h"
#include "RPOverlayParameter.h"
#include "RPPadParameter.h"
#include "RPRotateFilterParameter.h"
#include "RPScaleFilterGraph.h"
#include "RPSubtitleParameter.h"
#include "RPUnsharpParameter.h"
#include "RPVibranceParameter.h"
#include "RPVideoFrameTool.h"
#include "RPVignetteParameter.h"

#include "rpcodecs_fixtures.h"
#include "testsupport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <QImage>

#include <sys/stat.h>

#include <array>
#include <iterator>

using fixtures::probe;
using fixtures::value;

namespace {

std::string q() {
  return fixtures::quadrant().string();
}

// Gives null when the file does not open, so callers assert on the result before using it. The
// source is gone when this returns, and the frame has to live on without it.
RPPtr<RPVideoFrame> firstFrame(const std::filesystem::path &path) {
  auto s = rpMake<RPDemuxerSource>(path.string().c_str());
  if (s->openIOSource(true) != 0) return nullptr;
  return s->sourceNextVideoFrame();
}

// Runs one frame through a graph of the given parameters.
RPPtr<RPVideoFrame> through(RPVideoFrame *frame, std::initializer_list<RPFilterParameter *> params,
                            bool *configured = nullptr) {
  RPBufferSrcParameter src(frame->getVideoDes(), nullptr);
  RPFilterGraph graph(&src);
  for (RPFilterParameter *p : params) graph.addFilterWithParameter(p);
  // A failed configuration does not stop here: the frame is sent anyway, because a failed graph is
  // expected to hand it back unchanged. Callers that care pass configured. The result is null if
  // the graph gives nothing for a single frame.
  bool ok = graph.configGraph();
  if (configured) *configured = ok;
  graph.sendFrame(frame);
  return graph.receiveVideoFrame();
}

TEST(RPFilterGraphProbe, CropRotateAndScaleOnTheQuadrant) {
  auto crop = probe({"--in", q(), "--crop", "0,0,240,360", "--frame", "0", "--at", "10,10"});
  EXPECT_EQ(value(crop, "configured"), "1");
  // The last two crop numbers are the height and then the width, so 240,360 gives a picture 360
  // wide and 240 high.
  EXPECT_EQ(value(crop, "size"), "360x240");
  EXPECT_EQ(value(crop, "y(10,10)"), "81");

  // Counter-clockwise: the red top-left quadrant goes to the bottom left.
  auto turn = probe({"--in", q(), "--rotate", "90,480,720", "--frame", "0", "--at", "10,710", "--at", "10,10",
                     "--at", "470,710"});
  EXPECT_EQ(value(turn, "size"), "480x720");
  // A point (x,y) moves to (y, 719 - x) in this turn. The sample at (10,710) therefore comes from
  // (9,10) in the red quadrant, while (10,10) comes from (709,10) in the blue.
  EXPECT_EQ(value(turn, "y(10,710)"), "81");
  EXPECT_EQ(value(turn, "y(10,10)"), "41");
  EXPECT_EQ(value(turn, "y(470,710)"), "41");

  // The crop keeps exactly the red quadrant before scaling, so each point of the 720x480 result
  // must be red. If the order were reversed, blue would show.
  auto scaled = probe({"--in", q(), "--crop", "0,0,240,360", "--scale-to", "720x480", "--frame", "3", "--at",
                       "10,10", "--at", "710,470", "--at", "360,240"});
  EXPECT_EQ(value(scaled, "size"), "720x480");
  for (const char *at : {"y(10,10)", "y(710,470)", "y(360,240)"}) EXPECT_EQ(value(scaled, at), "81") << at;
  // Frames count from 0 and last 40000 ticks each, so frame 3 keeps its time of 120000 through
  // both filters.
  EXPECT_EQ(value(scaled, "pts"), "120000");
}

TEST(RPFilterGraphProbe, DeinterlaceAnswersEveryFrameFromTheFirst) {
  // Ten frames go in and ten must come out, the first at once. A deinterlacer that waited for the
  // next frame would leave the first request unanswered and lose the last.
  auto lines = probe({"--in", q(), "--deinterlace", "--frame", "9"});
  EXPECT_EQ(value(lines, "configured"), "1");
  EXPECT_EQ(value(lines, "frames_in"), "10");
  EXPECT_EQ(value(lines, "frames_out"), "10");
  EXPECT_EQ(value(lines, "first_frame_out"), "1");
}

TEST(RPFilterGraphProbe, OddNamesWorkAndMissingFilesLeaveFramesUnchanged) {
  std::filesystem::path dir = fixtures::scratch("odd");
  std::filesystem::path png = dir / "we'ird:na,me[1].png";
  QImage white(40, 40, QImage::Format_ARGB32);
  white.fill(Qt::white);
  // Saved as PNG under a name whose extension says nothing FFmpeg or Qt could trust.
  ASSERT_TRUE(white.save(QString::fromStdString(png.string()), "PNG"));
  // The content is TIFF although the name ends in png, so the picture has to be recognised by its
  // bytes.
  std::filesystem::path tiff = dir / "mark.png";
  ASSERT_TRUE(white.save(QString::fromStdString(tiff.string()), "TIFF"));
  std::filesystem::path srt = dir / "we'ird:na,me[1].srt";
  dwtest::writeFile(srt, "1\n00:00:00,000 --> 00:00:05,000\nHELLO WORLD HELLO WORLD\n");

  for (const std::filesystem::path &mark : {png, tiff}) {
    auto over = probe({"--in", q(), "--overlay", "100,100,50,50,1," + mark.string(), "--frame", "2", "--at",
                       "120,120", "--at", "600,400"});
    EXPECT_EQ(value(over, "configured"), "1") << mark;
    // White has luma 235 and the red below it 81, so a value over 200 can only be the mark. The
    // point at (600,400) lies outside it and must stay exactly blue.
    EXPECT_GT(std::stoi(value(over, "y(120,120)")), 200) << mark;
    EXPECT_EQ(value(over, "y(600,400)"), "41");
  }
  auto half = probe(
      {"--in", q(), "--overlay", "500,300,50,50,0.5," + png.string(), "--frame", "0", "--at", "520,320"});
  int y = std::stoi(value(half, "y(520,320)"));
  // Half of white over blue is about (235 + 41) / 2 = 138, well inside the limits and far from
  // both colours.
  EXPECT_GT(y, 100);
  EXPECT_LT(y, 180);

  auto sub = probe({"--in", q(), "--subtitle", srt.string() + ",0", "--frame", "0"});
  EXPECT_EQ(value(sub, "configured"), "1");
  RPPtr<RPVideoFrame> in = firstFrame(fixtures::quadrant());
  ASSERT_TRUE(in);
  auto subParam = rpMake<RPSubtitleParameter>(srt.string().c_str(), 0);
  RPPtr<RPVideoFrame> drawn = through(in.get(), {subParam.get()});
  ASSERT_TRUE(drawn);
  // The probe only says that the graph was built. Counting changed pixels shows that text was
  // really drawn.
  EXPECT_GT(fixtures::differingLuma(*in, *drawn), 500);

  // A missing file makes configuration fail, but the frame must still come out at its full size,
  // with the red pixel untouched where the mark would have been.
  for (std::string missing : {"--overlay", "--subtitle"}) {
    std::string arg = missing == "--overlay" ? "100,100,50,50,1," + (dir / "gone.png").string()
                                             : (dir / "gone.srt").string() + ",0";
    auto lines = probe({"--in", q(), missing, arg, "--frame", "0", "--at", "120,120"});
    EXPECT_EQ(value(lines, "configured"), "0") << missing;
    EXPECT_EQ(value(lines, "y(120,120)"), "81") << missing;
    EXPECT_EQ(value(lines, "size"), "720x480");
  }
}

TEST(RPFilterGraphProbe, MarksAndSubtitlesFromHostileFiles) {
  const std::filesystem::path dir = dwtest::makeTempDir("hostile-graph");
  const std::filesystem::path png = dir / "white.png", fifo = dir / "fifo.png";
  QImage white(40, 40, QImage::Format_ARGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(white.save(QString::fromStdString(png.string()), "PNG"));
  // Opening a pipe that has no writer can block forever, so this test would hang if the file type
  // were not checked before reading.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The second mark starts at -2147483647 and is 2147483647 wide, so its right edge is exactly 0
  // and it misses the picture. The first covers everything and the third starts far beyond the
  // right edge. The last two name things that are not regular files and must fail the
  // configuration.
  const struct {
    std::string overlay, configured, luma;  // luma at (360,240): white mark or the blue quadrant
  } marks[] = {
      {"0,0,2147483647,2147483647,1," + png.string(), "1", "white"},
      {"-2147483647,-2147483647,2147483647,2147483647,1," + png.string(), "1", "41"},
      {"2147483647,2147483647,50,50,1," + png.string(), "1", "41"},
      {"0,0,720,480,1," + fifo.string(), "0", "41"},
      {"0,0,720,480,1,/dev/zero", "0", "41"},
  };
  for (const auto &m : marks) {
    // The point (360,240) is the first blue pixel past the corner of the red quadrant.
    auto lines = probe({"--in", q(), "--overlay", m.overlay, "--frame", "0", "--at", "360,240"});
    EXPECT_EQ(value(lines, "configured"), m.configured) << m.overlay;
    if (m.luma == "white")
      EXPECT_GT(std::stoi(value(lines, "y(360,240)")), 200) << m.overlay;
    else
      EXPECT_EQ(value(lines, "y(360,240)"), m.luma) << m.overlay;
  }

  // Latin-1 cues ("Café", "Über") are shown, not dropped.
  RPPtr<RPVideoFrame> in = firstFrame(fixtures::quadrant());
  ASSERT_TRUE(in);
  const std::filesystem::path srt = dir / "latin1.srt";
  // The bytes C9 and DC are accented capitals in Latin-1 but not valid UTF-8 here. The literal is
  // split after DC because B and E are hex digits and would otherwise be read as part of the
  // escape.
  dwtest::writeFile(srt,
                    "1\n00:00:00,000 --> 00:00:05,000\nCAF\xC9 \xDC"
                    "BER CAF\xC9 \xDC"
                    "BER\n");
  auto latin1 = rpMake<RPSubtitleParameter>(srt.string().c_str(), 0);
  RPPtr<RPVideoFrame> drawn = through(in.get(), {latin1.get()});
  ASSERT_TRUE(drawn);
  EXPECT_GT(fixtures::differingLuma(*in, *drawn), 500);
  EXPECT_EQ(RPSubtitleParameter::canRender(fifo.string().c_str(), 0),
            RPSubtitleParameter::Renderable::Unreadable);
}

TEST(RPFilterGraph, EmbeddedTextSubtitlesAreDrawn) {
  const std::string av = fixtures::audioVideo().string();
  // The index counts subtitle streams only: 0 finds the text although video and audio come before
  // it in the file. Index 1 does not exist there, and the quadrant file has no subtitles at all.
  EXPECT_EQ(RPSubtitleParameter::canRender(av.c_str(), 0), RPSubtitleParameter::Renderable::Yes);
  EXPECT_EQ(RPSubtitleParameter::canRender(av.c_str(), 1), RPSubtitleParameter::Renderable::Unreadable);
  EXPECT_EQ(RPSubtitleParameter::canRender(q().c_str(), 0), RPSubtitleParameter::Renderable::Unreadable);
  // The embedded cue runs from 0 to 2 s, so the first frame already shows it.
  RPPtr<RPVideoFrame> in = firstFrame(fixtures::audioVideo());
  ASSERT_TRUE(in);
  auto sub = rpMake<RPSubtitleParameter>(av.c_str(), 0);
  bool ok = false;
  RPPtr<RPVideoFrame> out = through(in.get(), {sub.get()}, &ok);
  EXPECT_TRUE(ok);
  ASSERT_TRUE(out);
  EXPECT_GT(fixtures::differingLuma(*in, *out), 300);
}

TEST(RPFilterGraph, SubtitlesShowOnlyInTheirTime) {
  std::filesystem::path srt = fixtures::scratch("timed") / "timed.srt";
  dwtest::writeFile(srt, "1\n00:00:01,000 --> 00:00:01,500\nONLY NOW ONLY NOW\n");
  auto s = rpMake<RPDemuxerSource>(fixtures::audioVideo().string().c_str());
  ASSERT_EQ(s->openIOSource(true), 0);
  RPFilterGraph graph(s->sourceBufferSrcParameter(RPStreamKindVideo).get());
  auto sub = rpMake<RPSubtitleParameter>(srt.string().c_str(), 0);
  graph.addFilterWithParameter(sub.get());
  ASSERT_TRUE(graph.configGraph()) << graph.lastError();
  // The cue lasts from 1.0 to 1.5 s. The times jump back and forth on one configured graph, so the
  // text must follow each frame's own time stamp and not the number of frames sent.
  for (auto [at, shown] : {std::pair{int64_t(1200000), true}, std::pair{int64_t(500000), false},
                           std::pair{int64_t(1600000), false}, std::pair{int64_t(1040000), true}}) {
    ASSERT_TRUE(s->sourceSeek(at));
    RPPtr<RPVideoFrame> in = s->sourceNextVideoFrame();
    ASSERT_TRUE(in);
    graph.sendFrame(in.get());
    RPPtr<RPVideoFrame> out = graph.receiveVideoFrame();
    ASSERT_TRUE(out);
    EXPECT_EQ(fixtures::differingLuma(*in, *out) > 300, shown) << at;
  }
}

// A DVD (bitmap) subtitle stream, encoded with libavcodec: the command line
// cannot turn text into bitmaps.
std::filesystem::path bitmapSubtitles(const std::filesystem::path &dir) {
  const std::filesystem::path path = dir / "bitmap.mkv";
  const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_DVD_SUBTITLE);
  // An FFmpeg built without this encoder gives an empty path, which the caller checks for.
  if (!codec) return {};
  AVCodecContext *enc = avcodec_alloc_context3(codec);
  enc->width = 720;
  enc->height = 480;
  enc->time_base = AVRational{1, 1000};
  EXPECT_EQ(avcodec_open2(enc, codec, nullptr), 0);
  // Each pixel is an index into the palette below, and index 1 is opaque white.
  std::vector<uint8_t> pixels(16 * 16, 1);
  uint32_t palette[4] = {0x00000000, 0xffffffff, 0xff000000, 0xff808080};
  AVSubtitleRect rect{};
  rect.type = SUBTITLE_BITMAP;
  rect.x = 10;
  rect.y = 10;
  rect.w = 16;
  rect.h = 16;
  rect.nb_colors = 4;
  // The rectangle points at local memory, which is released with this function, so the subtitle
  // must not be handed to avsubtitle_free.
  rect.data[0] = pixels.data();
  rect.linesize[0] = 16;
  rect.data[1] = reinterpret_cast<uint8_t *>(palette);
  AVSubtitleRect *rects[1] = {&rect};
  AVSubtitle sub{};
  sub.num_rects = 1;
  sub.rects = rects;
  sub.end_display_time = 1000;
  std::vector<uint8_t> buf(1 << 16);
  const int size = avcodec_encode_subtitle(enc, buf.data(), int(buf.size()), &sub);
  EXPECT_GT(size, 0);
  AVFormatContext *out = nullptr;
  avformat_alloc_output_context2(&out, nullptr, "matroska", path.string().c_str());
  AVStream *st = avformat_new_stream(out, nullptr);
  // This must follow avcodec_open2, so that the size and the extradata set up by the encoder reach
  // the stream.
  avcodec_parameters_from_context(st->codecpar, enc);
  st->time_base = AVRational{1, 1000};
  EXPECT_GE(avio_open(&out->pb, path.string().c_str(), AVIO_FLAG_WRITE), 0);
  EXPECT_GE(avformat_write_header(out, nullptr), 0);
  AVPacket *pkt = av_packet_alloc();
  // The packet only borrows buf, which must stay alive until av_write_frame has returned. Freeing
  // the packet leaves buf alone.
  pkt->data = buf.data();
  pkt->size = size;
  // Times are in milliseconds, as the stream's time base of 1/1000 says, so the duration of 1000
  // matches end_display_time.
  pkt->pts = pkt->dts = 0;
  pkt->duration = 1000;
  EXPECT_GE(av_write_frame(out, pkt), 0);
  av_packet_free(&pkt);
  av_write_trailer(out);
  avio_closep(&out->pb);
  avformat_free_context(out);
  avcodec_free_context(&enc);
  return path;
}

TEST(RPFilterGraph, BitmapSubtitlesAreRefusedWithoutFailingTheGraph) {
  const std::filesystem::path subs = bitmapSubtitles(fixtures::scratch("bitmap"));
  ASSERT_FALSE(subs.empty());
  EXPECT_EQ(RPSubtitleParameter::canRender(subs.string().c_str(), 0),
            RPSubtitleParameter::Renderable::BitmapStream);
  RPPtr<RPVideoFrame> in = firstFrame(fixtures::quadrant());
  ASSERT_TRUE(in);
  auto crop = rpMake<RPCropParameter>(0, 0, 240, 360);
  auto sub = rpMake<RPSubtitleParameter>(subs.string().c_str(), 0);
  bool ok = false;
  RPPtr<RPVideoFrame> out = through(in.get(), {crop.get(), sub.get()}, &ok);
  // Unlike a missing file, a bitmap stream is left out and the graph still configures. The width
  // of 360 proves that the crop before it was kept.
  EXPECT_TRUE(ok);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->avFrame()->width, 360);
}

TEST(RPFilterGraph, PassesFramesWhenEmptyOrFailed) {
  RPPtr<RPVideoFrame> in = firstFrame(fixtures::quadrant());
  ASSERT_TRUE(in);
  RPBufferSrcParameter src(in->getVideoDes(), nullptr);
  RPFilterGraph graph(&src);
  EXPECT_TRUE(graph.configGraph());
  graph.sendFrame(in.get());
  RPPtr<RPVideoFrame> out = graph.receiveVideoFrame();
  // With no filters the very same frame object comes back, not a copy, and a second receive gives
  // null because each frame is handed out once.
  EXPECT_EQ(out.get(), in.get());
  EXPECT_EQ(graph.receiveFrame(), nullptr);

  auto bad = rpMake<RPCropParameter>(0, 0, 0, 360);  // a height of 0 fails
  auto flip = rpMake<RPFlipVFilterParameter>();
  graph.addFilterWithParameter(flip.get());
  graph.addFilterWithParameter(bad.get());
  EXPECT_EQ(graph.numberOfFilters(), 2);
  // One bad filter fails the whole graph, including the valid flip before it. The list is then
  // emptied, so the next configuration starts from nothing.
  EXPECT_FALSE(graph.configGraph());
  EXPECT_FALSE(graph.lastError().empty());
  EXPECT_EQ(graph.numberOfFilters(), 0);
  graph.sendFrame(in.get());
  EXPECT_EQ(graph.receiveVideoFrame().get(), in.get());
  EXPECT_EQ(bad->retainCount(), 1);  // the graph let its references go

  auto deint = rpMake<RPDeinterlaceParameter>();
  // The graph that failed is used again here, which shows that a failure does not block it for
  // good.
  graph.addFilterWithParameter(flip.get());
  graph.addFilterWithParameter(deint.get());
  graph.deleteFilter(RPFilterParameterTypeDeinterlace);
  EXPECT_EQ(graph.numberOfFilters(), 1);
  EXPECT_TRUE(graph.configGraph());
  EXPECT_TRUE(graph.checkSrcWidthHeight(in->getVideoDes()));
  // A copy of the description that differs only in width is enough to be reported as another size.
  RPVideoDescription other(*in->getVideoDes());
  other.setWidth(640);
  EXPECT_FALSE(graph.checkSrcWidthHeight(&other));
  graph.sendFrame(in.get());
  out = graph.receiveVideoFrame();
  ASSERT_TRUE(out);
  EXPECT_NE(out.get(), in.get());
  // In a picture 480 high, output row 470 comes from input row 9, which is red. The input is
  // checked as well because the filter must not write into the caller's buffers.
  EXPECT_EQ(fixtures::lumaAt(*out, 10, 470), 81);  // flipped
  EXPECT_EQ(fixtures::lumaAt(*in, 10, 10), 81);    // the caller's frame is untouched
  EXPECT_EQ(out->getAVFramePts(), in->getAVFramePts());
  EXPECT_EQ(out->timeBaseDen(), in->timeBaseDen());
  EXPECT_EQ(out->avFrame()->format, in->avFrame()->format);
}

TEST(RPFilterGraph, FollowsAFrameSizeChange) {
  RPPtr<RPVideoFrame> big = firstFrame(fixtures::quadrant());
  RPPtr<RPVideoFrame> small = firstFrame(fixtures::audioVideo());
  ASSERT_TRUE(big && small);
  RPBufferSrcParameter src(big->getVideoDes(), nullptr);
  RPFilterGraph graph(&src);
  auto flip = rpMake<RPFlipVFilterParameter>();
  graph.addFilterWithParameter(flip.get());
  ASSERT_TRUE(graph.configGraph());
  // The graph is configured for 720x480 and then gets 320x240 and the first size again, without a
  // new configGraph call. Each result must have the size of the frame just sent.
  for (RPVideoFrame *f : {big.get(), small.get(), big.get()}) {
    ASSERT_TRUE(graph.sendFrame(f));
    RPPtr<RPVideoFrame> out = graph.receiveVideoFrame();
    ASSERT_TRUE(out);
    EXPECT_EQ(out->avFrame()->width, f->avFrame()->width);
    // After the flip the top row equals the input's bottom row, which holds for either picture
    // without fixed colours.
    EXPECT_EQ(fixtures::lumaAt(*out, 5, 0), fixtures::lumaAt(*f, 5, f->avFrame()->height - 1));
  }
}

TEST(RPFilterGraph, PadsAndTurnsByAnyAngle) {
  RPPtr<RPVideoFrame> in = firstFrame(fixtures::quadrant());
  ASSERT_TRUE(in);
  auto pad = rpMake<RPPadParameter>(800, 600, 40, 60);
  RPPtr<RPVideoFrame> padded = through(in.get(), {pad.get()});
  ASSERT_TRUE(padded);
  EXPECT_EQ(padded->avFrame()->width, 800);
  EXPECT_EQ(fixtures::lumaAt(*padded, 5, 5), 16);
  // The picture starts at (40,60), so this is its own pixel (10,10), while (5,5) lies in the black
  // border.
  EXPECT_EQ(fixtures::lumaAt(*padded, 50, 70), 81);

  // 45 degrees counter-clockwise onto the diagonal by width canvas: the red
  // top-left quadrant ends up left of the centre line, below the top.
  auto turn = rpMake<RPRotateFilterParameter>(45, 865, 720);
  RPPtr<RPVideoFrame> turned = through(in.get(), {turn.get()});
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->avFrame()->width, 865);
  EXPECT_EQ(turned->avFrame()->height, 720);
  EXPECT_EQ(fixtures::lumaAt(*turned, 2, 2), 16);  // black corner
  // This point is about 132 left of the centre. Turned back by 45 degrees it is 94 left and 94
  // above, near (266,146) in the input, which is red; the next point falls in the blue in the same
  // way.
  EXPECT_NEAR(fixtures::lumaAt(*turned, 300, 360), 81, 3);
  EXPECT_NEAR(fixtures::lumaAt(*turned, 560, 360), 41, 3);
  // A negative angle passed through the unsigned argument turns clockwise.
  auto back = rpMake<RPRotateFilterParameter>(uint64_t(-90), 480, 720);
  RPPtr<RPVideoFrame> clockwise = through(in.get(), {back.get()});
  ASSERT_TRUE(clockwise);
  // A clockwise quarter turn sends (x,y) to (479 - y, x), so (470,10) comes from (10,9) in the red
  // quadrant. A turn the other way would show blue here.
  EXPECT_EQ(fixtures::lumaAt(*clockwise, 470, 10), 81);

  // No turn: at the picture's size nothing changes, at another size the
  // picture is centred on it.
  auto none = rpMake<RPRotateFilterParameter>(0, 720, 480);
  RPPtr<RPVideoFrame> same = through(in.get(), {none.get()});
  ASSERT_TRUE(same);
  EXPECT_EQ(fixtures::differingLuma(*in, *same), 0);
  auto larger = rpMake<RPRotateFilterParameter>(0, 800, 600);
  RPPtr<RPVideoFrame> centred = through(in.get(), {larger.get()});
  ASSERT_TRUE(centred);
  EXPECT_EQ(centred->avFrame()->width, 800);
  EXPECT_EQ(centred->avFrame()->height, 600);
  EXPECT_EQ(fixtures::lumaAt(*centred, 2, 2), 16);
  // The borders are (800 - 720) / 2 = 40 and (600 - 480) / 2 = 60, so this is input pixel (10,10)
  // and the next is (660,440).
  EXPECT_NEAR(fixtures::lumaAt(*centred, 50, 70), 81, 3);
  EXPECT_NEAR(fixtures::lumaAt(*centred, 700, 500), 41, 3);
}

TEST(RPFilterGraph, NeutralEffectsAreIdentitiesAndEffectsChangePixels) {
  RPPtr<RPVideoFrame> in = firstFrame(fixtures::audioVideo());
  ASSERT_TRUE(in);
  auto eq = rpMake<RPEqParameter>(0.0f, 1.0f, 1.0f);
  auto hue = rpMake<RPHueParameter>(1.0f, 0.0f, 0.0f, 0.0f);
  auto sharp = rpMake<RPUnsharpParameter>(1.0f, 5, 5, 5, 5, 0);
  // A strength of 0 makes appendTo add no filter and still report success.
  auto vignette = rpMake<RPVignetteParameter>(0.0f);
  auto vibrance = rpMake<RPVibranceParameter>(0.0f, 1, 1, 1);
  bool ok = false;
  RPPtr<RPVideoFrame> same =
      through(in.get(), {eq.get(), hue.get(), sharp.get(), vignette.get(), vibrance.get()}, &ok);
  EXPECT_TRUE(ok);
  ASSERT_TRUE(same);
  // Exact equality is asked for, so even a rounding step in a neutral filter would fail. All five
  // run in one graph, and any one of them could spoil the result.
  EXPECT_EQ(fixtures::differingLuma(*in, *same), 0);

  // An update only changes what the parameter will append next time. The new value shows because
  // through() builds a fresh graph for each call.
  eq->updateParameter(0.1f, 1.0f, 1.0f);
  sharp->updateParameter(2.0f);
  vignette->updateParameter(0.8f);
  for (RPFilterParameter *p :
       std::initializer_list<RPFilterParameter *>{eq.get(), sharp.get(), vignette.get()}) {
    RPPtr<RPVideoFrame> out = through(in.get(), {p}, &ok);
    EXPECT_TRUE(ok);
    ASSERT_TRUE(out);
    EXPECT_GT(fixtures::differingLuma(*in, *out), 1000) << p->type();
  }
  hue->updateParameter(1.5f);
  RPPtr<RPVideoFrame> turned = through(in.get(), {hue.get()}, &ok);
  ASSERT_TRUE(turned);
  // A hue change works on the colour planes, so the U plane is compared instead of the luma.
  EXPECT_NE(std::memcmp(turned->avFrame()->data[1], in->avFrame()->data[1], 100), 0);

  for (const RPCoreImageEffect &e : RPCoreImageParameter::effects()) {
    auto effect = rpMake<RPCoreImageParameter>(e.number);
    RPPtr<RPVideoFrame> out = through(in.get(), {effect.get()}, &ok);
    EXPECT_TRUE(ok) << e.name;
    ASSERT_TRUE(out);
    EXPECT_EQ(out->avFrame()->width, 320);
    const bool lumaChanges = fixtures::differingLuma(*in, *out) > 1000;
    const bool chromaChanges = std::memcmp(out->avFrame()->data[1], in->avFrame()->data[1], 1000) != 0;
    // Either plane may show the effect: greyscale, for example, keeps the luma and changes only
    // the colour.
    EXPECT_TRUE(lumaChanges || chromaChanges) << e.name;
  }
}

// Y, U and V of a pixel of a yuv420p frame.
std::array<int, 3> yuvAt(const RPVideoFrame &frame, int x, int y) {
  // Chroma planes have half the width and height, so pixel (100,100) takes its U and V from
  // (50,50), shared by a block of 2x2 pixels.
  const AVFrame *f = frame.avFrame();
  return {f->data[0][y * f->linesize[0] + x], f->data[1][(y / 2) * f->linesize[1] + x / 2],
          f->data[2][(y / 2) * f->linesize[2] + x / 2]};
}

// Every picture effect against values of its own, on a lossless red
// quadrant over mid grey (red 81/90/240, grey 126/128/128). Worked out from
// each filter's formula where one exists (greyscale keeps Y and drops the
// colour; sepia is the 0.393/0.769/0.189 matrix, red giving RGB 100/89/69;
// invert is 255 - v on each plane), otherwise from the ffmpeg command line
// running the filter on the same picture (the curve presets, the edge
// detector and the blur).
TEST(RPFilterGraph, EachPictureEffectGivesItsOwnPixels) {
  const std::filesystem::path file = fixtures::scratch("effects") / "redgrey.mkv";
  const auto made = dwtest::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                 "color=red:s=360x240,pad=720:480:0:0:gray", "-frames:v", "1", "-pix_fmt",
                                 "yuv420p", "-c:v", "ffv1", file.string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  RPPtr<RPVideoFrame> in = firstFrame(file);
  ASSERT_TRUE(in);
  // The input is checked exactly before any effect runs, so a wrong picture from ffmpeg is not
  // mistaken for a wrong effect.
  ASSERT_EQ(yuvAt(*in, 100, 100), (std::array<int, 3>{81, 90, 240}));
  ASSERT_EQ(yuvAt(*in, 600, 400), (std::array<int, 3>{126, 128, 128}));
  using P = std::array<int, 3>;
  const struct {
    RPFilterEffectCoreImage effect;
    P red, grey;
  } table[] = {
      {RPFilterEffectCoreImageGreyscale, {81, 128, 128}, {126, 128, 128}},
      {RPFilterEffectCoreImageSepia, {93, 118, 134}, {150, 110, 138}},
      {RPFilterEffectCoreImageInvert, {174, 165, 15}, {129, 127, 127}},
      {RPFilterEffectCoreImageVintage, {83, 117, 229}, {127, 120, 139}},
      {RPFilterEffectCoreImageCrossProcess, {81, 90, 239}, {153, 117, 108}},
      {RPFilterEffectCoreImageEdges, {16, 128, 128}, {16, 128, 128}},  // no edge inside a flat area
      {RPFilterEffectCoreImageBlur, {81, 90, 240}, {126, 128, 128}},   // flat areas stay
  };
  // An effect added to the list without a row here fails this check, so each one needs values of
  // its own.
  ASSERT_EQ(std::size(table), RPCoreImageParameter::effects().size());
  for (const auto &row : table) {
    SCOPED_TRACE(int(row.effect));
    auto effect = rpMake<RPCoreImageParameter>(row.effect);
    bool ok = false;
    RPPtr<RPVideoFrame> out = through(in.get(), {effect.get()}, &ok);
    ASSERT_TRUE(ok && out);
    const P red = yuvAt(*out, 100, 100), grey = yuvAt(*out, 600, 400);
    for (int c = 0; c < 3; ++c) {
      // Up to 2 steps of difference are allowed for rounding in the conversions. Inverted red, for
      // instance, is 255 - 81 = 174, 255 - 90 = 165 and 255 - 240 = 15.
      EXPECT_NEAR(red[size_t(c)], row.red[size_t(c)], 2) << "red, plane " << c;
      EXPECT_NEAR(grey[size_t(c)], row.grey[size_t(c)], 2) << "grey, plane " << c;
    }
    if (row.effect == RPFilterEffectCoreImageBlur) {
      // Across the red-grey edge the luma ramps: 86, 107, 123 at x 355, 360, 365.
      EXPECT_NEAR(yuvAt(*out, 355, 100)[0], 86, 2);
      EXPECT_NEAR(yuvAt(*out, 360, 100)[0], 107, 2);
      EXPECT_NEAR(yuvAt(*out, 365, 100)[0], 123, 2);
    }
  }
}

TEST(RPFilterGraph, OverlaySurvivesSeeksAndAnswersEveryFrame) {
  std::filesystem::path dir = fixtures::scratch("mark");
  std::filesystem::path png = dir / "mark.png";
  QImage white(16, 16, QImage::Format_ARGB32);
  white.fill(Qt::white);
  ASSERT_TRUE(white.save(QString::fromStdString(png.string()), "PNG"));
  auto s = rpMake<RPDemuxerSource>(q().c_str());
  ASSERT_EQ(s->openIOSource(true), 0);
  RPFilterGraph graph(s->sourceBufferSrcParameter(RPStreamKindVideo).get());
  auto over = rpMake<RPOverlayParameter>(600, 400, 20, 20, 1.0f, png.string().c_str());
  graph.addFilterWithParameter(over.get());
  ASSERT_TRUE(graph.configGraph()) << graph.lastError();
  // The value -1 means no seek, so the first round reads frames 0 to 2, the second starts at frame
  // 3 and the last goes back to the start.
  for (int64_t seekTo : {int64_t(-1), int64_t(120000), int64_t(0)}) {
    if (seekTo >= 0) {
      ASSERT_TRUE(s->sourceSeek(seekTo));
    }
    for (int i = 0; i < 3; ++i) {
      RPPtr<RPVideoFrame> f = s->sourceNextVideoFrame();
      ASSERT_TRUE(f);
      graph.sendFrame(f.get());
      RPPtr<RPVideoFrame> out = graph.receiveVideoFrame();
      ASSERT_TRUE(out) << "seek " << seekTo << " frame " << i;
      // The mark is a single still picture, yet each video frame must come out at once with its
      // own time stamp, also after time has jumped backwards.
      EXPECT_EQ(out->getAVFramePts(), f->getAVFramePts());
      EXPECT_GT(fixtures::lumaAt(*out, 610, 410), 200);
      // A second receive must find nothing, so that no frame is given twice for one sent.
      EXPECT_EQ(graph.receiveVideoFrame(), nullptr);
    }
  }
  // A mark of no size draws nothing rather than covering the frame.
  over->updateParameter(600, 400, 0, 20, 1.0f, png.string().c_str());
  RPPtr<RPVideoFrame> f = firstFrame(fixtures::quadrant());
  // The changed parameter goes into a new graph. A width of 0 must give the untouched picture, and
  // not the mark at its natural size.
  RPPtr<RPVideoFrame> out = through(f.get(), {over.get()});
  ASSERT_TRUE(out);
  EXPECT_EQ(fixtures::differingLuma(*f, *out), 0);
}

TEST(RPScaleFilterGraph, KeepsTheShapeOrStretchesAndFollowsSizeChanges) {
  RPVideoDescription hd(1920, 1080, 0, 1, 1, 1, 25);
  RPVideoDescription ntsc43(720, 480, 0, 8, 9, 1001, 30000);
  RPScaleFilterGraph letterbox(&hd, &ntsc43, true);
  int x, y, w, h;
  // The 720x480 target has pixels of 8:9 and is shown as 640x480. A 16:9 picture fills that width
  // and needs 360 rows, which leaves (480 - 360) / 2 = 60 above and below.
  letterbox.pictureRect(hd, x, y, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 60);
  EXPECT_EQ(w, 720);
  EXPECT_EQ(h, 360);
  EXPECT_TRUE(letterbox.checkInputOutput(&hd, &ntsc43));
  // The same two descriptions in the opposite order do not match, since input and output are
  // compared separately.
  EXPECT_FALSE(letterbox.checkInputOutput(&ntsc43, &hd));

  RPPtr<RPVideoFrame> quad = firstFrame(fixtures::quadrant());     // 720x480 square pixels: 3:2
  RPPtr<RPVideoFrame> small = firstFrame(fixtures::audioVideo());  // 320x240: 4:3
  ASSERT_TRUE(quad && small);
  RPVideoDescription wide(720, 480, 0, 32, 27, 1, 25);  // 16:9
  RPScaleFilterGraph keep(quad->getVideoDes(), &wide, true);
  ASSERT_TRUE(keep.setUpFilters(nullptr));
  ASSERT_TRUE(keep.sendFrame(quad.get()));
  RPPtr<RPVideoFrame> out = keep.receiveFrame();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->avFrame()->width, 720);
  EXPECT_EQ(out->getVideoDes()->sampleAspectRatioNum(), 32);
  keep.pictureRect(*quad->getVideoDes(), x, y, w, h);
  // The target is shown about 853 wide. The 3:2 picture takes 720 of that at full height, or 720 *
  // 27 / 32 = 607.5 stored pixels, here 608, and the bars are (720 - 608) / 2 = 56 each.
  EXPECT_EQ(w, 608);  // 3:2 in 16:9: pillarboxed
  EXPECT_EQ(x, 56);
  EXPECT_EQ(fixtures::lumaAt(*out, 10, 240), 16);  // black bar
  // Stored x 90 is 34 into the picture, about input x 40, so it is red just past the bar.
  EXPECT_EQ(fixtures::lumaAt(*out, 90, 100), 81);
  // A frame of another size is scaled too, without a new graph.
  ASSERT_TRUE(keep.sendFrame(small.get()));
  out = keep.receiveFrame();
  ASSERT_TRUE(out);
  EXPECT_EQ(out->avFrame()->width, 720);
  EXPECT_EQ(out->avFrame()->height, 480);
  EXPECT_EQ(out->getAVFramePts(), small->getAVFramePts());

  RPScaleFilterGraph stretch(quad->getVideoDes(), &wide, false);
  ASSERT_TRUE(stretch.setUpFilters(nullptr));
  stretch.sendFrame(quad.get());
  out = stretch.receiveFrame();
  ASSERT_TRUE(out);
  // Without keeping the shape there are no bars, so the red reaches the corner where the other
  // graph has black.
  EXPECT_EQ(fixtures::lumaAt(*out, 2, 2), 81);
}

}  // namespace

namespace {

TEST(DiscwrightProbe, GraphAndAgraphRunAsAProgram) {
  const std::filesystem::path exe = DW_PROBE_PATH;
  // The program is a separate build target, so the test is skipped when it has not been built.
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "probe not built";
  dwtest::CommandResult r = dwtest::run(
      {exe.string(), "graph", "--in", q(), "--crop", "0,0,240,360", "--frame", "0", "--at", "10,10"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The line break is part of the search, so a longer value that starts the same way does not
  // pass.
  EXPECT_NE(r.out.find("configured=1\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("size=360x240\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("y(10,10)=81\n"), std::string::npos) << r.out;
  r = dwtest::run({exe.string(), "agraph", "--in", fixtures::sine().string(), "--volume", "100,50"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("format=s16\n"), std::string::npos) << r.out;
  r = dwtest::run({exe.string(), "graph", "--in", "http://127.0.0.1/x", "--frame", "0"});
  // The network address must be refused as an input: the exit code is 1 and the reason goes to the
  // error output.
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("error: "), std::string::npos) << r.err;
}

}  // namespace
