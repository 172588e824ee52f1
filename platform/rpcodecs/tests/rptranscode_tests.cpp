/*
 * Converts generated clips and synthetic picture sources into DVD program streams and measures the
 * results with ffprobe, dvdauthor and the project's own demuxer. Input clips come from the ffmpeg
 * command and are kept in one temporary folder for the whole run, while formats are copies of the
 * descriptions in the built preset file. Most conversions go through convert, which joins source,
 * destination and task, waits for the end and returns what the delegate recorded. The stop, start
 * failure and chaining tests drive the task directly, because they need to act from inside its
 * callbacks or to look at a refused start.
 */
#include "RPDemuxerTranscodingSource.h"
#include "RPFormatDescriptionMgr.h"
#include "RPStorage.h"
#include "RPTimebase.h"
#include "RPTranscodingTask.h"

#include "testsupport.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder is made on first use and shared by the tests of this process, which is what lets
// generated clips be reused.
const fs::path &mediaDir() {
  static const fs::path dir = dwtest::makeTempDir("transcode");
  return dir;
}

// The file name is the cache key: an existing file is returned without looking at the arguments,
// so two different argument lists must not share a name. A failed command is recorded as a test
// failure, but the path is still returned.
fs::path ffmpeg(const std::string &name, std::vector<std::string> args) {
  fs::path out = mediaDir() / name;
  if (fs::exists(out)) return out;
  std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(out.string());
  dwtest::CommandResult r = dwtest::run(argv);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return out;
}

// 1280x720 H.264 with AAC sound.
fs::path wideWithSound(int seconds) {
  const std::string d = std::to_string(seconds);
  // The duration is part of the name, so the 2-second and 8-second clips do not take each other's
  // place in the cache.
  return ffmpeg("wide" + d + ".mp4",
                {"-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30:duration=" + d, "-f", "lavfi", "-i",
                 "sine=frequency=1000:sample_rate=44100:duration=" + d, "-c:v", "libx264", "-preset",
                 "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest"});
}

RPPtr<RPFormatDescriptionMgr> presets() {
  // The file is read once per process, and a failed read is remembered as null as well. Tests that
  // change a description must work on the copy from preset, or later tests would see the change.
  static RPPtr<RPFormatDescriptionMgr> mgr = RPFormatDescriptionMgr::readFromFile(DW_DVD_FORMAT_PATH);
  return mgr;
}

// A fresh copy of description n of category 0, so tests may change it.
RPPtr<RPFormatDescription> preset(int n) {
  // Index 0 is NTSC 16:9, 1 is NTSC 4:3, 2 is PAL 16:9 and 3 is PAL 4:3. The result is null if the
  // file could not be read or the index is out of range.
  auto mgr = presets();
  if (!mgr) return nullptr;
  RPFormatDescription *d = mgr->getRootCategory()->getDecriptionCategoryWith(0)->getDescriptionWith(n);
  return d ? rpMake<RPFormatDescription>(*d) : nullptr;
}

// Records what a task reports. Reports arrive on the task's thread, hence the mutex; the tests
// read the fields without it, after waitUtilExit has returned.
struct Reports : RPTranscodingTaskDelegate {
  std::mutex m;
  int started = 0;
  std::vector<float> progress;
  std::vector<int> codes;
  std::function<void(float)> onProgress;
  void taskStarted() override {
    std::lock_guard l(m);
    ++started;
  }
  void taskProgress(float f) override {
    {
      std::lock_guard l(m);
      progress.push_back(f);
    }
    // Called after the lock is released, since the callback may act on the task. A report reaching
    // this object from within the callback would otherwise block on the mutex its own thread
    // holds.
    if (onProgress) onProgress(f);
  }
  void taskCompleted(int code) override {
    std::lock_guard l(m);
    codes.push_back(code);
  }
};

struct Outcome {
  int start = 0;
  // Stays -1 when no completion was reported, as after a failed start, which keeps that case apart
  // from 0 for finished and 1 for stopped.
  int code = -1;
  RPPtr<Reports> reports;
};

// Runs one conversion from start to end on the calling thread's time. The callback in during runs
// after a successful start and before the wait, while the task may still be working.
Outcome convert(RPTranscodingSource *source, const RPFormatDescription *format, const fs::path &out,
                int startSeconds = 0, int convertSeconds = 0,
                std::function<void(RPTranscodingTask *)> during = {}) {
  Outcome o;
  o.reports = rpMake<Reports>();
  auto dest = rpMake<RPTranscodingDestination>(out.c_str(), format, source);
  auto task = rpMake<RPTranscodingTask>(source, dest.get());
  task->setDelegate(o.reports.get());
  task->setConvertStartTime(startSeconds);
  task->setConvertTime(convertSeconds);
  o.start = task->startTranscoding();
  if (during && o.start == 0) during(task.get());
  // The wait has to come before the codes are read, because the delegate fills them from the other
  // thread.
  task->waitUtilExit();
  if (!o.reports->codes.empty()) o.code = o.reports->codes.back();
  // Codes 0 and 1 are left for the caller to judge. Higher ones fail the test here, where the task
  // and its error text are still at hand.
  if (o.code > 1) ADD_FAILURE() << "ended with " << o.code << ": " << task->lastError();
  return o;
}

// The end value is a position in the input, not a length: 3 and 7 give four seconds. Leaving both
// at 0 converts the whole clip.
Outcome convertFile(const fs::path &in, int presetIndex, const fs::path &out, int start = 0, int end = 0) {
  auto demuxer = rpMake<RPDemuxerSource>(in.c_str());
  EXPECT_EQ(demuxer->openIOSource(true), 0);
  auto source = rpMake<RPDemuxerTranscodingSource>(demuxer.get());
  auto format = preset(presetIndex);
  return convert(source.get(), format.get(), out, start, end);
}

std::vector<std::string> probeLines(const fs::path &file, const std::vector<std::string> &extra) {
  std::vector<std::string> argv = {"ffprobe", "-v", "error"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(file.string());
  dwtest::CommandResult r = dwtest::run(argv);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string streams(const fs::path &file) {
  std::string all;
  // The compact writer without keys prints one line per stream with values joined by '|', in
  // ffprobe's own field order and not the order asked for. The tests search for such runs, for
  // example "ac3|48000|2".
  for (const auto &l : probeLines(file, {"-show_entries",
                                         "stream=codec_name,width,height,display_aspect_ratio,r_frame_rate,"
                                         "sample_rate,channels",
                                         "-of", "compact=p=0:nk=1"}))
    all += l + "\n";
  return all;
}

int countFrames(const fs::path &file) {
  // With -count_frames ffprobe decodes the stream and counts real pictures instead of trusting a
  // header. A file without a video stream gives no line and so -1.
  auto l = probeLines(file, {"-count_frames", "-select_streams", "v", "-show_entries",
                             "stream=nb_read_frames", "-of", "csv=p=0"});
  return l.empty() ? -1 : std::stoi(l[0]);
}

double streamDuration(const fs::path &file, const char *kind) {
  // Packet times, so the program stream's own start offset does not count.
  auto l = probeLines(
      file, {"-select_streams", kind, "-show_entries", "packet=pts_time,duration_time", "-of", "csv=p=0"});
  // With no usable packet the result is -1e9, which fails any comparison with a real duration.
  double first = 1e9, last = 0;
  for (const auto &line : l) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos || line.substr(0, comma) == "N/A") continue;
    const double pts = std::stod(line.substr(0, comma));
    const std::string d = line.substr(comma + 1);
    // Packets are stored in decoding order, so with B-frames the first and last lines need not
    // hold the earliest and latest times. Packets running from 0.5 to one at 2.468 that lasts
    // 0.032 give 2.0 seconds.
    first = std::min(first, pts);
    last = std::max(last, pts + (d == "N/A" || d.empty() ? 0.0 : std::stod(d)));
  }
  return last - first;
}

// Frames of a list of time stamps (in a time base), made on request: a
// stand-in for the project's play sources, which report no frame rate and may
// answer that they have sound without ever giving any.
class PictureSource : public RPTranscodingSource {
 public:
  PictureSource(int w, int h, std::vector<int64_t> pts, int tbNum, int tbDen, bool claimsAudio,
                int luma = 128)
      : w_(w),
        h_(h),
        pts_(std::move(pts)),
        tbNum_(tbNum),
        tbDen_(tbDen),
        claimsAudio_(claimsAudio),
        luma_(luma) {}

  // Ignores the requested time and rewinds to the first stamp, so the source always plays from its
  // beginning.
  bool sourceSeek(int64_t) override {
    next_ = 0;
    return true;
  }
  RPPtr<RPAudioFrame> sourceNextAudioFrame() override { return nullptr; }
  RPPtr<RPVideoFrame> sourceNextVideoFrame() override {
    if (next_ >= pts_.size()) return nullptr;
    AVFrame *f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = w_;
    f->height = h_;
    av_frame_get_buffer(f, 0);
    // Rows are filled one at a time because the line size may be larger than the width through
    // alignment padding.
    for (int y = 0; y < h_; ++y) std::memset(f->data[0] + y * f->linesize[0], luma_, size_t(w_));
    // In YUV 4:2:0 both colour planes have half the width and height, and 128 is their neutral
    // value, so the picture is plain grey.
    for (int p = 1; p < 3; ++p)
      for (int y = 0; y < h_ / 2; ++y) std::memset(f->data[p] + y * f->linesize[p], 128, size_t(w_ / 2));
    f->pts = pts_[next_++];
    auto frame = rpMake<RPVideoFrame>(f, tbNum_, tbDen_);
    av_frame_free(&f);
    return frame;
  }
  int64_t sourceDuration() override {
    // The length runs from time zero to one tick past the last stamp. Stamps 1 to 448 at
    // 1001/30000 give 449 ticks, about 14.98 seconds, expressed in RPTimebase units. The cast
    // keeps the product in 64 bits.
    return pts_.empty() ? 0 : av_rescale(pts_.back() + 1, int64_t(tbNum_) * RPTimebase, tbDen_);
  }
  RPPtr<RPBufferSrcParameter> sourceBufferSrcParameter(int) override { return nullptr; }
  const RPAudioDescription *sourceAudioDescription() override { return &audio_; }
  const RPVideoDescription *sourceVideoDescription() override { return &video_; }
  bool sourceHasVideo() override { return true; }
  bool sourceHasAudio() override { return claimsAudio_; }
  bool sourceDecodeEnd(int) override { return next_ >= pts_.size(); }
  int64_t sourceStartTime(int) override { return 0; }

 private:
  int w_, h_;
  std::vector<int64_t> pts_;
  int tbNum_, tbDen_;
  bool claimsAudio_;
  int luma_;
  size_t next_ = 0;
  RPAudioDescription audio_;
  RPVideoDescription video_;
};

// Both ends are included, so 0 to 9 gives ten stamps; a start above the end gives an empty list.
std::vector<int64_t> range(int64_t from, int64_t to) {
  std::vector<int64_t> v;
  for (int64_t i = from; i <= to; ++i) v.push_back(i);
  return v;
}

}  // namespace

TEST(DVDFormatPreset, BuiltFileHoldsTheFourDVDDescriptions) {
  auto mgr = presets();
  ASSERT_TRUE(mgr);
  RPFormatDescriptionCategory *dvd = mgr->getRootCategory()->getDecriptionCategoryWith(0);
  ASSERT_NE(dvd, nullptr);
  ASSERT_EQ(dvd->descriptionCount(), 4);
  struct Row {
    int h, tbNum, tbDen, darNum, darDen, sarNum, sarDen, gop;
  };
  // The pixel shape follows from the display shape and the stored size: 16/9 * 480/720 = 32/27 and
  // 4/3 * 576/720 = 16/15. The picture groups of 18 and 15 both last about 0.6 seconds at their
  // rates.
  const Row rows[] = {{480, 1001, 30000, 16, 9, 32, 27, 18},
                      {480, 1001, 30000, 4, 3, 8, 9, 18},
                      {576, 1, 25, 16, 9, 64, 45, 15},
                      {576, 1, 25, 4, 3, 16, 15, 15}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const RPFormatDescription *d = dvd->getDescriptionWith(i);
    ASSERT_NE(d, nullptr);
    const RPVideoDescription *v = d->getVideoDes();
    EXPECT_EQ(v->getWidth(), 720);
    EXPECT_EQ(v->getHeight(), rows[i].h);
    EXPECT_EQ(v->timeBaseNum(), rows[i].tbNum);
    EXPECT_EQ(v->timeBaseDen(), rows[i].tbDen);
    EXPECT_EQ(d->displayAspectNum(), rows[i].darNum);
    EXPECT_EQ(d->displayAspectDen(), rows[i].darDen);
    EXPECT_EQ(v->sampleAspectRatioNum(), rows[i].sarNum);
    EXPECT_EQ(v->sampleAspectRatioDen(), rows[i].sarDen);
    EXPECT_EQ(d->gopSize(), rows[i].gop);
    EXPECT_EQ(d->maxBFrames(), 2);
    EXPECT_EQ(d->maxVideoBitRate(), 9000000);
    EXPECT_EQ(d->videoBufferSize(), 1835008);
    EXPECT_EQ(d->getAudioDes()->bitRate(), 448000);
    EXPECT_EQ(d->getAudioDes()->sampleRate(), 48000);
  }
  EXPECT_EQ(dvd->getDescriptionWith(4), nullptr);
  EXPECT_EQ(mgr->getRootCategory()->getDecriptionCategoryWith(1), nullptr);
}

TEST(DVDFormatPreset, BitRateReplacesTheDefaultAndZeroOrLessFallsBack) {
  auto d = preset(0);
  ASSERT_TRUE(d);
  // The rate is resolved in three ways: a positive one up to the peak is used as set, a higher one
  // is cut to 9000000, and zero or less gives this table value.
  const int64_t table = d->defaultVideoBitRate();
  EXPECT_EQ(d->effectiveVideoBitRate(), table);
  d->getVideoDes()->setBitRate((6 - 1) * 1000 * 1000);
  d->getVideoDes()->setFormat(RPVideoFormatDVD);
  EXPECT_EQ(d->effectiveVideoBitRate(), 5000000);
  for (int64_t bad : {int64_t(0), int64_t(-1000000)}) {
    d->getVideoDes()->setBitRate(bad);
    EXPECT_EQ(d->effectiveVideoBitRate(), table);
  }
  d->getVideoDes()->setBitRate(50000000);  // never above the peak rate
  EXPECT_EQ(d->effectiveVideoBitRate(), 9000000);
}

TEST(DVDFormatPreset, DamagedFilesReadAsNone) {
  const fs::path dir = dwtest::makeTempDir("presets");
  std::string bytes = dwtest::readFile(DW_DVD_FORMAT_PATH);
  // Makes sure that cutting the file in half and changing its middle byte below both hit real
  // content.
  ASSERT_GT(bytes.size(), 64u);
  dwtest::writeFile(dir / "truncated.fcfg", bytes.substr(0, bytes.size() / 2));
  // XOR with a nonzero value is certain to change the byte. The truncated copy was written
  // earlier, so each file carries one kind of damage.
  bytes[bytes.size() / 2] ^= 0x5a;
  dwtest::writeFile(dir / "flipped.fcfg", bytes);
  dwtest::writeFile(dir / "empty.fcfg", "");
  for (const char *name : {"truncated.fcfg", "flipped.fcfg", "empty.fcfg", "missing.fcfg"})
    EXPECT_FALSE(RPFormatDescriptionMgr::readFromFile((dir / name).c_str())) << name;

  // A storage whose description holds a width no encoder takes: the entry is
  // absent, the others keep their indexes.
  auto mgr = rpMake<RPFormatDescriptionMgr>();
  auto cat = rpMake<RPFormatDescriptionCategory>();
  auto bad = preset(0);
  bad->getVideoDes()->setWidth(0);
  cat->addDescription(bad.get());
  cat->addDescription(preset(3).get());
  mgr->getRootCategory()->addCategory(cat.get());
  // The write succeeds in spite of the zero width; the gap at index 0 shows once the file is read
  // back.
  ASSERT_TRUE(mgr->writeToFile((dir / "odd.fcfg").c_str()));
  auto back = RPFormatDescriptionMgr::readFromFile((dir / "odd.fcfg").c_str());
  ASSERT_TRUE(back);
  RPFormatDescriptionCategory *c = back->getRootCategory()->getDecriptionCategoryWith(0);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->getDescriptionWith(0), nullptr);
  ASSERT_NE(c->getDescriptionWith(1), nullptr);
  EXPECT_EQ(c->getDescriptionWith(1)->getVideoDes()->getHeight(), 576);
}

TEST(Transcoding, WideTitleWithSoundBecomesNTSCWidescreenThatDvdauthorTakes) {
  const fs::path out = mediaDir() / "wide_ntsc.mpg";
  Outcome o = convertFile(wideWithSound(2), 0, out);
  ASSERT_EQ(o.start, 0);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.reports->started, 1);
  EXPECT_EQ(o.reports->codes.size(), 1u);
  ASSERT_FALSE(o.reports->progress.empty());
  EXPECT_FLOAT_EQ(o.reports->progress.back(), 1.0f);
  // Equal neighbours are allowed, so progress may repeat a value but must not go back.
  EXPECT_TRUE(std::is_sorted(o.reports->progress.begin(), o.reports->progress.end()));
  const std::string s = streams(out);
  EXPECT_NE(s.find("mpeg2video|720|480|16:9|30000/1001"), std::string::npos) << s;
  EXPECT_NE(s.find("ac3|48000|2"), std::string::npos) << s;
  // Two seconds at 30000/1001 pictures per second are 59.94, hence the tolerance of one.
  EXPECT_NEAR(countFrames(out), 60, 1);
  EXPECT_NEAR(streamDuration(out, "a"), 2.0, 0.1);

  // dvdauthor takes the title with the empty menu video, with no aspect or
  // buffer complaints.
  const fs::path dir = dwtest::makeTempDir("author");
  const fs::path doc = dir / "dvd.xml";
  const std::string empty = (fs::path(DW_EMPTY_MENU_DIR) / "empty_ntsc_ac3.mpg").string();
  const std::string video = "<video format=\"ntsc\" aspect=\"16:9\"/><audio format=\"ac3\" lang=\"en\"/>";
  // The disc has an empty main menu and one title set, whose own root menu jumps to the main one
  // and whose title is the converted file. The video and audio attributes are stated three times,
  // so a file that disagrees with them can draw a complaint.
  dwtest::writeFile(
      doc, "<dvdauthor format=\"ntsc\"><vmgm><menus>" + video + "<pgc><vob file=\"" + empty +
               "\"/></pgc></menus></vmgm><titleset><menus>" + video + "<pgc entry=\"root\"><vob file=\"" +
               empty + "\"/><pre>jump vmgm menu;</pre></pgc></menus><titles>" + video + "<pgc><vob file=\"" +
               out.string() + "\"/></pgc></titles></titleset></dvdauthor>");
  dwtest::CommandResult r = dwtest::run({"dvdauthor", "-o", (dir / "DVD").string(), "-x", doc.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // The exit code alone is not enough, because dvdauthor can print warnings and still succeed, so
  // its messages are searched too.
  EXPECT_EQ(r.err.find("aspect"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("ERR:"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir / "DVD" / "VIDEO_TS" / "VTS_01_1.VOB"));
}

TEST(Transcoding, SilentFourThreeTitleGetsPALAndASilentSoundTrack) {
  const fs::path in = ffmpeg("vga.mkv", {"-f", "lavfi", "-i", "testsrc2=size=640x480:rate=25:duration=2",
                                         "-c:v", "mpeg4", "-q:v", "5"});
  const fs::path out = mediaDir() / "vga_pal.mpg";
  Outcome o = convertFile(in, 3, out);
  ASSERT_EQ(o.start, 0);
  EXPECT_EQ(o.code, 0);
  const std::string s = streams(out);
  EXPECT_NE(s.find("mpeg2video|720|576|4:3|25/1"), std::string::npos) << s;
  EXPECT_NE(s.find("ac3|48000|2"), std::string::npos) << s;
  // The input already runs at 25 pictures per second, so no rate change is involved and the count
  // is exact: 2 * 25 = 50.
  EXPECT_EQ(countFrames(out), 50);
  EXPECT_NEAR(streamDuration(out, "a"), 2.0, 0.1);
}

TEST(Transcoding, PortraitClipIsPillarboxedAndCentred) {
  const fs::path in = ffmpeg(
      "portrait.mkv", {"-f", "lavfi", "-i", "color=white:size=540x960:rate=30:duration=1", "-c:v", "ffv1"});
  const fs::path out = mediaDir() / "portrait.mpg";
  Outcome o = convertFile(in, 0, out);
  ASSERT_EQ(o.code, 0);
  auto demuxer = rpMake<RPDemuxerSource>(out.c_str());
  ASSERT_EQ(demuxer->openIOSource(true), 0);
  RPPtr<RPVideoFrame> f = demuxer->sourceNextVideoFrame();
  ASSERT_TRUE(f);
  const AVFrame *p = f->avFrame();
  ASSERT_EQ(p->width, 720);
  // Rows are linesize bytes apart, which may exceed the width. The limits 40 and 200 used below
  // leave room for coding loss around video black at 16 and white at 235.
  auto luma = [&](int x, int y) { return int(p->data[0][y * p->linesize[0] + x]); };
  // 9:16 shown in 16:9: the picture is (9/16)/(16/9) of the width, about 228
  // of 720 stored pixels, in the middle.
  EXPECT_LT(luma(100, 240), 40);
  EXPECT_LT(luma(620, 240), 40);
  EXPECT_GT(luma(360, 240), 200);
  EXPECT_GT(luma(360, 10), 200);
  // The left edge lies at (720 - 228) / 2 = 246, so the points 260 and 230 stand on either side of
  // it. A picture that is off centre or of the wrong width fails one of them.
  EXPECT_GT(luma(260, 240), 200);
  EXPECT_LT(luma(230, 240), 40);
}

TEST(Transcoding, TrimKeepsTheRangeFromStartToTheEndSecond) {
  const fs::path out = mediaDir() / "trim.mpg";
  // Start 3, convert time 7: the seconds 3 to 7 of an 8-second clip.
  Outcome o = convertFile(wideWithSound(8), 0, out, 3, 7);
  ASSERT_EQ(o.code, 0);
  // Dividing by the NTSC rate turns pictures into seconds: 120 of them are 4.004. If 7 were taken
  // as a length, the output would run to the end of the clip and last about 5 seconds.
  EXPECT_NEAR(countFrames(out) / (30000.0 / 1001.0), 4.0, 0.1);
  EXPECT_NEAR(streamDuration(out, "a"), 4.0, 0.1);
}

TEST(Transcoding, MenuPageFramesAreTimedByTheirStampsWithSilence) {
  // A menu page after its preparation: stamps from 1, so 448 pictures under
  // an NTSC time base and 373 under PAL's; it claims sound but gives none.
  struct Case {
    int preset, tbNum, tbDen, last;
  };
  for (Case c : {Case{0, 1001, 30000, 448}, Case{3, 1, 25, 373}}) {
    SCOPED_TRACE(c.preset);
    auto source =
        rpMake<PictureSource>(720, c.preset < 2 ? 480 : 576, range(1, c.last), c.tbNum, c.tbDen, true);
    const fs::path out = mediaDir() / ("menu" + std::to_string(c.preset) + ".mpg");
    Outcome o = convert(source.get(), preset(c.preset).get(), out);
    ASSERT_EQ(o.code, 0);
    // The count is exact, so stamps that begin at 1 must not add a picture for the missing time 0.
    EXPECT_EQ(countFrames(out), c.last);
    EXPECT_NE(streams(out).find("ac3|48000|2"), std::string::npos);
    // Silence has to fill the length of the pictures: 448 * 1001 / 30000 is 14.95 seconds and 373
    // / 25 is 14.92.
    EXPECT_NEAR(streamDuration(out, "a"), c.last * double(c.tbNum) / c.tbDen, 0.05);
  }
}

TEST(Transcoding, VariableRateSourcesAreConvertedByTheirStamps) {
  // Stamps in milliseconds: 60 per second for one second, then one picture
  // every 200 ms for one second; 2 s in all, which is 60 NTSC pictures.
  std::vector<int64_t> ms;
  // Integer division gives 0, 16, 33, 50 and so on up to 983, which is uneven spacing as
  // millisecond stamps have it.
  for (int i = 0; i < 60; ++i) ms.push_back(i * 1000 / 60);
  for (int i = 0; i < 5; ++i) ms.push_back(1000 + i * 200);
  auto source = rpMake<PictureSource>(320, 240, ms, 1, 1000, false);
  const fs::path out = mediaDir() / "vfr.mpg";
  Outcome o = convert(source.get(), preset(1).get(), out);
  ASSERT_EQ(o.code, 0);
  // The source holds 65 pictures, so a conversion that simply passed them on one for one would
  // fall outside the tolerance.
  EXPECT_NEAR(countFrames(out), 60, 1);
}

TEST(Transcoding, SoundOnlySourceGetsBlackPicturesForItsLength) {
  const fs::path in =
      ffmpeg("tone.wav", {"-f", "lavfi", "-i", "sine=f=440:sample_rate=22050:d=1.5", "-ac", "1"});
  const fs::path out = mediaDir() / "tone.mpg";
  Outcome o = convertFile(in, 2, out);
  ASSERT_EQ(o.code, 0);
  // At 25 pictures per second 1.5 seconds are 37.5, so the count is 38 give or take one.
  EXPECT_NEAR(countFrames(out), 38, 1);
  EXPECT_NEAR(streamDuration(out, "a"), 1.5, 0.05);
}

TEST(Transcoding, StopEndsWithCodeOneOnceAndRemovesTheOutput) {
  // Ten minutes of pictures, stopped at the first progress report.
  auto source = rpMake<PictureSource>(720, 480, range(0, 18000), 1001, 30000, true);
  const fs::path out = mediaDir() / "stopped.mpg";
  auto reports = rpMake<Reports>();
  auto dest = rpMake<RPTranscodingDestination>(out.c_str(), preset(0).get(), source.get());
  auto task = rpMake<RPTranscodingTask>(source.get(), dest.get());
  RPTranscodingTask *running = task.get();
  // The stop is requested from inside a progress report, so it has to return without waiting for
  // the thread that delivers the report. The plain pointer stays valid because the local reference
  // lives past the wait.
  reports->onProgress = [running](float) { running->stopTranscoding(); };
  task->setDelegate(reports.get());
  EXPECT_EQ(task->startTranscoding(), 0);
  task->waitUtilExit();
  // The comparison covers the whole list, so a second completion fails as well as a wrong code.
  EXPECT_EQ(reports->codes, std::vector<int>{1});
  EXPECT_LT(reports->progress.size(), 3u);  // no further progress once stopped
  EXPECT_FALSE(fs::exists(out));
}

TEST(Transcoding, StartFailuresReturnNegativeAndReportNothing) {
  auto source = rpMake<PictureSource>(320, 240, range(0, 10), 1, 25, false);
  const fs::path dir = dwtest::makeTempDir("fail");
  auto reports = rpMake<Reports>();
  struct Case {
    fs::path out;
    RPPtr<RPFormatDescription> format;
  };
  auto odd = preset(0);
  odd->getVideoDes()->setFormat(7);
  // In turn: no format, an output folder that does not exist, an empty path, and a video format
  // number that is not accepted.
  const Case cases[] = {{dir / "a.mpg", nullptr},
                        {dir / "missing" / "a.mpg", preset(0)},
                        {"", preset(0)},
                        {dir / "b.mpg", odd}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.out.string());
    auto dest = rpMake<RPTranscodingDestination>(c.out.c_str(), c.format.get(), source.get());
    auto task = rpMake<RPTranscodingTask>(source.get(), dest.get());
    task->setDelegate(reports.get());
    EXPECT_LT(task->startTranscoding(), 0);
    EXPECT_FALSE(task->lastError().empty());
    // Waiting after a refused start must return, as no thread is running. One delegate serves all
    // four cases, which is why its counters are checked once after the loop.
    task->waitUtilExit();
  }
  EXPECT_EQ(reports->started, 0);
  EXPECT_TRUE(reports->codes.empty());
  EXPECT_FALSE(fs::exists(dir / "b.mpg"));
}

TEST(Transcoding, NextTaskStartsInsideTheCompletionAndTasksMayGoThere) {
  // The title converter's pattern: each completion starts and waits for the
  // next task on the finished task's thread, and drops its own last reference
  // to the finished task from there.
  struct Chain : RPTranscodingTaskDelegate {
    std::vector<fs::path> outs;
    size_t next = 0;
    std::vector<int> codes;
    std::vector<std::thread::id> threads;
    RPPtr<RPTranscodingTask> current;
    std::mutex m;
    std::condition_variable cv;
    bool done = false;

    // The first call comes from the test's thread and later ones from a finished task's
    // completion, so the waits nest: each thread waits for the task it started. This sequence is
    // why codes, threads and next need no lock.
    void startNext() {
      auto source = rpMake<PictureSource>(320, 240, range(0, 9), 1, 25, false);
      auto dest = rpMake<RPTranscodingDestination>(outs[next].c_str(), preset(1).get(), source.get());
      auto task = rpMake<RPTranscodingTask>(source.get(), dest.get());
      task->setDelegate(this);
      ++next;
      // Both next and current are set before the start, because the completion may run on the new
      // thread before startTranscoding returns. Setting current afterwards could put back a
      // reference that the completion has already dropped.
      current = task;
      ASSERT_EQ(task->startTranscoding(), 0);
      task->waitUtilExit();  // returns at once when called on that task's own thread
    }
    void taskStarted() override { threads.push_back(std::this_thread::get_id()); }
    void taskCompleted(int code) override {
      codes.push_back(code);
      current = nullptr;  // the last reference: the task goes while its thread reports
      // A nonzero code ends the chain early and still sets done, so the test does not sit out its
      // full timeout. The mutex is taken after this line because startNext waits for a completion
      // that may need it.
      if (code == 0 && next < outs.size()) return startNext();
      std::lock_guard l(m);
      done = true;
      cv.notify_all();
    }
  };
  auto chain = rpMake<Chain>();
  const fs::path dir = dwtest::makeTempDir("chain");
  chain->outs = {dir / "Title_00.mpg", dir / "Title_01.mpg", dir / "Title_02.mpg"};
  chain->startNext();
  {
    std::unique_lock l(chain->m);
    // The predicate is tested before sleeping, so a chain that finished before this point is not
    // missed.
    ASSERT_TRUE(chain->cv.wait_for(l, std::chrono::seconds(60), [&] { return chain->done; }));
  }
  EXPECT_EQ(chain->codes, (std::vector<int>{0, 0, 0}));
  ASSERT_EQ(chain->threads.size(), 3u);
  // The first thread is still waiting inside its completion when the second starts, so its id
  // cannot have been reused.
  EXPECT_NE(chain->threads[0], chain->threads[1]);
  // Ten pictures at 25 per second last 0.4 seconds, which is 11.99 at the NTSC rate and so 12
  // pictures.
  for (const auto &p : chain->outs) EXPECT_EQ(countFrames(p), 12) << p;
}
