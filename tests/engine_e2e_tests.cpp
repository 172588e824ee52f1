// The engine road end to end: a project file made from generated videos and
// the default template package, converted and authored by discwright-probe
// as the burn run drives it, then read back with lsdvd, dvdbackup,
// dvdunauthor and the menus' navigation packs.
#include "RPTimebase.h"
#include "ZTDVDMenuButtons.h"
#include "ZTDVDVideoMgr.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplatePackage.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace fs = std::filesystem;
using namespace discwright;
using namespace scenebase;

namespace {

// Three short videos: 16:9 with sound, 4:3 with sound, portrait without sound.
struct Media {
  fs::path dir = dwtest::makeTempDir("media");
  fs::path wide = dir / "wide.mp4", square = dir / "square.mp4", mute = dir / "mute.mp4";
  Media() {
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=4",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-shortest", "-c:v", "mpeg4", "-c:a",
                 "aac", wide.string()});
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=30:duration=2",
                 "-f", "lavfi", "-i", "sine=frequency=330:sample_rate=44100:duration=2", "-shortest", "-c:v",
                 "mpeg4", "-c:a", "aac", square.string()});
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=240x320:rate=25:duration=2",
                 "-c:v", "mpeg4", mute.string()});
  }
  // The mute clip under another name, for more titles than buttons.
  QString extra(int i) const {
    const fs::path to = dir / ("mute" + std::to_string(i) + ".mp4");
    if (!fs::exists(to)) fs::copy_file(mute, to);
    return QString::fromStdString(to.string());
  }
};

const Media &media() {
  static Media m;
  return m;
}

// The default package's template with the fewest title buttons, or the first one.
ZTMenuTemplate *defaultTemplate(bool fewest) {
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  if (mgr->isEmptyContent() && !mgr->loadPackageFile(DW_DEFAULT_PACKAGE_PATH, true)) return nullptr;
  ZTMenuTemplatePackage *p = mgr->packageAtIndex(0);
  ZTMenuTemplate *best = nullptr;
  for (int c = 0; c < p->numberOfCategoryList(); ++c)
    for (int t = 0; t < p->categoryAtIndex(c)->numberOfTemplateList(); ++t) {
      ZTMenuTemplate *temp = p->categoryAtIndex(c)->templateAtIndex(t);
      if (!fewest) return temp;
      if (temp->countOfButtonList() > 0 && (!best || temp->countOfButtonList() < best->countOfButtonList()))
        best = temp;
    }
  return best;
}

RPPtr<clipdesk::chapterModel> mark(int64_t seconds) {
  auto m = rpMake<clipdesk::chapterModel>();
  m->setDurationSeconds(10);
  m->setTime(seconds);
  return m;
}

struct LsdvdTitle {
  double seconds;
  int chapters;
};

std::vector<LsdvdTitle> lsdvdTitles(const std::string &out) {
  static const QRegularExpression line(
      QStringLiteral("Title: \\d+, Length: (\\d+):(\\d+):([0-9.]+) Chapters: (\\d+)"));
  std::vector<LsdvdTitle> titles;
  auto it = line.globalMatch(QString::fromStdString(out));
  while (it.hasNext()) {
    const auto m = it.next();
    titles.push_back(
        {m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 + m.captured(3).toDouble(),
         m.captured(4).toInt()});
  }
  return titles;
}

// What a page's buttons must do: title buttons play their titles, previous
// and next go to the neighbouring menus, play starts the page's first title.
// dvdunauthor names a menu jump inside the VMGM "jump vmgm menu N".
std::vector<std::string> expectedCommands(const std::vector<ZTDVDHotButton> &buttons, int page, int pages,
                                          int firstTitle) {
  std::vector<std::string> out;
  int k = 0;
  for (const auto &b : buttons) {
    switch (b.type) {
      case ZTMenuButtonTypeTitle:
        out.push_back("jump title " + std::to_string(firstTitle + 1 + k++) + ";");
        break;
      case ZTMenuButtonTypePrevious:
        out.push_back("jump vmgm menu " + std::to_string(page == 0 ? 1 : page) + ";");
        break;
      case ZTMenuButtonTypePlay:
        out.push_back("jump title " + std::to_string(firstTitle + 1) + ";");
        break;
      case ZTMenuButtonTypeNext:
        out.push_back("jump vmgm menu " + std::to_string(std::min(page + 2, pages)) + ";");
        break;
    }
  }
  return out;
}

class EngineEndToEnd : public ::testing::Test {
 protected:
  void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

  // A project on a template of the default package, saved to a file.
  RPPtr<ZTDVDVideo> makeProject(int64_t tv, int64_t aspect, ZTMenuTemplate *reference,
                                const QStringList &files, const fs::path &work) {
    auto video = ZTDVDVideo::init();
    video->setTvStandard(tv);
    video->setAspectRatio(aspect);
    video->setWorkSpacePath(QString::fromStdString(work.string()));
    for (const QString &file : files) {
      auto title = ZTDVDTitle::initWith(file);
      EXPECT_TRUE(title) << file.toStdString();
      if (title) video->titleSet()->addTitlesObject(title);
    }
    auto temp = rpMake<ZTMenuTemplate>(*reference);
    temp->setAspect(aspect == 0 ? DVDMenuAspect169 : DVDMenuAspect43);
    video->titleSet()->setUpMenusWith(ZTMenuInstance::initWith(temp));
    return video;
  }

  dwtest::CommandResult author(ZTDVDVideo *video, const fs::path &project, const fs::path &out) {
    ZTDVDVideoMgr::sharedInstance().setDvdVideo(RPPtr<ZTDVDVideo>(video));
    EXPECT_TRUE(ZTDVDVideoMgr::sharedInstance().saveProjectFile(QString::fromStdString(project.string())));
    return dwtest::run({DW_PROBE_PATH, "author", project.string(), "--out", out.string()});
  }
};

TEST_F(EngineEndToEnd, NtscWideMultiPageMenuWithChaptersAndTrim) {
  ZTMenuTemplate *reference = defaultTemplate(true);
  ASSERT_NE(reference, nullptr);
  const int perPage = reference->countOfButtonList();
  QStringList files{QString::fromStdString(media().wide.string()),
                    QString::fromStdString(media().square.string()),
                    QString::fromStdString(media().mute.string())};
  for (int i = 0; files.size() <= perPage; ++i) files << media().extra(i);  // at least two pages
  const fs::path dir = dwtest::makeTempDir("ntsc");
  auto video = makeProject(0, 0, reference, files, dir / "work");

  // The first title: trimmed to 1..4 s, marks unsorted, repeated, at zero and
  // past the trimmed end. Marks 2 and 3 land at 1 and 2 s of the title.
  auto context = video->titleSet()->objectInTitlesAtIndex(0)->vob()->editorContext();
  auto cut = rpMake<clipdesk::RPVideoSettingsCut>();
  cut->setTotalTime(4 * RPTimebase);
  cut->setStartTime(1 * RPTimebase);
  cut->setEndTime(4 * RPTimebase);
  context->setCutModel(cut);
  context->setChapterArr({mark(3), mark(2), mark(2), mark(0), mark(9)});

  const fs::path out = dir / "DVD";
  const auto run = author(video.get(), dir / "p.oztproject", out);
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("stage author"), std::string::npos) << run.out;
  // The engine's console lines go to stderr (the application's convertLog.txt),
  // none to stdout, which carries only the probe's own lines.
  EXPECT_NE(run.err.find("Task succeeded."), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("sysOSVersion = "), std::string::npos) << run.err;
  EXPECT_EQ(run.out.find("Task succeeded."), std::string::npos) << run.out;

  const auto lsdvd = dwtest::run({"lsdvd", "-c", out.string()});
  const auto titles = lsdvdTitles(lsdvd.out);
  ASSERT_EQ(titles.size(), size_t(files.size())) << lsdvd.out;
  EXPECT_NEAR(titles[0].seconds, 3.0, 0.5);
  EXPECT_EQ(titles[0].chapters, 3);
  EXPECT_NEAR(titles[1].seconds, 2.0, 0.5);
  for (size_t i = 1; i < titles.size(); ++i) EXPECT_EQ(titles[i].chapters, 1);
  EXPECT_NEAR(titles.back().seconds, 2.0, 0.5);

  const auto backup = dwtest::run({"dvdbackup", "-I", "-i", out.string()});
  EXPECT_EQ(backup.exitCode, 0) << backup.out << backup.err;
  EXPECT_NE(backup.out.find("Title 1 has 3 chapters"), std::string::npos) << backup.out;

  // The menus' button commands, as dvdunauthor reads them back.
  std::string unauthorError;
  const auto commands = dwtest::vmgmButtonCommands(out, dir / "unauthor", &unauthorError);
  EXPECT_TRUE(unauthorError.empty()) << unauthorError;
  const auto &pages = video->titleSet()->menus();
  ASSERT_GE(pages.size(), 2u);
  ASSERT_EQ(commands.size(), pages.size());
  int firstTitle = 0;
  for (size_t p = 0; p < pages.size(); ++p) {
    const auto buttons = ZTDVDMenuButtons(*pages[p]->menuTemp(), 0, 0);
    EXPECT_EQ(commands[p], expectedCommands(buttons, int(p), int(pages.size()), firstTitle)) << "page " << p;
    firstTitle += pages[p]->menuTemp()->countOfButtonList();
  }

  // The first page's button groups as a player reads them from the disc,
  // against rectangles worked out by hand from the template: x * 720/852,
  // y' = 480 - y - h, rounded, y even; letterboxed, y' to 60 + y' * 3/4.
  // Page 0 hides previous and shows play and next.
  ZTMenuTemplate *first = pages[0]->menuTemp();
  ASSERT_EQ(first->countOfButtonList(), 3) << "the default template changed: work the table out again";
  const struct {
    const ZTMenuButton *button;
    ZTMenuRect frame;  // in the template, y up
    std::array<int, 4> wide, letterbox;
  } table[] = {
      {first->buttonAtIndex(0), {76, 130, 200, 190}, {64, 160, 233, 350}, {64, 180, 233, 322}},
      {first->buttonAtIndex(1), {326, 130, 200, 190}, {275, 160, 445, 350}, {275, 180, 445, 322}},
      {first->buttonAtIndex(2), {576, 130, 200, 190}, {487, 160, 656, 350}, {487, 180, 656, 322}},
      {first->playButton(), {416, 30, 40, 40}, {352, 410, 385, 450}, {352, 368, 385, 398}},
      {first->nextButton(), {466, 30, 40, 40}, {394, 410, 428, 450}, {394, 368, 428, 398}},
  };
  std::vector<std::array<int, 4>> wide, letterbox;
  for (const auto &row : table) {
    ASSERT_NE(row.button, nullptr);
    const ZTMenuRect f = first->elementDisplayFrame(row.button);
    EXPECT_EQ(std::tie(f.x, f.y, f.width, f.height),
              std::tie(row.frame.x, row.frame.y, row.frame.width, row.frame.height))
        << "the default template changed: work the table out again";
    wide.push_back(row.wide);
    letterbox.push_back(row.letterbox);
  }
  EXPECT_FALSE(first->prevBtnShow());
  const auto groups = dwtest::menuButtonGroups(out / "VIDEO_TS" / "VIDEO_TS.VOB");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].displayType, 1);  // widescreen
  EXPECT_EQ(groups[0].buttons, wide);
  EXPECT_EQ(groups[1].displayType, 2);  // letterbox
  EXPECT_EQ(groups[1].buttons, letterbox);
}

TEST_F(EngineEndToEnd, PalSquareProjectAuthorsAndReplacesItsFolder) {
  ZTMenuTemplate *reference = defaultTemplate(false);
  ASSERT_NE(reference, nullptr);
  const QStringList files{QString::fromStdString(media().square.string()),
                          QString::fromStdString(media().mute.string()),
                          QString::fromStdString(media().wide.string())};
  const fs::path dir = dwtest::makeTempDir("pal");
  auto video = makeProject(1, 1, reference, files, dir / "work");
  const fs::path out = dir / "DVD";
  const auto first = author(video.get(), dir / "p.oztproject", out);
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
  // A second run replaces the earlier DVD-Video output, and builds its image.
  const fs::path iso = dir / "disc.iso";
  const auto again = dwtest::run({DW_PROBE_PATH, "author", (dir / "p.oztproject").string(), "--out",
                                  out.string(), "--iso", iso.string()});
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_NE(again.out.find("1004"), std::string::npos) << again.out;
  EXPECT_NE(dwtest::run({"isoinfo", "-d", "-i", iso.string()}).out.find("Volume id: My_DVD"),
            std::string::npos);
  EXPECT_EQ(lsdvdTitles(dwtest::run({"lsdvd", iso.string()}).out).size(), 3u);

  const auto lsdvd = dwtest::run({"lsdvd", "-v", out.string()});
  const auto titles = lsdvdTitles(lsdvd.out);
  ASSERT_EQ(titles.size(), 3u) << lsdvd.out;
  EXPECT_NEAR(titles[0].seconds, 2.0, 0.5);
  EXPECT_NEAR(titles[1].seconds, 2.0, 0.5);
  EXPECT_NEAR(titles[2].seconds, 4.0, 0.5);
  EXPECT_NE(lsdvd.out.find("Format: PAL, Aspect ratio: 4/3"), std::string::npos) << lsdvd.out;
  EXPECT_EQ(lsdvd.out.find("NTSC"), std::string::npos) << lsdvd.out;
  EXPECT_EQ(dwtest::run({"dvdbackup", "-I", "-i", out.string()}).exitCode, 0);
}

TEST_F(EngineEndToEnd, ConvertStoppedEndsOnceWithCodeOne) {
  const fs::path dir = dwtest::makeTempDir("stop");
  auto video = makeProject(
      0, 0, defaultTemplate(false),
      {QString::fromStdString(media().wide.string()), QString::fromStdString(media().mute.string())},
      dir / "work");
  ZTDVDVideoMgr::sharedInstance().setDvdVideo(video);
  ASSERT_TRUE(ZTDVDVideoMgr::sharedInstance().saveProjectFile(
      QString::fromStdString((dir / "p.oztproject").string())));
  const auto run =
      dwtest::run({DW_PROBE_PATH, "convert", (dir / "p.oztproject").string(), "--stop-after", "0"});
  EXPECT_EQ(run.exitCode, 1);
  const QString out = QString::fromStdString(run.out);
  EXPECT_EQ(out.count(QStringLiteral("end code=")), 1) << run.out;
  EXPECT_TRUE(out.contains(QStringLiteral("end code=1"))) << run.out;
  EXPECT_FALSE(out.contains(QStringLiteral("output="))) << run.out;
  EXPECT_FALSE(out.contains(QStringLiteral("stage menus"))) << run.out;
  EXPECT_FALSE(fs::exists(dir / "work" / "Title_01.mpg"));
}

}  // namespace
