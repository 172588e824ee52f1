#include "RPSubtitleParameter.h"

#include "RPAVUtil.h"
#include "RPFilterChain.h"

#include <filesystem>
#include <system_error>

RPSubtitleParameter::RPSubtitleParameter(const char *path, int streamIndex)
    : RPFilterParameter(RPFilterParameterTypeSubtitle) {
  updateParameter(path, streamIndex);
}

void RPSubtitleParameter::updateParameter(const char *path, int streamIndex) {
  path_ = path ? path : "";
  si_ = streamIndex;
}

namespace {
std::string absolutePath(const std::string &path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
  return ec ? std::string() : p.string();  // paths are UTF-8 bytes here
}
}  // namespace

RPSubtitleParameter::Renderable RPSubtitleParameter::canRender(const char *path, int streamIndex,
                                                               std::string *why) {
  auto refuse = [why](Renderable r, const std::string &text) {
    if (why) *why = text;
    return r;
  };
  std::string abs = path ? absolutePath(path) : std::string();
  std::error_code ec;
  if (abs.empty() || !std::filesystem::is_regular_file(std::filesystem::path(abs), ec))
    return refuse(Renderable::Unreadable, "no such file");
  rpav::InputPtr in;
  int ret = rpav::openLocalInput(abs.c_str(), in);
  if (ret < 0) return refuse(Renderable::Unreadable, rpav::errorText(ret));
  int n = 0;
  const int wanted = streamIndex < 0 ? 0 : streamIndex;
  for (unsigned i = 0; i < in->nb_streams; ++i) {
    const AVCodecParameters *par = in->streams[i]->codecpar;
    if (par->codec_type != AVMEDIA_TYPE_SUBTITLE) continue;
    if (n++ != wanted) continue;
    const AVCodecDescriptor *desc = avcodec_descriptor_get(par->codec_id);
    if (desc && (desc->props & AV_CODEC_PROP_TEXT_SUB)) return Renderable::Yes;
    if (desc && (desc->props & AV_CODEC_PROP_BITMAP_SUB))
      return refuse(Renderable::BitmapStream, "bitmap subtitles");
    return refuse(Renderable::Unreadable, "not a text subtitle codec");
  }
  return refuse(Renderable::Unreadable, "no such subtitle stream");
}

bool RPSubtitleParameter::appendTo(RPFilterChain &chain) const {
  std::string why;
  switch (canRender(path_.c_str(), si_, &why)) {
    case Renderable::Yes:
      break;
    case Renderable::BitmapStream:
      return true;  // refused up front: the graph's other edits go on
    case Renderable::Unreadable:
      return chain.fail("subtitles: " + path_ + ": " + why);
  }
  // The filter opens its file without our options: the "file:" prefix keeps the
  // name a local file whatever it contains.
  const std::string name = "file:" + absolutePath(path_);
  if (si_ >= 0) return chain.append("subtitles", {{"filename", name}, {"si", si_}});
  return chain.append("subtitles", {{"filename", name}});
}
