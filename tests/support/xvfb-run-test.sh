#!/usr/bin/env bash
# Runs a widget test binary on a real X server: a private Xvfb through xvfb-run,
# on Qt's xcb platform. Without xvfb-run the cases are skipped (exit 77); the
# case list is still read so ctest knows them.
for a in "$@"; do
  if [ "$a" = "--gtest_list_tests" ]; then
    QT_QPA_PLATFORM=offscreen exec "$@"
  fi
done
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run not found: skipped"
  exit 77
fi
export QT_QPA_PLATFORM=xcb
# libxkbcommon-x11 hands strndup buffers without a terminating NUL, which the
# strict string checks report although strndup stops at its length.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
