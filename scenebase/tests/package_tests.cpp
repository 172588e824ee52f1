/*
 * Exercises the package layer on real files in temporary folders: resource managers that append
 * data to a file, categories that name and order pages, packages that are saved and reopened, and
 * the manager that lists them. What goes in through one call is read back through ids, names,
 * indexes and file sizes, and for saved packages through a second object on the same folder. The
 * main bundle id and the shared package manager belong to the whole process, so a test that
 * switches the id has to put the application one back, and the test about the first scan asks for
 * a fresh process.
 */
#include "RPStorage.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace scenebase;

namespace {

std::string folder(const char *name) {
  return dwtest::makeTempDir(name).string();
}

// A null name is turned into an empty string, since a std::string must not be built from a null
// pointer. Unnamed pages and pages with an empty name therefore compare equal here.
std::vector<std::string> names(const ZTMenuTemplateCategory &c) {
  std::vector<std::string> out;
  for (int i = 0; i < c.numberOfTemplateList(); ++i) {
    const char *n = c.templateAtIndex(i)->name();
    out.push_back(n ? n : "");
  }
  return out;
}

RPPtr<ZTMenuTemplate> named(const char *name) {
  auto page = rpMake<ZTMenuTemplate>();
  page->setName(name);
  return page;
}

// The id is process-wide, so the destructor has to run even when an ASSERT leaves the test early.
// It sets the application id, not the id found on entry, so one scope should not be nested in
// another.
struct HostMode {
  explicit HostMode(const char *id) { ZTMenuTemplateBaseFunction::setMainBundleID(id); }
  ~HostMode() { ZTMenuTemplateBaseFunction::setMainBundleID(ZTApplicationBundleID); }
};

}  // namespace

TEST(ResourceManagers, DataFilesOnlyGrowAndOffsetsAreChecked) {
  const std::string dir = folder("mgr");
  auto icons = rpMake<ZTMenuIconResourceMgr>((dir + "/artclipRes.data").c_str());
  EXPECT_EQ(fs::file_size(dir + "/artclipRes.data"), 0u);
  const std::string a(100, 'a'), b(50, 'b');
  const std::string first = icons->addIconItemWithData(a.data(), 100, "A");
  const std::string second = icons->addIconItemWithData(b.data(), 50, nullptr);
  EXPECT_EQ(first.rfind("ic_", 0), 0u);
  // The lookup returns a base item, and the cast reaches the storage item that holds its offset
  // and length.
  const auto *item = dynamic_cast<ZTMenuIconItem *>(icons->itemWithID(second.c_str()));
  ASSERT_TRUE(item && item->storageItem());
  // The first picture fills bytes 0 to 99, so the second starts at 100.
  EXPECT_EQ(item->storageItem()->offset(), 100);
  EXPECT_EQ(icons->itemSourceTypeWithID(second.c_str()), ZTMenuSourceTypeUser);
  EXPECT_STREQ(icons->itemIDWithName("A"), first.c_str());
  icons->removeItemWithID(first.c_str());
  // Removal drops the item but leaves its bytes: 100 + 50 = 150 stay in the file. Closing the gap
  // would make the second item's stored offset of 100 wrong.
  EXPECT_EQ(fs::file_size(dir + "/artclipRes.data"), 150u);
  EXPECT_EQ(icons->iconDataWithID(second.c_str()), ZTBytes(b.begin(), b.end()));
  EXPECT_EQ(icons->indexOfItemID(first.c_str()), -1);

  // No picture: the query gives none.
  const std::string empty = icons->addIconItemWithData(nullptr, 0, "none");
  EXPECT_FALSE(icons->iconDataWithID(empty.c_str()));

  // Stored offsets and lengths are untrusted.
  struct Case {
    long long offset, length;
  };
  // The file holds 150 bytes, so 140 + 20 = 160 overruns it and 151 starts past its end. In the
  // LLONG_MAX cases offset + length does not fit in 64 bits, so a range check cannot rely on that
  // sum.
  for (const Case c :
       {Case{140, 20}, Case{-1, 10}, Case{0, -5}, Case{151, 1}, Case{LLONG_MAX, 2}, Case{2, LLONG_MAX}}) {
    auto s = rpMake<ZTMenuStorageItem>();
    s->setOffset(c.offset);
    s->setLength(c.length);
    EXPECT_FALSE(icons->readDataForStorageItem(s.get())) << c.offset << " " << c.length;
  }
}

TEST(ResourceManagers, TheEmptyFrameIsAlwaysLastAndNeverGoes) {
  const std::string dir = folder("frames");
  // The flag decides whether the manager carries the built-in empty frame: with true it starts
  // with one item, with false with none.
  auto frames = rpMake<ZTMenuButtonResourceMgr>((dir + "/frbtRes.data").c_str(), true);
  auto sets = rpMake<ZTMenuButtonResourceMgr>((dir + "/mubtRes.data").c_str(), false);
  EXPECT_EQ(frames->numberOfItemList(), 1);
  EXPECT_EQ(sets->numberOfItemList(), 0);
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(frames->addButtonItem("f", 1, nullptr, 0, "s", 1, {}, nullptr));
  // New buttons go in before the empty frame, so they hold indexes 0 to 2 in the order added and
  // the frame moves from 0 to 3.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frames->itemIDWithIndex(i), ids[size_t(i)]);
  EXPECT_STREQ(frames->itemIDWithIndex(3), "fr_empty");
  EXPECT_EQ(frames->itemIDWithIndex(4), nullptr);
  EXPECT_EQ(frames->indexOfItemID("fr_empty"), 3);
  EXPECT_EQ(frames->insertFrameWithID("fr_empty"), (ZTMenuRect{0, 0, 158, 118}));
  EXPECT_TRUE(frames->frameIconDataWithID("fr_empty"));
  // The buttons were added with a null picture of length 0 between the other two, so there is no
  // mask to return.
  EXPECT_FALSE(frames->maskIconDataWithID(ids[0].c_str()));
  // Removal by index and by id must both leave the empty frame alone, so the count stays at 3 + 1
  // = 4.
  frames->removeItemAtIndex(3);
  frames->removeItemWithID("fr_empty");
  EXPECT_EQ(frames->numberOfItemList(), 4);
  EXPECT_EQ(sets->emptyFrameBtnID(), nullptr);
  sets->addMenuButtonItem("p", 1, "l", 1, "n", 1, "Set");
  // Without an empty frame the last item is an ordinary one, and removing it empties the list.
  sets->removeItemAtIndex(sets->numberOfItemList() - 1);
  EXPECT_EQ(sets->numberOfItemList(), 0);
}

TEST(Categories, CustomNamesAndMovesAsTheRulesSay) {
  struct NameCase {
    std::vector<const char *> pages;
    const char *next;
  };
  // The expected names fit a count that starts at 1, rises with each page bearing the next number,
  // passes over empty names and stops at any other name. With Custom_1, Holiday, Custom_2 it stops
  // at Holiday having reached 2, so the new name may repeat one already in the category.
  const NameCase cases[] = {
      {{}, "Custom_1"},
      {{"Custom_1", "Custom_2"}, "Custom_3"},
      {{"Custom_1", "Holiday", "Custom_2"}, "Custom_2"},
      {{"", "Custom_1"}, "Custom_2"},
      {{"Holiday", "Custom_1"}, "Custom_1"},
  };
  for (const auto &c : cases) {
    auto category = rpMake<ZTMenuTemplateCategory>(ZTMenuCustomName);
    {
      HostMode authoring(ZTTemplateToolBundleID);  // keeps the names given
      for (const char *n : c.pages) category->addTemplate(named(n).get());
    }
    // The authoring scope has closed, so this page is added in application mode, which numbers it
    // and marks it as the user's.
    auto page = rpMake<ZTMenuTemplate>();
    category->addTemplate(page.get());
    EXPECT_STREQ(page->name(), c.next);
    EXPECT_EQ(page->sourceType(), ZTMenuSourceTypeUser);
  }

  struct MoveCase {
    int from, to;
    std::vector<std::string> result;
  };
  // The target index counts positions before the page is taken out: moving 0 to 2 puts A in front
  // of C and gives B, A, C. Targets are clamped, so 99 means the end and -4 the start, while a
  // source outside the list changes nothing.
  const MoveCase moves[] = {
      {0, 2, {"B", "A", "C"}},  {2, 0, {"C", "A", "B"}}, {0, 3, {"B", "C", "A"}},  {0, 99, {"B", "C", "A"}},
      {1, -4, {"B", "A", "C"}}, {3, 0, {"A", "B", "C"}}, {-1, 0, {"A", "B", "C"}}, {1, 1, {"A", "B", "C"}},
  };
  HostMode authoring(ZTTemplateToolBundleID);
  for (const auto &m : moves) {
    auto category = rpMake<ZTMenuTemplateCategory>("c");
    for (const char *n : {"A", "B", "C"}) category->addTemplate(named(n).get());
    category->moveTemplatePositionToIndex(m.from, m.to);
    EXPECT_EQ(names(*category), m.result) << m.from << " -> " << m.to;
  }
  auto category = rpMake<ZTMenuTemplateCategory>("c");
  // A name already taken gets a suffix that starts at _1.
  category->addTemplateByName("X");
  category->addTemplateByName("X");
  EXPECT_EQ(names(*category), (std::vector<std::string>{"X", "X_1"}));
}

TEST(Packages, OpenSaveAndReopen) {
  const std::string dir = folder("Wedding");
  // Kept outside the block so that the id can be compared after the first package object is gone.
  std::string id;
  {
    auto package = rpMake<ZTMenuTemplatePackage>(dir.c_str());
    for (const auto &f : ZTMenuTemplatePackage::packageFileNames()) {
      // Opening the package must already create the other files. The configuration is passed over
      // because saveData has not run yet.
      if (f != "configure.cfg") {
        EXPECT_TRUE(fs::exists(dir + "/" + f)) << f;
      }
    }
    ASSERT_EQ(package->numberOfCategoryList(), 1);
    EXPECT_STREQ(package->categoryAtIndex(0)->name(), "Default");
    id = package->ID();
    EXPECT_EQ(id.rfind("package", 0), 0u);
    EXPECT_STREQ(package->addCateGoryByName("Default")->name(), "Default_1");
    EXPECT_STREQ(package->addCateGoryByName("Default")->name(), "Default_2");
    EXPECT_FALSE(package->isCustomCategory(nullptr));
    ZTMenuTemplateCategory *custom = package->makeCustomCategoryIfNoExist();
    EXPECT_TRUE(package->isCustomCategory(custom));
    // A second call returns the same category, so asking repeatedly adds no duplicates.
    EXPECT_EQ(package->makeCustomCategoryIfNoExist(), custom);
    custom->addTemplate(rpMake<ZTMenuTemplate>().get());
    package->setName("Stored name");
    // Saving keeps the folder's time, by which packages are ordered.
    struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), old, 0), 0);
    ASSERT_TRUE(package->saveData());
    struct stat st {};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // Creating or renaming an entry in a folder updates the folder's modification time, so this
    // fails if a save that does so leaves the new time in place.
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000);
  }
  auto back = rpMake<ZTMenuTemplatePackage>(dir.c_str());
  EXPECT_TRUE(back->openError().empty());
  EXPECT_STREQ(back->name(), "Stored name");
  EXPECT_STREQ(back->ID(), id.c_str());
  // Default, Default_1, Default_2 and the custom category make four.
  ASSERT_EQ(back->numberOfCategoryList(), 4);
  ZTMenuTemplateCategory *custom = back->categoryByName(ZTMenuCustomName);
  ASSERT_TRUE(custom && custom->templateAtIndex(0));
  EXPECT_STREQ(custom->templateAtIndex(0)->name(), "Custom_1");
  EXPECT_STREQ(custom->templateAtIndex(0)->packageID(), id.c_str());

  // A truncated configure.cfg is an error, not an empty package.
  const std::string cfg = dwtest::readFile(dir + "/configure.cfg");
  dwtest::writeFile(dir + "/configure.cfg", cfg.substr(0, cfg.size() / 2));
  auto broken = rpMake<ZTMenuTemplatePackage>(dir.c_str());
  // A failed open still yields an object, so a caller has to look at openError to notice it.
  EXPECT_FALSE(broken->openError().empty());
}

TEST(Packages, AStorageItemPastItsFileReadsAsNone) {
  const std::string dir = folder("Bad");
  {
    auto package = rpMake<ZTMenuTemplatePackage>(dir.c_str());
    package->artclipResManger()->addIconItemWithData("12345", 5, "ok");
    package->artclipResManger()->addIconItemWithData("67890", 5, "past");
    auto *item = dynamic_cast<ZTMenuIconItem *>(package->artclipResManger()->itemAtIndex(1));
    // The file holds 5 + 5 = 10 bytes and this item starts at 5, so a length of 5000 runs far past
    // the end. The save carries the wrong length into the reopened package.
    item->storageItem()->setLength(5000);
    ASSERT_TRUE(package->saveData());
  }
  auto package = rpMake<ZTMenuTemplatePackage>(dir.c_str());
  ZTMenuIconResourceMgr *clips = package->artclipResManger();
  // The item with the bad length stays in the list, which keeps the indexes of the others. Only
  // the query for its data gives none.
  ASSERT_EQ(clips->numberOfItemList(), 2);
  EXPECT_EQ(clips->itemSourceTypeAtIndex(0), ZTMenuSourceTypeUser);
  EXPECT_TRUE(clips->iconDataWithID(clips->itemIDWithIndex(0)));
  EXPECT_FALSE(clips->iconDataWithID(clips->itemIDWithIndex(1)));
}

TEST(PackageManager, ADamagedPackageDoesNotHideTheOthers) {
  if (dwtest::runInFreshProcess()) return;  // about the manager's first scan
  // The folders have to be in place before the manager is first used, because that is when it
  // scans them.
  const fs::path root = ZTMenuTemplateBaseFunction::shareObject()->packagesDefaultFolder();
  {
    auto good = rpMake<ZTMenuTemplatePackage>((root / "Good").string().c_str());
    fs::create_directories(root / "Good");
    good = rpMake<ZTMenuTemplatePackage>((root / "Good").string().c_str());
    ASSERT_TRUE(good->saveData());
  }
  fs::create_directories(root / "Broken");
  dwtest::writeFile(root / "Broken" / "configure.cfg", "RPKS\1garbage");
  fs::create_directories(root / ".hidden");
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  // The unreadable configuration and the dot folder are both left out, so Good is the one package
  // listed.
  ASSERT_EQ(mgr->numberOfPackageList(), 1);
  EXPECT_STREQ(mgr->packageAtIndex(0)->name(), "Good");
  // Content means pages: Good has a category but no page in it, so the manager still counts as
  // empty.
  EXPECT_TRUE(mgr->isEmptyContent());
  EXPECT_EQ(mgr->packageAtIndex(1), nullptr);
  // An unknown id or a null name falls back to the first package, so a non-null result does not
  // prove a match.
  EXPECT_EQ(mgr->packageByID("nope"), mgr->packageAtIndex(0));
  EXPECT_EQ(mgr->packageByName(nullptr), mgr->packageAtIndex(0));
  ZTMenuTemplatePackage *made = mgr->newPackageByName("Good");
  EXPECT_STREQ(made->name(), "Good_1");
  EXPECT_EQ(mgr->newPackageByName("../escape"), nullptr);
  made->categoryAtIndex(0)->addTemplate(rpMake<ZTMenuTemplate>().get());
  EXPECT_FALSE(mgr->isEmptyContent());
  mgr->removePackage(made);
  // Removing a package deletes its folder too, whereas the damaged one that was skipped keeps its
  // files on disk.
  EXPECT_FALSE(fs::exists(root / "Good_1"));
  EXPECT_TRUE(fs::exists(root / "Broken" / "configure.cfg"));
}

TEST(PackageManager, ThumbnailsLandInThePagesOwnPackage) {
  ZTMenuPackageMgr *mgr = ZTMenuPackageMgr::shareObject();
  ZTMenuTemplatePackage *a = mgr->newPackageByName("A");
  ZTMenuTemplatePackage *b = mgr->newPackageByName("B");
  ASSERT_TRUE(a && b);
  // A page of A added to a category of B, in the application: its thumbnail
  // goes to B, where the page now lives.
  auto page = rpMake<ZTMenuTemplate>();
  // The page starts out claiming package A, and adding it to B has to rewrite that id before the
  // thumbnail is stored.
  page->setPackageID(a->ID());
  page->setUseColorBg(true);
  b->makeCustomCategoryIfNoExist()->addTemplate(page.get());
  EXPECT_STREQ(page->packageID(), b->ID());
  ASSERT_NE(page->thumbnailID(), nullptr);
  EXPECT_TRUE(b->thumbnaiResMgr()->iconDataWithID(page->thumbnailID()));
  EXPECT_EQ(a->thumbnaiResMgr()->numberOfItemList(), 0);
  EXPECT_STREQ(page->name(), "Custom_1");

  // The application keeps old thumbnails; the authoring tool replaces them,
  // and its copies get a thumbnail item of their own.
  page->updateThumbnail();
  // Adding the page stored one thumbnail and this update appends a second. The authoring update
  // below replaces one, so the count stays at 2.
  EXPECT_EQ(b->thumbnaiResMgr()->numberOfItemList(), 2);
  {
    struct Authoring {
      Authoring() { ZTMenuTemplateBaseFunction::setMainBundleID(ZTTemplateToolBundleID); }
      ~Authoring() { ZTMenuTemplateBaseFunction::setMainBundleID(ZTApplicationBundleID); }
    } authoring;
    page->updateThumbnail();
    EXPECT_EQ(b->thumbnaiResMgr()->numberOfItemList(), 2);
    auto copy = rpMake<ZTMenuTemplate>(*page);
    ASSERT_NE(copy->thumbnailID(), nullptr);
    EXPECT_STRNE(copy->thumbnailID(), page->thumbnailID());
    EXPECT_EQ(copy->sourceType(), ZTMenuSourceTypeShipped);
    EXPECT_EQ(b->thumbnaiResMgr()->numberOfItemList(), 3);
  }
  // In application mode again, a copy refers to the same thumbnail item as its source.
  auto shared = rpMake<ZTMenuTemplate>(*page);
  EXPECT_STREQ(shared->thumbnailID(), page->thumbnailID());

  // A package name becomes a folder under the root: an empty name or a dot would mean the root
  // itself, two dots its parent, and a slash a nested path.
  for (const char *bad : {"", ".", "..", "a/b"})
    EXPECT_FALSE(ZTMenuPackageMgr::isValidPackageName(bad)) << bad;
  // Common file systems allow at most 255 bytes in one file name, so 256 is the first length
  // refused.
  EXPECT_FALSE(ZTMenuPackageMgr::isValidPackageName(std::string(256, 'x')));
  EXPECT_TRUE(ZTMenuPackageMgr::isValidPackageName("Winter's \"set\""));
}
