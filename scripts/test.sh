#!/usr/bin/env bash
# Sets everything up and runs the tests: installs the Debian packages, builds
# with AddressSanitizer and UndefinedBehaviorSanitizer in build/test, runs ctest,
# then builds and briefly runs the fuzz targets with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/install-deps.sh

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDW_SANITIZE=ON -DDW_BUILD_TESTS=ON
cmake --build build/test -j "$jobs"

# The tests carry their own platform and sanitizer settings (cmake/DiscwrightBuild.cmake).
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)

# The fuzz targets are part of the suite: a missing clang fails the run.
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: the fuzz targets cannot be built (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDW_BUILD_TESTS=OFF -DDW_BUILD_FUZZERS=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target dw_fuzzers
bash scripts/run-fuzzers.sh build/fuzz 20
