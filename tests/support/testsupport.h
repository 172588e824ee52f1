#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dwtest {

// The folder that stands in for $HOME in this test process: a fresh private
// folder, also named by XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME, so no
// test ever touches the real user's files. Removed when the process ends.
const std::filesystem::path &homeDir();

// Sets up the isolated home; the test mains call it before anything else runs.
void isolateHome();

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

// The source tree, for test data, and the build tree, for built tools.
std::filesystem::path sourceDir();
std::filesystem::path binaryDir();

}  // namespace dwtest
