#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds each.
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=${2:-20}
found=0
# Readers may make the folders a project names: keep the user's own out of it.
export HOME="$(cd "$build" && pwd)/fuzz-home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
mkdir -p "$HOME"
while IFS= read -r -d '' target; do
  found=1
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  echo "fuzzing $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$build/$name-" "$corpus" 2>"$build/$name.log" ||
    { tail -n 40 "$build/$name.log"; exit 1; }
done < <(find "$build/tools/fuzz" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -print0 2>/dev/null)
if [ "$found" -ne 1 ]; then
  echo "no fuzz targets built in $build" >&2
  exit 1
fi
