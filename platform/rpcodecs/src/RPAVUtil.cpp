#include "RPAVUtil.h"

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace rpav {

std::string errorText(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

int openLocalInput(const char *path, InputPtr &out) {
  out.reset();
  if (!path || !*path) return AVERROR(EINVAL);
  AVDictionary *opts = nullptr;
  av_dict_set(&opts, "protocol_whitelist", "file", 0);
  AVFormatContext *ctx = nullptr;
  int ret = avformat_open_input(&ctx, path, nullptr, &opts);
  av_dict_free(&opts);
  if (ret < 0) return ret;
  out.reset(ctx);
  return 0;
}

}  // namespace rpav
