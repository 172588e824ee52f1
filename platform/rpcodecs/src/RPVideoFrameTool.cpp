/*
 * Converts video frames to RGB images and back with libswscale. Each direction keeps its own
 * scaler context in Impl and reuses it while sizes and formats stay the same; one mutex covers
 * both, so calls on the same tool take turns. For YUV formats the matrix and range are set after
 * the context is fetched and before scaling. Frames are read by their own colour tags, while YUV
 * frames made from images are written as limited-range BT.601. Failed conversions give a null
 * image or a null frame.
 */
#include "RPVideoFrameTool.h"

#include "RPAVUtil.h"

extern "C" {
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <mutex>

namespace {

// Only untagged frames are judged by height: 1080 lines gives BT.709, 576 gives BT.601. Tags
// without a case of their own fall back to BT.601.
int swsColorspace(const AVFrame *f) {
  switch (f->colorspace) {
    case AVCOL_SPC_BT709:
      return SWS_CS_ITU709;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return SWS_CS_BT2020;
    case AVCOL_SPC_SMPTE240M:
      return SWS_CS_SMPTE240M;
    case AVCOL_SPC_FCC:
      return SWS_CS_FCC;
    case AVCOL_SPC_UNSPECIFIED:
      // Untagged high-definition video is BT.709 in practice.
      return f->height >= 720 ? SWS_CS_ITU709 : SWS_CS_ITU601;
    default:
      return SWS_CS_ITU601;
  }
}

bool isFullRange(const AVFrame *f) {
  if (f->color_range == AVCOL_RANGE_JPEG) return true;
  // The YUVJ formats mean full range by themselves, even when the frame's range tag is unset.
  switch (f->format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
      return true;
    default:
      return false;
  }
}

// Grey formats have fewer than three components and don't count as YUV; an unknown format has no
// descriptor and gives false.
bool isYuv(int format) {
  const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(format));
  return d && !(d->flags & AV_PIX_FMT_FLAG_RGB) && d->nb_components >= 3;
}

}  // namespace

struct RPVideoFrameTool::Impl {
  std::mutex lock;
  SwsContext *toImage = nullptr;
  SwsContext *toFrame = nullptr;
  ~Impl() {
    sws_freeContext(toImage);
    sws_freeContext(toFrame);
  }
};

RPVideoFrameTool::RPVideoFrameTool() : d_(std::make_unique<Impl>()) {}

RPVideoFrameTool::~RPVideoFrameTool() = default;

QImage RPVideoFrameTool::convertFrameToBitmap(const RPVideoFrame *frame) const {
  if (!frame) return QImage();
  return convertFrameToBitmap(frame, frame->avFrame()->width, frame->avFrame()->height);
}

QImage RPVideoFrameTool::convertFrameToBitmap(const RPVideoFrame *frame, int width, int height) const {
  if (!frame || width <= 0 || height <= 0) return QImage();
  const AVFrame *f = frame->avFrame();
  if (f->width <= 0 || f->height <= 0 || f->format < 0) return QImage();
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return QImage();
  // Held until scaling is done, because another call could otherwise replace the cached context,
  // and free the old one, while it is in use.
  std::lock_guard<std::mutex> guard(d_->lock);
  // Format_RGB32 is 0xffRRGGBB in native order: BGRA bytes on little-endian.
  d_->toImage =
      sws_getCachedContext(d_->toImage, f->width, f->height, AVPixelFormat(f->format), width, height,
                           AV_PIX_FMT_BGR0, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
  if (!d_->toImage) return QImage();
  if (isYuv(f->format)) {
    const int *src = sws_getCoefficients(swsColorspace(f));
    // Set on every call: the cached context is matched by size, format and flags, not by matrix or
    // range, so two frames alike in those could still need different colours. Brightness 0 and 1
    // << 16 (1.0 in 16.16 fixed point) leave the picture unadjusted.
    sws_setColorspaceDetails(d_->toImage, src, isFullRange(f), sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                             1 << 16, 1 << 16);
  }
  uint8_t *dst[4] = {image.bits(), nullptr, nullptr, nullptr};
  int dstStride[4] = {int(image.bytesPerLine()), 0, 0, 0};
  if (sws_scale(d_->toImage, f->data, f->linesize, 0, f->height, dst, dstStride) <= 0) return QImage();
  // The frame's aspect, for whoever shows the image at its display size.
  if (f->sample_aspect_ratio.num > 0 && f->sample_aspect_ratio.den > 0)
    image.setText("SampleAspectRatio",
                  QString("%1:%2").arg(f->sample_aspect_ratio.num).arg(f->sample_aspect_ratio.den));
  return image;
}

RPPtr<RPVideoFrame> RPVideoFrameTool::convertImageToFrame(const QImage &image, int pixelFormat,
                                                          int timeBaseNum, int timeBaseDen) const {
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return nullptr;
  // Bringing every image to one 32-bit layout first lets the scaler below use a single source
  // format.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  rpav::FramePtr frame = rpav::makeFrame();
  if (!frame) return nullptr;
  frame->format = pixelFormat;
  frame->width = rgb.width();
  frame->height = rgb.height();
  frame->sample_aspect_ratio = AVRational{1, 1};
  // The format and size must be set before this call, since they decide how much memory the planes
  // get.
  if (av_frame_get_buffer(frame.get(), 0) < 0) return nullptr;
  const bool yuv = isYuv(pixelFormat);
  if (yuv) {
    // These tags must agree with the BT.601 coefficients and limited range given to the scaler
    // below; otherwise a reader would decode the colours with the wrong matrix or range.
    frame->colorspace = AVCOL_SPC_SMPTE170M;
    frame->color_range = AVCOL_RANGE_MPEG;
  }
  std::lock_guard<std::mutex> guard(d_->lock);
  d_->toFrame = sws_getCachedContext(d_->toFrame, rgb.width(), rgb.height(), AV_PIX_FMT_BGR0, rgb.width(),
                                     rgb.height(), AVPixelFormat(pixelFormat), SWS_BICUBIC | SWS_ACCURATE_RND,
                                     nullptr, nullptr, nullptr);
  if (!d_->toFrame) return nullptr;
  // Full-range RGB goes in and limited-range YUV comes out, so white at 255 lands on luma 235 and
  // black at 0 on 16.
  if (yuv)
    sws_setColorspaceDetails(d_->toFrame, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                             sws_getCoefficients(SWS_CS_ITU601), 0, 0, 1 << 16, 1 << 16);
  const uint8_t *src[4] = {rgb.constBits(), nullptr, nullptr, nullptr};
  const int srcStride[4] = {int(rgb.bytesPerLine()), 0, 0, 0};
  if (sws_scale(d_->toFrame, src, srcStride, 0, rgb.height(), frame->data, frame->linesize) <= 0)
    return nullptr;
  frame->pts = 0;
  return rpMake<RPVideoFrame>(frame.get(), timeBaseNum, timeBaseDen);
}
