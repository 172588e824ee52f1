#!/usr/bin/env bash
# Sets everything up and runs the tests: installs the Debian packages, builds
# with AddressSanitizer and UndefinedBehaviorSanitizer in build/test, runs ctest,
# then builds and briefly runs the fuzz targets when clang is present.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/install-deps.sh

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDW_SANITIZE=ON -DDW_BUILD_TESTS=ON
cmake --build build/test -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)

if command -v clang++ >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DDW_BUILD_TESTS=OFF -DDW_BUILD_FUZZERS=ON >/dev/null
  cmake --build build/fuzz -j "$jobs" --target dw_fuzzers
  bash scripts/run-fuzzers.sh build/fuzz 20
fi
