#pragma once

// FFmpeg ownership helpers shared by the codec library's sources.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavfilter/avfilter.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <string>

namespace rpav {

struct FrameDeleter {
  void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketDeleter {
  void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct CodecDeleter {
  void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct InputDeleter {
  void operator()(AVFormatContext *c) const { avformat_close_input(&c); }
};
struct GraphDeleter {
  void operator()(AVFilterGraph *g) const { avfilter_graph_free(&g); }
};

using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;
using GraphPtr = std::unique_ptr<AVFilterGraph, GraphDeleter>;

inline FramePtr makeFrame() {
  return FramePtr(av_frame_alloc());
}

std::string errorText(int code);
// openLocalInput's answer for a path that names a pipe, device or folder.
inline constexpr int kNotARegularFile = -int(('N') | ('R' << 8) | ('E' << 16) | (unsigned('G') << 24));

// Opens a media file for reading through the file protocol only, so a name
// such as "concat:a|b" or "http://..." can never reach another protocol.
// Returns the FFmpeg error code (0 on success).
int openLocalInput(const char *path, InputPtr &out);

}  // namespace rpav
