#!/usr/bin/env bash
# bench/road/road.sh [TITLES...]: the whole road at scale. Makes a 60 s
# 1920x1080 30 fps H.264 + AAC clip and a 60 s 4:3 640x480 clip without sound
# with the ffmpeg CLI, builds projects of 1, 5 and 20 titles (every fifth title
# the 4:3 clip) with the release build's probe, authors each to a DVD-Video
# folder and prints, side by side: our wall time and peak memory; the same
# conversions done as other authoring tools do them (`ffmpeg -target
# ntsc-dvd` once per title, one after another); the decode-only ceiling
# (`ffmpeg -i SRC -map 0:v -f null -` per title, one after another); the
# ratios; the video buffer verdict of every title; and each title's PSNR
# against the same title converted whole, one title at a time.
# BUILD (default build/release) is configured and built when its probe is missing.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${BUILD:-build/release}
probe=$root/$build/tools/probe/discwright-probe
package=$root/$build/resources/DiscwrightSource.package
if [ ! -x "$probe" ] || [ ! -f "$package" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DDW_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target discwright-probe dw_default_package >/dev/null
fi
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1 5 20)
work=$(mktemp -d "${TMPDIR:-/tmp}/dw-road.XXXXXX")
trap 'rm -rf "$work"' EXIT

wide=$work/wide.mp4
square=$work/square.mp4
ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=60 -f lavfi \
  -i sine=frequency=1000:sample_rate=48000:duration=60 -c:v libx264 -preset veryfast -pix_fmt yuv420p \
  -c:a aac -shortest "$wide"
ffmpeg -v error -f lavfi -i testsrc=size=640x480:rate=30000/1001:duration=60 -c:v libx264 -preset veryfast \
  -pix_fmt yuv420p -aspect 4:3 "$square"

# Runs a command; prints "SECONDS PEAK_MB" (peak of the largest process).
measure() {
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
    echo "failed: $*" >&2
    tail -5 "$work/err" >&2
    exit 1
  }
  awk '{ printf "%s %.0f\n", $1, $2 / 1024 }' "$work/time"
}
seconds_of() { awk 'BEGIN { t = 0 } { t += $1 } END { printf "%.2f", t }' "$1"; }
# PSNR of a 16:9 NTSC title against its 1080p source, scaled and timed as the title.
psnr_source() {
  ffmpeg -v info -i "$1" -i "$wide" -lavfi "[1:v]fps=30000/1001,scale=720:480:flags=bicubic[r];[0:v][r]psnr" -f null - 2>&1 |
    sed -n 's/.*average:\([0-9.inf]*\).*/\1/p'
}
psnr() { ffmpeg -v info -i "$1" -i "$2" -lavfi "[0:v][1:v]psnr" -f null - 2>&1 | sed -n 's/.*average:\([0-9.inf]*\).*/\1/p'; }

echo "cores=$(nproc) model=$(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
printf "%-7s %9s %9s %10s %10s %10s %10s %6s %s\n" titles ours_s ours_MB peers_s ceiling_s ours/peers ours/ceil vbv \
  "psnr_vs_whole_dB(lowest) psnr_vs_source_dB(title 1: ours whole)"
for n in "${counts[@]}"; do
  dir=$work/p$n
  mkdir -p "$dir/ws" "$dir/whole" "$dir/peer"
  sources=()
  for i in $(seq 1 "$n"); do
    if [ $((i % 5)) -eq 0 ]; then sources+=("$square"); else sources+=("$wide"); fi
  done
  "$probe" project new --package "$package" --template 0 --add "${sources[@]}" --save "$dir/p.oztproject" >/dev/null 2>&1
  "$probe" project set "$dir/p.oztproject" workSpacePath "$dir/ws" >/dev/null 2>&1
  read -r ours ours_mb < <(measure "$probe" author "$dir/p.oztproject" --out "$dir/dvd")

  : >"$work/peers"
  : >"$work/ceiling"
  for i in "${!sources[@]}"; do
    measure ffmpeg -v error -y -i "${sources[$i]}" -target ntsc-dvd "$dir/peer/t$i.mpg" | cut -d' ' -f1 >>"$work/peers"
    measure ffmpeg -v error -i "${sources[$i]}" -map 0:v -f null - | cut -d' ' -f1 >>"$work/ceiling"
  done
  peers=$(seconds_of "$work/peers")
  ceiling=$(seconds_of "$work/ceiling")

  # Every title through the video buffer model, and against a whole-title conversion.
  vbv=held
  "$probe" vbv "$dir"/ws/Title_*.mpg >"$work/vbv" 2>/dev/null || vbv=FAILED
  cp "$dir/p.oztproject" "$dir/whole/p.oztproject"
  "$probe" project set "$dir/whole/p.oztproject" workSpacePath "$dir/whole" >/dev/null 2>&1
  "$probe" convert "$dir/whole/p.oztproject" --titles --units 1 >/dev/null 2>&1
  worst=inf
  for f in "$dir"/ws/Title_*.mpg; do
    p=$(psnr "$f" "$dir/whole/$(basename "$f")")
    worst=$(awk -v a="$worst" -v b="$p" 'BEGIN { if (a == "inf" || (b != "inf" && b + 0 < a + 0)) print b; else print a }')
  done
  printf "%-7s %9s %9s %10s %10s %10.2f %10.2f %6s %s\n" "$n" "$ours" "$ours_mb" "$peers" "$ceiling" \
    "$(awk -v a="$ours" -v b="$peers" 'BEGIN { print a / b }')" \
    "$(awk -v a="$ours" -v b="$ceiling" 'BEGIN { print a / b }')" "$vbv" \
    "$worst $(psnr_source "$dir/ws/Title_00.mpg") $(psnr_source "$dir/whole/Title_00.mpg")"
  [ "$vbv" = held ] || cat "$work/vbv"
done
