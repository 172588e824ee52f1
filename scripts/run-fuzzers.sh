#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds each.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-20}
found=0
while IFS= read -r -d '' target; do
  found=1
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$build/$name-" "$corpus" 2>"$build/$name.log" ||
    { tail -n 40 "$build/$name.log"; exit 1; }
done < <(find "$build/tools/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -print0 2>/dev/null)
[ "$found" -eq 1 ] || echo "no fuzz targets built"
