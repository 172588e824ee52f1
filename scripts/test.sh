#!/usr/bin/env bash
# Sets everything up and runs the tests: installs the Debian packages, builds
# with AddressSanitizer and UndefinedBehaviorSanitizer in build/test, runs ctest,
# runs every test binary whole in shuffled order twice (no case may depend on
# another's leftovers), then builds and briefly runs the fuzz targets with clang.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

bash scripts/install-deps.sh

cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDW_SANITIZE=ON -DDW_BUILD_TESTS=ON
cmake --build build/test -j "$jobs"

# The tests carry their own platform and sanitizer settings (cmake/DiscwrightBuild.cmake).
(cd build/test && ctest --output-on-failure -j "$jobs" --timeout 600)

# Each binary once, all its cases in one process, shuffled and repeated. The
# binaries come from ctest's own list, so the xvfb ones run under their wrapper.
shuffled_pass() {
  local list failed=0
  # One line per binary: env -C DIR VAR=VALUE... [WRAPPER...] BINARY, fields split by \x1f.
  list=$(cd build/test && ctest --show-only=json-v1 | python3 -c '
import json, sys
seen = set()
for t in json.load(sys.stdin)["tests"]:
    full = t.get("command") or []
    if not any(c.startswith("--gtest_filter") for c in full):
        continue  # not a GoogleTest case
    cmd = [c for c in full if not c.startswith("--gtest")]
    props = {p["name"]: p["value"] for p in t.get("properties", [])}
    if not cmd or tuple(cmd) in seen:
        continue
    seen.add(tuple(cmd))
    argv = ["env", "-C", props.get("WORKING_DIRECTORY", ".")] + list(props.get("ENVIRONMENT", [])) + cmd
    print("\x1f".join(argv))
')
  local failures="$root/build/test/shuffled-failures.txt"
  : >"$failures"
  run_one() {
    local log="$root/build/test/shuffled-$(basename "${!#}").log" rc=0
    (cd build/test && "$@" --gtest_shuffle --gtest_repeat=2 >"$log" 2>&1) || rc=$?
    # 77: an xvfb binary skipped where there is no X server
    if [ "$rc" -ne 0 ] && [ "$rc" -ne 77 ]; then
      echo "FAILED shuffled: $(basename "${!#}") (see $log)" | tee -a "$failures"
    else
      echo "shuffled: $(basename "${!#}") passed"
    fi
  }
  while IFS= read -r entry; do
    [ -n "$entry" ] || continue
    IFS=$'\x1f' read -r -a argv <<<"$entry"
    run_one "${argv[@]}" &
    # at most $jobs binaries at once
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 0.2; done
  done <<<"$list"
  wait
  [ -s "$failures" ] && failed=1
  return $failed
}
shuffled_pass

# The fuzz targets are part of the suite: a missing clang fails the run.
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ not found: the fuzz targets cannot be built (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDW_BUILD_TESTS=OFF -DDW_BUILD_FUZZERS=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target dw_fuzzers
bash scripts/run-fuzzers.sh build/fuzz 20
