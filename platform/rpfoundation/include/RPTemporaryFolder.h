#pragma once

#include <string>

// The process's private temporary folder: created on first use below $TMPDIR
// (or /tmp) with mode 0700 under a name of the process id and an
// unpredictable part, and removed when the
// process exits. Control documents and transfer files with fixed names live
// here, never in the shared temporary folder. Empty when it cannot be created.
const std::string &RPTemporaryFolder();

// RPTemporaryFolder() joined with a file name.
std::string RPTemporaryPath(const std::string &name);

// Removes the private temporary folders that processes which no longer run
// left behind (a killed program cannot remove its own); only this user's
// folders, never links. Runs once before the folder is first created.
void RPRemoveStaleTemporaryFolders();
