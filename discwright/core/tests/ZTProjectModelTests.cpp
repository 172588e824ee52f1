/*
 * Exercises the DVD project model from single titles up to an encoded menu: laying titles out over
 * menu pages, saving and reopening projects, refusing malformed archives, and reading pictures and
 * sound from pages and clips. Shared helpers make the media once, look up a template by its button
 * count and build pages from copies of it. Titles go into a title set first, setUpMenusWith then
 * spreads them over pages, and later edits lay those pages out again. The archive cases write with
 * KeyedArchiver and read back through ZTDVDVideoMgr, whose shared state is put back afterwards by
 * the keeper at the top.
 */
#include "KeyedArchiveClassRegistry.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPFormatDescriptionMgr.h"
#include "RPTimebase.h"
#include "RPTranscodingDestination.h"
#include "RPTranscodingTask.h"
#include "RPVideoFrameTool.h"
#include "ZTDVDVideoMgr.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplatePackage.h"
#include "ZTVolumeItem.h"
#include "testsupport.h"

#include <QFile>
#include <QThreadPool>
#include <QVariant>

#include <gtest/gtest.h>

#include <plist/plist.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
extern "C" {
#include <libavutil/frame.h>
}
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using namespace discwright;
using namespace scenebase;

namespace {

// The project holder as a case found it: its project and the file Save writes to.
const dwtest::KeptState keepProjectHolder([] {
  // The RPPtr captured by the returned function keeps the found project alive while cases open
  // others in its place. Project and path are put back as a pair, so that Save does not write one
  // project over another's file.
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  RPPtr<ZTDVDVideo> project(mgr.dvdVideo());
  const QString path = mgr.projectPath();
  return std::function<void()>([project, path] {
    ZTDVDVideoMgr::sharedInstance().setDvdVideo(project);
    ZTDVDVideoMgr::sharedInstance().setProjectPath(path);
  });
});

// One 6-second clip (320x240, with sound) and one 2-second tune, made once.
struct Media {
  // Members are initialised in the order they are declared, so dir has to stay first: both file
  // paths are built from it before the constructor body runs ffmpeg.
  fs::path dir = dwtest::makeTempDir("media");
  fs::path clip = dir / "clip.mp4";
  fs::path tune = dir / "tune.wav";
  Media() {
    // Other cases rely on these numbers: 320x240 gives the 200x150 icons and the frame widths, and
    // six seconds give the clip durations.
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=6",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=6", "-shortest", "-c:v", "mpeg4", "-c:a",
                 "aac", clip.string()});
    // Two seconds are far from the 15 seconds of a page without music, so the menu time alone
    // tells whether the tune was taken. The 48000 rate is checked on the decoded frames.
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=330:duration=2", "-ar",
                 "48000", tune.string()});
  }
  // A copy under another name: titles are named after their files.
  QString copy(const std::string &name) const {
    // copy_file fails on an existing target, so a copy made earlier is reused. The same name
    // therefore gives the same path each time, which lets a case look for the path of a clip that
    // a saved project already uses.
    const fs::path to = dir / name;
    if (!fs::exists(to)) fs::copy_file(clip, to);
    return QString::fromStdString(to.string());
  }
};

// The static is built at the first call, so ffmpeg runs once, and only when a case needs media.
const Media &media() {
  static Media m;
  return m;
}

// The first template of the default package with exactly `buttons` title buttons.
ZTMenuTemplate *templateWithButtons(int buttons) {
  // The package is loaded only while the manager is empty; later calls search the one already
  // there. The result points into that shared package, so a case that wants to change a template
  // must copy it first. Null means either that the package did not load or that no template has
  // exactly this many buttons.
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  if (mgr->isEmptyContent() && !mgr->loadPackageFile(DW_DEFAULT_PACKAGE, true)) return nullptr;
  ZTMenuTemplatePackage *p = mgr->packageAtIndex(0);
  for (int c = 0; c < p->numberOfCategoryList(); ++c)
    for (int t = 0; t < p->categoryAtIndex(c)->numberOfTemplateList(); ++t)
      if (ZTMenuTemplate *temp = p->categoryAtIndex(c)->templateAtIndex(t);
          temp->countOfButtonList() == buttons)
        return temp;
  return nullptr;
}

// Copies the template before the page gets it, so that cutting buttons or filling in titles does
// not alter the shared package for later cases. The argument is dereferenced and must not be null.
RPPtr<ZTMenuInstance> instanceWith(ZTMenuTemplate *temp) {
  return ZTMenuInstance::initWith(rpMake<ZTMenuTemplate>(*temp));
}

// Has a name and a small icon but no clip, so that paging can be tested with many titles without
// opening any media.
RPPtr<ZTDVDTitle> bareTitle(int i) {
  auto title = rpMake<ZTDVDTitle>();
  title->setName(QStringLiteral("t%1").arg(i));
  title->setIconImg(QImage(8, 6, QImage::Format_RGB32));
  return title;
}

// Gives one number for each page in page order: {3, 3, 1} is seven titles on a three-button
// template.
std::vector<int> pageButtons(const ZTDVDTitleset &set) {
  std::vector<int> out;
  for (const auto &page : set.menus()) out.push_back(page->menuTemp()->countOfButtonList());
  return out;
}

// Which of the two navigation buttons a page is expected to show.
struct Nav {
  bool prev, next;
};

// Joins the button labels of all pages into one list, so an index here is a title index whichever
// page the button is on.
std::vector<std::string> labels(const ZTDVDTitleset &set) {
  std::vector<std::string> out;
  for (const auto &page : set.menus())
    for (int k = 0; k < page->menuTemp()->countOfButtonList(); ++k)
      out.push_back(page->menuTemp()->buttonAtIndex(k)->labeString());
  return out;
}

class ProjectModel : public ::testing::Test {
 protected:
  // Waits for work still running in the global thread pool, so that nothing started by one case is
  // left running in the next.
  void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }
};

TEST_F(ProjectModel, SevenTitlesOnThreeButtonsGiveThreePages) {
  ZTMenuTemplate *three = templateWithButtons(3);
  ASSERT_NE(three, nullptr);
  ASSERT_NE(three->nextButton(), nullptr);
  ASSERT_NE(three->prevButton(), nullptr);
  auto set = ZTDVDTitleset::newTitleset();
  // Seven is 3 + 3 + 1, which gives a first, a middle and a last page, each with a different pair
  // of navigation buttons.
  for (int i = 0; i < 7; ++i) {
    auto title = ZTDVDTitle::initWith(media().copy("holiday" + std::to_string(i) + ".mp4"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->iconImg().width(), 200);
    // The icon keeps the clip's proportions: 240 * 200 / 320 = 150.
    EXPECT_EQ(title->iconImg().height(), 150);
    EXPECT_EQ(title->vob()->duration(), 6);
    set->addTitlesObject(title);
  }
  // Adding titles raises the flag and laying out the pages lowers it. No page exists until
  // setUpMenusWith has been called.
  EXPECT_TRUE(set->menuNeedRefresh());
  EXPECT_FALSE(set->hasSetUpMenu());
  set->setUpMenusWith(instanceWith(three));
  EXPECT_FALSE(set->menuNeedRefresh());
  EXPECT_EQ(pageButtons(*set), (std::vector<int>{3, 3, 1}));
  const std::vector<Nav> expected = {{false, true}, {true, true}, {true, false}};
  for (size_t p = 0; p < 3; ++p) {
    ZTMenuTemplate *page = set->menus()[p]->menuTemp();
    if (p < 2) {
      EXPECT_EQ(page->prevBtnShow(), expected[p].prev) << p;
    }
    EXPECT_EQ(page->nextBtnShow(), expected[p].next) << p;
    EXPECT_FALSE(page->buttonAtIndex(0)->thumbnailBytes().empty());
  }
  EXPECT_EQ(labels(*set)[6], "holiday6.mp4");
  // Title 4 is past the three buttons of the first page, so it is button 4 - 3 = 1 of the second.
  // Index 7 is one past the last title and gives null.
  EXPECT_EQ(set->getMenuBtnWith(4), set->menus()[1]->menuTemp()->buttonAtIndex(1));
  EXPECT_EQ(set->getMenuBtnWith(7), nullptr);
  // The answer is the index of the title that follows the given page: -1 stands before the first
  // page and gives 0, while page 2 gives 3 + 3 + 1 = 7.
  EXPECT_EQ(set->getStartTitleIndex(-1), 0);
  EXPECT_EQ(set->getStartTitleIndex(2), 7);

  // Removing the first title moves every later one a button back and drops
  // the page left empty.
  set->removeObjectFromTitlesAtIndex(0);
  // The flag goes up again although the pages have already been laid out anew, as the next check
  // shows.
  EXPECT_TRUE(set->menuNeedRefresh());
  EXPECT_EQ(pageButtons(*set), (std::vector<int>{3, 3}));
  EXPECT_EQ(labels(*set).front(), "holiday1.mp4");
  EXPECT_FALSE(set->menus()[1]->menuTemp()->nextBtnShow());

  // A middle page the user cut to two buttons keeps two through a refill.
  set->addTitlesObject(bareTitle(7));
  ASSERT_EQ(pageButtons(*set), (std::vector<int>{3, 3, 1}));
  set->menus()[1]->menuTemp()->removeButtonAtIndex(2);
  set->updateMenuBehindIndex(0);
  set->addTitlesObject(bareTitle(8));
  // There are eight titles by now: the six left after the removal and two bare ones. The cut page
  // takes two, so the rest spreads as 3 + 2 + 3. Had the page gone back to its template's three
  // buttons, the result would be 3, 3, 2.
  EXPECT_EQ(pageButtons(*set), (std::vector<int>{3, 2, 3}));
}

TEST_F(ProjectModel, PagingTable) {
  ZTMenuTemplate *three = templateWithButtons(3);
  ASSERT_NE(three, nullptr);
  // The edges are the exact multiples: 3 and 6 titles must not leave an empty page behind, 4 and
  // 10 put a single title on a page of its own, and 0 gives no page at all.
  const struct {
    int titles;
    std::vector<int> pages;
  } cases[] = {{0, {}}, {3, {3}}, {4, {3, 1}}, {6, {3, 3}}, {10, {3, 3, 3, 1}}};
  for (const auto &c : cases) {
    auto set = ZTDVDTitleset::newTitleset();
    for (int i = 0; i < c.titles; ++i) set->addTitlesObject(bareTitle(i));
    set->setUpMenusWith(instanceWith(three));
    EXPECT_EQ(pageButtons(*set), c.pages) << c.titles;
    const auto &menus = set->menus();
    for (size_t p = 0; p < menus.size(); ++p) {
      ZTMenuTemplate *page = menus[p]->menuTemp();
      // Adding to p instead of subtracting from size() avoids unsigned wrap-around on an empty
      // list. A single page is first and last at once, so it shows neither button.
      const bool last = p + 1 == menus.size();
      if (p == 0) {
        EXPECT_FALSE(page->prevBtnShow()) << c.titles;
      }
      if (p > 0 && !last) {
        EXPECT_TRUE(page->prevBtnShow() && page->nextBtnShow()) << c.titles;
      }
      EXPECT_EQ(page->nextBtnShow(), !last) << c.titles << " page " << p;
    }
  }
}

TEST_F(ProjectModel, TemplateWithoutTitleButtonsGetsOnePage) {
  ZTMenuTemplate *three = templateWithButtons(3);
  ASSERT_NE(three, nullptr);
  // The buttons are stripped from a copy, because the template itself belongs to the shared
  // package.
  auto bare = rpMake<ZTMenuTemplate>(*three);
  bare->removeButtonWithRange(0, bare->countOfButtonList());
  auto set = ZTDVDTitleset::newTitleset();
  for (int i = 0; i < 5; ++i) set->addTitlesObject(bareTitle(i));
  set->setUpMenusWith(ZTMenuInstance::initWith(bare));
  EXPECT_EQ(pageButtons(*set), (std::vector<int>{0}));
  // With no buttons on a page, no number of pages could ever hold the titles. Each kind of edit is
  // tried here, and each must stop at the one page instead of adding pages without end.
  set->addTitlesObject(bareTitle(5));
  set->insertObject(bareTitle(6), 0);
  set->removeObjectFromTitlesAtIndex(3);
  set->updateMenuBehindIndex(0);
  EXPECT_EQ(pageButtons(*set), (std::vector<int>{0}));
  EXPECT_FALSE(set->menus()[0]->menuTemp()->nextBtnShow());
  EXPECT_FALSE(set->menus()[0]->menuTemp()->prevBtnShow());
  EXPECT_EQ(set->getMenuBtnWith(0), nullptr);
  // No button stands for title 2. Nothing is checked afterwards: the case passes if the call
  // returns.
  set->updateTitleImageWith(2);
}

TEST_F(ProjectModel, NewProjectDefaultsAndUsableBitRate) {
  auto video = ZTDVDVideo::init();
  EXPECT_EQ(video->DVDName(), "My_DVD");
  EXPECT_EQ(video->tvStandard(), 0);
  EXPECT_EQ(video->aspectRatio(), 0);
  EXPECT_EQ(video->burnTo(), 0);
  EXPECT_TRUE(video->titleSet()->hasMenu());
  EXPECT_EQ(video->titleSet()->countOfTitles(), 0);
  EXPECT_TRUE(fs::is_directory(video->burnToDir().toStdString()));
  EXPECT_TRUE(video->burnToDir().endsWith("Orvell Folder Path"));
  // The answer of hidBurnToPath follows from the burn target, while the stored value stays as it
  // was. The two must not be merged, or changing the target would alter what is saved.
  video->setBurnTo(2);
  EXPECT_TRUE(video->hidBurnToPath());
  EXPECT_FALSE(video->storedHidBurnToPath());

  const fs::path chosen = dwtest::makeTempDir("burn") / "later";
  // The folder "later" does not exist yet. A chosen folder is remembered beyond this project, so a
  // newly made project starts with it, and by then it has been created on disk.
  video->setBurnToDir(QString::fromStdString(chosen.string()));
  EXPECT_EQ(ZTDVDVideo::init()->burnToDir().toStdString(), chosen.string());
  EXPECT_TRUE(fs::is_directory(chosen));

  EXPECT_DOUBLE_EQ(ZTDiscTipMode::usableBitRateOf(nullptr), 6.8);
  ZTDiscTipMode tip;
  // Levels outside the known range fall back to the same 6.8 as a missing tip mode. The low 32
  // bits of 1 << 40 are all zero, so this value would pass as level 0 if it were narrowed before
  // the range check.
  for (int64_t level : {int64_t(3), int64_t(-1), int64_t(1) << 40}) {
    tip.setBitRateLevel(level);
    EXPECT_DOUBLE_EQ(tip.usableBitRate(), 6.8) << level;
  }
  tip.setBitRateLevel(2);
  EXPECT_DOUBLE_EQ(tip.usableBitRate(), 4.25);
}

// A saved project with two titles on a three-button template, as bytes.
QByteArray savedProject(const fs::path &dir, int titles = 4) {
  auto video = ZTDVDVideo::init();
  for (int i = 0; i < titles; ++i)
    video->titleSet()->addTitlesObject(ZTDVDTitle::initWith(media().copy("v" + std::to_string(i) + ".mp4")));
  // The pages are laid out once all titles are in, so the archive holds filled pages beside the
  // titles: 3 + 1 buttons for the default four.
  video->titleSet()->setUpMenusWith(instanceWith(templateWithButtons(3)));
  // Comes back as 1 after reopening: the low 32 bits are kept and the bit above them is dropped.
  video->setTvStandard(int64_t(0x100000001));
  video->setBurnTo(-1);  // sign-extended back; stored enumerations of the disc must be in range
  video->setDVDName(QStringLiteral("Summer"));
  const QString path = QString::fromStdString((dir / "p.oztproject").string());
  // Leaves the file in dir as well as returning its bytes. Callers open the file as the valid
  // project and use the bytes as the starting point for altered ones.
  EXPECT_TRUE(KeyedArchiver::archiveRootObjectToFile(video.get(), path));
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

TEST_F(ProjectModel, SaveAndReopen) {
  const fs::path dir = dwtest::makeTempDir("project");
  const QByteArray bytes = savedProject(dir);
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  EXPECT_FALSE(mgr.needSave());
  const QString path = QString::fromStdString((dir / "p.oztproject").string());
  ASSERT_TRUE(mgr.openProjectFile(path)) << mgr.lastError().toStdString();
  EXPECT_EQ(mgr.projectPath(), path);
  ZTDVDVideo *video = mgr.dvdVideo();
  EXPECT_EQ(video->DVDName(), "Summer");
  EXPECT_EQ(video->tvStandard(), 1);
  EXPECT_EQ(video->burnTo(), -1);
  ASSERT_NE(video->tipMode(), nullptr);
  ZTDVDTitleset *set = video->titleSet();
  // The pages come back filled from the archive, yet the flag is up after opening.
  EXPECT_TRUE(set->menuNeedRefresh());
  EXPECT_EQ(pageButtons(*set), (std::vector<int>{3, 1}));
  EXPECT_EQ(labels(*set), (std::vector<std::string>{"v0.mp4", "v1.mp4", "v2.mp4", "v3.mp4"}));
  EXPECT_EQ(set->objectInTitlesAtIndex(1)->iconImg().width(), 200);
  EXPECT_EQ(set->objectInTitlesAtIndex(1)->vob()->duration(), 6);
  ASSERT_TRUE(set->instance());
  // The instance keeps the whole three-button template, although the last page built from it is
  // down to one button. Without it, later pages could not get their full number of buttons.
  EXPECT_EQ(set->instance()->menuTemp()->countOfButtonList(), 3);
  EXPECT_EQ(set->menus()[0]->timeBaseDen(), 30000);
  EXPECT_FALSE(set->menus()[0]->menuTemp()->nextButton() == nullptr);
  EXPECT_TRUE(set->menus()[0]->menuTemp()->nextBtnShow());

  // Saving again writes the same graph.
  ASSERT_TRUE(mgr.saveProjectFile(path));
  const std::string reread = dwtest::readFile(dir / "p.oztproject");
  // Decodes the saved bytes into a second project while the first stays open, so the two sets of
  // labels can be compared side by side.
  auto video2 = ZTDVDVideoMgr::projectWithData(QByteArray(reread.data(), qsizetype(reread.size())), nullptr);
  ASSERT_TRUE(video2);
  EXPECT_EQ(labels(*video2->titleSet()), labels(*set));
}

// Rewrites a binary archive through libplist.
QByteArray mutated(const QByteArray &bytes,
                   const std::function<void(plist_t objects, plist_t root)> &change) {
  plist_t top = nullptr;
  plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &top);
  plist_t objects = plist_dict_get_item(top, "$objects");
  // In a keyed archive the objects sit in one table and refer to each other by index. Entry 0 is
  // the null placeholder and entry 1 is the project, which the change function gets as root. Both
  // nodes belong to top and must not be freed by the change function.
  change(objects, plist_array_get_item(objects, 1));
  char *out = nullptr;
  uint32_t length = 0;
  plist_to_bin(top, &out, &length);
  // QByteArray copies the bytes, so the buffer that libplist allocated can be freed straight
  // afterwards.
  QByteArray result(out, qsizetype(length));
  std::free(out);
  plist_free(top);
  return result;
}

// Reads a reference out of an object's dictionary. The number is an index into the `$objects`
// table, so following a chain such as project, title set, titles takes one uidOf and one array
// lookup for each step.
uint64_t uidOf(plist_t dict, const char *key) {
  uint64_t v = 0;
  plist_get_uid_val(plist_dict_get_item(dict, key), &v);
  return v;
}

TEST_F(ProjectModel, HostileProjectsFailAndKeepTheOpenProject) {
  const fs::path dir = dwtest::makeTempDir("hostile");
  const QByteArray good = savedProject(dir, 2);
  // The clip was already copied under this name by savedProject, so this gives the very path that
  // is stored in the archive.
  const std::string clipPath = media().copy("v0.mp4").toStdString();
  // Apart from the truncated and the empty entry, each one is a well-formed property list made
  // from the valid project with one kind of change. The refusal must therefore come from reading
  // the project, not from parsing the list.
  const struct {
    const char *name;
    QByteArray bytes;
  } corpus[] = {
      {"no titleSet", mutated(good, [](plist_t, plist_t root) { plist_dict_remove_item(root, "titleSet"); })},
      {"titleSet of the wrong type",
       mutated(good,
               [](plist_t, plist_t root) { plist_dict_set_item(root, "titleSet", plist_new_uint(7)); })},
      {"dangling titleSet",
       mutated(good,
               [](plist_t, plist_t root) { plist_dict_set_item(root, "titleSet", plist_new_uid(99999)); })},
      {"titles of the wrong type", mutated(good,
                                           [](plist_t objects, plist_t root) {
                                             plist_t set = plist_array_get_item(
                                                 objects, uint32_t(uidOf(root, "titleSet")));
                                             plist_dict_set_item(set, "titles", plist_new_string("x"));
                                           })},
      {"concat source path",
       mutated(good,
               [&](plist_t objects, plist_t) {
                 // Strings are entries of the object table themselves, so the whole table is
                 // searched for the clip's path. FFmpeg takes a name starting with "concat:" as a
                 // list of files to join, not as the name of one file.
                 for (uint32_t i = 0; i < plist_array_get_size(objects); ++i) {
                   plist_t o = plist_array_get_item(objects, i);
                   if (plist_get_node_type(o) == PLIST_STRING && plist_get_string_ptr(o, nullptr) == clipPath)
                     plist_set_string_val(o, ("concat:" + clipPath + "|" + clipPath).c_str());
                 }
               })},
      {"truncated", good.left(good.size() / 2)},
      {"huge count", mutated(good,
                             [](plist_t objects, plist_t root) {
                               plist_t set = plist_array_get_item(objects, uint32_t(uidOf(root, "titleSet")));
                               plist_t titles = plist_array_get_item(objects, uint32_t(uidOf(set, "titles")));
                               plist_t list = plist_dict_get_item(titles, "NS.objects");
                               const uint64_t first = [&] {
                                 uint64_t v = 0;
                                 plist_get_uid_val(plist_array_get_item(list, 0), &v);
                                 return v;
                               }();
                               // Each added reference points at the same first title, so a small
                               // file claims 20002 titles.
                               for (int i = 0; i < 20000; ++i)
                                 plist_array_append_item(list, plist_new_uid(first));
                             })},
      {"empty", QByteArray()},
      // Values no disc can have, and a title this program does not know.
      {"TV standard -1", mutated(good,
                                 [](plist_t, plist_t root) {
                                   // Read as a signed 32-bit number this is -1. The same -1 is
                                   // accepted for burnTo in the valid project, so the range check
                                   // belongs to the field and not to the number.
                                   plist_dict_set_item(root, "tvStandard", plist_new_uint(0xffffffffu));
                                 })},
      {"aspect 7",
       mutated(good,
               [](plist_t, plist_t root) { plist_dict_set_item(root, "aspectRatio", plist_new_uint(7)); })},
      {"playback mode 99",
       mutated(good,
               [](plist_t, plist_t root) { plist_dict_set_item(root, "playBackMode", plist_new_uint(99)); })},
      {"title of an unknown class",
       mutated(good,
               [](plist_t objects, plist_t root) {
                 plist_t set = plist_array_get_item(objects, uint32_t(uidOf(root, "titleSet")));
                 plist_t titles = plist_array_get_item(objects, uint32_t(uidOf(set, "titles")));
                 uint64_t first = 0;
                 plist_get_uid_val(plist_array_get_item(plist_dict_get_item(titles, "NS.objects"), 0),
                                   &first);
                 plist_t cls = plist_new_dict();
                 plist_dict_set_item(cls, "$classname", plist_new_string("ZTFutureTitle"));
                 plist_t names = plist_new_array();
                 plist_array_append_item(names, plist_new_string("ZTFutureTitle"));
                 plist_dict_set_item(cls, "$classes", names);
                 plist_array_append_item(objects, cls);
                 // The new class entry was appended just before, so its index is the table's size
                 // minus one. Taking the size before appending would point at the wrong entry.
                 plist_dict_set_item(plist_array_get_item(objects, uint32_t(first)), "$class",
                                     plist_new_uid(plist_array_get_size(objects) - 1));
               })},
      {"menu page of an unknown class",
       mutated(good,
               [](plist_t objects, plist_t root) {
                 plist_t set = plist_array_get_item(objects, uint32_t(uidOf(root, "titleSet")));
                 plist_t menus = plist_array_get_item(objects, uint32_t(uidOf(set, "menus")));
                 uint64_t first = 0;
                 // Unlike the title class in the entry above, this class is known and can be
                 // built. The refusal must come from noticing that the object is not a menu page.
                 plist_get_uid_val(plist_array_get_item(plist_dict_get_item(menus, "NS.objects"), 0), &first);
                 // Points the page at the class entry of the title set, which it is not.
                 plist_dict_set_item(plist_array_get_item(objects, uint32_t(first)), "$class",
                                     plist_new_uid(uidOf(set, "$class")));
               })},
      {"100 titles", mutated(good,
                             [](plist_t objects, plist_t root) {
                               plist_t set = plist_array_get_item(objects, uint32_t(uidOf(root, "titleSet")));
                               plist_t titles = plist_array_get_item(objects, uint32_t(uidOf(set, "titles")));
                               plist_t list = plist_dict_get_item(titles, "NS.objects");
                               uint64_t first = 0;
                               plist_get_uid_val(plist_array_get_item(list, 0), &first);
                               // Two titles are there already, so 98 references are added. This
                               // gives exactly one more than the 99 titles a DVD can hold.
                               while (plist_array_get_size(list) < 100)
                                 plist_array_append_item(list, plist_new_uid(first));
                             })},
  };
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  const QString goodPath = QString::fromStdString((dir / "p.oztproject").string());
  // A valid project has to be open first, so that each failed attempt can be shown to leave it in
  // place.
  ASSERT_TRUE(mgr.openProjectFile(goodPath)) << mgr.lastError().toStdString();
  ZTDVDVideo *open = mgr.dvdVideo();
  const fs::path fifo = dir / "fifo.oztproject";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Reading /dev/zero never ends, and a plain open of a FIFO for reading waits for a writer that
  // never comes. If such paths were read like ordinary files the case would hang here instead of
  // failing. The message must name the path.
  for (const char *special : {"/dev/zero", fifo.c_str(), dir.c_str()}) {
    EXPECT_FALSE(mgr.openProjectFile(QString::fromUtf8(special))) << special;
    EXPECT_TRUE(mgr.lastError().contains(QString::fromUtf8(special))) << mgr.lastError().toStdString();
  }
  for (const auto &c : corpus) {
    const fs::path bad = dir / "bad.oztproject";
    dwtest::writeFile(bad, std::string(c.bytes.constData(), size_t(c.bytes.size())));
    EXPECT_FALSE(mgr.openProjectFile(QString::fromStdString(bad.string()))) << c.name;
    EXPECT_FALSE(mgr.lastError().isEmpty()) << c.name;
    // Compares pointers, so the same object must still be open; an equal project loaded again
    // would not do.
    EXPECT_EQ(mgr.dvdVideo(), open) << c.name;
    EXPECT_EQ(mgr.projectPath(), goodPath) << c.name;
  }
  EXPECT_FALSE(mgr.openProjectFile(QString::fromStdString((dir / "missing").string())));
  EXPECT_EQ(mgr.dvdVideo(), open);
}

TEST_F(ProjectModel, ProjectWithoutTitlesLoadsAndAnswersNo) {
  const fs::path dir = dwtest::makeTempDir("empty");
  const QString path = QString::fromStdString((dir / "e.oztproject").string());
  auto video = ZTDVDVideo::init();
  video->setDVDName(QStringLiteral("Blank"));
  // A missing tip mode must stay missing through the archive and not come back as a default
  // object.
  video->setTipMode(nullptr);
  ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(video.get(), path));
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  // False does not mean here that the previous project was kept. A project without titles is still
  // taken over, with its name and path, as the next lines show, so a caller cannot read the result
  // as "nothing changed".
  EXPECT_FALSE(mgr.openProjectFile(path));
  EXPECT_EQ(mgr.dvdVideo()->DVDName(), "Blank");
  EXPECT_EQ(mgr.dvdVideo()->tipMode(), nullptr);
  EXPECT_EQ(mgr.projectPath(), path);
}

TEST_F(ProjectModel, MenuPageDeliversItsPictureAndMusic) {
  auto page = instanceWith(templateWithButtons(3));
  // Without music a page lasts 15 seconds. The same length is given in seconds by getMenuTime and
  // in RPTimebase units by getFileDuration.
  EXPECT_EQ(page->getMenuTime(), 15);
  EXPECT_EQ(page->getFileDuration(), 15 * RPTimebase);
  EXPECT_TRUE(page->enableAudioStream());
  ZTPlaySource *source = page->mediaSoure();
  // The audio stream is enabled even without music, yet there is no frame to read, so a reader has
  // to accept null at the first call.
  EXPECT_EQ(source->sourceNextAudioFrame(), nullptr);

  // The converter's preparation for PAL, then every frame of the page.
  page->seek(0);
  page->setTimeBaseDen(25, 1);
  page->setTempWidth(720, 576);
  int frames = 0;
  int64_t firstPts = -1;
  while (auto frame = source->sourceNextVideoFrame()) {
    if (firstPts < 0) {
      firstPts = frame->getAVFramePts();
      // The frames stay 852x480 after setTempWidth(720, 576).
      EXPECT_EQ(frame->getVideoDes()->getWidth(), 852);
      EXPECT_EQ(frame->getVideoDes()->getHeight(), 480);
      EXPECT_EQ(frame->timeBaseDen(), 25);
    }
    ++frames;
  }
  EXPECT_EQ(firstPts, 1);
  // Fifteen seconds at 25 frames a second are 375 frame times. Read in this way the page delivers
  // 373 frames, the first of them numbered 1.
  EXPECT_EQ(frames, 373);
  EXPECT_EQ(source->seek(0), 0);
  RPPtr<RPVideoFrame> video;
  EXPECT_EQ(source->nextVideoFrame(&video), 0);
  // After a rewind of the source, nextVideoFrame starts at 0, whereas the loop above began at 1.
  EXPECT_EQ(video->getAVFramePts(), 0);
  // A seek lands on the frame at that time.
  source->seek(10 * RPTimebase);
  EXPECT_EQ(source->nextVideoFrame(&video), 0);
  // 10 seconds * 25 frames a second = 250.
  EXPECT_EQ(video->getAVFramePts(), 250);

  page->setAudioPath(QString::fromStdString(media().tune.string()));
  // The music sets the length of the page: the two-second tune replaces the 15 seconds.
  EXPECT_EQ(page->getMenuTime(), 2);
  EXPECT_EQ(page->mediaLength(), 2 * RPTimebase);
  EXPECT_EQ(source->seek(0), 0);
  int audio = 0;
  while (auto frame = source->sourceNextAudioFrame()) {
    EXPECT_EQ(frame->getAudioDes()->sampleRate(), 48000);
    ++audio;
  }
  // Only a lower bound, because the number of frames depends on how many samples the decoder puts
  // into each.
  EXPECT_GT(audio, 10);
  // setProperty returns false for a name the class does not declare, so these checks also catch a
  // renamed property.
  ASSERT_TRUE(page->vob()->setProperty("enableFadeIn", true));
  ASSERT_TRUE(page->vob()->setProperty("enableFadeOut", true));
  ASSERT_TRUE(page->vob()->setProperty("volumeValue", 80.0f));
  // An empty path removes the music. The page goes back to 15 seconds and both fades are switched
  // off, but the volume the user chose stays for the next tune.
  page->setAudioPath(QString());
  EXPECT_EQ(page->getMenuTime(), 15);
  EXPECT_FALSE(page->vob()->property("enableFadeIn").toBool());
  EXPECT_FALSE(page->vob()->property("enableFadeOut").toBool());
  EXPECT_FLOAT_EQ(page->vob()->property("volumeValue").toFloat(), 80.0f);
  // A joined-file name in place of a plain path is not taken as music, so the page keeps the
  // length it has without any.
  page->setAudioPath(QStringLiteral("concat:/etc/passwd"));
  EXPECT_EQ(page->getMenuTime(), 15);
}

TEST_F(ProjectModel, MenuMusicThatFailedToOpenIsTriedAgainAtTheNextRewind) {
  auto page = instanceWith(templateWithButtons(3));
  const fs::path late = dwtest::makeTempDir("late") / "tune.wav";
  // The folder exists but the tune does not, so the first attempt to open it fails and the page
  // falls back to 15 seconds. The file is put there afterwards, under the same path.
  page->setAudioPath(QString::fromStdString(late.string()));
  EXPECT_EQ(page->getMenuTime(), 15);
  fs::copy_file(media().tune, late);
  EXPECT_EQ(page->getMenuTime(), 15);  // no new try on every request
  // The rewind is what triggers the new attempt. Two seconds and a first audio frame show that the
  // tune is open now.
  page->seek(0);
  EXPECT_EQ(page->getMenuTime(), 2);
  EXPECT_NE(page->mediaSoure()->sourceNextAudioFrame(), nullptr);
}

TEST_F(ProjectModel, MenuPageKeepsItsTemplateThroughTheArchive) {
  auto temp = rpMake<ZTMenuTemplate>(*templateWithButtons(3));
  // Taken before the move, which leaves temp empty. The same address afterwards shows that the
  // page uses the template it was given and not a copy.
  ZTMenuTemplate *raw = temp.get();
  auto page = ZTMenuInstance::initWith(std::move(temp));
  EXPECT_EQ(page->menuTemp(), raw);
  const QByteArray stored = page->exportData();
  auto back = ZTMenuInstance::templateFromData(stored);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->countOfButtonList(), 3);
  EXPECT_STREQ(back->packageID(), raw->packageID());
  // Bytes that are cut short or are no archive at all must give null, not a partly filled
  // template.
  EXPECT_EQ(ZTMenuInstance::templateFromData(stored.left(stored.size() - 7)), nullptr);
  EXPECT_EQ(ZTMenuInstance::templateFromData(QByteArray("junk")), nullptr);
}

TEST_F(ProjectModel, SourceVideoFramesComeThroughThePlaySource) {
  auto vob = ZTDVDVob::initWith(media().copy("source.mp4"));
  ASSERT_TRUE(vob);
  EXPECT_EQ(vob->duration(), 6);
  ZTPlaySource *source = vob->mediaSoure();
  EXPECT_TRUE(source->sourceHasVideo());
  EXPECT_TRUE(source->validateAudioStream());
  EXPECT_EQ(source->sourceDuration() / RPTimebase, 6);
  auto frame = source->sourceNextVideoFrame();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->getVideoDes()->getWidth(), 320);
  EXPECT_TRUE(source->sourceNextAudioFrame());
  EXPECT_EQ(source->seek(0), 0);
  EXPECT_TRUE(vob->seekToCutStart());
  RPPtr<RPAudioFrame> audio;
  int result = 0;
  // Result 0 means a frame was delivered and 1 means the end. The empty body reads the audio
  // through to its end, so any other result also stops the loop and fails the check below.
  while ((result = source->nextAudioFrame(&audio)) == 0) {
  }
  EXPECT_EQ(result, 1);
  // The audio has just been read to its end. After startBurn the source must still have a picture
  // to give.
  EXPECT_TRUE(vob->startBurn());
  EXPECT_TRUE(source->sourceNextVideoFrame());
  // A file that cannot be opened gives null and not a clip without streams, so callers can test
  // the pointer alone.
  EXPECT_EQ(ZTDVDVob::initWith(QStringLiteral("/no/such/file.mp4")), nullptr);

  // The play source outlives its owner and then answers as at the end.
  RPPtr<ZTPlaySource> kept(source);
  // Deletes the clip while kept still holds its play source. From here on the source must not
  // reach into its former owner.
  vob = nullptr;
  EXPECT_EQ(kept->sourceNextVideoFrame(), nullptr);
  // The end is reported before anything is stored, so the null output pointer is not written to.
  EXPECT_EQ(kept->nextVideoFrame(nullptr), 1);
  EXPECT_EQ(kept->seek(0), 1);
  EXPECT_TRUE(kept->sourceSeek(0));
}

}  // namespace

namespace {

// A menu page with its music, prepared as the converter does, through a real
// transcoding task into a DVD program stream.
TEST_F(ProjectModel, MenuPageTranscodesToDVDVideo) {
  auto presets = RPFormatDescriptionMgr::readFromFile(DW_DVD_FORMAT_PATH);
  ASSERT_TRUE(presets);
  // The description points into presets, which therefore has to stay alive until the task is done.
  RPFormatDescription *format =
      presets->getRootCategory()->getDecriptionCategoryWith(0)->getDescriptionWith(2);
  ASSERT_NE(format, nullptr);
  format->getVideoDes()->setFormat(RPVideoFormatDVD);
  auto page = instanceWith(templateWithButtons(3));
  page->setAudioPath(QString::fromStdString(media().tune.string()));
  page->seek(0);
  // The page takes its frame timing from the output format, so its pictures arrive at the rate the
  // encoder expects.
  page->setTimeBaseDen(format->getVideoDes()->timeBaseDen(), format->getVideoDes()->timeBaseNum());
  page->setTempWidth(720, 576);
  const fs::path out = dwtest::makeTempDir("menu") / "DVD_Menu_00.mpg";
  // The page's play source goes to both the destination and the task, so page must outlive the
  // transcoding.
  auto destination = rpMake<RPTranscodingDestination>(out.c_str(), format, page->mediaSoure());
  auto task = rpMake<RPTranscodingTask>(page->mediaSoure(), destination.get());
  ASSERT_GE(task->startTranscoding(), 0) << task->lastError();
  // Waits for the task to end. Before that the file may be incomplete and lastError may still
  // change.
  task->waitUtilExit();
  EXPECT_EQ(task->lastError(), "");
  const auto probe = dwtest::run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,width,height",
                                  "-show_entries", "format=duration", "-of", "csv=p=0", out.string()});
  EXPECT_NE(probe.out.find("mpeg2video,720,576"), std::string::npos) << probe.out;
  EXPECT_NE(probe.out.find("ac3"), std::string::npos) << probe.out;
  // The duration is the last line of the output. Searching back from size() - 2 steps over the
  // final line break, so the one found is the break before that line.
  const double seconds = std::stod(probe.out.substr(probe.out.rfind('\n', probe.out.size() - 2) + 1));
  // The stream must last as long as the two-second tune. About 15 seconds here would mean that the
  // page was encoded without its music.
  EXPECT_NEAR(seconds, 2.0, 0.2);
}

}  // namespace

namespace {

TEST_F(ProjectModel, ReopenedVolumeItemsKnowTheirStreamLength) {
  auto item = ZTVolumeItem::newItem();
  ASSERT_TRUE(item);
  auto video = ZTDVDVideo::init();
  auto title = ZTDVDTitle::initWith(media().copy("volume.mp4"));
  ASSERT_TRUE(title);
  // The volume item is added without being told any length. After reopening, it must carry the
  // duration of the clip's own source.
  title->vob()->editorContext()->addSettingItem(item);
  video->titleSet()->addTitlesObject(title);
  video->titleSet()->setUpMenusWith(instanceWith(templateWithButtons(3)));
  video->titleSet()->menus()[0]->setAudioPath(QString::fromStdString(media().tune.string()));
  // Sets a volume on the page as well, so the archive holds one volume item belonging to a clip
  // and one belonging to menu music.
  ASSERT_TRUE(video->titleSet()->menus()[0]->vob()->setProperty("volumeValue", 50.0f));
  auto bytes = KeyedArchiver::archivedDataWithRootObject(video.get());
  ASSERT_TRUE(bytes);
  QString error;
  auto back = ZTDVDVideoMgr::projectWithData(*bytes, &error);
  ASSERT_TRUE(back) << error.toStdString();

  auto vob = back->titleSet()->objectInTitlesAtIndex(0)->vob();
  int found = 0;
  for (const auto &i : vob->editorContext()->videoItemArr())
    if (ZTVolumeItem::isVolumeItem(i.get())) {
      EXPECT_EQ(ZTVolumeItem::duration(i.get()), vob->demuxerSource()->sourceDuration());
      ++found;
    }
  // Exactly one: reopening must neither lose the saved item nor add a second one next to it.
  EXPECT_EQ(found, 1);

  // The page keeps its stored volume item and gives it the music's length.
  ZTMenuInstance *page = back->titleSet()->menus()[0].get();
  // Held before getMenuTime is asked, because that is when the music's length becomes known.
  // Comparing the pointers afterwards shows that the stored item was filled in and not replaced by
  // a new one, which would lose the saved volume.
  auto stored = page->vob();
  ASSERT_TRUE(stored);
  EXPECT_EQ(page->getMenuTime(), 2);
  EXPECT_EQ(page->vob(), stored);
  EXPECT_EQ(ZTVolumeItem::duration(stored.get()), page->mediaLength());

  // The stored volume applies from the first music frame on.
  auto loud = instanceWith(templateWithButtons(3));
  // Plays the same tune without a changed volume, as the reference for the reopened page. Both are
  // rewound, so their first audio frames cover the same samples.
  loud->setAudioPath(QString::fromStdString(media().tune.string()));
  loud->seekTo(0);
  page->seekTo(0);
  auto quiet = page->mediaSoure()->sourceNextAudioFrame();
  auto full = loud->mediaSoure()->sourceNextAudioFrame();
  ASSERT_TRUE(quiet && full);
  ASSERT_EQ(quiet->numberOfSamples(), full->numberOfSamples());
  // Past the tune's silent first samples, a sine loud enough to differ.
  ASSERT_GE(quiet->numberOfSamples(), 128);
  // Compares bytes 64 to 127 of the first data plane. The 128 samples required above fill at least
  // 128 bytes in any sample format, so the read stays inside the frame.
  EXPECT_NE(std::memcmp(quiet->avFrame()->data[0] + 64, full->avFrame()->data[0] + 64, 64), 0);
}

}  // namespace

namespace {

// The edit context's crop reaches the frames the play source hands out. The
// item is reached by its archive name and its properties.
TEST_F(ProjectModel, SourceVideoFramesCarryTheCrop) {
  RPPtr<KeyedArchivable> bare = KeyedArchiveClassRegistry::makeBareObject("RPVideoSettingCrop");
  // The cast gives null both when no class is registered under that name and when the class is not
  // a settings item. The raw pointer stays valid because bare holds the object.
  auto *crop = dynamic_cast<clipdesk::RPVideoSettingsItem *>(bare.get());
  ASSERT_NE(crop, nullptr);
  auto vob = ZTDVDVob::initWith(media().copy("cropped.mp4"));
  ASSERT_TRUE(vob);
  // Describes a 320x240 picture from which the 160x120 area at (16, 8) is cut. That is half of
  // each side, so filling the picture again magnifies it two times. A property name the class does
  // not declare makes setProperty return false and stops the case.
  for (const auto &[name, value] :
       std::vector<std::pair<const char *, QVariant>>{{"sizeWidth", qint64(320)},
                                                      {"sizeHeight", qint64(240)},
                                                      {"pixRatio", 1.0f},
                                                      {"frameLeft", qint64(16)},
                                                      {"frameTop", qint64(8)},
                                                      {"frameWidth", qint64(160)},
                                                      {"frameHeight", qint64(120)},
                                                      {"enableCrop", true}})
    ASSERT_TRUE(crop->setProperty(name, value)) << name;
  // The context gets its own reference to the item while bare still holds one.
  vob->editorContext()->addSettingItem(RPPtr<clipdesk::RPVideoSettingsItem>(crop));
  // Opens the same file without the crop, as the reference.
  auto plain = ZTDVDVob::initWith(media().copy("cropped.mp4"));
  auto frame = vob->mediaSoure()->sourceNextVideoFrame();
  auto unedited = plain->mediaSoure()->sourceNextVideoFrame();
  ASSERT_TRUE(frame && unedited);
  // The cut-out is scaled back to the picture's size: same size, other pixels.
  EXPECT_EQ(frame->getVideoDes()->getWidth(), 320);
  RPVideoFrameTool tool;
  const QImage edited = tool.convertFrameToBitmap(frame.get());
  const QImage original = tool.convertFrameToBitmap(unedited.get());
  ASSERT_EQ(edited.size(), original.size());
  EXPECT_NE(edited, original);
  // The crop's top-left corner (16, 8) is now the picture's top-left corner,
  // magnified two times.
  const QImage expected = original.copy(16, 8, 160, 120).scaled(320, 240);
  // Pixel (100, 100) comes from (16 + 50, 8 + 50) = (66, 58) of the unedited picture. Grey values
  // are compared with some room, since the two scalers need not blend neighbouring pixels in the
  // same way.
  EXPECT_LT(std::abs(qGray(edited.pixel(100, 100)) - qGray(expected.pixel(100, 100))), 40);
  RPPtr<RPVideoFrame> played;
  // Each source has given one frame so far, so this sets the second frame of one against the
  // second of the other. It shows that nextVideoFrame applies the crop just as
  // sourceNextVideoFrame does.
  ASSERT_EQ(vob->mediaSoure()->nextVideoFrame(&played), 0);
  EXPECT_NE(tool.convertFrameToBitmap(played.get()),
            tool.convertFrameToBitmap(plain->mediaSoure()->sourceNextVideoFrame().get()));
}

}  // namespace
