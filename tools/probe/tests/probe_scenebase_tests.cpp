// Runs discwright-probe's Scenebase subcommands on files written here.
#include "RPStorage.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTextInfoTools.h"

#include "testsupport.h"

#include <gtest/gtest.h>

using namespace scenebase;

namespace {

// The packages the probe installs into the test home go with their case.
const dwtest::KeptState keepPackages(dwtest::homeFolderEntries(".local/share"));

dwtest::CommandResult probe(std::vector<std::string> args) {
  // The probe is a separate process, so it sees a package built by a test only through the files
  // saved on disk, and both sides have to use the same data folder.
  args.insert(args.begin(), DW_PROBE_PATH);
  return dwtest::run(args);
}

}  // namespace

TEST(ProbeTemplateDump, PrintsAStoredPage) {
  auto page = rpMake<ZTMenuTemplate>();
  page->setName("Winter");
  page->setAspect(DVDMenuAspect43);
  auto b = rpMake<ZTMenuButton>();
  // The corner lies at 852 by 480, and the 4:3 display is 768 by 576. The position is scaled per
  // axis, giving 768 and 576, while both sides use the horizontal factor 768 / 852 = 0.901408. A
  // side of 100 therefore prints as 90.1408 and the square stays square.
  b->setFrame({852, 480, 100, 100});
  b->setLabeString("Chapter \"one\"");
  page->addButton(b.get());
  auto t = rpMake<ZTMenuText>();
  t->setFrame({10, 20, 300, 40});
  t->setTextInfo(RPPtr<ZTMenuTextInfo>::adopt(ZTMenuTextInfoTools::createTextInfoWithString("Hello")).get());
  page->addText(t.get());
  const auto dir = dwtest::makeTempDir("dump");
  const std::string path = (dir / "temp.data").string();
  {
    // The block ends the storage and then the file, in reverse order of creation, before another
    // process opens the path. The result of endWrite has to be checked inside, while the storage
    // still exists.
    RPStorageFileIO io(path.c_str(), true);
    RPStorage storage(&io);
    page->writeToStorage(&storage, 0);
    ASSERT_TRUE(storage.endWrite());
  }
  const auto r = probe({"template-dump", path});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("name \"Winter\"\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("aspect 0 (4:3)\n"), std::string::npos);
  EXPECT_NE(r.out.find("text 0 frame 10 20 300 40 label \"Hello\""), std::string::npos);
  EXPECT_NE(r.out.find("button 0 type 0 style 0 frame 852 480 100 100 display 768 576 90.1408 90.1408"),
            std::string::npos)
      << r.out;
  // Quotes inside a label are printed with a backslash, so the end of the label stays
  // recognisable.
  EXPECT_NE(r.out.find("label \"Chapter \\\"one\\\"\""), std::string::npos);

  dwtest::writeFile(dir / "garbage.data", "not a page");
  for (const auto &bad : {(dir / "garbage.data").string(), (dir / "missing.data").string()}) {
    const auto e = probe({"template-dump", bad});
    EXPECT_EQ(e.exitCode, 1);
    // rfind with position 0 can match only at the start, so this demands that the error text comes
    // first on stderr.
    EXPECT_EQ(e.err.rfind("error: ", 0), 0u) << e.err;
    EXPECT_EQ(e.out, "");
  }
}

#include "ZTMenuPackageMgr.h"
#include "probe_scenebase.h"

#include <QImage>
#include <QProcess>

#include <filesystem>
#include <set>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Runs a tool in a folder (zip stores names relative to it).
int runIn(const fs::path &dir, const std::string &program, const QStringList &args) {
  QProcess p;
  p.setWorkingDirectory(QString::fromStdString(dir.string()));
  // A tool that stops to ask a question reads end of file instead of waiting, which matters
  // because the wait below has no time limit.
  p.setStandardInputFile(QProcess::nullDevice());
  p.start(QString::fromStdString(program), args);
  p.waitForFinished(-1);
  // A crashed tool gives -1, so callers that compare with 0 notice a crash as well as a failing
  // exit code.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A package made in code: two categories, pages of every element, and items in
// every manager kind.
ZTMenuTemplatePackage *buildPackage(const char *name) {
  // The items are filled with prefixes of one 13-byte text, not with real pictures. Most of the
  // lengths differ, so data stored under the wrong item or part would have the wrong size.
  ZTMenuTemplatePackage *package = ZTMenuPackageMgr::shareObject()->newPackageByName(name);
  const std::string pic = "picture bytes";
  const char *clip = package->artclipResManger()->addIconItemWithData(pic.data(), 13, "Star");
  const char *bg =
      package->backgroundResManger()->addBgItem(pic.data(), 5, pic.data(), 13, 1, {0, 0, 0, 1}, "Sky");
  const char *frame = package->frameButtonResManger()->addButtonItem(pic.data(), 7, nullptr, 0, pic.data(), 3,
                                                                     {10, 10, 80, 60}, "Gold");
  const char *icons = package->menuButtonResManager()->addMenuButtonItem(pic.data(), 2, pic.data(), 4,
                                                                         pic.data(), 6, "Arrows");
  package->thumbnaiResMgr()->addIconItemWithData(pic.data(), 9, nullptr);
  // The IDs are copied into strings before categories and pages are added, so the pages below do
  // not depend on how long the returned pointers stay valid.
  const std::string clipID = clip, bgID = bg, frameID = frame, iconsID = icons;
  for (const char *categoryName : {"Classic", "Travel"}) {
    ZTMenuTemplateCategory *category = package->addCateGoryByName(categoryName);
    // One wide and one 4:3 page per category, so two categories give four templates in all.
    for (int i = 0; i < 2; ++i) {
      auto page = rpMake<ZTMenuTemplate>();
      page->setBackgroundID(bgID.c_str());
      page->setAspect(i == 0 ? DVDMenuAspect169 : DVDMenuAspect43);
      auto c = rpMake<ZTMenuArtClip>();
      c->setResourceID(clipID.c_str());
      c->setFrame({1, 2, 3, 4});
      page->addArtclip(c.get());
      auto b = rpMake<ZTMenuButton>();
      b->setResourceID(frameID.c_str());
      b->setFrame({100, 100, 160, 120});
      b->setLabeString("Title");
      page->addButton(b.get());
      auto next = rpMake<ZTMenuButton>();
      next->setButtonType(ZTMenuButtonTypeNext);
      next->setResourceID(iconsID.c_str());
      page->setIconButton(next.get());
      // Only the next button is given an icon and switched on; the page gets no previous button.
      page->setNextBtnShow(true);
      auto t = rpMake<ZTMenuText>();
      t->setTextInfo(RPPtr<ZTMenuTextInfo>::adopt(ZTMenuTextInfoTools::createTextInfoWithString("Hi")).get());
      page->addText(t.get());
      category->addTemplate(page.get());
    }
  }
  // Saving is what lets the probe read the package from its own process. EXPECT is used because
  // ASSERT cannot stand in a function that returns a value.
  EXPECT_TRUE(package->saveData());
  return package;
}

}  // namespace

TEST(ProbePackage, ABuiltPackageReopensEqualInANewProcess) {
  ZTMenuTemplatePackage *package = buildPackage("Built");
  ASSERT_EQ(package->numberOfCategoryList(), 3);  // Default, Classic, Travel
  const std::string inProcess = packageTreeText(*package);
  const auto r = probe({"package", "dump", "Built"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The whole text must match, so a value lost or altered between saving and loading shows up
  // wherever it is printed.
  EXPECT_EQ(r.out, inProcess);
  EXPECT_NE(inProcess.find("category 1 \"Classic\" pages 2"), std::string::npos) << inProcess;
  // The package was built without adding a frame of this ID, so the entry comes with a new package
  // and has to survive the saving too.
  EXPECT_NE(inProcess.find("item 1 ID \"fr_empty\""), std::string::npos);

  const auto list = probe({"package", "list"});
  EXPECT_EQ(list.exitCode, 0);
  // The third category, Default, holds no templates: Classic and Travel account for all four.
  EXPECT_NE(list.out.find("Built\tcategories 3\ttemplates 4"), std::string::npos) << list.out;
}

TEST(ProbePackage, RefusesUnsafeArchivesAndInstallsOddPathsTwice) {
  ZTMenuTemplatePackage *package = buildPackage("Source");
  const fs::path work = dwtest::makeTempDir("archives");
  // Spaces and both kinds of quotes stand in the folder and archive names, so a command line put
  // together without proper quoting would break on them.
  const fs::path odd = work / "with space and \"quotes\" 'x'";
  fs::create_directories(odd);
  const std::string archive = (odd / "Winter's \"set\".zip").string();
  // Export twice to one path: the archive holds exactly the package's files,
  // not the stale entry of the first export.
  dwtest::writeFile(package->folderPath() + std::string("/stale.txt"), "x");
  ASSERT_EQ(probe({"package", "export", "Source", archive}).exitCode, 0);
  fs::remove(package->folderPath() + std::string("/stale.txt"));
  // The zip tool adds to an archive that already exists, so simply running it again on the same
  // path would keep stale.txt.
  ASSERT_EQ(probe({"package", "export", "Source", archive}).exitCode, 0);
  const auto listing = dwtest::run({"/usr/bin/unzip", "-Z1", archive});
  std::vector<std::string> names;
  // Splits the listing into lines. Without a final newline, next is set to the end of the text so
  // the last name still counts; empty lines are skipped.
  for (size_t pos = 0, next; pos < listing.out.size(); pos = next + 1) {
    next = listing.out.find('\n', pos);
    if (next == std::string::npos) next = listing.out.size();
    if (next > pos) names.push_back(listing.out.substr(pos, next - pos));
  }
  // Both lists are sorted because the order of entries in the archive does not matter here.
  std::sort(names.begin(), names.end());
  auto expected = ZTMenuTemplatePackage::packageFileNames();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  // Installed twice: two packages in two folders.
  const auto first = probe({"package", "install", archive});
  const auto second = probe({"package", "install", archive});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  ASSERT_EQ(second.exitCode, 0) << second.err;
  // Each install prints where the package went, so equal output would mean that both used one
  // folder.
  EXPECT_NE(first.out, second.out);
  const fs::path packages = ZTMenuTemplateBaseFunction::shareObject()->packagesDefaultFolder();
  EXPECT_TRUE(fs::exists(packages / "Winter's \"set\"" / "configure.cfg"));
  // The folder takes the archive's name without .zip, and the second install adds "_1" instead of
  // overwriting the first.
  EXPECT_TRUE(fs::exists(packages / "Winter's \"set\"_1" / "configure.cfg"));

  // Hostile archives, each made with the real zip from the package's files.
  const fs::path src = work / "src";
  fs::create_directories(src);
  for (const auto &f : ZTMenuTemplatePackage::packageFileNames())
    fs::copy_file(fs::path(package->folderPath()) / f, src / f);
  fs::create_symlink("/etc", src / "link");
  // With --symlinks zip stores the link itself; without it the archive would hold what the link
  // points to. The tool runs inside src, so "../" puts the archive in the work folder, outside the
  // files being packed.
  ASSERT_EQ(runIn(src, "/usr/bin/zip", {"-q", "--symlinks", "../symlink.zip", "configure.cfg", "link"}), 0);
  // Removed at once, so that the later archives packed from this folder test one thing each.
  fs::remove(src / "link");
  fs::create_directories(src / "sub");
  dwtest::writeFile(src / "sub" / "f", "x");
  ASSERT_EQ(runIn(src, "/usr/bin/zip", {"-q", "-r", "../subfolder.zip", "configure.cfg", "sub"}), 0);
  // "..Zevil" becomes "../evil" in the stored names (the name is not checksummed).
  dwtest::writeFile(src / "..Zevil", "x");
  ASSERT_EQ(runIn(src, "/usr/bin/zip", {"-q", "../dotdot.zip", "configure.cfg", "..Zevil"}), 0);
  std::string dotdot = dwtest::readFile(work / "dotdot.zip");
  // Offset 2 is the Z after the two dots. One character replaces another, so the lengths and
  // offsets in the archive stay right. The name is stored both in the local header and in the
  // central directory; the loop ends when no copy is left.
  for (size_t at; (at = dotdot.find("..Zevil")) != std::string::npos;) dotdot[at + 2] = '/';
  dwtest::writeFile(work / "dotdot.zip", dotdot);
  // Makes sure the edit took effect; otherwise the install could be refused for another reason and
  // the case would prove nothing.
  ASSERT_NE(dwtest::run({"/usr/bin/unzip", "-Z1", (work / "dotdot.zip").string()}).out.find("../evil"),
            std::string::npos);
  dwtest::writeFile(work / "garbage.zip", "not an archive");
  for (const char *bad : {"symlink.zip", "subfolder.zip", "dotdot.zip", "garbage.zip", "missing.zip"}) {
    const auto r = probe({"package", "install", (work / bad).string()});
    EXPECT_EQ(r.exitCode, 1) << bad;
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << bad << ": " << r.err;
    // Exactly one newline: the user gets one line of error, without the output of a tool run
    // underneath.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // The variable has to be set, because a path cannot be built from a null pointer.
  const fs::path data = std::getenv("XDG_DATA_HOME");
  // The iterator does not follow links to folders by default, so an installed link would be met as
  // an entry here and /etc would not be walked. Searching the whole data folder also finds an
  // "evil" written beside its package folder.
  for (const auto &e : fs::recursive_directory_iterator(data)) {
    EXPECT_FALSE(e.is_symlink()) << e.path();
    EXPECT_NE(e.path().filename(), "evil") << e.path();
  }
  const auto listed = probe({"package", "list"});
  // Source and its two installed copies, one line each; a package left behind by a refused archive
  // would make a fourth.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 3) << listed.out;
}

namespace {
// Sets the sizes an archive claims for an entry, in its local header and in
// the central directory, leaving its data as it is.
void claimSizes(const fs::path &archive, const std::string &entry, uint32_t size) {
  std::string bytes = dwtest::readFile(archive);
  const auto put = [&](size_t at, uint32_t v) {
    // Writes the lowest byte first, as zip stores its numbers: 768 MiB is 0x30000000 and becomes
    // 00 00 00 30.
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
  };
  // In both headers the name follows the fixed part directly: 30 bytes in the local header, 46 in
  // the central directory. Stepping back that far from a match and finding the signature tells a
  // header from a chance match in the data. The unpacked size lies at offset 22 or 24; the packed
  // size is left alone. The tests on at keep the subtraction from wrapping below zero.
  for (size_t at = 0; (at = bytes.find(entry, at)) != std::string::npos; at += entry.size()) {
    if (at >= 30 && bytes.compare(at - 30, 4, "PK\3\4") == 0) put(at - 30 + 22, size);
    if (at >= 46 && bytes.compare(at - 46, 4, "PK\1\2") == 0) put(at - 46 + 24, size);
  }
  dwtest::writeFile(archive, bytes);
}
}  // namespace

TEST(ProbePackage, BombsLyingListingsAndOddNamesInstallNothing) {
  ZTMenuTemplatePackage *package = buildPackage("Bombs");
  const fs::path work = dwtest::makeTempDir("bombs");
  const fs::path src = work / "src";
  fs::create_directories(src);
  for (const auto &f : ZTMenuTemplatePackage::packageFileNames())
    fs::copy_file(fs::path(package->folderPath()) / f, src / f);
  // Packs files from src into a new archive in the work folder and returns its path. Each case
  // gets its own archive, since claimSizes changes the one it is given.
  const auto zipOf = [&](const std::string &name, const QStringList &files) {
    QStringList args{"-q", "../" + QString::fromStdString(name)};
    args += files;
    EXPECT_EQ(runIn(src, "/usr/bin/zip", args), 0) << name;
    return work / name;
  };
  dwtest::writeFile(src / "bgRes.data", std::string(3 << 20, '\0'));  // 3 MiB of zeros packs to a few KB
  const fs::path lying = zipOf("lying.zip", {"configure.cfg", "bgRes.data"});
  // Claims 100 bytes for data that unpacks to 3145728, so a limit that trusts the listing alone
  // would let it through.
  claimSizes(lying, "bgRes.data", 100);
  const fs::path huge = zipOf("huge.zip", {"configure.cfg", "bgRes.data"});
  // Here the claim itself is the problem: 768 MiB for one entry, though the data behind it is
  // still 3 MiB.
  claimSizes(huge, "bgRes.data", 768u << 20);
  const fs::path ratio = zipOf("ratio.zip", {"configure.cfg", "bgRes.data"});
  // A far smaller total than 768 MiB, but 20 MiB out of a few KB is a ratio in the thousands.
  claimSizes(ratio, "bgRes.data", 20u << 20);
  dwtest::writeFile(src / "extra.bin", "x");
  zipOf("extra.zip", {"configure.cfg", "extra.bin"});
  fs::copy_file(work / "extra.zip", work / ".zip");
  ASSERT_EQ(::mkfifo((work / "fifo.zip").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", work / "zero.zip");
  const fs::path packages = ZTMenuTemplateBaseFunction::shareObject()->packagesDefaultFolder();
  // Collects all names in the packages folder, so a half-installed or temporary folder left there
  // shows up as well as a finished package. The folder exists by now because buildPackage saved
  // into it.
  const auto listing = [&] {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(packages)) names.insert(e.path().filename().string());
    return names;
  };
  const auto before = listing();
  for (const char *bad :
       {"lying.zip", "huge.zip", "ratio.zip", "extra.zip", ".zip", "fifo.zip", "zero.zip"}) {
    // The FIFO would block a plain open and the link to /dev/zero never ends, so this call needs a
    // time limit, which probe does not set. A timeout gives 124 and fails the check for 1.
    const auto r = dwtest::run({"timeout", "60", DW_PROBE_PATH, "package", "install", (work / bad).string()});
    EXPECT_EQ(r.exitCode, 1) << bad << ": " << r.err;
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << bad << ": " << r.err;
  }
  EXPECT_EQ(listing(), before);

  // The archive's own name is never a pattern: "br[1].zip" installs itself, not br1.zip.
  fs::copy_file(package->folderPath() + std::string("/bgRes.data"), src / "bgRes.data",
                fs::copy_options::overwrite_existing);
  // With the real bgRes.data back and this file gone, src again holds what a good package needs.
  fs::remove(src / "extra.bin");
  QStringList files;
  for (const auto &f : ZTMenuTemplatePackage::packageFileNames()) files << QString::fromStdString(f);
  // Packed under a plain name and renamed afterwards, so zip never sees the brackets.
  fs::rename(zipOf("plain.zip", files), work / "br[1].zip");
  // Read as a pattern, "br[1].zip" matches this name. The decoy is no archive, so choosing it
  // would make the install fail.
  dwtest::writeFile(work / "br1.zip", "not an archive");
  const auto r = probe({"package", "install", (work / "br[1].zip").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("/br[1]"), std::string::npos) << r.out;
}

TEST(ProbePackage, ReplaceKeepsTheOldPackageUntilTheNewOneIsGood) {
  buildPackage("Winter");
  const fs::path work = dwtest::makeTempDir("replace");
  const std::string archive = (work / "Winter.zip").string();
  ASSERT_EQ(probe({"package", "export", "Winter", archive}).exitCode, 0);
  // Same file name in another folder, so the broken archive aims at the installed Winter package.
  dwtest::writeFile(work / "bad" / "Winter.zip", "broken");
  EXPECT_EQ(probe({"package", "install", (work / "bad" / "Winter.zip").string(), "--replace"}).exitCode, 1);
  const fs::path packages = ZTMenuTemplateBaseFunction::shareObject()->packagesDefaultFolder();
  // The failed replacement must leave the old package in place, so it may not be deleted before
  // the new archive has proved usable.
  EXPECT_TRUE(fs::exists(packages / "Winter" / "configure.cfg"));
  const auto r = probe({"package", "install", archive, "--replace"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The newline right after the name matters: an install into "Winter_1" would not match.
  EXPECT_NE(r.out.find(packages.string() + "/Winter\n"), std::string::npos) << r.out;
  const auto listed = probe({"package", "list"});
  // A single line shows that the package was replaced and no second one was added.
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
}

TEST(ProbeCompose, WritesEveryTemplateOfTheDefaultPackage) {
  const fs::path out = dwtest::makeTempDir("compose");
  const auto r = probe({"compose", DW_DEFAULT_PACKAGE, "--all", out.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int count = 0;
  for (const auto &e : fs::directory_iterator(out)) {
    QImage image(QString::fromStdString(e.path().string()));
    ASSERT_FALSE(image.isNull()) << e.path();
    // The end of the file name tells the aspect: wide pages are 852 by 480, the others 768 by 576.
    const bool wide = e.path().string().ends_with("_169.png");
    EXPECT_EQ(image.size(), wide ? QSize(852, 480) : QSize(768, 576)) << e.path();
    // Two opposite corners and a point near the middle of the top edge must be fully opaque, which
    // fails if the background leaves the border uncovered.
    for (QPoint p :
         {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1), QPoint(image.width() / 2, 2)})
      EXPECT_EQ(image.pixelColor(p).alpha(), 255) << e.path();
    ++count;
  }
  // At least 12 templates in two aspects each; an odd count would mean that one of them lacks its
  // partner.
  EXPECT_GE(count, 24);
  EXPECT_EQ(count % 2, 0);

  // Written into the same folder only after the loop, which would otherwise count it and reject
  // its size.
  const std::string thumb = (out / "thumb.png").string();
  ASSERT_EQ(probe({"compose", DW_DEFAULT_PACKAGE, "--template", "0", "--aspect", "43", "--thumbnail", "--out",
                   thumb})
                .exitCode,
            0);
  // The thumbnail has a 16:9 shape although 4:3 was asked for: 200 * 9 / 16 = 112.5, rounded up to
  // 113.
  EXPECT_EQ(QImage(QString::fromStdString(thumb)).size(), QSize(200, 113));
  const auto bad =
      probe({"compose", DW_DEFAULT_PACKAGE, "--template", "999", "--aspect", "43", "--out", thumb});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err.rfind("error: ", 0), 0u);
  // Nothing was installed by looking at an archive.
  EXPECT_EQ(probe({"package", "list"}).out, "");
}
