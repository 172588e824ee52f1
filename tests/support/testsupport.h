#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace dwtest {

// The folder that stands in for $HOME in this test process: a fresh private
// folder, also named by XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME, so no
// test ever touches the real user's files. Removed when the process ends.
const std::filesystem::path &homeDir();

// Sets up the isolated home; the test mains call it before anything else runs.
void isolateHome();

// Process state a case may change, put back after every case so that cases
// pass in any order and repeated (--gtest_shuffle --gtest_repeat=N): `take`
// runs before each case and returns what puts the state back after it.
// Built in: the user defaults (tool paths among them). Test files register
// the singletons and identifiers they change with a KeptState at namespace
// scope. Restored in the reverse order of registration.
using StateTaker = std::function<std::function<void()>()>;
void keepState(StateTaker take);
struct KeptState {
  explicit KeptState(StateTaker take) { keepState(std::move(take)); }
};
// A keeper for a folder below the test home: entries that appear in it
// during a case are removed after it (the folder too when it was not there).
StateTaker homeFolderEntries(std::filesystem::path relative);
// Puts the keepers in place for every case; the test mains call it.
void installStateKeeper();

// For a case about the state of a new process (a singleton's first use): in
// the test process it runs the case alone in a child process, checks that it
// passed and answers true, so the case returns; in that child it answers false
// and the case runs.
bool runInFreshProcess();

// A fresh folder below the test home, removed with it.
std::filesystem::path makeTempDir(const std::string &name = "tmp");

struct CommandResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs a program from an argument vector (no shell) and collects its output.
CommandResult run(const std::vector<std::string> &argv);

// Writes bytes to a file, creating its folder.
void writeFile(const std::filesystem::path &path, const std::string &bytes);
std::string readFile(const std::filesystem::path &path);

// The button groups a DVD player uses, read from the first navigation pack of
// a VOB that carries highlight information: per group its display type (0
// normal 4:3, 1 widescreen, 2 letterbox, 3 pan-scan) and each button's
// rectangle x0, y0, x1, y1. Empty when the file holds no such pack.
struct ButtonGroup {
  int displayType = 0;
  std::vector<std::array<int, 4>> buttons;
};
std::vector<ButtonGroup> menuButtonGroups(const std::filesystem::path &vob);

// The button commands of each VMGM menu of a DVD-Video folder, as dvdunauthor
// reads them back (it writes its files into `scratch`). Empty, with `error`
// set, when dvdunauthor fails.
std::vector<std::vector<std::string>> vmgmButtonCommands(const std::filesystem::path &dvdFolder,
                                                         const std::filesystem::path &scratch,
                                                         std::string *error = nullptr);

// The source tree, for test data, and the build tree, for built tools.
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

}  // namespace dwtest
