/*
 * Turns a subtitle path and stream number into an ass filter on a filter chain. canRender and
 * appendTo both ask rpsub::trackFile for the extracted track. A successful check therefore does
 * the slow work, and a later append reuses it while the source is unchanged.
 */
#include "RPSubtitleParameter.h"

#include "RPFilterChain.h"
#include "RPSubtitleTrack.h"

#include <filesystem>
#include <system_error>

RPSubtitleParameter::RPSubtitleParameter(const char *path, int streamIndex)
    : RPFilterParameter(RPFilterParameterTypeSubtitle) {
  updateParameter(path, streamIndex);
}

void RPSubtitleParameter::updateParameter(const char *path, int streamIndex) {
  // A std::string cannot be built from a null pointer, so null is stored as an empty path.
  path_ = path ? path : "";
  si_ = streamIndex;
}

namespace {
std::string absolutePath(const std::string &path) {
  // With an error code absolute() reports failure without throwing; the empty string returned then
  // is refused by trackFile.
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? std::string() : p.string();  // paths are UTF-8 bytes here
}
}  // namespace

RPSubtitleParameter::Renderable RPSubtitleParameter::canRender(const char *path, int streamIndex,
                                                               std::string *why) {
  std::string ass, reason;
  switch (rpsub::trackFile(path ? absolutePath(path) : std::string(), streamIndex < 0 ? 0 : streamIndex, ass,
                           reason)) {
    case rpsub::Result::Ready:
      return Renderable::Yes;
    case rpsub::Result::BitmapStream:
      if (why) *why = reason;
      return Renderable::BitmapStream;
    case rpsub::Result::Unreadable:
      break;
  }
  if (why) *why = reason;
  return Renderable::Unreadable;
}

bool RPSubtitleParameter::appendTo(RPFilterChain &chain) const {
  std::string ass, why;
  // A negative stream number means the first subtitle stream, as in canRender.
  switch (rpsub::trackFile(absolutePath(path_), si_ < 0 ? 0 : si_, ass, why)) {
    case rpsub::Result::Ready:
      break;
    case rpsub::Result::BitmapStream:
      return true;  // refused up front: the graph's other edits go on
    case rpsub::Result::Unreadable:
      return chain.fail("subtitles: " + path_ + ": " + why);
  }
  // Our own extracted file, read by libass directly; no name is parsed as a URL.
  return chain.append("ass", {{"filename", ass}});
}
