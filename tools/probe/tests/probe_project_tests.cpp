/*
 * Creates a project from seven clips with the probe, then dumps, edits and reopens it, checking
 * both the printed text and the stored property list. All steps work on one project file, so their
 * order matters. The dump is compared with the first one before any value is changed, and the
 * out-of-range TV standard is set last because the file cannot be opened afterwards. A small
 * parser pulls single values out of the dump lines.
 */
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

dwtest::CommandResult probe(std::vector<std::string> args) {
  args.insert(args.begin(), DW_PROBE_PATH);
  return dwtest::run(args);
}

// The value after "key=" on each line that starts with prefix.
std::vector<std::string> values(const std::string &text, const std::string &prefix, const std::string &key) {
  std::vector<std::string> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // The prefix has to stand at the very start, so "page " does not pick up the indented button
    // lines.
    if (line.rfind(prefix, 0) != 0) continue;
    // The leading space keeps a key from matching the tail of a longer one.
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos) continue;
    const size_t from = at + key.size() + 2;
    // For " prev=shown" the value starts 4 + 2 characters after the match and runs to the next
    // space. On the last field find gives npos, and substr then stops at the end of the line.
    out.push_back(line.substr(from, line.find(' ', from) - from));
  }
  return out;
}

TEST(ProbeProject, NewDumpSetAndReopen) {
  const fs::path dir = dwtest::makeTempDir("project");
  const fs::path clip = dir / "clip.mp4";
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                         "testsrc=size=320x240:rate=25:duration=6", "-c:v", "mpeg4", clip.string()})
                .exitCode,
            0);
  std::vector<std::string> args{"project",    "new", "--package", DW_DEFAULT_PACKAGE,
                                "--template", "2",   "--add"};
  for (int i = 0; i < 7; ++i) {
    const fs::path copy = dir / ("title " + std::to_string(i) + ".mp4");
    fs::copy_file(clip, copy);
    args.push_back(copy.string());
  }
  const std::string project = (dir / "p.oztproject").string();
  args.insert(args.end(), {"--pal", "--43", "--save", project});
  const auto made = probe(args);
  ASSERT_EQ(made.exitCode, 0) << made.err;

  const auto dumped = probe({"project", "dump", project});
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  const std::string &d = dumped.out;
  EXPECT_NE(d.find("tvStandard: 1\n"), std::string::npos);
  EXPECT_NE(d.find("aspectRatio: 1\n"), std::string::npos);
  EXPECT_EQ(values(d, "page ", "aspect"), (std::vector<std::string>{"0", "0", "0"}));
  // Seven titles fill the pages as 3, 3 and 1, so title 6 is button 0 of the last page. The first
  // page has nothing before it and the last nothing after it, which the two arrow checks below
  // rely on.
  EXPECT_EQ(values(d, "page ", "buttons"), (std::vector<std::string>{"3", "3", "1"}));
  EXPECT_EQ(values(d, "page ", "prev"), (std::vector<std::string>{"hidden", "shown", "shown"}));
  EXPECT_EQ(values(d, "page ", "next"), (std::vector<std::string>{"shown", "shown", "hidden"}));
  EXPECT_NE(d.find("  button 0: label=title 6.mp4 thumbnail=yes\n"), std::string::npos);
  EXPECT_EQ(values(d, "title ", "duration").size(), 7u);
  // The cover keeps the clip's shape: 320:240 and 200:150 are both 4:3.
  EXPECT_EQ(values(d, "title ", "cover").front(), "200x150");

  // Reading and writing again keeps every value the dump shows.
  ASSERT_EQ(probe({"project", "set", project, "playBackMode", "0"}).exitCode, 0);
  EXPECT_EQ(probe({"project", "dump", project}).out, d);

  const auto plist = dwtest::run({"plistutil", "-i", project});
  ASSERT_EQ(plist.exitCode, 0);
  for (const char *cls : {"ZTDVDVideo", "ZTDVDTitleset", "ZTDVDTitle", "ZTDVDVob", "ZTMenuInstance",
                          "ZTDiscTipMode", "RPVideoEditorContext"})
    EXPECT_NE(plist.out.find(std::string("<string>") + cls + "</string>"), std::string::npos) << cls;
  std::vector<size_t> at;
  for (const char *key : {"workSpacePath", "DVDName", "tvStandard", "aspectRatio", "burnTo", "playBackMode",
                          "burnToDir", "hidBurnToPath", "titleSet", "tipMode"})
    at.push_back(plist.out.find(std::string("<key>") + key + "</key>"));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  // npos is the largest size_t, so keys missing at the end of the list would still count as
  // sorted; this catches them. One missing earlier breaks the order as soon as a later key is
  // found.
  EXPECT_NE(at.back(), std::string::npos);

  // The first value is 2 to the power 32 plus 1, and the dump shows its low 32 bits, 1. Each row
  // gives a key, the text passed to set and what a fresh dump must then contain.
  const struct {
    const char *key, *value, *shown;
  } cases[] = {{"tvStandard", "0x100000001", "tvStandard: 1\n"},
               {"burnTo", "-1", "burnTo: -1\n"},
               {"DVDName", "Summer 2026", "DVDName: Summer 2026\n"},
               {"bitRateLevel", "9", "bitRate=6.8 "}};
  for (const auto &c : cases) {
    ASSERT_EQ(probe({"project", "set", project, c.key, c.value}).exitCode, 0) << c.key;
    EXPECT_NE(probe({"project", "dump", project}).out.find(c.shown), std::string::npos) << c.key << c.value;
  }
  EXPECT_EQ(probe({"project", "set", project, "burnTo", "x"}).exitCode, 1);
  EXPECT_EQ(probe({"project", "set", project, "colour", "1"}).exitCode, 1);
  // A TV standard no disc has is written, but the file then no longer opens.
  ASSERT_EQ(probe({"project", "set", project, "tvStandard", "-1"}).exitCode, 0);
  const auto outOfRange = probe({"project", "dump", project});
  EXPECT_EQ(outOfRange.exitCode, 1);
  EXPECT_NE(outOfRange.err.find("TV standard -1"), std::string::npos) << outOfRange.err;
  // The text opens with the signature of a binary property list, so a test of the first bytes
  // alone would accept it; the refusal has to come from reading what follows.
  dwtest::writeFile(dir / "bad.oztproject", "bplist00 not really");
  const auto bad = probe({"project", "dump", (dir / "bad.oztproject").string()});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("error:"), std::string::npos);
}

}  // namespace
