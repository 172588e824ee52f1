#include "KeyedArchiver.h"
#include "RPDemuxerSource.h"
#include "RPFormatDescriptionMgr.h"
#include "RPTimebase.h"
#include "ZTCoverPicture.h"
#include "ZTDVDVideo.h"
#include "ZTDVDVideoMgr.h"
#include "ZTtitleConvert.h"
#include "testsupport.h"

#include <QFile>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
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

}  // namespace
