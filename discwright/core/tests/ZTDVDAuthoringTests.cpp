/*
 * Checks the way from a menu page to a DVD-Video folder, first step by step and then end to end.
 * Button frames become hot rectangles on the disc picture, those become highlight pictures and XML
 * for spumux, and pages and titles become the XML for dvdauthor. The full runs make one-second
 * clips with ffmpeg, give ZTDVDMenuConvert its paths and job, call startMakeMenuBtn, and then read
 * back the delegate's calls, the log and the authored files, so the command-line tools must be
 * installed. The removal tests guard what may be deleted when a run replaces earlier output.
 */
#include "ZTDVDAuthor.h"
#include "ZTDVDMenuButtons.h"
#include "ZTDVDMenuConvert.h"
#include "ZTDVDSpumux.h"

#include "RPTemporaryFolder.h"
#include "RPTimebase.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

#include <filesystem>
#include <tuple>

using namespace discwright;
using namespace scenebase;
namespace fs = std::filesystem;

namespace {

// The type stays at its default, which the first test below expects to be the title type; a caller
// that needs another kind sets it afterwards.
RPPtr<ZTMenuButton> button(ZTMenuRect frame) {
  auto b = rpMake<ZTMenuButton>();
  b->setFrame(frame);
  return b;
}

// The pointer from button(f) is gone at the end of its statement, so the page has to keep its own
// reference to what addButton receives. The order of titleFrames matters, since the results are
// looked up by index.
RPPtr<ZTMenuTemplate> page(std::vector<ZTMenuRect> titleFrames) {
  auto t = rpMake<ZTMenuTemplate>();
  t->setAspect(DVDMenuAspect169);
  for (const auto &f : titleFrames) t->addButton(button(f).get());
  return t;
}

// The frames count y upwards from the bottom of the canvas, the disc rectangles downwards from the
// top. The first frame covers 300 to 400 from the bottom, so its lines are 480 - 400 = 80 to 480 -
// 300 = 180. Its x range of 100 to 300 shrinks to 85 to 254, because the wide canvas is squeezed
// into 720 pixels.
TEST(ZTDVDMenuButtons, HotRectanglesInDiscOrderClampedAndEven) {
  auto t = page({{100, 300, 200, 100}, {-50, -40, 120, 90}});
  auto next = button({700, 20, 60, 40});
  next->setButtonType(ZTMenuButtonTypeNext);
  t->setNextButton(next.get());
  t->setNextBtnShow(true);
  t->setPrevBtnShow(true);  // shown, but the page has no previous button
  const auto buttons = ZTDVDMenuButtons(*t, 0, 0);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].type, ZTMenuButtonTypeTitle);
  EXPECT_EQ((std::vector<int>{buttons[0].x0, buttons[0].y0, buttons[0].x1, buttons[0].y1}),
            (std::vector<int>{85, 80, 254, 180}));
  // Partly off the canvas: clamped to the picture, even lines.
  EXPECT_EQ(buttons[1].x0, 0);
  EXPECT_EQ(buttons[1].y1, 480);
  EXPECT_EQ(buttons[1].y0 % 2, 0);
  EXPECT_EQ(buttons[2].type, ZTMenuButtonTypeNext);
  for (const auto &b : buttons) {
    EXPECT_LE(b.x1, 720);
    EXPECT_EQ(b.y0 % 2, 0);
    EXPECT_EQ(b.y1 % 2, 0);
  }
  // The same page on PAL 4:3 fills 576 lines.
  const auto pal = ZTDVDMenuButtons(*t, 1, 1);
  EXPECT_EQ(pal[1].y1, 576);
}

TEST(ZTDVDSpumux, PalettePicturesWithTransparencyAndBorders) {
  const std::vector<ZTDVDHotButton> buttons = {{ZTMenuButtonTypeTitle, 85, 80, 254, 180}};
  // The 1 selects PAL, which is why the pictures below are 576 lines high. The call has to come
  // before the two image paths are opened, as the test reads there what it left behind.
  const QString doc = ZTDVDSpumux().xmlDoc(buttons, 1);
  EXPECT_TRUE(doc.startsWith(QString::fromStdString(RPTemporaryFolder())));
  const QString text = QString::fromUtf8(dwtest::readFile(doc.toStdString()));
  EXPECT_TRUE(text.contains(R"(<spu force="yes" start="00:00:00.00" image=")")) << text.toStdString();
  EXPECT_TRUE(text.contains(R"(<button x0="85" y0="80" x1="254" y1="180"/>)")) << text.toStdString();

  QImage base(ZTDVDSpumux::getImgPath()), high(ZTDVDSpumux::getHighlightImgPath());
  ASSERT_EQ(base.size(), QSize(720, 576));
  ASSERT_EQ(high.format(), QImage::Format_Indexed8);
  ASSERT_EQ(high.colorCount(), 2);
  EXPECT_EQ(high.color(0), qRgba(0, 0, 0, 0));
  EXPECT_EQ(qAlpha(high.color(1)), 128);
  EXPECT_EQ(qRed(high.color(1)), 255);
  // Steps of 7 and 5 sample a grid instead of visiting all 414,720 pixels; the base picture must
  // show index 0 wherever it is sampled.
  for (int y = 0; y < 576; y += 7)
    for (int x = 0; x < 720; x += 5) ASSERT_EQ(base.pixelIndex(x, y), 0);
  const struct {
    int x, y, index;
  } pixels[] = {{85, 100, 1},  {86, 100, 1}, {87, 100, 0}, {250, 100, 0}, {251, 100, 1}, {253, 100, 1},
                {254, 100, 0}, {150, 80, 1}, {150, 82, 1}, {150, 83, 0},  {150, 178, 1}, {150, 180, 1},
                {150, 181, 0}, {87, 80, 0},  {88, 80, 1},  {84, 100, 0}};
  for (const auto &p : pixels) EXPECT_EQ(high.pixelIndex(p.x, p.y), p.index) << p.x << "," << p.y;

  // A picture that cannot be written says why on the console.
  testing::internal::CaptureStderr();
  // The folder is missing, so the write fails; the call must return false rather than abort, and
  // stderr is captured around it to check the reason given.
  EXPECT_FALSE(ZTDVDSpumux::generateSpuImage("/nonexistent/dir/spu.png", 480, buttons, true));
  const std::string console = testing::internal::GetCapturedStderr();
  EXPECT_NE(console.find("opening output file: No such file or directory\n"), std::string::npos) << console;
}

// Two menu pages with 6 and 2 title buttons match the 8 titles, so title numbers run on from the
// first page to the second. After its titles a page lists previous, play and next, and the
// expected commands below depend on that order.
ZTDVDAuthorInput twoPages() {
  ZTDVDAuthorInput in;
  in.hasMenu = true;
  in.emptyMenuFile = "/res/empty_ntsc_ac3.mpg";
  auto pageOf = [](int titles) {
    ZTDVDAuthorInput::Page p;
    for (int k = 0; k < titles; ++k) p.buttons.push_back({ZTMenuButtonTypeTitle, 0, 0, 10, 10});
    for (auto type : {ZTMenuButtonTypePrevious, ZTMenuButtonTypePlay, ZTMenuButtonTypeNext})
      p.buttons.push_back({type, 0, 0, 10, 10});
    return p;
  };
  in.pages = {pageOf(6), pageOf(2)};
  in.pages[0].file = "/w/m0.mpg";
  in.pages[1].file = "/w/m1.mpg";
  for (int a = 0; a < 8; ++a) in.titles.push_back({QString("/w/t%1.mpg").arg(a), {}});
  return in;
}

TEST(ZTDVDAuthor, ButtonCommandsAndPlaybackModes) {
  auto in = twoPages();
  QString doc = QString::fromUtf8(ZTDVDAuthor::document(in));
  // The first menu page opens with an entry attribute in its pgc tag, so it does not match the
  // plain "<pgc>" separator. Section 0 therefore runs through the first page, and section 1 is the
  // second.
  const QString page1 = doc.section("<pgc>", 1, 1);  // the second menu page
  // The second page starts at title 6 + 1 = 7. Its previous button goes to menu 1, play starts the
  // page's own first title, 7, and next stays on menu 2 because no page follows.
  EXPECT_TRUE(
      page1.contains("<button> jump title 7; </button><button> jump title 8; </button>"
                     "<button> jump menu 1; </button><button> jump title 7; </button>"
                     "<button> jump menu 2; </button><post>jump title 1;</post>"))
      << page1.toStdString();
  EXPECT_TRUE(doc.contains(R"(<pgc entry="title"><vob file="/w/m0.mpg"/>)"));
  EXPECT_TRUE(doc.contains("<fpc>jump menu 1;</fpc>"));
  EXPECT_TRUE(doc.contains(R"(<titles><video format="ntsc" aspect="16:9" resolution="720x480"/>)"));
  EXPECT_TRUE(doc.contains("<post> jump title 2; </post>"));
  EXPECT_TRUE(doc.contains("<vob file=\"/w/t7.mpg\"/><post> call menu; </post>"));

  // Mode 2 starts with the first title instead of the menu, and the last title leads back to title
  // 1 instead of calling the menu.
  in.playBackMode = 2;
  in.tvStandard = 1;
  in.aspectRatio = 1;
  doc = QString::fromUtf8(ZTDVDAuthor::document(in));
  EXPECT_TRUE(doc.contains("<fpc>jump title 1;</fpc>"));
  // Spacing tells the two commands apart: a menu page writes its post command without inner
  // blanks, a title writes it with them. The last title's jump to title 1, checked below,
  // therefore does not upset this line.
  EXPECT_FALSE(doc.contains("<post>jump title 1;</post>"));
  EXPECT_EQ(doc.count(R"(format="pal" aspect="4:3")"), 3);  // every video element
  EXPECT_TRUE(doc.contains(R"(<dvdauthor jumppad="0" dest="dvd" format="pal">)"));
  // The resolution appears once although three video elements name the format: only the one for
  // the titles carries it.
  EXPECT_EQ(doc.count("720x576"), 1);
  EXPECT_TRUE(doc.contains("<vob file=\"/w/t7.mpg\"/><post> jump title 1; </post>"));

  in.playBackMode = 4;
  in.hasMenu = false;
  doc = QString::fromUtf8(ZTDVDAuthor::document(in));
  EXPECT_TRUE(doc.contains("<pgc><pre>jump title 1;</pre></pgc>"));
  // In mode 4 a title repeats itself: t2 is the third file, counted from 0, and it jumps to title
  // 3.
  EXPECT_TRUE(doc.contains("<vob file=\"/w/t2.mpg\"/><post> jump title 3; </post>"));
  in.hasMenu = true;
  doc = QString::fromUtf8(ZTDVDAuthor::document(in));
  // With a menu in mode 4 the page holds still for good instead of running on into a title.
  EXPECT_TRUE(doc.contains(R"(<vob file="/w/m0.mpg" pause="inf"/>)"));
}

TEST(ZTDVDAuthor, ChaptersSortedShiftedAndLastCellOpen) {
  // Marks on the source's timeline; the title starts at the 10.5 s trim.
  const auto starts = ZTDVDAuthor::chapterStarts({605, 90, 90, 0, 3000, 11}, int64_t(10.5 * RPTimebase),
                                                 int64_t(900 * RPTimebase));
  // Marks are seconds, the trim values ticks. 11, 90 and 605 less 10.5 give 0.5, 79.5 and 594.5.
  // The second 90 is dropped as a duplicate, 0 lies before the trim and 3000 beyond the 900 second
  // limit.
  EXPECT_EQ(starts, (std::vector<double>{0.5, 79.5, 594.5}));
  ZTDVDAuthorInput in;
  // Chapters here are already relative to the title. The first cell starts at 0 although no mark
  // says so, and the last has no end, so it plays to wherever the file stops.
  in.titles = {{"/w/t.mpg", {90, 605}}};
  const QString doc = QString::fromUtf8(ZTDVDAuthor::document(in));
  EXPECT_TRUE(doc.contains(R"(<cell start="0" end="90" chapter="yes"></cell>)")) << doc.toStdString();
  EXPECT_TRUE(doc.contains(R"(<cell start="605" chapter="yes"></cell>)")) << doc.toStdString();
}

TEST(ZTDVDMenuConvert, RemovesOnlyADvdTree) {
  auto dir = dwtest::makeTempDir("out");
  const QString dvd = QString::fromStdString((dir / "dvd").string());
  dwtest::writeFile(dir / "dvd/VIDEO_TS/VIDEO_TS.IFO", "x");
  dwtest::writeFile(dir / "dvd/VIDEO_TS/VTS_01_1.VOB", "x");
  fs::create_directories(dir / "dvd/AUDIO_TS");
  QString why;
  EXPECT_TRUE(ZTDVDMenuConvert::removeDvdFolder(dvd, &why)) << why.toStdString();
  EXPECT_FALSE(fs::exists(dir / "dvd"));
  EXPECT_TRUE(ZTDVDMenuConvert::removeDvdFolder(dvd, &why));  // missing is fine

  dwtest::writeFile(dir / "mine/VIDEO_TS/VIDEO_TS.IFO", "x");
  dwtest::writeFile(dir / "mine/holiday.jpg", "photo");
  // One foreign file makes the whole folder off limits. The contents must be judged before
  // anything is deleted, since the IFO beside the photo has to survive too.
  EXPECT_FALSE(ZTDVDMenuConvert::removeDvdFolder(QString::fromStdString((dir / "mine").string()), &why));
  EXPECT_TRUE(fs::exists(dir / "mine/holiday.jpg"));
  EXPECT_TRUE(fs::exists(dir / "mine/VIDEO_TS/VIDEO_TS.IFO"));
  fs::create_directory_symlink(dir / "mine", dir / "link");
  EXPECT_FALSE(ZTDVDMenuConvert::removeDvdFolder(QString::fromStdString((dir / "link").string()), &why));
  // A relative path is refused, as its meaning would change with the working directory.
  EXPECT_FALSE(ZTDVDMenuConvert::removeDvdFolder("relative/dvd", &why));
  EXPECT_EQ(ZTDVDMenuConvert::getSavePathWith("/w/DVD_Menu_00.mpg"), "/w/DVD_Menu_00_Infor.mpg");
}

TEST(ZTDVDMenuConvert, NeverRemovesThroughALink) {
  // Targets that hold nothing but a DVD tree, so only the link checks keep them.
  auto dir = dwtest::makeTempDir("linked");
  dwtest::writeFile(dir / "target/VIDEO_TS/VIDEO_TS.IFO", "keep");
  dwtest::writeFile(dir / "inner/VIDEO_TS.IFO", "keep");
  fs::create_directory_symlink(dir / "target", dir / "link");
  fs::create_directories(dir / "viaInner");
  fs::create_directory_symlink(dir / "inner", dir / "viaInner/VIDEO_TS");
  const std::string link = (dir / "link").string();
  // A trailing slash, "/." or "/VIDEO_TS/.." makes the system follow the link, so a link test on
  // the raw path would see an ordinary folder. The last entry is a real folder whose VIDEO_TS is
  // itself a link.
  for (const std::string &out :
       {link, link + "/", link + "//", link + "/.", link + "/VIDEO_TS/..", (dir / "viaInner").string()}) {
    QString why;
    EXPECT_FALSE(ZTDVDMenuConvert::removeDvdFolder(QString::fromStdString(out), &why)) << out;
    EXPECT_FALSE(why.isEmpty()) << out;
  }
  EXPECT_EQ(dwtest::readFile(dir / "target/VIDEO_TS/VIDEO_TS.IFO"), "keep");
  EXPECT_EQ(dwtest::readFile(dir / "inner/VIDEO_TS.IFO"), "keep");
}

// Records what the run reports.
struct Recorder : ZTDVDMenuConvertDelegate {
  std::vector<float> percents;
  // Kept as a list so that comparing it with a single code also catches a run that reports its end
  // twice.
  std::vector<int> codes;
  void menuConvertProcessAtPercent(ZTDVDMenuConvert *, float p) override { percents.push_back(p); }
  void menuConvertEnd(ZTDVDMenuConvert *, int code) override { codes.push_back(code); }
};

// The explicit -ar comes after -target, which would otherwise set 48000 Hz; this is how the 44100
// Hz clip of the failure test is made.
std::string dvdClip(const fs::path &dir, const std::string &name, int sampleRate, bool pal43 = false) {
  const std::string path = (dir / name).string();
  const std::vector<std::string> argv = {
      "ffmpeg",
      "-v",
      "error",
      "-f",
      "lavfi",
      "-i",
      pal43 ? "testsrc2=size=720x576:rate=25:d=1" : "testsrc2=size=720x480:rate=30000/1001:d=1",
      "-f",
      "lavfi",
      "-i",
      "anullsrc=r=" + std::to_string(sampleRate) + ":cl=stereo",
      "-t",
      "1",
      "-target",
      pal43 ? "pal-dvd" : "ntsc-dvd",
      "-ar",
      std::to_string(sampleRate),
      "-aspect",
      pal43 ? "4:3" : "16:9",
      path};
  auto r = dwtest::run(argv);
  // An ASSERT cannot be used in a function that returns a value, so a failed ffmpeg run is
  // recorded here and the calling test carries on.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return path;
}

TEST(ZTDVDMenuConvert, AuthorsAFolderWithTheRealTools) {
  auto dir = dwtest::makeTempDir("author");
  const std::string menu = dvdClip(dir, "DVD_Menu_00.mpg", 48000);
  const std::string title = dvdClip(dir, "Title_00.mpg", 48000);
  const QString log = QString::fromStdString((dir / "log.txt").string());
  dwtest::writeFile(dir / "log.txt", "earlier entry\n");
  ZTDVDMenuConvertJob job;
  job.hasMenu = true;
  job.pageButtons = {{{ZTMenuButtonTypeTitle, 84, 80, 254, 180}, {ZTMenuButtonTypeNext, 600, 400, 700, 440}}};
  job.titleChapters = {{}};
  job.emptyMenuFile = QString::fromStdString(menu);
  Recorder recorder;
  auto run = rpMake<ZTDVDMenuConvert>();
  run->setDelegate(&recorder);
  run->setFolderPath(QString::fromStdString((dir / "DVD").string()));
  // The path lists have to match the job: one menu file for one entry in pageButtons, one title
  // file for one entry in titleChapters. A mismatch ends the run with code 1, as the failure test
  // shows.
  run->setMenuPathArr({QString::fromStdString(menu)});
  run->setTitlePathArr({QString::fromStdString(title)});
  run->setJob(job);
  run->setLogPath(log);
  // Blocks until the run is over; the recorder lives on the stack and is read right after.
  run->startMakeMenuBtn();
  EXPECT_EQ(recorder.codes, (std::vector<int>{0}));
  EXPECT_EQ(recorder.percents, (std::vector<float>{0.1f, 0.1f}));
  EXPECT_TRUE(fs::exists(dir / "DVD/VIDEO_TS/VIDEO_TS.IFO"));
  EXPECT_TRUE(fs::exists(dir / "DVD_Menu_00_Infor.mpg"));
  const std::string text = dwtest::readFile(dir / "log.txt");
  // With a start position of 0, rfind matches only at the very beginning of the log.
  EXPECT_EQ(text.rfind("earlier entry\n", 0), 0u);  // appended, never written over
  EXPECT_NE(text.find("subtitles added"), std::string::npos);
  EXPECT_NE(text.find("STAT:"), std::string::npos);

  // The player's button groups: the rectangles as given for widescreen
  // display, and squeezed into the letterboxed picture for 4:3 sets
  // (y to 60 + y*3/4, even lines).
  const auto groups = dwtest::menuButtonGroups(dir / "DVD/VIDEO_TS/VIDEO_TS.VOB");
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].displayType, 1);
  EXPECT_EQ(groups[1].displayType, 2);
  using R = std::vector<std::array<int, 4>>;
  EXPECT_EQ(groups[0].buttons, (R{{84, 80, 254, 180}, {600, 400, 700, 440}}));
  // Worked through: 80 gives 60 + 60 = 120, 180 gives 195 and is raised to the even 196, 400 gives
  // 360 and 440 gives 390. The x values stay.
  EXPECT_EQ(groups[1].buttons, (R{{84, 120, 254, 196}, {600, 360, 700, 390}}));
  EXPECT_FALSE(fs::exists(dir / "DVD_Menu_00_Infor.mpg.wide"));

  // A second run replaces the earlier DVD-Video folder.
  Recorder again;
  run->setDelegate(&again);
  // Paths and job are still set from the first run, and the fresh recorder holds this run's calls
  // alone.
  run->startMakeMenuBtn();
  EXPECT_EQ(again.codes, (std::vector<int>{0}));
}

TEST(ZTDVDMenuConvert, FourByThreeMenusKeepOneButtonGroup) {
  auto dir = dwtest::makeTempDir("author43");
  const std::string menu = dvdClip(dir, "DVD_Menu_00.mpg", 48000, true);
  const std::string title = dvdClip(dir, "Title_00.mpg", 48000, true);
  ZTDVDMenuConvertJob job;
  job.tvStandard = 1;
  job.aspectRatio = 1;
  job.hasMenu = true;
  job.pageButtons = {{{ZTMenuButtonTypeTitle, 84, 80, 254, 180}, {ZTMenuButtonTypeNext, 600, 500, 700, 540}}};
  job.titleChapters = {{}};
  job.emptyMenuFile = QString::fromStdString(menu);
  Recorder recorder;
  auto run = rpMake<ZTDVDMenuConvert>();
  run->setDelegate(&recorder);
  run->setFolderPath(QString::fromStdString((dir / "DVD").string()));
  run->setMenuPathArr({QString::fromStdString(menu)});
  run->setTitlePathArr({QString::fromStdString(title)});
  run->setJob(job);
  run->setLogPath(QString::fromStdString((dir / "log.txt").string()));
  run->startMakeMenuBtn();
  ASSERT_EQ(recorder.codes, (std::vector<int>{0}));
  const auto groups = dwtest::menuButtonGroups(dir / "DVD/VIDEO_TS/VIDEO_TS.VOB");
  // A 4:3 menu needs no letterboxed variant, so there is a single group with display type 0 and
  // the rectangles exactly as given.
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0].displayType, 0);
  EXPECT_EQ(groups[0].buttons, (std::vector<std::array<int, 4>>{{84, 80, 254, 180}, {600, 500, 700, 540}}));
}

// Letterboxing keeps three quarters of the height and centres it: 480 lines become 360 with bars
// of 60, 576 become 432 with bars of 72. Results go to the nearest even line, and an odd whole
// number goes up: in the last PAL case 72 + 135 = 207 becomes 208.
TEST(ZTDVDMenuButtons, LetterboxSqueezesAroundTheCentre) {
  const struct {
    int tv;
    ZTDVDHotButton in, out;
  } cases[] = {
      // NTSC: y to 60 + y*3/4; the whole picture lands between the bars.
      {0, {ZTMenuButtonTypeTitle, 0, 0, 720, 480}, {ZTMenuButtonTypeTitle, 0, 60, 720, 420}},
      {0,
       {ZTMenuButtonTypeNext, 10, 80, 20, 180},
       {ZTMenuButtonTypeNext, 10, 120, 20, 196}},  // 195 up to 196
      {0,
       {ZTMenuButtonTypeTitle, 5, 2, 6, 14},
       {ZTMenuButtonTypeTitle, 5, 62, 6, 70}},  // 61.5 and 70.5 round to even
      {0,
       {ZTMenuButtonTypeTitle, 5, 6, 6, 10},
       {ZTMenuButtonTypeTitle, 5, 64, 6, 68}},  // 64.5 gives 64, 67.5 gives 68
      // PAL: y to 72 + y*3/4.
      {1, {ZTMenuButtonTypeTitle, 0, 0, 720, 576}, {ZTMenuButtonTypeTitle, 0, 72, 720, 504}},
      {1, {ZTMenuButtonTypePrevious, 84, 80, 254, 180}, {ZTMenuButtonTypePrevious, 84, 132, 254, 208}},
  };
  for (const auto &c : cases) {
    const auto out = ZTDVDLetterboxButtons({c.in}, c.tv);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, c.out.type);
    EXPECT_EQ(std::tie(out[0].x0, out[0].y0, out[0].x1, out[0].y1),
              std::tie(c.out.x0, c.out.y0, c.out.x1, c.out.y1))
        << c.tv << " " << c.in.y0 << "-" << c.in.y1;
  }
}

TEST(ZTDVDMenuConvert, FailsOnceWithCodeOneAndKeepsUserFiles) {
  auto dir = dwtest::makeTempDir("authorfail");
  const std::string menu = dvdClip(dir, "DVD_Menu_00.mpg", 48000);
  const std::string title44 = dvdClip(dir, "Title_00.mpg", 44100);
  ZTDVDMenuConvertJob job;
  job.hasMenu = true;
  job.pageButtons = {{{ZTMenuButtonTypeTitle, 84, 80, 254, 180}}};
  job.titleChapters = {{}};
  job.emptyMenuFile = QString::fromStdString(menu);
  // The user file case has to stay last: its notes.txt remains in the output folder and would be
  // there for any case after it.
  const struct {
    const char *what;
    QStringList menus, titles;
    bool userFile;
    QString why;
  } cases[] = {
      {"44.1 kHz audio",
       {QString::fromStdString(menu)},
       {QString::fromStdString(title44)},
       false,
       QString::fromStdString(title44) + " has audio at 44100 Hz, not 48000 Hz"},
      {"page count",
       {},
       {QString::fromStdString(menu)},
       false,
       "the converted files do not match the project's pages and titles"},
      {"user file in the output folder",
       {QString::fromStdString(menu)},
       {QString::fromStdString(menu)},
       true,
       "the output folder holds other files: " + QString::fromStdString((dir / "DVD/notes.txt").string())},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.userFile) dwtest::writeFile(dir / "DVD/notes.txt", "keep me");
    Recorder recorder;
    auto run = rpMake<ZTDVDMenuConvert>();
    run->setDelegate(&recorder);
    run->setFolderPath(QString::fromStdString((dir / "DVD").string()));
    run->setMenuPathArr(c.menus);
    run->setTitlePathArr(c.titles);
    run->setJob(job);
    run->setLogPath(QString::fromStdString((dir / "log.txt").string()));
    run->startMakeMenuBtn();
    // Exactly one end call with code 1 is expected for each cause. The cases share one log, but
    // their reasons differ, so an entry left by an earlier case cannot satisfy the search below.
    EXPECT_EQ(recorder.codes, (std::vector<int>{1}));
    // The run says why in an entry of the burn log's form.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  ---  %1")
                                       .arg(QRegularExpression::escape(c.why)))
                    .match(QString::fromStdString(dwtest::readFile(dir / "log.txt")))
                    .hasMatch())
        << dwtest::readFile(dir / "log.txt");
    if (c.userFile) {
      EXPECT_EQ(dwtest::readFile(dir / "DVD/notes.txt"), "keep me");
    }
  }
}

}  // namespace
