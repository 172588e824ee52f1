#include "RPTranscodingTask.h"

#include "RPAVUtil.h"
#include "RPScaleFilterGraph.h"
#include "RPTimebase.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

RPTranscodingSource::~RPTranscodingSource() = default;
RPTranscodingTaskDelegate::~RPTranscodingTaskDelegate() = default;

RPTranscodingDestination::RPTranscodingDestination(const char *path, const RPFormatDescription *preset,
                                                   RPTranscodingSource *source)
    : path_(path ? path : ""), source_(source) {
  if (preset) format_ = rpMake<RPFormatDescription>(*preset);
}

RPTranscodingDestination::~RPTranscodingDestination() = default;

namespace {

constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();
constexpr int kOutSampleRate = 48000;
constexpr int kAc3FrameSize = 1536;
// Gaps and overlaps in the sound below this many output samples (20 ms) are
// resampler jitter, not holes.
constexpr int64_t kAudioSlack = 960;
// Queue lengths: enough to keep every stage busy, few enough that 1080p
// pictures in flight stay well under a hundred megabytes.
constexpr size_t kSourceVideoQueue = 6;
constexpr size_t kSourceAudioQueue = 64;
constexpr size_t kEncodeQueue = 8;

// A queue between two pipeline stages. push blocks while full, pop while
// empty; close lets the consumer drain what is left, abort wakes everyone.
template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(size_t capacity) : capacity_(capacity) {}

  bool push(T value) {
    std::unique_lock lock(m_);
    notFull_.wait(lock, [&] { return aborted_ || q_.size() < capacity_; });
    if (aborted_ || closed_) return false;
    q_.push_back(std::move(value));
    notEmpty_.notify_one();
    return true;
  }
  // False at the end (closed and drained) or when aborted.
  bool pop(T &out) {
    std::unique_lock lock(m_);
    notEmpty_.wait(lock, [&] { return aborted_ || closed_ || !q_.empty(); });
    if (aborted_ || q_.empty()) return false;
    out = std::move(q_.front());
    q_.pop_front();
    notFull_.notify_one();
    return true;
  }
  void close() {
    std::lock_guard lock(m_);
    closed_ = true;
    notEmpty_.notify_all();
  }
  void abort() {
    std::lock_guard lock(m_);
    aborted_ = true;
    q_.clear();
    notEmpty_.notify_all();
    notFull_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable notFull_, notEmpty_;
  std::deque<T> q_;
  size_t capacity_;
  bool closed_ = false;
  bool aborted_ = false;
};

struct OutputDeleter {
  void operator()(AVFormatContext *oc) const {
    if (!(oc->oformat->flags & AVFMT_NOFILE)) avio_closep(&oc->pb);
    avformat_free_context(oc);
  }
};
using OutputPtr = std::unique_ptr<AVFormatContext, OutputDeleter>;

struct SwrDeleter {
  void operator()(SwrContext *s) const { swr_free(&s); }
};
struct FifoDeleter {
  void operator()(AVAudioFifo *f) const { av_audio_fifo_free(f); }
};
struct FileCloser {
  void operator()(std::FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A piece file: the encoded pictures as records of pts, dts, flags and size
// (host order; written and read by this process only), then the bytes.
struct PieceRecord {
  int64_t pts;
  int64_t dts;
  int32_t flags;
  int32_t size;
};
// A piece's packets may not claim more than a picture can hold.
constexpr int32_t kMaxPiecePacket = 16 << 20;
// How far before its first picture a piece starts decoding, so the picture
// shown there and the filters' history are the whole conversion's.
constexpr int64_t kPieceLead = RPTimebase;
// The joined pictures run at most this far ahead of the sound, which bounds
// the muxer's interleaving queue.
constexpr int64_t kJoinAhead = RPTimebase / 2;

}  // namespace

struct RPTranscodingTask::Impl {
  RPPtr<RPTranscodingSource> source;
  RPPtr<RPTranscodingDestination> destination;
  RPPtr<RPTranscodingTaskDelegate> delegate;
  int startSeconds = 0;
  int convertSeconds = 0;
  int encodeThreads = 0;
  // A piece of a conversion, or the join of pieces.
  bool pieceMode = false;
  int64_t pieceFirst = 0;
  int64_t pieceEnd = 0;
  bool joinMode = false;
  std::vector<std::string> joinFiles;
  int64_t joinPictures = 0;
  FilePtr pieceOut;
  std::atomic<int64_t> producedEnd{0};
  bool videoCut = false;  // the reader stopped the pictures at the range's end

  std::thread thread;
  bool started = false;
  std::atomic<bool> stopRequested{false};
  std::atomic<int> failCode{0};
  mutable std::mutex errorMutex;
  std::string error;

  // Output.
  OutputPtr oc;
  rpav::CodecPtr venc, aenc;
  AVStream *vst = nullptr;
  AVStream *ast = nullptr;
  std::mutex muxMutex;
  RPVideoDescription outVideo;
  AVRational frameDuration{1001, 30000};  // seconds per output picture

  // Timeline, in ticks relative to the output's first instant.
  int64_t originTicks = 0;
  int64_t endRel = kNoEnd;
  bool videoMaster = true;  // the pictures set the length; else the sound does
  RPPtr<RPVideoFrame> firstVideo;
  RPPtr<RPAudioFrame> firstAudio;

  // Progress shared between the stages; guarded by progressMutex.
  std::mutex progressMutex;
  std::condition_variable progressCv;
  int64_t videoDoneTicks = 0;
  int64_t audioDoneTicks = 0;
  bool videoFinished = false;
  bool audioFinished = false;
  int stagesRunning = 0;

  BoundedQueue<RPPtr<RPVideoFrame>> sourceVideo{kSourceVideoQueue};
  BoundedQueue<RPPtr<RPAudioFrame>> sourceAudio{kSourceAudioQueue};
  BoundedQueue<rpav::FramePtr> encodeVideo{kEncodeQueue};

  void setError(const std::string &text) {
    std::lock_guard lock(errorMutex);
    if (error.empty()) error = text;
  }
  // Ends the pipeline early; the first failure's code is the task's.
  void fail(int code, const std::string &text) {
    setError(text);
    int expected = 0;
    failCode.compare_exchange_strong(expected, code);
    abortAll();
  }
  void abortAll() {
    sourceVideo.abort();
    sourceAudio.abort();
    encodeVideo.abort();
    std::lock_guard lock(progressMutex);
    progressCv.notify_all();
  }
  bool halted() const { return stopRequested.load() || failCode.load() != 0; }

  int64_t slotStart(int64_t n) const {
    return av_rescale(n, int64_t(frameDuration.num) * RPTimebase, frameDuration.den);
  }
  int64_t slotMiddle(int64_t n) const {
    return av_rescale(2 * n + 1, int64_t(frameDuration.num) * RPTimebase, 2 * int64_t(frameDuration.den));
  }

  int open();
  bool writePacket(AVPacket *pkt, AVCodecContext *enc, AVStream *st);
  bool drainEncoder(AVCodecContext *enc, AVStream *st);
  void run();
  void readStage();
  void fitStage();
  void encodeStage();
  void audioStage();
  void joinStage();
  rpav::FramePtr blackPicture() const;
  void stageEnded();
};

// ---------------------------------------------------------------- opening

int RPTranscodingTask::Impl::open() {
  const RPFormatDescription *preset = destination ? destination->format() : nullptr;
  if (!source || !destination || destination->path().empty() || !preset || !preset->getVideoDes()) {
    setError("no source, output path or preset");
    return -1;
  }
  if (!source->sourceHasVideo() && !source->sourceHasAudio()) {
    setError("the source has neither pictures nor sound");
    return -1;
  }
  const RPVideoDescription &v = *preset->getVideoDes();
  if (v.format() != RPVideoFormatDefault && v.format() != RPVideoFormatDVD) {
    setError("unknown output format " + std::to_string(v.format()));
    return -1;
  }
  outVideo = v;
  outVideo.setPixelFormat(AV_PIX_FMT_YUV420P);
  frameDuration = AVRational{v.timeBaseNum(), v.timeBaseDen()};

  int ret = 0;
  if (!pieceMode) {
    AVFormatContext *raw = nullptr;
    ret = avformat_alloc_output_context2(&raw, nullptr, "dvd", nullptr);
    if (ret < 0 || !raw) {
      setError("dvd muxer: " + rpav::errorText(ret));
      return -1;
    }
    oc.reset(raw);
    oc->packet_size = preset->packetSize() > 0 ? unsigned(preset->packetSize()) : 2048u;
    if (preset->muxRate() > 0) av_opt_set_int(oc->priv_data, "muxrate", preset->muxRate(), 0);
  }
  const bool globalHeader = oc && (oc->oformat->flags & AVFMT_GLOBALHEADER);

  // Video: MPEG-2 at the preset's size, rate and aspect.
  const AVCodec *vcodec = avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
  const AVCodec *acodec = avcodec_find_encoder(AV_CODEC_ID_AC3);
  if (!vcodec || !acodec) {
    setError("no MPEG-2 or AC-3 encoder");
    return -1;
  }
  venc.reset(avcodec_alloc_context3(vcodec));
  aenc.reset(avcodec_alloc_context3(acodec));
  if (!venc || !aenc) return -1;
  AVCodecContext *c = venc.get();
  c->width = v.getWidth();
  c->height = v.getHeight();
  c->pix_fmt = AV_PIX_FMT_YUV420P;
  c->sample_aspect_ratio = AVRational{v.sampleAspectRatioNum(), v.sampleAspectRatioDen()};
  c->time_base = frameDuration;
  c->framerate = av_inv_q(frameDuration);
  c->gop_size = preset->gopSize();
  c->max_b_frames = preset->maxBFrames();
  // B-pictures at the quantiser of their neighbours: at DVD rates the usual
  // coarser B quantiser costs more picture quality than the bits it saves.
  c->b_quant_factor = 1.0f;
  c->bit_rate = preset->effectiveVideoBitRate();
  c->rc_max_rate = preset->maxVideoBitRate();
  c->rc_min_rate = 0;
  c->rc_buffer_size = int(preset->videoBufferSize());
  c->color_range = AVCOL_RANGE_MPEG;
  // Slices are the encoder's only threads, at most one per macroblock row;
  // beyond four they cost more than they gain.
  c->thread_count =
      encodeThreads > 0 ? encodeThreads : int(std::clamp(std::thread::hardware_concurrency() / 2u, 1u, 4u));
  c->thread_type = FF_THREAD_SLICE;
  if (joinMode) c->thread_count = 1;  // only describes the stream; the pieces hold the pictures
  if (globalHeader) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (pieceMode && pieceFirst > 0) {
    // The buffer level a piece meets at its join is not known when it starts:
    // assume less than a whole conversion's start does, so the join holds.
    c->rc_initial_buffer_occupancy = c->rc_buffer_size / 2;
    av_opt_set_int(c->priv_data, "timecode_frame_start", pieceFirst, 0);
  }
  ret = avcodec_open2(c, vcodec, nullptr);
  if (ret < 0) {
    setError("MPEG-2 encoder: " + rpav::errorText(ret));
    return -1;
  }

  if (pieceMode) {
    aenc.reset();
    pieceOut.reset(std::fopen(destination->path().c_str(), "wb"));
    if (!pieceOut) {
      setError("cannot write " + destination->path());
      return -1;
    }
    return 0;
  }

  const RPAudioDescription *ades = preset->getAudioDes();
  AVCodecContext *a = aenc.get();
  a->sample_rate = kOutSampleRate;
  a->sample_fmt = AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&a->ch_layout, 2);
  a->bit_rate = ades && ades->bitRate() > 0 ? ades->bitRate() : 448000;
  a->time_base = AVRational{1, kOutSampleRate};
  if (globalHeader) a->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ret = avcodec_open2(a, acodec, nullptr);
  if (ret < 0 || a->frame_size != kAc3FrameSize) {
    setError("AC-3 encoder: " + rpav::errorText(ret));
    return -1;
  }

  vst = avformat_new_stream(oc.get(), nullptr);
  ast = avformat_new_stream(oc.get(), nullptr);
  if (!vst || !ast || avcodec_parameters_from_context(vst->codecpar, c) < 0 ||
      avcodec_parameters_from_context(ast->codecpar, a) < 0)
    return -1;
  vst->time_base = c->time_base;
  vst->sample_aspect_ratio = c->sample_aspect_ratio;
  ast->time_base = a->time_base;
  // The muxer takes the buffer size from the stream; without it it assumes
  // a default that does not match the encoder's.
  for (int i = 0; i < c->nb_coded_side_data; ++i) {
    const AVPacketSideData &sd = c->coded_side_data[i];
    if (sd.type != AV_PKT_DATA_CPB_PROPERTIES) continue;
    uint8_t *dst = av_stream_new_side_data(vst, sd.type, sd.size);
    if (dst) std::copy(sd.data, sd.data + sd.size, dst);
  }

  // The file protocol only, so no name can reach another protocol.
  const std::string url = "file:" + destination->path();
  ret = avio_open(&oc->pb, url.c_str(), AVIO_FLAG_WRITE);
  if (ret < 0) {
    setError("cannot write " + destination->path() + ": " + rpav::errorText(ret));
    return -1;
  }
  ret = avformat_write_header(oc.get(), nullptr);
  if (ret < 0) {
    setError("dvd muxer header: " + rpav::errorText(ret));
    avio_closep(&oc->pb);
    std::remove(destination->path().c_str());
    return -1;
  }
  return 0;
}

bool RPTranscodingTask::Impl::writePacket(AVPacket *pkt, AVCodecContext *enc, AVStream *st) {
  if (pieceMode) {
    // Times stay in pictures of the whole conversion.
    const PieceRecord r{pkt->pts, pkt->dts, pkt->flags, pkt->size};
    if (std::fwrite(&r, sizeof r, 1, pieceOut.get()) != 1 ||
        std::fwrite(pkt->data, 1, size_t(pkt->size), pieceOut.get()) != size_t(pkt->size)) {
      fail(RPTranscodingWriteFailed, "write: " + destination->path());
      return false;
    }
    av_packet_unref(pkt);
    return true;
  }
  av_packet_rescale_ts(pkt, enc->time_base, st->time_base);
  pkt->stream_index = st->index;
  std::lock_guard lock(muxMutex);
  int ret = av_interleaved_write_frame(oc.get(), pkt);
  if (ret < 0) {
    fail(RPTranscodingWriteFailed, "write: " + rpav::errorText(ret));
    return false;
  }
  return true;
}

bool RPTranscodingTask::Impl::drainEncoder(AVCodecContext *enc, AVStream *st) {
  rpav::PacketPtr pkt(av_packet_alloc());
  for (;;) {
    int ret = avcodec_receive_packet(enc, pkt.get());
    if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) return true;
    if (ret < 0) {
      fail(RPTranscodingEncodeFailed, "encode: " + rpav::errorText(ret));
      return false;
    }
    if (!writePacket(pkt.get(), enc, st)) return false;
  }
}

void RPTranscodingTask::Impl::stageEnded() {
  std::lock_guard lock(progressMutex);
  --stagesRunning;
  progressCv.notify_all();
}

// ---------------------------------------------------------------- stages

// Decoding happens inside the source, so this stage is the reader and the
// decoders. It hands both kinds on in time order, so neither queue runs far
// ahead of the other, and stops each kind at the end of the range.
void RPTranscodingTask::Impl::readStage() {
  RPPtr<RPVideoFrame> pv = std::move(firstVideo);
  RPPtr<RPAudioFrame> pa = std::move(firstAudio);
  bool videoEnd = !pv, audioEnd = !pa;
  int64_t nextVideo = 0, nextAudio = 0, lastVideoRel = -1;
  // A join's pictures exist already: its sound ends with them.
  if (joinMode) lastVideoRel = slotStart(joinPictures) - 1;
  // Puts the time relative to the output's start on a frame, in ticks.
  auto stamp = [&](RPFrame *f, int64_t &next, int64_t length) {
    int64_t t = f->ptsInTicks();
    int64_t rel = t == AV_NOPTS_VALUE ? next : t - originTicks;
    next = rel + length;
    f->setFramePts(rel);
    f->setTimeBase(1, int(RPTimebase));
    return rel;
  };
  const int64_t videoStep = slotStart(1);
  bool stampedV = false, stampedA = false;
  // Each queue closes as soon as its kind ends, so its stage can go on alone.
  auto endVideo = [&] {
    videoEnd = true;
    pv = nullptr;
    sourceVideo.close();
  };
  auto endAudio = [&] {
    audioEnd = true;
    pa = nullptr;
    sourceAudio.close();
  };
  if (videoEnd) sourceVideo.close();
  if (audioEnd) sourceAudio.close();
  while (!halted() && (!videoEnd || !audioEnd)) {
    if (!videoEnd && !pv) {
      pv = source->sourceNextVideoFrame();
      stampedV = false;
      if (!pv) endVideo();
    }
    if (!audioEnd && !pa) {
      pa = source->sourceNextAudioFrame();
      stampedA = false;
      if (!pa) endAudio();
    }
    if (pv && !stampedV) {
      stamp(pv.get(), nextVideo, videoStep);
      stampedV = true;
    }
    if (pa && !stampedA) {
      const int rate = std::max(1, pa->getAudioDes()->sampleRate());
      stamp(pa.get(), nextAudio, av_rescale(pa->numberOfSamples(), RPTimebase, rate));
      stampedA = true;
    }
    const bool takeVideo = pv && (!pa || pv->getAVFramePts() <= pa->getAVFramePts());
    if (takeVideo) {
      const int64_t rel = pv->getAVFramePts();
      if (rel >= endRel) {
        videoCut = true;
        endVideo();
        continue;
      }
      lastVideoRel = std::max(lastVideoRel, rel);
      if (!sourceVideo.push(std::move(pv))) break;
      pv = nullptr;
    } else if (pa) {
      const int64_t rel = pa->getAVFramePts();
      // Sound after the pictures' end would only be cut off again.
      const bool pastPictures = videoMaster && videoEnd && rel > lastVideoRel + RPTimebase;
      if (rel >= endRel || pastPictures) {
        endAudio();
        continue;
      }
      if (!sourceAudio.push(std::move(pa))) break;
      pa = nullptr;
    }
  }
  sourceVideo.close();
  sourceAudio.close();
}

rpav::FramePtr RPTranscodingTask::Impl::blackPicture() const {
  rpav::FramePtr f = rpav::makeFrame();
  f->format = AV_PIX_FMT_YUV420P;
  f->width = outVideo.getWidth();
  f->height = outVideo.getHeight();
  if (av_frame_get_buffer(f.get(), 0) < 0) return nullptr;
  const ptrdiff_t lines[4] = {f->linesize[0], f->linesize[1], f->linesize[2], 0};
  av_image_fill_black(f->data, lines, AV_PIX_FMT_YUV420P, AVCOL_RANGE_MPEG, f->width, f->height);
  f->sample_aspect_ratio = AVRational{outVideo.sampleAspectRatioNum(), outVideo.sampleAspectRatioDen()};
  return f;
}

// Rate conversion and fitting: output picture n shows the latest source
// picture that began before the middle of its slot. Only pictures that are
// shown get scaled, once each, however often they repeat.
void RPTranscodingTask::Impl::fitStage() {
  // A piece numbers its pictures as the whole conversion does and shows only
  // its own; the pictures before them fix what its first one shows.
  int64_t n = pieceMode ? pieceFirst : 0;
  auto publish = [&] {
    std::lock_guard lock(progressMutex);
    videoDoneTicks = slotStart(n);
    progressCv.notify_all();
  };
  auto emit = [&](const AVFrame *picture, auto until) {
    while (!halted() && until(n) && slotStart(n) < endRel) {
      rpav::FramePtr out(av_frame_clone(picture));
      if (!out) {
        fail(RPTranscodingEncodeFailed, "out of memory");
        return;
      }
      out->pts = n;
      out->pict_type = AV_PICTURE_TYPE_NONE;
      if (!encodeVideo.push(std::move(out))) return;
      ++n;
      publish();
    }
  };

  if (!videoMaster) {
    // Only sound: black pictures for as long as the sound lasts.
    rpav::FramePtr black = blackPicture();
    if (!black) return fail(RPTranscodingEncodeFailed, "out of memory");
    for (;;) {
      int64_t done;
      bool finished;
      {
        std::unique_lock lock(progressMutex);
        progressCv.wait(lock, [&] { return halted() || audioFinished || audioDoneTicks > slotMiddle(n); });
        done = audioDoneTicks;
        finished = audioFinished;
      }
      if (halted()) break;
      if (finished) {
        // At least one picture, and cover the sound's last samples.
        emit(black.get(), [&](int64_t k) { return k == 0 || slotStart(k) < done; });
        break;
      }
      emit(black.get(), [&](int64_t k) { return slotMiddle(k) < done; });
    }
  } else {
    RPPtr<RPScaleFilterGraph> scaler;
    RPPtr<RPVideoFrame> current, scaled;
    int64_t currentRel = 0, lastGap = slotStart(1);
    auto scaledPicture = [&]() -> const AVFrame * {
      if (scaled) return scaled->avFrame();
      const RPVideoDescription *in = current->getVideoDes();
      if (!scaler) {
        scaler = rpMake<RPScaleFilterGraph>(in, &outVideo, true);
        if (!scaler->setUpFilters()) return nullptr;
      }
      if (!scaler->sendFrame(current.get())) return nullptr;
      scaled = scaler->receiveFrame();
      return scaled ? scaled->avFrame() : nullptr;
    };
    auto show = [&](int64_t until, bool last) {
      auto pending = [&](int64_t k) { return slotMiddle(k) < until || (last && k == 0); };
      if (!pending(n) || slotStart(n) >= endRel) return;
      const AVFrame *p = scaledPicture();
      if (!p) return fail(RPTranscodingEncodeFailed, "the picture could not be scaled");
      emit(p, pending);
    };
    RPPtr<RPVideoFrame> f;
    while (!halted() && sourceVideo.pop(f)) {
      const int64_t rel = f->getAVFramePts();
      if (current && rel <= currentRel) continue;  // out of order: keep the earlier picture
      if (current) {
        show(rel, false);
        lastGap = rel - currentRel;
      }
      current = std::move(f);
      currentRel = rel;
      scaled = nullptr;
    }
    if (current && !halted()) {
      // Cut at a piece's end, the next source picture lies beyond it, as the
      // whole conversion would see it.
      if (pieceMode && pieceEnd > 0 && videoCut)
        show(endRel, false);
      else
        show(std::min(currentRel + lastGap, endRel), true);
    }
  }
  producedEnd = n;
  {
    std::lock_guard lock(progressMutex);
    videoFinished = true;
    videoDoneTicks = slotStart(n);
    progressCv.notify_all();
  }
  encodeVideo.close();
}

void RPTranscodingTask::Impl::encodeStage() {
  AVCodecContext *c = venc.get();
  rpav::FramePtr f;
  while (!halted() && encodeVideo.pop(f)) {
    int ret = avcodec_send_frame(c, f.get());
    f.reset();
    if (ret < 0) return fail(RPTranscodingEncodeFailed, "MPEG-2 encoder: " + rpav::errorText(ret));
    if (!drainEncoder(c, vst)) return;
  }
  if (halted()) return;
  avcodec_send_frame(c, nullptr);
  drainEncoder(c, vst);
}

// Sound: resampled to 48 kHz stereo, holes filled and overlaps cut by the time
// stamps, silence where the source has none, encoded in AC-3 frames. While the
// pictures lead, the sound never runs past them and ends where they end.
void RPTranscodingTask::Impl::audioStage() {
  AVCodecContext *a = aenc.get();
  std::unique_ptr<AVAudioFifo, FifoDeleter> fifo(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, 8192));
  std::unique_ptr<SwrContext, SwrDeleter> swr;
  RPAudioDescription swrIn;
  bool haveSwr = false;
  int64_t written = 0;  // samples put into the fifo so far (the fifo's end on the timeline)
  int64_t encoded = 0;  // samples handed to the encoder
  std::vector<float> silence(size_t(kAc3FrameSize), 0.0f);
  std::vector<std::vector<float>> convertBuf(2);
  if (!fifo) return fail(RPTranscodingEncodeFailed, "out of memory");

  auto addSilence = [&](int64_t count) {
    while (count > 0) {
      const int k = int(std::min<int64_t>(count, kAc3FrameSize));
      void *planes[2] = {silence.data(), silence.data()};
      if (av_audio_fifo_write(fifo.get(), planes, k) < k) return false;
      written += k;
      count -= k;
    }
    return true;
  };
  auto limit = [&]() -> int64_t {
    if (!videoMaster) return kNoEnd;
    std::lock_guard lock(progressMutex);
    return av_rescale(videoDoneTicks, kOutSampleRate, RPTimebase);
  };
  auto publish = [&] {
    std::lock_guard lock(progressMutex);
    audioDoneTicks = av_rescale(encoded, RPTimebase, kOutSampleRate);
    progressCv.notify_all();
  };
  // Encodes whole frames up to `upTo` samples; `pad` completes the last one.
  auto encodeUpTo = [&](int64_t upTo, bool pad) {
    rpav::FramePtr frame = rpav::makeFrame();
    while (!halted() && encoded + (pad ? 0 : kAc3FrameSize) <= upTo && encoded < upTo) {
      if (av_audio_fifo_size(fifo.get()) < kAc3FrameSize) {
        if (!pad) break;
        addSilence(kAc3FrameSize - av_audio_fifo_size(fifo.get()));
      }
      av_frame_unref(frame.get());
      frame->nb_samples = kAc3FrameSize;
      frame->format = AV_SAMPLE_FMT_FLTP;
      frame->sample_rate = kOutSampleRate;
      av_channel_layout_copy(&frame->ch_layout, &a->ch_layout);
      if (av_frame_get_buffer(frame.get(), 0) < 0) return fail(RPTranscodingEncodeFailed, "out of memory");
      av_audio_fifo_read(fifo.get(), reinterpret_cast<void **>(frame->data), kAc3FrameSize);
      frame->pts = encoded;
      encoded += kAc3FrameSize;
      int ret = avcodec_send_frame(a, frame.get());
      if (ret < 0) return fail(RPTranscodingEncodeFailed, "AC-3 encoder: " + rpav::errorText(ret));
      if (!drainEncoder(a, ast)) return;
      publish();
    }
  };

  RPPtr<RPAudioFrame> f;
  while (!halted() && sourceAudio.pop(f)) {
    const RPAudioDescription &des = *f->getAudioDes();
    if (!haveSwr || !des.sameSampleFormat(swrIn)) {
      AVChannelLayout inLayout{}, outLayout{};
      av_channel_layout_copy(&inLayout, &f->avFrame()->ch_layout);
      if (inLayout.nb_channels <= 0 || inLayout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&inLayout, std::max(1, des.channels()));
      av_channel_layout_default(&outLayout, 2);
      SwrContext *s = nullptr;
      int ret = swr_alloc_set_opts2(&s, &outLayout, AV_SAMPLE_FMT_FLTP, kOutSampleRate, &inLayout,
                                    AVSampleFormat(des.sampleFormat()), des.sampleRate(), 0, nullptr);
      av_channel_layout_uninit(&inLayout);
      if (ret < 0 || !s || swr_init(s) < 0) {
        swr_free(&s);
        return fail(RPTranscodingDecodeFailed, "the sound's format cannot be converted");
      }
      swr.reset(s);
      swrIn = des;
      haveSwr = true;
    }
    const int64_t at = av_rescale(f->getAVFramePts(), kOutSampleRate, RPTimebase);
    int64_t skip = 0;
    if (at > written + kAudioSlack) {
      if (!addSilence(at - written)) return fail(RPTranscodingEncodeFailed, "out of memory");
    } else if (at < written - kAudioSlack) {
      skip = written - at;
    }
    const int inSamples = f->numberOfSamples();
    const int maxOut = int(swr_get_out_samples(swr.get(), inSamples));
    if (maxOut <= 0) continue;
    for (auto &b : convertBuf) b.resize(size_t(maxOut));
    uint8_t *outPlanes[2] = {reinterpret_cast<uint8_t *>(convertBuf[0].data()),
                             reinterpret_cast<uint8_t *>(convertBuf[1].data())};
    const int got = swr_convert(swr.get(), outPlanes, maxOut,
                                const_cast<const uint8_t **>(f->avFrame()->extended_data), inSamples);
    f = nullptr;
    if (got < 0) return fail(RPTranscodingDecodeFailed, "the sound could not be resampled");
    if (skip < got) {
      void *planes[2] = {convertBuf[0].data() + skip, convertBuf[1].data() + skip};
      const int k = got - int(skip);
      if (av_audio_fifo_write(fifo.get(), planes, k) < k)
        return fail(RPTranscodingEncodeFailed, "out of memory");
      written += k;
    }
    encodeUpTo(limit(), false);
  }
  if (halted()) return;

  if (videoMaster) {
    // The source's sound has ended (or never came): silence follows the
    // pictures until they end, then the sound ends with them.
    for (;;) {
      int64_t doneTicks;
      bool finished;
      {
        std::unique_lock lock(progressMutex);
        progressCv.wait(lock, [&] {
          return halted() || videoFinished ||
                 av_rescale(videoDoneTicks, kOutSampleRate, RPTimebase) >= encoded + kAc3FrameSize;
        });
        doneTicks = videoDoneTicks;
        finished = videoFinished;
      }
      if (halted()) return;
      const int64_t target = av_rescale(doneTicks, kOutSampleRate, RPTimebase);
      if (written < target) addSilence(target - written);
      if (finished) {
        encodeUpTo(target, true);
        break;
      }
      encodeUpTo(target, false);
    }
  } else {
    encodeUpTo(written, true);
  }
  if (halted()) return;
  avcodec_send_frame(a, nullptr);
  drainEncoder(a, ast);
  std::lock_guard lock(progressMutex);
  audioFinished = true;
  audioDoneTicks = av_rescale(encoded, RPTimebase, kOutSampleRate);
  progressCv.notify_all();
}

// The pieces' pictures, in order, paced by the sound so the muxer's
// interleaving queue stays short.
void RPTranscodingTask::Impl::joinStage() {
  rpav::PacketPtr pkt(av_packet_alloc());
  int64_t lastDts = std::numeric_limits<int64_t>::min();
  for (const std::string &file : joinFiles) {
    FilePtr in(std::fopen(file.c_str(), "rb"));
    if (!in) return fail(RPTranscodingDecodeFailed, "a piece is missing: " + file);
    PieceRecord r{};
    while (!halted() && std::fread(&r, sizeof r, 1, in.get()) == 1) {
      if (r.size <= 0 || r.size > kMaxPiecePacket || av_new_packet(pkt.get(), r.size) < 0 ||
          std::fread(pkt->data, 1, size_t(r.size), in.get()) != size_t(r.size))
        return fail(RPTranscodingDecodeFailed, "a piece is damaged: " + file);
      {
        std::unique_lock lock(progressMutex);
        progressCv.wait(lock, [&] {
          return halted() || audioFinished || audioDoneTicks + kJoinAhead >= slotStart(r.dts);
        });
      }
      if (halted()) return;
      pkt->pts = r.pts;
      pkt->dts = std::max(r.dts, lastDts == std::numeric_limits<int64_t>::min() ? r.dts : lastDts + 1);
      lastDts = pkt->dts;
      pkt->flags = r.flags;
      if (!writePacket(pkt.get(), venc.get(), vst)) return;
    }
  }
}

// ---------------------------------------------------------------- the task's thread

void RPTranscodingTask::Impl::run() {
  RPPtr<RPTranscodingTaskDelegate> reportTo = delegate;
  if (reportTo) reportTo->taskStarted();

  const int64_t startTicks = int64_t(std::max(0, startSeconds)) * RPTimebase;
  if (pieceMode) source->sourceIgnore(1);
  if (startTicks > 0) source->sourceSeek(startTicks);
  // The first frames fix the output's first instant and which kind leads.
  if (source->sourceHasVideo()) firstVideo = source->sourceNextVideoFrame();
  if (source->sourceHasAudio() && !pieceMode) firstAudio = source->sourceNextAudioFrame();
  const int64_t sourceLength = source->sourceDuration();

  int code = RPTranscodingDone;
  if (!firstVideo && !firstAudio) {
    setError("the source gave no frames");
    code = RPTranscodingDecodeFailed;
  } else {
    videoMaster = bool(firstVideo);
    int64_t t = videoMaster ? firstVideo->ptsInTicks() : firstAudio->ptsInTicks();
    originTicks = t == AV_NOPTS_VALUE ? startTicks : std::max<int64_t>(0, t);
    if (convertSeconds > 0)
      endRel = std::max(int64_t(convertSeconds) * RPTimebase - originTicks, slotStart(1));
    const int64_t wholeEnd = endRel != kNoEnd ? endRel : sourceLength - originTicks;
    int64_t expected = wholeEnd, startAt = 0;
    if (pieceMode) {
      if (pieceEnd > 0) endRel = std::min(endRel, slotStart(pieceEnd));
      startAt = slotStart(pieceFirst);
      expected = (pieceEnd > 0 ? std::min(wholeEnd, slotStart(pieceEnd)) : wholeEnd) - startAt;
      if (pieceFirst > 0) {
        // From a little before the piece's first picture.
        source->sourceSeek(std::max<int64_t>(0, originTicks + startAt - kPieceLead));
        firstVideo = source->sourceNextVideoFrame();
      }
    } else if (joinMode) {
      // Only the sound is read here; the pictures come from the pieces.
      endRel = std::min(endRel, slotStart(joinPictures));
      expected = slotStart(joinPictures);
      firstVideo = nullptr;
      source->sourceIgnore(0);
      videoDoneTicks = slotStart(joinPictures);
      videoFinished = true;
    }

    std::vector<std::thread> stages;
    auto stage = [this, &stages](void (Impl::*body)()) {
      stages.emplace_back([this, body] {
        (this->*body)();
        stageEnded();
      });
    };
    stagesRunning = pieceMode || joinMode ? 3 : 4;
    stage(&Impl::readStage);
    if (joinMode) {
      stage(&Impl::joinStage);
    } else {
      stage(&Impl::fitStage);
      stage(&Impl::encodeStage);
    }
    if (!pieceMode) stage(&Impl::audioStage);

    float reported = 0.0f;
    for (;;) {
      std::unique_lock lock(progressMutex);
      progressCv.wait_for(lock, std::chrono::milliseconds(100));
      if (stopRequested.load()) {
        lock.unlock();
        abortAll();
        lock.lock();
      }
      const bool done = stagesRunning == 0;
      const int64_t at = (videoMaster && !joinMode ? videoDoneTicks : audioDoneTicks) - startAt;
      lock.unlock();
      if (done) break;
      if (expected > 0 && reportTo) {
        const float fraction = float(std::clamp(double(at) / double(expected), 0.0, 0.999));
        if (fraction >= reported + 0.001f) {
          reported = fraction;
          reportTo->taskProgress(fraction);
        }
      }
    }
    for (std::thread &t : stages) t.join();

    if (stopRequested.load())
      code = RPTranscodingStopped;
    else if (failCode.load() != 0)
      code = failCode.load();
    else if (pieceMode ? std::fflush(pieceOut.get()) != 0 : av_write_trailer(oc.get()) < 0)
      code = RPTranscodingWriteFailed;
  }
  if (oc) avio_closep(&oc->pb);
  pieceOut.reset();
  // What the run held goes now, not when the last reference to the task does.
  oc.reset();
  venc.reset();
  aenc.reset();
  if (code != RPTranscodingDone) {
    std::remove(destination->path().c_str());
  } else if (reportTo) {
    reportTo->taskProgress(1.0f);
  }
  // Nothing of the task may be touched after this report: its receiver may
  // release the task.
  if (reportTo) reportTo->taskCompleted(code);
}

// ---------------------------------------------------------------- public

namespace {

// Pictures of a megabyte and more come from the system and go back to it when
// freed. glibc otherwise raises its threshold after the first such free, and
// the arenas of the many short-lived stage threads then keep every freed
// picture, so a long list of conversions would grow the process for good.
void keepPicturesOutOfTheHeap() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 1 << 20); });
#endif
}

}  // namespace

void RPTranscodingReleaseFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

RPTranscodingTask::RPTranscodingTask(RPTranscodingSource *source, RPTranscodingDestination *destination)
    : d_(std::make_unique<Impl>()) {
  keepPicturesOutOfTheHeap();
  d_->source = RPPtr<RPTranscodingSource>(source);
  d_->destination = RPPtr<RPTranscodingDestination>(destination);
}

RPTranscodingTask::~RPTranscodingTask() {
  if (!d_->thread.joinable()) return;
  if (d_->thread.get_id() == std::this_thread::get_id()) {
    // Released from inside its own completion report: the thread ends by itself.
    d_->thread.detach();
    return;
  }
  d_->stopRequested = true;
  d_->thread.join();
}

void RPTranscodingTask::setDelegate(RPTranscodingTaskDelegate *delegate) {
  if (!d_->started) d_->delegate = RPPtr<RPTranscodingTaskDelegate>(delegate);
}

void RPTranscodingTask::setConvertStartTime(int seconds) {
  if (!d_->started) d_->startSeconds = seconds;
}

void RPTranscodingTask::setConvertTime(int seconds) {
  if (!d_->started) d_->convertSeconds = seconds;
}

void RPTranscodingTask::setEncodeThreadCount(int count) {
  if (!d_->started) d_->encodeThreads = std::max(0, count);
}

void RPTranscodingTask::setPictureRange(int64_t first, int64_t end) {
  if (d_->started) return;
  d_->pieceMode = true;
  d_->joinMode = false;
  d_->pieceFirst = std::max<int64_t>(0, first);
  d_->pieceEnd = end > d_->pieceFirst ? end : 0;
}

void RPTranscodingTask::setJoinPieces(const std::vector<std::string> &pieces, int64_t pictures) {
  if (d_->started) return;
  d_->joinMode = true;
  d_->pieceMode = false;
  d_->joinFiles = pieces;
  d_->joinPictures = std::max<int64_t>(1, pictures);
}

int64_t RPTranscodingTask::pictureEnd() const {
  return d_->producedEnd.load();
}

int RPTranscodingTask::startTranscoding() {
  if (d_->started) return -1;
  if (d_->open() < 0) {
    d_->oc.reset();
    return -1;
  }
  d_->started = true;
  d_->thread = std::thread([impl = d_.get()] { impl->run(); });
  return 0;
}

void RPTranscodingTask::stopTranscoding() {
  d_->stopRequested = true;
  std::lock_guard lock(d_->progressMutex);
  d_->progressCv.notify_all();
}

void RPTranscodingTask::waitUtilExit() {
  if (d_->thread.joinable() && d_->thread.get_id() != std::this_thread::get_id()) d_->thread.join();
}

std::string RPTranscodingTask::lastError() const {
  std::lock_guard lock(d_->errorMutex);
  return d_->error;
}
