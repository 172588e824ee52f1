#pragma once

#include <cstdint>

// Media time: ticks per second of every position, duration and trim point.
// Equal to FFmpeg's AV_TIME_BASE, so tick values go to FFmpeg unconverted.
inline constexpr int64_t RPTimebase = 1000000;
