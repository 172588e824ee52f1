#!/usr/bin/env bash
# Sets everything up and starts the application: installs the Debian packages,
# builds optimised in build/release and starts Discwright.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDW_BUILD_TESTS=OFF
cmake --build build/release -j "$(nproc)"

# Project files named on the command line open in the window (a second start
# hands them to the window that is already open).
exec build/release/discwright/shell/discwright "$@"
