#pragma once

#include "RPTimebase.h"
#include "RPVideoSettingsCut.h"
#include "ZTDVDTitle.h"
#include "ZTDVDVideo.h"
#include "ZTDVDVideoMgr.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <QThreadPool>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace previewtest {

namespace fs = std::filesystem;

// Clips made once per process with the ffmpeg command line, by kind: "1s" a
// one-second test picture; "rgb6" six seconds, red, green and blue for two
// seconds each; "tune2", "tune4", "tune6" sine tones of that many seconds.
inline std::string media(const std::string &kind) {
  static std::map<std::string, std::string> made;
  auto found = made.find(kind);
  if (found != made.end()) return found->second;
  static const fs::path dir = dwtest::makeTempDir("preview-media");
  std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y"};
  std::string file;
  if (kind == "1s") {
    file = (dir / "one.mp4").string();
    argv.insert(argv.end(),
                {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-c:v", "mpeg4"});
  } else if (kind == "rgb6") {
    file = (dir / "rgb6.mp4").string();
    argv.insert(argv.end(),
                {"-f", "lavfi", "-i", "color=red:s=160x120:r=25:d=2", "-f", "lavfi", "-i",
                 "color=0x00ff00:s=160x120:r=25:d=2", "-f", "lavfi", "-i", "color=blue:s=160x120:r=25:d=2",
                 "-filter_complex", "[0:v][1:v][2:v]concat=n=3:v=1:a=0", "-c:v", "mpeg4", "-q:v", "2"});
  } else {
    const std::string seconds = kind.substr(4);
    file = (dir / (kind + ".wav")).string();
    argv.insert(argv.end(),
                {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + seconds, "-ar", "48000", "-ac", "2"});
  }
  argv.push_back(file);
  const auto result = dwtest::run(argv);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  made[kind] = file;
  return file;
}

// A project made by the probe from the given clips, saved under `name`.
inline QString makeProject(const std::string &name, const std::vector<std::string> &clips) {
  static const fs::path dir = dwtest::makeTempDir("preview-projects");
  const std::string path = (dir / (name + ".oztproject")).string();
  std::vector<std::string> argv{DW_PROBE_PATH,      "project",    "new", "--package",
                                DW_DEFAULT_PACKAGE, "--template", "0",   "--add"};
  argv.insert(argv.end(), clips.begin(), clips.end());
  argv.insert(argv.end(), {"--save", path});
  const auto result = dwtest::run(argv);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return QString::fromStdString(path);
}

inline discwright::ZTDVDTitleset *titleSet() {
  return discwright::ZTDVDVideoMgr::sharedInstance().titleSet();
}

inline discwright::ZTDVDTitle *title(int index) {
  return titleSet()->objectInTitlesAtIndex(index);
}

// Trims title `index` to start..end seconds.
inline void trim(int index, double start, double end) {
  auto vob = title(index)->vob();
  ASSERT_TRUE(vob);
  auto cut = rpMake<clipdesk::RPVideoSettingsCut>();
  cut->setTotalTime(vob->duration() * RPTimebase);
  cut->setStartTime(int64_t(start * RPTimebase));
  cut->setEndTime(int64_t(end * RPTimebase));
  vob->editorContext()->setCutModel(cut);
}

inline double seconds(int64_t ticks) {
  return double(ticks) / double(RPTimebase);
}

// The colour in the middle of a picture, as "red", "green", "blue" or "other".
inline std::string colourName(const QImage &image) {
  if (image.isNull()) return "none";
  const QRgb c = image.pixel(image.width() / 2, image.height() / 2);
  if (qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90) return "red";
  if (qGreen(c) > 180 && qRed(c) < 90 && qBlue(c) < 90) return "green";
  if (qBlue(c) > 180 && qRed(c) < 90 && qGreen(c) < 90) return "blue";
  return "other";
}

// Threads of this process now, after the global pool's idle workers (kept
// for 30 s after any task, such as a thumbnail write) have been let go.
inline int threadCount() {
  QThreadPool::globalInstance()->waitForDone(0);
  int count = 0;
  for ([[maybe_unused]] const auto &entry : fs::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// The names of this process's threads, for failure messages.
inline std::string threadNames() {
  std::string names;
  for (const auto &entry : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    if (std::getline(comm, name)) names += name + ' ';
  }
  return names;
}

// Each case opens its own project and puts the one it found back.
class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto &mgr = discwright::ZTDVDVideoMgr::sharedInstance();
    savedVideo_ = RPPtr<discwright::ZTDVDVideo>(mgr.dvdVideo());
    savedPath_ = mgr.projectPath();
  }
  void TearDown() override {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    auto &mgr = discwright::ZTDVDVideoMgr::sharedInstance();
    mgr.setDvdVideo(savedVideo_);
    mgr.setProjectPath(savedPath_);
  }
  void open(const QString &path) {
    ASSERT_TRUE(discwright::ZTDVDVideoMgr::sharedInstance().openProjectFile(path))
        << discwright::ZTDVDVideoMgr::sharedInstance().lastError().toStdString();
  }

 private:
  RPPtr<discwright::ZTDVDVideo> savedVideo_;
  QString savedPath_;
};

}  // namespace previewtest
