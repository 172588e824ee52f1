/*
 * Checks the helpers below the menu model: identifiers, path text, folders, built-in pictures and
 * zip archives. The file system tests build small trees in temporary folders and compare what the
 * helpers report or leave on disk. Identifier and package folder checks also depend on
 * process-wide state, namely a running counter and the current bundle ID.
 */
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateArchiveManager.h"
#include "ZTMenuTemplateBaseFunction.h"

#include "testsupport.h"

#include <gtest/gtest.h>
#include <QImageWriter>

#include <QRegularExpression>
#include <chrono>
#include <cstdlib>
#include <filesystem>

using namespace scenebase;
namespace fs = std::filesystem;

namespace {

ZTMenuTemplateBaseFunction *base() {
  return ZTMenuTemplateBaseFunction::shareObject();
}

void touch(const fs::path &p, int ageSeconds) {
  fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
}

TEST(ZTMenuTemplateBaseFunction, IdentifiersHavePrefixSecondsAndCounter) {
  if (dwtest::runInFreshProcess()) return;  // the counter starts at the first identifier
  const long before = long(std::time(nullptr));
  // These four calls must stay in this order: they take the counter values 0 to 3, which the
  // patterns below expect as the last digit.
  const std::string first = base()->createID("tm_");
  const std::string second = base()->createID("tm_");
  const std::string bare = base()->createID("");
  const std::string none = base()->createID(nullptr);
  auto matches = [](const std::string &text, const char *pattern) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern))
        .match(QString::fromStdString(text));
  };
  // The group catches the ten digits of seconds and leaves out the final counter digit, so it can
  // be compared with the clock. The pattern is anchored, so extra characters would fail.
  auto m = matches(first, "tm_([0-9]{10})0");
  ASSERT_TRUE(m.hasMatch()) << first;
  EXPECT_GE(m.captured(1).toLong(), before);
  EXPECT_TRUE(matches(second, "tm_[0-9]{10}1").hasMatch()) << second;
  EXPECT_TRUE(matches(bare, "[0-9]{10}2").hasMatch()) << bare;
  EXPECT_TRUE(matches(none, "[0-9]{10}3").hasMatch()) << none;
}

TEST(ZTMenuTemplateBaseFunction, PathTextHelpers) {
  const char *path = "/packages/a/packages";
  // This compares pointers: the result must point into the argument, at offset 12. The same word
  // also starts at offset 1, so searching for its text would find the wrong place.
  EXPECT_EQ(base()->getPathLastComponent(path), path + 12);
  EXPECT_STREQ(base()->getPathLastComponent("plain"), "plain");
  // Only the last extension is cut, and a name that starts with its only dot stays whole.
  struct {
    const char *path, *name;
  } names[] = {{"/Volumes/Disk/Wedding Set.zip", "Wedding Set"},
               {"archive.tar.zip", "archive.tar"},
               {"/x/noext", "noext"},
               {"/x/.zip", ".zip"}};
  for (auto &n : names) EXPECT_EQ(base()->createNameFromPath(n.path), n.name) << n.path;
}

TEST(ZTMenuTemplateBaseFunction, FolderAndFileTests) {
  auto dir = dwtest::makeTempDir("fs");
  dwtest::writeFile(dir / "f.txt", "x");
  EXPECT_TRUE(base()->folderExist(dir.c_str()));
  EXPECT_FALSE(base()->fileExist(dir.c_str()));
  EXPECT_TRUE(base()->fileExist((dir / "f.txt").c_str()));
  EXPECT_FALSE(base()->folderExist((dir / "f.txt").c_str()));
  EXPECT_FALSE(base()->folderExist(nullptr));
  EXPECT_FALSE(base()->fileExist(nullptr));

  // Creates the missing parents a and a/b as well.
  base()->createFolder((dir / "a/b/c").c_str());
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  base()->moveItem((dir / "a").c_str(), (dir / "z").c_str());
  EXPECT_TRUE(fs::is_directory(dir / "z/b/c"));
  base()->removeItemAtPath((dir / "z").c_str());
  EXPECT_FALSE(fs::exists(dir / "z"));
}

TEST(ZTMenuTemplateBaseFunction, ScanListsFoldersNewestFirstWithoutHiddenOrLinks) {
  auto dir = dwtest::makeTempDir("scan");
  fs::create_directories(dir / "B/inner");
  fs::create_directories(dir / "A/.kept");
  fs::create_directories(dir / ".hidden/sub");
  dwtest::writeFile(dir / "x.cfg", "");
  // The link leads back to the scanned folder, so a scan that followed it would keep descending
  // into itself.
  fs::create_directory_symlink(dir, dir / "loop");
  // Times are set once the tree is complete, because creating an entry also changes the time of
  // the folder that holds it.
  touch(dir / "A/.kept", 3 * 86400);
  touch(dir / "A", 86400);
  touch(dir / "B/inner", 3600);
  touch(dir / "B", 0);
  std::vector<std::string> seen;
  base()->enumerateSubFolderOfParent(dir.c_str(), [&](const char *p) { seen.push_back(p); });
  const std::string d = dir.string();
  // Siblings are ordered by age and each folder is followed directly by its own subfolders: B is
  // newest, so B/inner comes before A. The top-level .hidden is left out together with its sub,
  // while A/.kept one level down is listed.
  EXPECT_EQ(seen, (std::vector<std::string>{d + "/B", d + "/B/inner", d + "/A", d + "/A/.kept"}));
}

TEST(ZTMenuTemplateBaseFunction, PackagesFolderIsCreatedOnceUnderTheBundleID) {
  EXPECT_FALSE(base()->isTemplateCreateApp());
  const char *folder = base()->packagesDefaultFolder();
  ASSERT_NE(folder, nullptr);
  // XDG_DATA_HOME must be set, since the result of getenv goes straight into a path.
  const fs::path expected = fs::path(std::getenv("XDG_DATA_HOME")) / ZTApplicationBundleID / "packages";
  EXPECT_EQ(fs::path(folder), expected);
  EXPECT_TRUE(fs::is_directory(expected));
  fs::remove_all(expected);
  EXPECT_STREQ(base()->packagesDefaultFolder(), folder);
  EXPECT_TRUE(fs::is_directory(expected));  // made again when missing
}

TEST(ZTMenuTemplateBaseFunction, BuiltInPicturesAreTiff) {
  // TIFF support is a Qt plugin; checking it first separates a missing plugin from a bad picture.
  ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("tiff"));
  for (auto bytes : {base()->defaultTempLateThumbnailData(), base()->emptyFrameImageData(),
                     base()->emptyFrameThumbnailData()}) {
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GT(bytes->size(), 8u);
    EXPECT_TRUE((*bytes)[0] == 'I' || (*bytes)[0] == 'M');  // TIFF byte-order mark
    EXPECT_FALSE(imageWithBytes(*bytes).isNull());
  }
  EXPECT_FALSE(defaultSampleThumbail().isNull());
  const uint8_t junk[] = {1, 2, 3, 4, 5};
  EXPECT_TRUE(imageWithBytes(junk, sizeof junk).isNull());
}

TEST(ZTMenuTemplateArchiveManager, ZipsFlatAndUnzips) {
  auto dir = dwtest::makeTempDir("zip");
  dwtest::writeFile(dir / "pkg/configure.cfg", "cfg");
  dwtest::writeFile(dir / "pkg/bg.data", "data");
  const std::string archive = (dir / "out.zip").string();
  EXPECT_TRUE(ZTMenuTemplateArchiveManager::archiveFolderToFile((dir / "pkg").c_str(), archive.c_str()));
  // Lists one entry name per line. Both orders are accepted, as a folder's entries have no fixed
  // order.
  auto listing = dwtest::run({"unzip", "-Z1", archive});
  EXPECT_TRUE(listing.out == "bg.data\nconfigure.cfg\n" || listing.out == "configure.cfg\nbg.data\n")
      << listing.out;  // no folder names
  EXPECT_TRUE(ZTMenuTemplateArchiveManager::unArchiveFileToFolder(archive.c_str(), (dir / "back").c_str()));
  EXPECT_EQ(dwtest::readFile(dir / "back/configure.cfg"), "cfg");
  // A missing archive is reported through the result.
  EXPECT_FALSE(ZTMenuTemplateArchiveManager::unArchiveFileToFolder((dir / "none.zip").c_str(),
                                                                   (dir / "back2").c_str()));
}

}  // namespace
