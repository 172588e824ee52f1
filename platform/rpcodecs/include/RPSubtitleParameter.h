#pragma once

#include "RPFilterParameter.h"

#include <string>

// Subtitles drawn onto the picture, from a text subtitle file (srt, ass, ssa...)
// or from the given subtitle stream (counted among subtitle streams only, from
// 0) of a media file. A missing or unreadable file fails the graph; a bitmap
// subtitle stream is refused up front and adds nothing, so the graph's other
// edits still apply. The stream is read once per file version, not at every
// graph rebuild.
class RPSubtitleParameter : public RPFilterParameter {
 public:
  RPSubtitleParameter(const char *path, int streamIndex);
  void updateParameter(const char *path, int streamIndex);
  const std::string &path() const { return path_; }
  int streamIndex() const { return si_; }
  bool appendTo(RPFilterChain &chain) const override;

  enum class Renderable { Yes, BitmapStream, Unreadable };
  // Whether the file's subtitles can be drawn (opens the file).
  static Renderable canRender(const char *path, int streamIndex, std::string *why = nullptr);

 private:
  std::string path_;
  int si_;
};
