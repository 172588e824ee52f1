// Build step: an empty menu video (one black picture and its silence) made
// with the application's own converter and preset.
//   dw_make_empty_menu PRESET.fcfg DESCRIPTION OUTPUT.mpg

#include "RPFormatDescriptionMgr.h"
#include "RPTranscodingTask.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

#include <cstdio>
#include <string>

namespace {

// One black picture, no sound frames: the converter adds the silence.
class BlackPictureSource : public RPTranscodingSource {
 public:
  BlackPictureSource(const RPVideoDescription &des) : des_(des) {}

  // Any position rewinds to the single picture, which can then be given again.
  bool sourceSeek(int64_t) override {
    given_ = false;
    return true;
  }
  RPPtr<RPAudioFrame> sourceNextAudioFrame() override { return nullptr; }
  RPPtr<RPVideoFrame> sourceNextVideoFrame() override {
    if (given_) return nullptr;
    // Set before the allocation, so a failed one also ends the source instead of being tried again
    // on the next call.
    given_ = true;
    AVFrame *f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = des_.getWidth();
    f->height = des_.getHeight();
    f->sample_aspect_ratio = AVRational{des_.sampleAspectRatioNum(), des_.sampleAspectRatioDen()};
    if (av_frame_get_buffer(f, 0) < 0) {
      av_frame_free(&f);
      return nullptr;
    }
    // The fill function takes four strides of type ptrdiff_t while the frame stores ints. YUV420P
    // has three planes, so the last is zero.
    const ptrdiff_t lines[4] = {f->linesize[0], f->linesize[1], f->linesize[2], 0};
    // MPEG range makes black luma 16 and chroma 128; zeroed planes would show as green.
    av_image_fill_black(f->data, lines, AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, f->width, f->height);
    f->pts = 0;
    auto frame = rpMake<RPVideoFrame>(f, des_.timeBaseNum(), des_.timeBaseDen());
    av_frame_free(&f);
    return frame;
  }
  int64_t sourceDuration() override { return 0; }
  RPPtr<RPBufferSrcParameter> sourceBufferSrcParameter(int) override { return nullptr; }
  const RPAudioDescription *sourceAudioDescription() override { return nullptr; }
  const RPVideoDescription *sourceVideoDescription() override { return &des_; }
  bool sourceHasVideo() override { return true; }
  bool sourceHasAudio() override { return false; }
  // True once the picture has been handed out, for whichever stream is asked about; there is never
  // any sound to wait for.
  bool sourceDecodeEnd(int) override { return given_; }
  int64_t sourceStartTime(int) override { return 0; }

 private:
  RPVideoDescription des_;
  bool given_ = false;
};

class Result : public RPTranscodingTaskDelegate {
 public:
  void taskCompleted(int code) override { code_ = code; }
  // Starts as a failure, so a conversion that ends without calling taskCompleted is not taken for
  // a success.
  int code_ = -1;
};

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s PRESET DESCRIPTION OUTPUT\n", argv[0]);
    return 2;
  }
  auto mgr = RPFormatDescriptionMgr::readFromFile(argv[1]);
  // Category 0 is the first under the root, where the preset tool puts "DVD". Each lookup passes a
  // null on, so an unreadable file, a missing category and a missing description all end in the
  // one message below.
  RPFormatDescriptionCategory *dvd = mgr ? mgr->getRootCategory()->getDecriptionCategoryWith(0) : nullptr;
  RPFormatDescription *format = dvd ? dvd->getDescriptionWith(std::atoi(argv[2])) : nullptr;
  if (!format) {
    std::fprintf(stderr, "no description %s in %s\n", argv[2], argv[1]);
    return 1;
  }
  // The source takes its size, pixel shape and time base from the same preset the output is
  // encoded with.
  auto source = rpMake<BlackPictureSource>(*format->getVideoDes());
  auto destination = rpMake<RPTranscodingDestination>(argv[3], format, source.get());
  auto task = rpMake<RPTranscodingTask>(source.get(), destination.get());
  auto result = rpMake<Result>();
  task->setDelegate(result.get());
  if (task->startTranscoding() < 0) {
    std::fprintf(stderr, "cannot start: %s\n", task->lastError().c_str());
    return 1;
  }
  // The result code is read only after this wait, when the conversion has had its chance to
  // report.
  task->waitUtilExit();
  if (result->code_ != 0) {
    std::fprintf(stderr, "conversion ended with %d: %s\n", result->code_, task->lastError().c_str());
    return 1;
  }
  return 0;
}
