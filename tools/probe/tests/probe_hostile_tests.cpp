// Commands given special files, oversized projects and failing tasks: each
// ends with an error in bounded time and leaves the user's files alone.
#include "testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// The probe under a time bound far above its normal time; exit 124 means it hung.
dwtest::CommandResult bounded(std::vector<std::string> args, const char *seconds = "60") {
  // The program goes in front, so callers pass the subcommand and its arguments alone. At the
  // limit timeout sends TERM, and five seconds later KILL, so a probe that ignores the first
  // signal cannot hold up the suite.
  args.insert(args.begin(), {"timeout", "-k", "5", seconds, DW_PROBE_PATH});
  return dwtest::run(args);
}

const fs::path &clip() {
  // Encoded on the first call and shared by later ones. A lambda that returns a value cannot use
  // ASSERT, so when ffmpeg fails the path is still returned and the callers go on with it.
  static const fs::path path = [] {
    const fs::path p = dwtest::makeTempDir("hostile-media") / "clip.mp4";
    const auto r = dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                "testsrc=size=160x120:rate=25:duration=2", "-c:v", "mpeg4", p.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return p;
  }();
  return path;
}

TEST(ProbeHostile, SpecialFilesAreRefusedWithoutHanging) {
  const fs::path dir = dwtest::makeTempDir("special");
  const std::string fifo = (dir / "fifo.mp4").string(), fifoProject = (dir / "fifo.oztproject").string();
  // Opening a FIFO to read normally blocks until somebody opens it for writing, which nobody does
  // here. /dev/zero opens at once but has no end, so reading it whole would not finish either.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(fifoProject.c_str(), 0600), 0);
  const std::string out = (dir / "out.mpg").string(), project = (dir / "p.oztproject").string();
  const std::vector<std::vector<std::string>> commands = {
      {"project", "dump", fifoProject},
      {"project", "dump", "/dev/zero"},
      {"project", "new", "--package", DW_DEFAULT_PACKAGE, "--template", "0", "--add", fifo, "--save",
       project},
      {"project", "new", "--package", DW_DEFAULT_PACKAGE, "--template", "0", "--add", "/dev/zero", "--save",
       project},
      {"convert", fifoProject},
      {"author", "/dev/zero", "--out", (dir / "dvd").string()},
      {"transcode", fifo, out},
      {"transcode", "/dev/zero", out},
      {"run", "--in", fifo, "--frames", "1"},
      {"play", fifo, "--seconds", "1"},
      {"graph", "--in", fifo, "--frame", "0"},
      {"archive-dump", fifoProject},
      {"package", "install", fifo},
  };
  for (const auto &c : commands) {
    const auto r = bounded(c);
    std::string line;
    for (const auto &a : c) line += a + " ";
    // Checked apart from the next line, since 124 is not zero and a hang would pass there as a
    // refusal.
    EXPECT_NE(r.exitCode, 124) << "hung: " << line;
    EXPECT_NE(r.exitCode, 0) << line << r.out;
  }
  EXPECT_FALSE(fs::exists(project));
  EXPECT_FALSE(fs::exists(dir / "dvd"));
}

TEST(ProbeHostile, WhatNoDiscHoldsIsRefusedBeforeConverting) {
  const fs::path dir = dwtest::makeTempDir("nodisc");
  const std::string project = (dir / "p.oztproject").string();
  std::vector<std::string> make{"project",    "new", "--package", DW_DEFAULT_PACKAGE,
                                "--template", "0",   "--add"};
  // One more than the 99 titles a DVD can hold; adding the same file 100 times needs a single
  // encode.
  for (int i = 0; i < 100; ++i) make.push_back(clip().string());
  make.insert(make.end(), {"--save", (dir / "many.oztproject").string()});
  // Making the oversized project succeeds: the refusal is expected from author, not from project
  // new.
  ASSERT_EQ(bounded(make, "240").exitCode, 0);
  ASSERT_EQ(bounded({"project", "new", "--package", DW_DEFAULT_PACKAGE, "--template", "0", "--add",
                     clip().string(), "--save", project})
                .exitCode,
            0);
  // 32 bytes fit; 33 bytes of three-byte characters do not.
  const fs::path fits = dir / "fits.oztproject", tooLong = dir / "long.oztproject";
  fs::copy_file(project, fits);
  fs::copy_file(project, tooLong);
  ASSERT_EQ(bounded({"project", "set", fits.string(), "DVDName", std::string(32, 'x')}).exitCode, 0);
  // Eleven characters of three bytes each make 33 bytes; a check that counted characters would see
  // 11 and let the name pass. Setting it works, and author has to refuse it.
  ASSERT_EQ(bounded({"project", "set", tooLong.string(), "DVDName", "東京東京東京東京東京東"}).exitCode, 0);

  const struct {
    std::string file, error;
  } cases[] = {
      {(dir / "many.oztproject").string(), "at most 99"},
      {tooLong.string(), "33 bytes"},
  };
  for (const auto &c : cases) {
    const auto r = bounded({"author", c.file, "--out", (dir / "dvd").string()});
    EXPECT_EQ(r.exitCode, 1) << c.file;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    // The titles stage must not have begun, so the error has to come before it.
    EXPECT_EQ(r.out.find("stage titles"), std::string::npos) << r.out;
  }
  // The counterpart: a name of exactly 32 bytes gets through.
  const auto ok = bounded({"convert", fits.string(), "--titles"}, "240");
  EXPECT_EQ(ok.exitCode, 0) << ok.err;
  EXPECT_FALSE(fs::exists(dir / "dvd"));
}

TEST(ProbeHostile, AuthoringThroughALinkDeletesNothing) {
  const fs::path dir = dwtest::makeTempDir("authorlink");
  const std::string project = (dir / "p.oztproject").string();
  ASSERT_EQ(bounded({"project", "new", "--package", DW_DEFAULT_PACKAGE, "--template", "0", "--add",
                     clip().string(), "--save", project})
                .exitCode,
            0);
  // A folder that holds nothing but a DVD tree: only the link check keeps it.
  dwtest::writeFile(dir / "target/VIDEO_TS/VIDEO_TS.IFO", "the user's disc");
  fs::create_directory_symlink(dir / "target", dir / "link");
  // The trailing slash makes the path resolve to the folder behind the link, so a link test on the
  // path as given would see a plain directory.
  const auto r = bounded({"author", project, "--out", (dir / "link").string() + "/"}, "240");
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("end code=1"), std::string::npos) << r.out;
  EXPECT_EQ(dwtest::readFile(dir / "target/VIDEO_TS/VIDEO_TS.IFO"), "the user's disc");
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
}

TEST(ProbeHostile, AFailedTranscodeFailsTheCommand) {
  const fs::path dir = dwtest::makeTempDir("fulldisk");
  // A disk that fills after 64 KB: the writer's error, not a signal, ends the task.
  const auto r = dwtest::run({"bash", "-c", "trap '' XFSZ; exec timeout 60 prlimit --fsize=65536 \"$@\"", "_",
                              DW_PROBE_PATH, "transcode", clip().string(), (dir / "out.mpg").string()});
  // The task's own code is printed on stdout, while the process itself exits with 1.
  EXPECT_NE(r.out.find("end code=5"), std::string::npos) << r.out << r.err;
  EXPECT_EQ(r.exitCode, 1) << r.out;
}

}  // namespace
