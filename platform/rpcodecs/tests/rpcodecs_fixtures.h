#pragma once

#include "RPObject.h"
#include "RPVideoFrame.h"

#include <filesystem>
#include <string>
#include <vector>

// Small media files made with the ffmpeg command line, once per test process.
namespace fixtures {

// 720x480 lossless: red top-left quadrant (Y 81), blue elsewhere (Y 41); 10 frames at 25/s.
const std::filesystem::path &quadrant();
// 320x240 mpeg4 at 25/s with B-frames, 2 s; 1 kHz PCM at 48 kHz; a French srt stream.
const std::filesystem::path &audioVideo();
// The same picture as H.264 with B-frames and AAC, in MP4 and in MPEG-TS (whose
// time stamps do not start at 0).
const std::filesystem::path &h264Mp4();
const std::filesystem::path &h264Ts();
// 1 kHz sine, 2 s, s16 at 48 kHz.
const std::filesystem::path &sine();
// Audio first, then the real 320x240 video and a 64x64 cover picture.
const std::filesystem::path &withCover();
// A fresh folder for one test's own files.
std::filesystem::path scratch(const std::string &name);

// Runs the probe's subcommand in-process; the printed lines.
std::vector<std::string> probe(const std::vector<std::string> &args, int *status = nullptr);
std::vector<std::string> probeAudio(const std::vector<std::string> &args, int *status = nullptr);
// The value of "key=value" among the lines, or "" when absent.
std::string value(const std::vector<std::string> &lines, const std::string &key);

int lumaAt(const RPVideoFrame &frame, int x, int y);
// Number of luma samples that differ between two frames of one size.
int differingLuma(const RPVideoFrame &a, const RPVideoFrame &b);

}  // namespace fixtures
