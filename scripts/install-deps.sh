#!/usr/bin/env bash
# Installs every Debian package the build, the application and the tests need.
# Idempotent: packages already present are not fetched again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config libgtest-dev libgmock-dev
  qt6-base-dev qt6-image-formats-plugins qt6-multimedia-dev libqt6svg6
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libswresample-dev libavutil-dev
  libpng-dev zlib1g-dev libplist-dev libplist-utils libudev-dev
  ffmpeg dvdauthor genisoimage xorriso lsdvd dvdbackup zip unzip
  fonts-dejavu-core fonts-noto-cjk
  qt6-qpa-plugins xvfb xauth xdotool imagemagick x11-utils
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
