#pragma once

// Text subtitles extracted once per file and stream into a small ASS file of
// the private temporary folder. Rendering then reads that file alone: FFmpeg's
// own subtitles filter would scan the whole source again at every graph
// rebuild, which for an embedded stream means reading the whole video.

#include <string>

namespace rpsub {

enum class Result { Ready, BitmapStream, Unreadable };

// The ASS file for the `streamIndex`-th subtitle stream (among subtitle
// streams) of `path`, an absolute local file; cached while the source's size
// and modification time stay. Event times are relative to the file's start,
// like the frames' time stamps.
Result trackFile(const std::string &path, int streamIndex, std::string &assPath, std::string &why);

}  // namespace rpsub
