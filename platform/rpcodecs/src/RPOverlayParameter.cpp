/*
 * Draws a picture file over the video at a given place, size and opacity. appendTo loads the
 * picture, or takes it from a cache, and copies it into a single RGBA frame. It then builds a side
 * branch of buffer source, scaler and optional alpha step that ends in the overlay filter, which
 * becomes the chain's new end. The frame itself is handed over later, by a callback that has to
 * run once the graph is configured.
 */
#include "RPOverlayParameter.h"

#include "RPAVUtil.h"
#include "RPFileCheck.h"
#include "RPFilterChain.h"

extern "C" {
#include <libavfilter/buffersrc.h>
#include <libavutil/imgutils.h>
}

#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {
// Caps the frame sides used as limits for the mark, and so the size asked of the scale filter.
constexpr int kMaxMarkSide = 16384;
}  // namespace

// Height comes before width in the arguments, here and in updateParameter.
RPOverlayParameter::RPOverlayParameter(int x, int y, int height, int width, float factor, const char *path)
    : RPFilterParameter(RPFilterParameterTypeOverlay) {
  updateParameter(x, y, height, width, factor, path);
}

RPOverlayParameter::~RPOverlayParameter() = default;

// The cached picture is left alone; appendTo notices a changed path by comparison. A null path is
// kept as empty text.
void RPOverlayParameter::updateParameter(int x, int y, int height, int width, float factor,
                                         const char *path) {
  x_ = x;
  y_ = y;
  h_ = height;
  w_ = width;
  f_ = factor;
  path_ = path ? path : "";
}

bool RPOverlayParameter::appendTo(RPFilterChain &chain) const {
  // FFmpeg's scale reads a size of 0 as "the input's size": a mark of no size
  // must draw nothing rather than cover the whole frame.
  const float factor = std::clamp(f_, 0.0f, 1.0f);
  if (w_ <= 0 || h_ <= 0 || factor == 0.0f) return true;
  if (!chain.video()) return chain.fail("overlay: not a video graph");
  // Sizes and places come from files: a mark never exceeds the frame, and
  // never lies further off it than its own size, before any filter is made.
  const int frameW = std::clamp(chain.video()->getWidth(), 1, kMaxMarkSide);
  // For a frame of 1920 by 1080, a mark 3000 wide at x -5000 becomes 1920 wide at x -1920, just
  // outside the left edge.
  const int frameH = std::clamp(chain.video()->getHeight(), 1, kMaxMarkSide);
  const int markW = std::min(w_, frameW), markH = std::min(h_, frameH);
  const int markX = std::clamp(x_, -markW, frameW), markY = std::clamp(y_, -markH, frameH);

  // Copying a QImage shares its pixels, so the lock is held for the load or a cheap copy and not
  // while the rows are copied.
  QImage picture;
  {
    std::lock_guard<std::mutex> lock(cacheLock_);
    if (!cached_ || cachedPath_ != path_) {
      // Dropped before loading, so a failed read leaves the cache empty and the next call tries
      // again. A file replaced under the same path is not read again.
      cached_.reset();
      QString why;
      if (!RPIsRegularFile(QString::fromUtf8(path_.c_str()), &why))
        return chain.fail("overlay: " + why.toStdString());
      QImageReader reader(QString::fromUtf8(path_.c_str()));
      reader.setDecideFormatFromContent(true);
      QImage read = reader.read();
      if (read.isNull())
        return chain.fail("overlay: cannot read " + path_ + ": " + reader.errorString().toStdString());
      cached_ = std::make_unique<QImage>(read.convertToFormat(QImage::Format_RGBA8888));
      cachedPath_ = path_;
    }
    picture = *cached_;
  }

  rpav::FramePtr frame = rpav::makeFrame();
  frame->format = AV_PIX_FMT_RGBA;
  frame->width = picture.width();
  frame->height = picture.height();
  if (av_frame_get_buffer(frame.get(), 0) < 0) return chain.fail("overlay: out of memory");
  // Copied row by row because the frame's rows may be padded beyond width times four bytes.
  for (int row = 0; row < picture.height(); ++row)
    std::memcpy(frame->data[0] + ptrdiff_t(row) * frame->linesize[0], picture.constScanLine(row),
                size_t(picture.width()) * 4);
  // The branch uses the video's time base so that both overlay inputs count alike; at 1/25, a day
  // before zero is -2160000.
  const RPVideoDescription *v = chain.video();
  // Before any frame of the title, so frames with early or negative stamps get
  // the mark too; it then repeats for the whole stream, also after seeks.
  frame->pts = -int64_t(v->timeBaseDen()) * 86400 / std::max(1, v->timeBaseNum());

  AVFilterContext *src = chain.create("buffer", {{"width", picture.width()},
                                                 {"height", picture.height()},
                                                 {"pix_fmt", int(AV_PIX_FMT_RGBA)},
                                                 {"time_base", v->timeBaseNum(), v->timeBaseDen()},
                                                 {"pixel_aspect", 1, 1}});
  if (!src) return false;
  AVFilterContext *scale =
      chain.create("scale", {{"w", std::to_string(markW)}, {"h", std::to_string(markH)}});
  AVFilterContext *format = chain.create("format", {{"pix_fmts", "rgba"}});
  if (!scale || !format || !chain.link(src, 0, scale, 0) || !chain.link(scale, 0, format, 0)) return false;
  AVFilterContext *last = format;
  // At full opacity the alpha step would change nothing and is left out; a factor of 0.5 halves
  // the mark's own alpha.
  if (factor < 1.0f) {
    AVFilterContext *alpha = chain.create("colorchannelmixer", {{"aa", double(factor)}});
    if (!alpha || !chain.link(format, 0, alpha, 0)) return false;
    last = alpha;
  }
  AVFilterContext *overlay = chain.create("overlay", {{"x", std::to_string(markX)},
                                                      {"y", std::to_string(markY)},
                                                      {"eof_action", "repeat"},
                                                      {"format", "auto"}});
  // Input 0 is the video so far and input 1 the mark; swapping them would draw the video onto the
  // mark.
  if (!overlay || !chain.link(chain.end(), 0, overlay, 0) || !chain.link(last, 0, overlay, 1)) return false;
  chain.setEnd(overlay);

  // Shared ownership lets the callback be copied and frees the frame with its last copy, even if
  // it never runs.
  auto shared = std::shared_ptr<AVFrame>(frame.release(), [](AVFrame *f) { av_frame_free(&f); });
  // With flags 0 the source takes over the frame's data and blanks the frame, so the callback can
  // deliver the mark only once.
  chain.afterConfig.push_back([src, shared]() {
    if (av_buffersrc_add_frame_flags(src, shared.get(), 0) < 0) return false;
    return av_buffersrc_add_frame_flags(src, nullptr, 0) >= 0;  // end of the mark's stream
  });
  return true;
}
