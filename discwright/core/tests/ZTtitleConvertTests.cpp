#include "KeyedArchiver.h"
#include "RPDemuxerSource.h"
#include "RPFormatDescriptionMgr.h"
#include "RPTemporaryFolder.h"
#include "RPTimebase.h"
#include "RPVideoBufferCheck.h"
#include "ZTCoverPicture.h"
#include "ZTDVDVideo.h"
#include "ZTDVDVideoMgr.h"
#include "ZTtitleConvert.h"
#include "testsupport.h"

#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <condition_variable>

#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace discwright;

namespace {

struct Clip {
  fs::path dir = dwtest::makeTempDir("convert-media");
  fs::path file = dir / "clip.mp4";
  Clip() {
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=4",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-shortest", "-c:v", "mpeg4", "-c:a",
                 "aac", file.string()});
  }
};

const Clip &clip() {
  static Clip c;
  return c;
}

struct Recorder : ZTtitleConvertDelegate {
  std::mutex m;
  std::vector<float> progress;
  std::vector<int> ends;
  void convertProcessAtPercent(ZTtitleConvert *, float p) override {
    std::lock_guard l(m);
    progress.push_back(p);
  }
  void convertEnd(ZTtitleConvert *, int code) override {
    std::lock_guard l(m);
    ends.push_back(code);
  }
};

double seconds(const QString &file) {
  const auto r = dwtest::run(
      {"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file.toStdString()});
  return r.out.empty() ? -1 : std::stod(r.out);
}

class TitleConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    presets = RPFormatDescriptionMgr::readFromFile(DW_DVD_FORMAT_PATH);
    ASSERT_TRUE(presets);
    format = presets->getRootCategory()->getDecriptionCategoryWith(0)->getDescriptionWith(0);
    format->getVideoDes()->setFormat(RPVideoFormatDVD);
    video = ZTDVDVideo::init();
    video->setWorkSpacePath(QString::fromStdString(work.string()));
  }
  void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
  RPPtr<ZTDVDTitle> title() {
    auto t = ZTDVDTitle::initWith(QString::fromStdString(clip().file.string()));
    EXPECT_TRUE(t);
    return t;
  }
  RPPtr<RPFormatDescriptionMgr> presets;
  RPFormatDescription *format = nullptr;
  RPPtr<ZTDVDVideo> video;
  fs::path work = dwtest::makeTempDir("work");
};

TEST_F(TitleConvert, ThreeTitlesInThirdsWithOneEndCodeAndATrim) {
  dwtest::writeFile(work / "Title_00.mpg", "stale");
  ZTDVDTitleset::TitleList titles{title(), title(), title()};
  // 1.5 s to 3.7 s: start 1, convert time 3, about 2 s out.
  auto cut = rpMake<clipdesk::RPVideoSettingsCut>();
  cut->setTotalTime(4 * RPTimebase);
  cut->setStartTime(1500000);
  cut->setEndTime(3700000);
  titles[1]->vob()->editorContext()->setCutModel(cut);
  ZTtitleConvert::Source trimmed{titles[1], nullptr};
  EXPECT_EQ(ZTtitleConvert::getConvertTime(trimmed), 3);
  EXPECT_EQ(ZTtitleConvert::getStartTime(trimmed) / RPTimebase, 1);
  EXPECT_EQ(ZTtitleConvert::getConvertTime({titles[0], nullptr}), 0);  // no cut: to the end

  auto converter = ZTtitleConvert::initWith(video.get());
  Recorder recorder;
  converter->setDelegate(&recorder);
  converter->setFormat(format);
  converter->prepareConvertWith(titles);
  converter->startConvert();
  EXPECT_EQ(recorder.ends, std::vector<int>{0});
  const QStringList paths = converter->outFilePaths();
  ASSERT_EQ(paths.size(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(paths[i].toStdString(), (work / ("Title_0" + std::to_string(i) + ".mpg")).string());
  EXPECT_NEAR(seconds(paths[0]), 4.0, 0.3);  // the stale file was replaced
  EXPECT_NEAR(seconds(paths[1]), 2.0, 0.3);
  ASSERT_FALSE(recorder.progress.empty());
  EXPECT_FLOAT_EQ(recorder.progress.front(), 0.0f);
  EXPECT_FLOAT_EQ(recorder.progress.back(), 1.0f);
  for (size_t i = 1; i < recorder.progress.size(); ++i)
    EXPECT_GE(recorder.progress[i], recorder.progress[i - 1]);
  EXPECT_NE(std::find(recorder.progress.begin(), recorder.progress.end(), 1.0f / 3.0f),
            recorder.progress.end());
}

TEST_F(TitleConvert, FailuresAndStopsEndTheListOnce) {
  // The second title's video is gone: code 2, one path, the third never made.
  const fs::path gone = work / "gone.mp4";
  fs::copy_file(clip().file, gone);
  auto missing = ZTDVDTitle::initWith(QString::fromStdString(gone.string()));
  ASSERT_TRUE(missing);
  fs::remove(gone);
  auto converter = ZTtitleConvert::initWith(video.get());
  Recorder recorder;
  converter->setDelegate(&recorder);
  converter->setFormat(format);
  converter->prepareConvertWith(ZTDVDTitleset::TitleList{title(), missing, title()});
  converter->startConvert();
  EXPECT_EQ(recorder.ends, std::vector<int>{2});
  EXPECT_EQ(converter->outFilePaths().size(), 1);
  EXPECT_FALSE(fs::exists(work / "Title_02.mpg"));

  // An empty list: code 2 and no path.
  Recorder empty;
  converter->setDelegate(&empty);
  converter->prepareConvertWith(ZTDVDTitleset::TitleList{});
  converter->startConvert();
  EXPECT_EQ(empty.ends, std::vector<int>{2});
  EXPECT_TRUE(converter->outFilePaths().isEmpty());

  // A stop asked for before or between tasks still ends the run with 1.
  Recorder stopped;
  converter->setDelegate(&stopped);
  converter->prepareConvertWith(ZTDVDTitleset::TitleList{title(), title()});
  converter->stopConvert();
  converter->startConvert();
  EXPECT_EQ(stopped.ends, std::vector<int>{1});
  EXPECT_TRUE(converter->outFilePaths().isEmpty());
  EXPECT_FALSE(fs::exists(work / "Title_01.mpg"));
  EXPECT_EQ(ZTtitleConvert::initWith(video.get())->getSaveNameWith(100), QStringLiteral("Title_100.mpg"));
}

// Phone clips: a landscape coded picture with a red bar on its left edge and
// rotation metadata. On a 16:9 NTSC disc the upright 9:16 picture stands in
// the middle between black bars, the red bar where a phone shows it.
TEST_F(TitleConvert, PhoneClipsStandUprightBetweenBlackBars) {
  struct Case {
    const char *rotate;
    int redRow, blueRow;  // rows at the picture's centre column
  };
  const Case cases[] = {{"90", 470, 10}, {"-90", 10, 470}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rotate);
    const fs::path coded = work / "coded.mp4", phone = work / (std::string("phone") + c.rotate + ".mp4");
    ASSERT_EQ(
        dwtest::run(
            {"ffmpeg",   "-nostdin",  "-v",
             "error",    "-y",        "-f",
             "lavfi",    "-i",        "color=blue:s=320x180:r=25:d=1,drawbox=x=0:y=0:w=40:h=180:c=red:t=fill",
             "-f",       "lavfi",     "-i",
             "sine=d=1", "-shortest", "-pix_fmt",
             "yuv420p",  "-c:v",      "libx264",
             "-c:a",     "aac",       coded.string()})
            .exitCode,
        0);
    ASSERT_EQ(dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", coded.string(), "-c", "copy",
                           "-metadata:s:v", std::string("rotate=") + c.rotate, phone.string()})
                  .exitCode,
              0);
    auto converter = ZTtitleConvert::initWith(video.get());
    Recorder recorder;
    converter->setDelegate(&recorder);
    converter->setFormat(format);
    converter->prepareConvertWith(
        ZTDVDTitleset::TitleList{ZTDVDTitle::initWith(QString::fromStdString(phone.string()))});
    converter->startConvert();
    ASSERT_EQ(recorder.ends, std::vector<int>{0});
    const fs::path gray = work / "frame.yuv";
    ASSERT_EQ(dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i",
                           converter->outFilePaths().value(0).toStdString(), "-frames:v", "1", "-f",
                           "rawvideo", "-pix_fmt", "yuv420p", gray.string()})
                  .exitCode,
              0);
    const std::string luma = dwtest::readFile(gray);
    ASSERT_EQ(luma.size(), 720u * 480u * 3 / 2);  // the luma plane comes first
    auto at = [&](int x, int y) { return int(uint8_t(luma[size_t(y) * 720 + size_t(x)])); };
    // 9:16 at full height on 32:27 pixels is about 228 stored pixels wide, 246 to 474.
    EXPECT_NEAR(at(100, 240), 16, 4);  // black bars
    EXPECT_NEAR(at(620, 240), 16, 4);
    EXPECT_NEAR(at(360, 240), 41, 6);  // blue
    EXPECT_NEAR(at(360, c.redRow), 81, 8);
    EXPECT_NEAR(at(360, c.blueRow), 41, 6);
    EXPECT_NEAR(at(260, 240), 41, 6);  // the picture is upright: blue across its width
    EXPECT_NEAR(at(460, 240), 41, 6);
  }
}

// A long disc holds no decoder while idle, and a conversion holds no more
// than the units it runs.
TEST_F(TitleConvert, FortyTitlesOpenOneDecoderPerRunningUnitAtMost) {
  const fs::path dir = dwtest::makeTempDir("forty");
  const fs::path file = dir / "short.mp4";
  ASSERT_EQ(
      dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                   "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-shortest", "-c:v", "mpeg4", "-c:a",
                   "aac", file.string()})
          .exitCode,
      0);
  const int before = RPDemuxerSource::openDecoderCount();
  const QString project = QString::fromStdString((dir / "p.oztproject").string());
  {
    auto made = ZTDVDVideo::init();
    for (int i = 0; i < 40; ++i)
      made->titleSet()->addTitlesObject(ZTDVDTitle::initWith(QString::fromStdString(file.string())));
    EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before);
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(made.get(), project));
  }
  QFile saved(project);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  QString error;
  auto opened = ZTDVDVideoMgr::projectWithData(saved.readAll(), &error);
  ASSERT_TRUE(opened) << error.toStdString();
  const ZTDVDTitleset::TitleList titles = opened->titleSet()->titles();
  ASSERT_EQ(titles.size(), 40u);
  EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before);
  for (const auto &t : titles) {
    EXPECT_FALSE(t->icon().isNull());
    EXPECT_FALSE(ZTCoverPicture::getCoverPicture(QSizeF(200, 200), t->path()).isNull());
    EXPECT_EQ(t->vob()->duration(), 1);
  }
  EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before);

  RPDemuxerSource::resetPeakOpenDecoderCount();
  auto converter = ZTtitleConvert::initWith(video.get());
  Recorder recorder;
  converter->setDelegate(&recorder);
  converter->setFormat(format);
  converter->prepareConvertWith(titles);
  converter->startConvert();
  EXPECT_EQ(recorder.ends, std::vector<int>{0});
  EXPECT_EQ(converter->outFilePaths().size(), 40);
  for (const QString &path : converter->outFilePaths()) EXPECT_TRUE(fs::exists(path.toStdString()));
  const int units =
      ZTtitleConvert::planUnits(40, 0, int(std::max(1u, std::thread::hardware_concurrency()))).units;
  EXPECT_LE(RPDemuxerSource::peakOpenDecoderCount() - before, units);
  EXPECT_GE(RPDemuxerSource::peakOpenDecoderCount() - before, 1);
  EXPECT_EQ(RPDemuxerSource::openDecoderCount(), before);
}

// A 6 s clip whose pictures all differ, with sound.
const fs::path &longerClip() {
  static const fs::path file = [] {
    const fs::path f = dwtest::makeTempDir("convert-pieces") / "six.mp4";
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=6",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-shortest", "-c:v", "libx264",
                 "-preset", "veryfast", "-c:a", "aac", f.string()});
    return f;
  }();
  return file;
}

// Each decoded picture's time and hash, in display order.
std::vector<std::string> pictureHashes(const QString &file) {
  const auto r =
      dwtest::run({"ffmpeg", "-v", "error", "-i", file.toStdString(), "-map", "0:v", "-f", "framemd5", "-"});
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line.substr(line.find(',') + 1));
  return lines;
}

// The times of the decoded pictures or sound frames, in display order (the
// program stream stamps only some of its packets).
std::vector<std::string> frameTimes(const QString &file, const char *stream) {
  const auto r = dwtest::run({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                              "frame=best_effort_timestamp", "-of", "csv=p=0", file.toStdString()});
  std::vector<std::string> times;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    if (const size_t end = line.find(','); end != 0 && !line.empty()) times.push_back(line.substr(0, end));
  return times;
}

// The first place two lists differ, for a readable failure.
std::string firstDifference(const std::vector<std::string> &a, const std::vector<std::string> &b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i])
      return "at " + std::to_string(i) + ": " + (i < a.size() ? a[i] : "-") + " vs " +
             (i < b.size() ? b[i] : "-");
  return "";
}

bool pieceFilesLeft() {
  for (const auto &e : fs::directory_iterator(RPTemporaryFolder()))
    if (e.path().filename().string().rfind("piece-", 0) == 0) return true;
  return false;
}

// Titles cut into GOP-aligned pieces, converted side by side and joined, come
// out as the whole conversions do: the same pictures at the same times, a
// valid video buffer and a disc the authoring tools read.
TEST_F(TitleConvert, PiecesSideBySideJoinIntoTheWholeTitle) {
  // 180 pictures in 6 s, three units: pieces of 72 pictures, the last
  // starting where a GOP and half a minimum piece still fit (144 + 18 <= 162).
  EXPECT_EQ(ZTtitleConvert::pieceStarts(180, 18, 3, 36), (std::vector<int64_t>{0, 72, 144}));
  EXPECT_EQ(ZTtitleConvert::pieceStarts(179, 18, 3, 36), (std::vector<int64_t>{0, 72}));
  EXPECT_EQ(ZTtitleConvert::pieceStarts(360, 18, 3, 36), (std::vector<int64_t>{0, 126, 252}));
  EXPECT_EQ(ZTtitleConvert::pieceStarts(179, 18, 1, 36), std::vector<int64_t>{0});
  EXPECT_EQ(ZTtitleConvert::pieceStarts(60, 18, 4, 36), std::vector<int64_t>{0});

  auto make = [&] {
    ZTDVDTitleset::TitleList titles;
    for (int i = 0; i < 3; ++i)
      titles.push_back(ZTDVDTitle::initWith(QString::fromStdString(longerClip().string())));
    return titles;
  };
  auto run = [&](const fs::path &folder, int units) {
    video->setWorkSpacePath(QString::fromStdString(folder.string()));
    auto converter = ZTtitleConvert::initWith(video.get());
    Recorder recorder;
    converter->setDelegate(&recorder);
    converter->setFormat(format);
    converter->setMaxParallelUnits(units);
    converter->setMinPieceLength(36);
    converter->prepareConvertWith(make());
    converter->startConvert();
    EXPECT_EQ(recorder.ends, std::vector<int>{0});
    EXPECT_FLOAT_EQ(recorder.progress.back(), 1.0f);
    for (size_t i = 1; i < recorder.progress.size(); ++i)
      EXPECT_GE(recorder.progress[i], recorder.progress[i - 1]);
    return converter->outFilePaths();
  };
  const QStringList whole = run(work / "whole", 1);
  const QStringList pieces = run(work / "pieces", 3);
  EXPECT_FALSE(pieceFilesLeft());
  ASSERT_EQ(whole.size(), 3);
  ASSERT_EQ(pieces.size(), 3);
  for (int i = 0; i < 3; ++i) {
    const auto a = pictureHashes(whole[i]), b = pictureHashes(pieces[i]);
    ASSERT_EQ(a.size(), 180u) << i;  // 6 s at 29.97 from a 25 fps source
    ASSERT_EQ(b.size(), a.size()) << i;
    for (const char *kind : {"v", "a"}) {
      const auto joined = frameTimes(pieces[i], kind), reference = frameTimes(whole[i], kind);
      EXPECT_FALSE(reference.empty());
      EXPECT_EQ(firstDifference(joined, reference), "") << i << kind;
    }
    const RPVideoBufferReport vbv = RPCheckVideoBufferOfFile(pieces[i].toUtf8().constData());
    EXPECT_TRUE(vbv.held) << vbv.reason;
    EXPECT_EQ(vbv.pictures, 180);
    EXPECT_EQ(vbv.bufferBits, 1835008);
  }
  // The pictures are not the same bits: the encoder's slices differ with its
  // thread count, and each piece's rate control starts afresh at its join.
  // They stay well beyond what the eye can tell from the whole conversion's.
  EXPECT_NE(pictureHashes(pieces[1]), pictureHashes(whole[1]));
  const auto psnr = dwtest::run({"ffmpeg", "-v", "info", "-i", pieces[1].toStdString(), "-i",
                                 whole[1].toStdString(), "-lavfi", "[0:v][1:v]psnr", "-f", "null", "-"});
  const size_t at = psnr.err.find("average:");
  ASSERT_NE(at, std::string::npos) << psnr.err;
  EXPECT_GT(std::stod(psnr.err.substr(at + 8)), 50.0) << psnr.err.substr(at);

  // dvdauthor takes the joined titles, and lsdvd reads their lengths.
  const fs::path xml = work / "dvd.xml", disc = work / "disc";
  std::string doc = "<dvdauthor format=\"ntsc\"><vmgm/><titleset><titles><video format=\"ntsc\"/>";
  for (const QString &p : pieces) doc += "<pgc><vob file=\"" + p.toStdString() + "\"/></pgc>";
  dwtest::writeFile(xml, doc + "</titles></titleset></dvdauthor>");
  const auto authored = dwtest::run({"dvdauthor", "-o", disc.string(), "-x", xml.string()});
  ASSERT_EQ(authored.exitCode, 0) << authored.out << authored.err;
  EXPECT_EQ(authored.err.find("ERR:"), std::string::npos) << authored.err;
  const auto listed = dwtest::run({"lsdvd", disc.string()});
  for (const char *title : {"Title: 01, Length: 00:00:06.000", "Title: 02, Length: 00:00:06.000",
                            "Title: 03, Length: 00:00:06.000"})
    EXPECT_NE(listed.out.find(title), std::string::npos) << listed.out;

  // The buffer model fails a stream coded without regard to it.
  const fs::path flood = work / "flood.m2v";
  ASSERT_EQ(
      dwtest::run({"ffmpeg", "-v", "quiet", "-f", "lavfi", "-i",
                   "testsrc2=size=720x480:rate=30000/1001:duration=1,noise=alls=100:allf=t", "-c:v",
                   "mpeg2video", "-q:v", "1", "-maxrate", "9000k", "-bufsize", "1835008", flood.string()})
          .exitCode,
      0);
  const RPVideoBufferReport under = RPCheckVideoBufferOfFile(flood.string().c_str());
  EXPECT_TRUE(under.parsed);
  EXPECT_FALSE(under.held);
  EXPECT_GE(under.failedPicture, 0);
}

// Stops and failures while several units run end the list once, and leave
// neither outputs nor pieces.
TEST_F(TitleConvert, StopsAndFailuresAmongUnitsRunningSideBySide) {
  struct Waiter : Recorder {
    std::condition_variable cv;
    void convertProcessAtPercent(ZTtitleConvert *c, float p) override {
      Recorder::convertProcessAtPercent(c, p);
      cv.notify_all();
    }
  };
  auto titles = [&](int n) {
    ZTDVDTitleset::TitleList list;
    for (int i = 0; i < n; ++i)
      list.push_back(ZTDVDTitle::initWith(QString::fromStdString(longerClip().string())));
    return list;
  };
  // A stop while the pieces of three titles run.
  {
    auto converter = ZTtitleConvert::initWith(video.get());
    Waiter waiter;
    converter->setDelegate(&waiter);
    converter->setFormat(format);
    converter->setMaxParallelUnits(3);
    converter->setMinPieceLength(36);
    converter->prepareConvertWith(titles(3));
    std::thread run([&] { converter->startConvert(); });
    {
      std::unique_lock lock(waiter.m);
      waiter.cv.wait_for(lock, std::chrono::seconds(60),
                         [&] { return !waiter.progress.empty() && waiter.progress.back() > 0.0f; });
    }
    converter->stopConvert();
    run.join();
    EXPECT_EQ(waiter.ends, std::vector<int>{1});
    for (const QString &p : converter->outFilePaths())
      EXPECT_FALSE(fs::exists(p.toStdString())) << p.toStdString();
    EXPECT_FALSE(pieceFilesLeft());
  }
  // The second title's video was replaced by a shorter one after it was
  // added: its pieces past the new end have no pictures, and that fails it.
  {
    const fs::path changed = work / "changed.mp4";
    fs::copy_file(longerClip(), changed);
    auto list = titles(3);
    list[1] = ZTDVDTitle::initWith(QString::fromStdString(changed.string()));
    fs::remove(changed);
    ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                           "testsrc=size=320x240:rate=25:duration=1", "-c:v", "mpeg4", changed.string()})
                  .exitCode,
              0);  // 1 s instead of 6: the first piece ends early
    auto converter = ZTtitleConvert::initWith(video.get());
    Recorder recorder;
    converter->setDelegate(&recorder);
    converter->setFormat(format);
    converter->setMaxParallelUnits(3);
    converter->setMinPieceLength(36);
    converter->prepareConvertWith(list);
    converter->startConvert();
    EXPECT_EQ(recorder.ends, std::vector<int>{3});
    EXPECT_FALSE(converter->lastError().isEmpty());
    EXPECT_FALSE(fs::exists(work / "Title_01.mpg"));
    EXPECT_FALSE(fs::exists(work / "Title_02.mpg"));
    EXPECT_FALSE(pieceFilesLeft());
  }
}

}  // namespace
