/*
 * Turns decoded audio frames into 48 kHz stereo 16-bit samples and holds them until the sound
 * device asks. write() converts on the caller's thread and appends to a byte queue, which the sink
 * drains through readData(). The queue and the resampler have separate mutexes, so a conversion in
 * progress does not hold up the device. The resampler is kept between frames and rebuilt when the
 * input's rate, format or channel layout changes.
 */
#include "RPAudioOutput.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <cstring>
#include <deque>
#include <mutex>

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
// 48000 samples times 2 channels times 2 bytes is 192000 bytes a second, so the limit is 384000.
constexpr size_t kMaxQueued = kRate * kChannels * 2 * 2;  // two seconds of bytes

// The device side: hands out what was queued, silence when there is nothing.
class PullDevice : public QIODevice {
 public:
  void push(const char *data, size_t length) {
    std::lock_guard lock(mutex_);
    // The block is dropped whole, which keeps the queue aligned to complete stereo samples.
    if (buffer_.size() + length > kMaxQueued) return;  // far behind: drop rather than grow
    buffer_.insert(buffer_.end(), data, data + length);
  }
  void clear() {
    std::lock_guard lock(mutex_);
    buffer_.clear();
  }
  bool isSequential() const override { return true; }
  // Stays above zero even with an empty queue, so the sink keeps asking and gets silence.
  qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

 protected:
  qint64 readData(char *data, qint64 maxlen) override {
    std::lock_guard lock(mutex_);
    const size_t n = std::min(size_t(maxlen), buffer_.size());
    std::copy(buffer_.begin(), buffer_.begin() + qint64(n), data);
    buffer_.erase(buffer_.begin(), buffer_.begin() + qint64(n));
    // Silence fills what the queue could not: a request for 4096 bytes with 1000 queued gets 3096
    // zeros, and the full length is reported.
    std::memset(data + n, 0, size_t(maxlen) - n);
    return maxlen;
  }
  qint64 writeData(const char *, qint64) override { return -1; }

 private:
  std::mutex mutex_;
  std::deque<char> buffer_;
};

}  // namespace

struct RPAudioOutput::Impl {
  QAudioSink *sink = nullptr;
  PullDevice device;
  std::mutex swrMutex;
  SwrContext *swr = nullptr;
  int inRate = 0, inFormat = -1;
  AVChannelLayout inLayout{};

  ~Impl() {
    // The sink pulls from `device`, so it has to go here, before the members are destroyed.
    if (sink) {
      sink->stop();
      delete sink;
    }
    swr_free(&swr);
    av_channel_layout_uninit(&inLayout);
  }
};

RPAudioOutput::RPAudioOutput() : d_(std::make_unique<Impl>()) {}
RPAudioOutput::~RPAudioOutput() = default;

std::unique_ptr<RPAudioOutput> RPAudioOutput::create(QObject *context) {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return nullptr;
  QAudioFormat format;
  format.setSampleRate(kRate);
  format.setChannelCount(kChannels);
  format.setSampleFormat(QAudioFormat::Int16);
  if (!device.isFormatSupported(format)) return nullptr;
  std::unique_ptr<RPAudioOutput> out(new RPAudioOutput);
  out->d_->sink = new QAudioSink(device, format, context);
  // Without a parent the sink belongs to Impl alone, and the context cannot delete it a second
  // time.
  out->d_->sink->setParent(nullptr);
  out->d_->device.open(QIODevice::ReadOnly);
  return out;
}

void RPAudioOutput::start() {
  if (d_->sink->state() == QAudio::SuspendedState) d_->sink->resume();
  else if (d_->sink->state() != QAudio::ActiveState) d_->sink->start(&d_->device);
}

void RPAudioOutput::suspend() { d_->sink->suspend(); }
void RPAudioOutput::clear() { d_->device.clear(); }
void RPAudioOutput::setVolume(float volume) { d_->sink->setVolume(volume); }

void RPAudioOutput::write(const RPAudioFrame *frame) {
  const AVFrame *f = frame ? frame->avFrame() : nullptr;
  if (!f || f->nb_samples <= 0 || f->sample_rate <= 0) return;
  std::lock_guard lock(d_->swrMutex);
  if (!d_->swr || d_->inRate != f->sample_rate || d_->inFormat != f->format ||
      av_channel_layout_compare(&d_->inLayout, &f->ch_layout) != 0) {
    swr_free(&d_->swr);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, kChannels);
    if (swr_alloc_set_opts2(&d_->swr, &outLayout, AV_SAMPLE_FMT_S16, kRate, const_cast<AVChannelLayout *>(&f->ch_layout),
                            AVSampleFormat(f->format), f->sample_rate, 0, nullptr) < 0 ||
        swr_init(d_->swr) < 0) {
      // Leaves the pointer null, so the next frame tries the setup again.
      swr_free(&d_->swr);
      return;
    }
    d_->inRate = f->sample_rate;
    d_->inFormat = f->format;
    av_channel_layout_uninit(&d_->inLayout);
    // A copy of our own is needed because the frame's layout goes away with the frame.
    av_channel_layout_copy(&d_->inLayout, &f->ch_layout);
  }
  // An upper bound that includes samples held back from earlier calls; 1024 samples at 44100 Hz
  // alone make about 1115 at 48000.
  const int maxOut = swr_get_out_samples(d_->swr, f->nb_samples);
  if (maxOut <= 0) return;
  std::vector<int16_t> out(size_t(maxOut) * kChannels);
  uint8_t *outPlanes[1] = {reinterpret_cast<uint8_t *>(out.data())};
  const int n = swr_convert(d_->swr, outPlanes, maxOut, const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
  // n counts samples per channel, so 1024 of them are 4096 bytes.
  if (n > 0) d_->device.push(reinterpret_cast<const char *>(out.data()), size_t(n) * kChannels * 2);
}
