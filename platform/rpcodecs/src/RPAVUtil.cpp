#include "RPAVUtil.h"

#include <cerrno>

#include <sys/stat.h>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

namespace rpav {

std::string errorText(int code) {
  if (code == kNotARegularFile) return "not a regular file (a pipe, a device or a folder)";
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

int openLocalInput(const char *path, InputPtr &out) {
  out.reset();
  if (!path || !*path) return AVERROR(EINVAL);
  // The file protocol opens blocking: a FIFO would hang here and a device
  // would be read without end, so only regular files reach it.
  struct stat st;
  if (::stat(path, &st) != 0) return AVERROR(errno);
  if (!S_ISREG(st.st_mode)) return kNotARegularFile;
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
