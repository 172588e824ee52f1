/*
 * Opens a local media file, picks one video and one audio stream, and hands out decoded frames
 * with times counted from the start of the file. Each request pulls: decodeNext asks the decoder,
 * feeds it from the stream's packet queue and reads more of the file when that queue is empty,
 * queuing the other stream's packets on the way. A seek clears this state and sets the position
 * before which frames are dropped. Closing frees the file and decoders but keeps the descriptions,
 * and the next read or seek reopens the file through wake.
 */
#include "RPDemuxerSource.h"

#include "RPAVUtil.h"
#include "RPTimebase.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/display.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// A consumer that reads only one kind (a cover, a sound analysis) must not
// make the other kind's packets pile up without bound.
constexpr size_t kMaxQueuedBytes = 64u << 20;
// Threads of a decoder left to choose: enough for real-time 1080p, without a
// set of pictures per core.
constexpr int kDefaultDecodeThreads = 4;

// Counts sources that hold open decoders, not single decoders: a source with both video and audio
// adds 1. Atomic because sources on different threads share it.
std::atomic<int> gOpenDecoders{0};
std::atomic<int> gPeakOpenDecoders{0};

RPSubtitleCodecKind subtitleKindOf(AVCodecID id) {
  const AVCodecDescriptor *desc = avcodec_descriptor_get(id);
  if (!desc) return RPSubtitleCodecKind::Unknown;
  if (desc->props & AV_CODEC_PROP_TEXT_SUB) return RPSubtitleCodecKind::Text;
  if (desc->props & AV_CODEC_PROP_BITMAP_SUB) return RPSubtitleCodecKind::Bitmap;
  return RPSubtitleCodecKind::Unknown;
}

std::string languageOf(const AVStream *st) {
  const AVDictionaryEntry *e = av_dict_get(st->metadata, "language", nullptr, 0);
  return e && e->value ? e->value : "";
}

// How a stream's display matrix turns the coded picture upright, read the way
// players read it: a quarter turn (a transpose, possibly mirrored) or flips.
struct Orientation {
  // Stays -1 when there is no quarter turn. orientationOf sets either this or the flips, not both.
  int transpose = -1;  // the transpose filter's dir (0 cclock_flip, 1 clock, 2 cclock, 3 clock_flip)
  bool hflip = false;
  bool vflip = false;
  bool any() const { return transpose >= 0 || hflip || vflip; }
  bool quarterTurn() const { return transpose >= 0; }
};

Orientation orientationOf(const AVStream *st) {
  Orientation o;
  size_t size = 0;
  const uint8_t *data = av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // A missing or short matrix means that the picture is taken as already upright.
  if (!data || size < 9 * sizeof(int32_t)) return o;
  int32_t m[9];
  // The side data is a byte buffer, so it is copied into an int32_t array instead of being read
  // through a cast pointer.
  std::memcpy(m, data, sizeof m);
  const double rotation = av_display_rotation_get(m);
  if (std::isnan(rotation)) return o;
  // Clockwise degrees to turn, in [0, 360).
  double theta = -std::round(rotation);
  // FFmpeg reports the angle counterclockwise, hence the minus sign above. A reported 90 gives
  // -90; floor(-0.25 + 0.0025) is -1, so theta becomes 270, which the branch below turns with
  // cclock.
  theta -= 360 * std::floor(theta / 360 + 0.9 / 360);
  if (std::fabs(theta - 90) < 1.0) {
    // The sign of m[3] tells a plain quarter turn from a mirrored one, which has the same angle.
    o.transpose = m[3] > 0 ? 0 : 1;
  } else if (std::fabs(theta - 180) < 1.0) {
    // A picture mirrored left to right also reports 180 degrees, because the angle comes from m[0]
    // and m[1]. Testing the two axes separately gives both flips for a real half turn and one for
    // a mirror.
    o.hflip = m[0] < 0;
    o.vflip = m[4] < 0;
  } else if (std::fabs(theta - 270) < 1.0) {
    o.transpose = m[3] < 0 ? 3 : 2;
  } else if (std::fabs(theta) < 1.0) {
    o.vflip = m[4] < 0;
  }
  // Other angles are not a phone's; the picture stays as coded.
  return o;
}

// Turns decoded pictures upright through transpose and flip filters; the
// graph is rebuilt when the decoder's output size or format changes.
class Orienter {
 public:
  explicit Orienter(Orientation o) : o_(o) {}

  // The pixel format the upright pictures come in, or -1 when the graph
  // cannot be built for that input.
  int prepare(int width, int height, int format, AVRational tb, AVRational sar) {
    // The time base and pixel aspect are not compared, so a change in those alone keeps the
    // existing graph.
    if (graph_ && width == w_ && height == h_ && format == fmt_) return outFormat_;
    graph_.reset();
    // Both point into the graph that was just freed, so they have to go with it.
    src_ = sink_ = nullptr;
    outFormat_ = -1;
    w_ = width;
    h_ = height;
    fmt_ = format;
    // Built in a local owner: every early return frees the half-built graph and leaves graph_
    // empty, so the next call tries again.
    rpav::GraphPtr graph(avfilter_graph_alloc());
    if (!graph) return -1;
    graph->nb_threads = 1;
    AVFilterContext *src = avfilter_graph_alloc_filter(graph.get(), avfilter_get_by_name("buffer"), "in");
    if (!src) return -1;
    AVBufferSrcParameters *par = av_buffersrc_parameters_alloc();
    if (!par) return -1;
    par->format = format;
    par->width = width;
    par->height = height;
    par->time_base = tb;
    // An unknown aspect arrives with a numerator of 0 and is passed on as square pixels.
    par->sample_aspect_ratio = sar.num > 0 ? sar : AVRational{1, 1};
    const int set = av_buffersrc_parameters_set(src, par);
    av_free(par);
    if (set < 0 || avfilter_init_str(src, nullptr) < 0) return -1;
    AVFilterContext *end = src;
    // Adds one filter behind the current end and moves the end to it. A negative dir means that
    // the filter has no such option; otherwise it has to be set before the filter is initialised.
    auto append = [&](const char *name, int dir) {
      AVFilterContext *f = avfilter_graph_alloc_filter(graph.get(), avfilter_get_by_name(name), nullptr);
      if (!f) return false;
      if (dir >= 0 && av_opt_set_int(f, "dir", dir, AV_OPT_SEARCH_CHILDREN) < 0) return false;
      if (avfilter_init_str(f, nullptr) < 0 || avfilter_link(end, 0, f, 0) < 0) return false;
      end = f;
      return true;
    };
    if (o_.transpose >= 0 && !append("transpose", o_.transpose)) return -1;
    if (o_.hflip && !append("hflip", -1)) return -1;
    if (o_.vflip && !append("vflip", -1)) return -1;
    AVFilterContext *sink =
        avfilter_graph_alloc_filter(graph.get(), avfilter_get_by_name("buffersink"), "out");
    if (!sink || avfilter_init_str(sink, nullptr) < 0 || avfilter_link(end, 0, sink, 0) < 0) return -1;
    if (avfilter_graph_config(graph.get(), nullptr) < 0) return -1;
    graph_ = std::move(graph);
    src_ = src;
    sink_ = sink;
    // Read back after configuration, because FFmpeg may have inserted a format conversion between
    // the filters.
    outFormat_ = av_buffersink_get_format(sink);
    return outFormat_;
  }

  // Replaces the frame's picture with the upright one; false leaves it as it was.
  bool apply(AVFrame *frame, AVRational tb) {
    if (prepare(frame->width, frame->height, frame->format, tb, frame->sample_aspect_ratio) < 0) return false;
    rpav::FramePtr out = rpav::makeFrame();
    // KEEP_REF leaves the caller's frame with its own reference, so a failure here or at the sink
    // still leaves the picture in place.
    if (av_buffersrc_add_frame_flags(src_, frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) return false;
    if (av_buffersink_get_frame(sink_, out.get()) < 0) return false;
    out->pts = frame->pts;
    // av_frame_move_ref overwrites its target without releasing it, so the old picture has to be
    // released first or it would leak.
    av_frame_unref(frame);
    av_frame_move_ref(frame, out.get());
    return true;
  }

 private:
  Orientation o_;
  rpav::GraphPtr graph_;
  AVFilterContext *src_ = nullptr;
  AVFilterContext *sink_ = nullptr;
  int w_ = 0, h_ = 0, fmt_ = -1, outFormat_ = -1;
};

// Everything one stream needs between calls: its decoder, its waiting packets and its place in
// time. queuedBytes has to equal the summed sizes of packets, so each change to the queue adjusts
// both. st belongs to the open file and must not outlive it.
struct StreamState {
  int index = -1;
  AVStream *st = nullptr;
  rpav::CodecPtr dec;
  std::deque<rpav::PacketPtr> packets;
  size_t queuedBytes = 0;
  bool flushed = false;                    // the end-of-stream packet went to the decoder
  bool decodeEnd = false;                  // the decoder gave its last frame
  int64_t nextPts = AV_NOPTS_VALUE;        // stream time base, for frames without a time stamp
  int64_t startInTb = 0;                   // the file's start in this stream's time base
  int64_t discardBefore = AV_NOPTS_VALUE;  // after a seek: relative pts in the stream time base
  rpav::FramePtr pending;                  // decoded while seeking, handed out next

  void clearQueue() {
    pending.reset();
    packets.clear();
    queuedBytes = 0;
  }
  void push(rpav::PacketPtr pkt) {
    queuedBytes += size_t(pkt->size);
    packets.push_back(std::move(pkt));
    // Beyond the limit the oldest packets go first, so a stream left unread for long loses its
    // earliest part. The newest packet stays even if it alone exceeds the limit.
    while (queuedBytes > kMaxQueuedBytes && packets.size() > 1) {
      queuedBytes -= size_t(packets.front()->size);
      packets.pop_front();
    }
  }
  // The queue must not be empty; the caller checks that.
  rpav::PacketPtr pop() {
    rpav::PacketPtr p = std::move(packets.front());
    packets.pop_front();
    queuedBytes -= size_t(p->size);
    return p;
  }
};

}  // namespace

// State behind the public class. An open source has both fmt and opened set; an idle one has
// opened set but no fmt, and wake brings it back. The mutex covers just the error text, so
// opening, reading and seeking on one source must not overlap.
struct RPDemuxerSource::Impl {
  std::string path;
  // Written by the thread that reads or filters, read from any thread.
  mutable std::mutex errorMutex;
  std::string error;
  void setError(std::string text) {
    std::lock_guard lock(errorMutex);
    error = std::move(text);
  }
  bool caching = false;
  rpav::InputPtr fmt;
  StreamState video;
  StreamState audio;
  bool demuxEof = false;
  int64_t fileStart = 0;  // ticks
  int64_t duration = 0;
  float frameRate = 0;
  RPStreamInfo info;
  RPPtr<RPVideoDescription> videoDes;
  RPPtr<RPAudioDescription> audioDes;
  std::unique_ptr<Orienter> orienter;  // set when the video's display matrix turns it
  rpav::PacketPtr readPacket{av_packet_alloc()};
  int decodeThreads = 0;
  bool opened = false;  // the last open succeeded; the descriptions hold
  bool openFlag = false;
  bool counted = false;  // this source is in gOpenDecoders
  // Learnt on opening, answered while idle too.
  int64_t startTicks[2] = {0, 0};  // video, audio
  std::vector<uint64_t> chapterStarts;
  bool ignored[2] = {false, false};  // video, audio

  // Stops the demuxer from delivering an ignored kind and marks it as ended, so readers do not
  // wait for it. Opening resets the discard setting and seeking resets decodeEnd, so both call
  // this again afterwards.
  void applyIgnored() {
    for (int kind : {RPStreamKindVideo, RPStreamKindAudio}) {
      StreamState &s = kind == RPStreamKindAudio ? audio : video;
      if (!ignored[kind] || !s.st) continue;
      s.st->discard = AVDISCARD_ALL;
      s.clearQueue();
      s.decodeEnd = true;
    }
  }

  ~Impl() { countDecoders(false); }
  // Keeps the process-wide count of sources with open decoders.
  void countDecoders(bool open) {
    // Makes repeated calls harmless: closing an already closed source does not lower the count
    // twice.
    if (open == counted) return;
    counted = open;
    if (!open) {
      --gOpenDecoders;
      return;
    }
    const int now = ++gOpenDecoders;
    int peak = gPeakOpenDecoders.load();
    // Raises the peak without a lock. A failed exchange reloads peak, and the loop ends as soon as
    // another thread has stored a value at least as high.
    while (now > peak && !gPeakOpenDecoders.compare_exchange_weak(peak, now)) {
    }
  }
  // Frees the file together with both stream states, since their st pointers lead into it. The
  // descriptions and opened are left alone, which is what lets an idle source still answer
  // questions.
  void freeStreams() {
    fmt.reset();
    video = StreamState{};
    audio = StreamState{};
    countDecoders(false);
  }

  bool openDecoder(StreamState &s, int index);
  bool readOne();
  AVFrame *decodeNext(StreamState &s, rpav::FramePtr &frame);
  bool stampAndKeep(StreamState &s, AVFrame *frame);
};

// Fills the stream state only after the decoder has opened, so a failure leaves it untouched.
// fileStart must already be set, because the start in stream units is derived from it.
bool RPDemuxerSource::Impl::openDecoder(StreamState &s, int index) {
  AVStream *st = fmt->streams[index];
  const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return false;
  rpav::CodecPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx || avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0) return false;
  ctx->pkt_timebase = st->time_base;
  // FFmpeg's own decoding threads; frames and slices as the codec allows.
  const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
  // A count of 0 means automatic: 4 threads on an 8-core machine, 2 on a 2-core one.
  // hardware_concurrency may return 0 when it does not know, hence the lower bound of 1 above.
  ctx->thread_count = decodeThreads > 0 ? decodeThreads : std::min(kDefaultDecodeThreads, cores);
  ctx->thread_type = ctx->thread_count > 1 ? FF_THREAD_FRAME | FF_THREAD_SLICE : 0;
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return false;
  s.index = index;
  s.st = st;
  s.dec = std::move(ctx);
  // For example, a file starting at 1400000 microseconds with a 1/90000 time base gives 126000.
  s.startInTb = av_rescale_q(fileStart, AV_TIME_BASE_Q, st->time_base);
  return true;
}

// Reads one packet into its stream's queue; false at the end of the file.
bool RPDemuxerSource::Impl::readOne() {
  if (demuxEof) return false;
  int ret = av_read_frame(fmt.get(), readPacket.get());
  if (ret < 0) {
    // A read error ends the file just as a normal end does, but leaves a message; what is already
    // queued can still be decoded.
    if (ret != AVERROR_EOF) setError("read: " + rpav::errorText(ret));
    demuxEof = true;
    return false;
  }
  // An absent stream has index -1, which no packet carries, so its branch cannot match.
  StreamState *target = readPacket->stream_index == video.index   ? &video
                        : readPacket->stream_index == audio.index ? &audio
                                                                  : nullptr;
  if (target) {
    rpav::PacketPtr pkt(av_packet_alloc());
    // Moving the data leaves readPacket blank and ready for the next read.
    av_packet_move_ref(pkt.get(), readPacket.get());
    target->push(std::move(pkt));
  } else {
    av_packet_unref(readPacket.get());
  }
  return true;
}

// Puts the time stamp relative to the file's start on a decoded frame, and
// applies the exact position of the last seek. False drops the frame.
bool RPDemuxerSource::Impl::stampAndKeep(StreamState &s, AVFrame *frame) {
  const AVRational tb = s.st->time_base;
  int64_t pts = frame->best_effort_timestamp;
  if (pts == AV_NOPTS_VALUE) pts = frame->pts;
  // Last resort for a frame without a time stamp: it continues where the previous frame ended, or
  // sits at the file's start if there was none.
  if (pts == AV_NOPTS_VALUE) pts = s.nextPts != AV_NOPTS_VALUE ? s.nextPts : s.startInTb;
  int64_t dur = 0;
  if (s.dec->codec_type == AVMEDIA_TYPE_AUDIO) {
    // 1024 samples at 48000 Hz make 1920 units of a 1/90000 time base.
    if (frame->sample_rate > 0) dur = av_rescale_q(frame->nb_samples, AVRational{1, frame->sample_rate}, tb);
  } else {
    dur = frame->pkt_duration;
    // Without a stored duration, one frame at the guessed rate is used: 3600 units at 25 frames
    // per second and 1/90000.
    if (dur <= 0 && frameRate > 0) {
      AVRational fr = av_guess_frame_rate(fmt.get(), s.st, nullptr);
      if (fr.num > 0) dur = av_rescale_q(1, av_inv_q(fr), tb);
    }
  }
  s.nextPts = pts + dur;
  int64_t rel = pts - s.startInTb;
  frame->pts = rel;

  if (s.discardBefore == AV_NOPTS_VALUE) return true;
  const int64_t target = s.discardBefore;
  // Drops frames that end at or before the target, so the one being shown at that moment is kept.
  // With a target of 7200 and a duration of 3600, the frame at 3600 goes and the one at 7200
  // stays. Taking at least 1 keeps a frame of unknown duration that starts exactly on the target.
  if (rel + std::max<int64_t>(dur, 1) <= target) return false;
  // The first frame that reaches the target ends the dropping, so later frames skip these checks.
  s.discardBefore = AV_NOPTS_VALUE;
  if (s.dec->codec_type != AVMEDIA_TYPE_AUDIO || rel >= target || frame->sample_rate <= 0) return true;
  // Cut the samples before the seek position, so audio starts exactly there.
  int skip = int(av_rescale_q(target - rel, tb, AVRational{1, frame->sample_rate}));
  // In a 1/48000 time base, a frame at 48128 and a target of 48500 give a skip of 372, leaving 652
  // of 1024 samples.
  if (skip <= 0) return true;
  if (skip >= frame->nb_samples) return false;
  rpav::FramePtr cut = rpav::makeFrame();
  cut->format = frame->format;
  cut->sample_rate = frame->sample_rate;
  cut->nb_samples = frame->nb_samples - skip;
  if (av_channel_layout_copy(&cut->ch_layout, &frame->ch_layout) < 0 || av_frame_get_buffer(cut.get(), 0) < 0)
    return true;
  av_samples_copy(cut->extended_data, frame->extended_data, 0, skip, cut->nb_samples,
                  frame->ch_layout.nb_channels, AVSampleFormat(frame->format));
  av_frame_copy_props(cut.get(), frame);
  // Must follow av_frame_copy_props, which copies the old time stamp too.
  cut->pts = target;
  av_frame_unref(frame);
  av_frame_move_ref(frame, cut.get());
  return true;
}

// Returns the stream's next frame, or nullptr at its end or after a decoding error. It loops
// because a decoder may need several packets before it gives a picture, and because frames before
// a seek position are dropped on the way.
AVFrame *RPDemuxerSource::Impl::decodeNext(StreamState &s, rpav::FramePtr &frame) {
  // A seek has already decoded this frame to check where it landed; skipping it here would lose
  // the first picture.
  if (s.pending) {
    frame = std::move(s.pending);
    return frame.get();
  }
  if (!s.dec || s.decodeEnd) return nullptr;
  for (;;) {
    int ret = avcodec_receive_frame(s.dec.get(), frame.get());
    if (ret == 0) {
      if (stampAndKeep(s, frame.get())) return frame.get();
      av_frame_unref(frame.get());
      continue;
    }
    if (ret == AVERROR_EOF) {
      s.decodeEnd = true;
      return nullptr;
    }
    if (ret != AVERROR(EAGAIN)) {
      setError("decode: " + rpav::errorText(ret));
      s.decodeEnd = true;
      return nullptr;
    }
    if (!s.packets.empty()) {
      rpav::PacketPtr pkt = s.pop();
      ret = avcodec_send_packet(s.dec.get(), pkt.get());
      if (ret == AVERROR(EAGAIN)) {
        // pop has already taken off the bytes, so putting the refused packet back has to add them
        // again. It returns to the front to keep decoding order.
        s.queuedBytes += size_t(pkt->size);
        s.packets.push_front(std::move(pkt));
      }
      // Other errors are damaged packets: skip them and go on.
      continue;
    }
    // The packet read may belong to the other stream, so the loop simply tries again until this
    // queue has one or the file ends.
    if (readOne()) continue;
    if (s.flushed) {
      s.decodeEnd = true;
      return nullptr;
    }
    // An empty packet tells the decoder that no more input follows, so it releases the frames it
    // still holds. flushed keeps this from being sent twice.
    avcodec_send_packet(s.dec.get(), nullptr);
    s.flushed = true;
  }
}

// Stores just the path. A null path stays empty, which openLocalInput refuses on opening.
RPDemuxerSource::RPDemuxerSource(const char *path) : d_(std::make_unique<Impl>()) {
  if (path) d_->path = path;
}

RPDemuxerSource::~RPDemuxerSource() = default;

int RPDemuxerSource::openIOSource(bool flag) {
  Impl &d = *d_;
  // Everything from an earlier opening goes first, so a failed reopening leaves the source closed
  // and without descriptions.
  d.freeStreams();
  d.opened = false;
  d.openFlag = flag;
  d.demuxEof = false;
  d.info = RPStreamInfo{};
  d.videoDes = nullptr;
  d.audioDes = nullptr;
  d.orienter.reset();
  int ret = rpav::openLocalInput(d.path.c_str(), d.fmt);
  if (ret < 0) {
    d.setError("open: " + rpav::errorText(ret));
    return ret;
  }
  AVFormatContext *fmt = d.fmt.get();
  ret = avformat_find_stream_info(fmt, nullptr);
  if (ret < 0) {
    d.setError("stream info: " + rpav::errorText(ret));
    d.fmt.reset();
    return ret;
  }
  // Must be known before the decoders open, since openDecoder uses it. A file that states no start
  // counts from 0.
  d.fileStart = fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time : 0;

  // The real video: cover art and other attached pictures are skipped, and
  // the default-marked stream wins; audio may come before video in the file.
  int videoIndex = -1;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    AVStream *st = fmt->streams[i];
    // All streams start out discarded; the chosen ones are switched back on below, so the demuxer
    // does not deliver the rest.
    st->discard = AVDISCARD_ALL;
    switch (st->codecpar->codec_type) {
      case AVMEDIA_TYPE_VIDEO:
        if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) break;
        ++d.info.videoStreams;
        if (!avcodec_find_decoder(st->codecpar->codec_id)) break;
        // The first decodable stream is taken, and a later one replaces it only if it is marked
        // default and the current one is not.
        if (videoIndex < 0 || ((st->disposition & AV_DISPOSITION_DEFAULT) &&
                               !(fmt->streams[videoIndex]->disposition & AV_DISPOSITION_DEFAULT)))
          videoIndex = int(i);
        break;
      case AVMEDIA_TYPE_AUDIO:
        ++d.info.audioStreams;
        d.info.audios.push_back({int(i), languageOf(st), avcodec_get_name(st->codecpar->codec_id)});
        break;
      case AVMEDIA_TYPE_SUBTITLE:
        ++d.info.subtitleStreams;
        d.info.subtitles.push_back({int(i), languageOf(st), avcodec_get_name(st->codecpar->codec_id),
                                    subtitleKindOf(st->codecpar->codec_id)});
        break;
      default:
        break;
    }
  }
  // Passing the video index makes FFmpeg prefer audio that belongs to the same programme as the
  // picture.
  int audioIndex = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
  if (videoIndex >= 0 && !d.openDecoder(d.video, videoIndex)) videoIndex = -1;
  if (audioIndex >= 0 && !d.openDecoder(d.audio, audioIndex)) audioIndex = -1;
  if (videoIndex < 0 && audioIndex < 0) {
    d.setError("no decodable audio or video stream");
    d.freeStreams();
    return AVERROR_STREAM_NOT_FOUND;
  }
  if (videoIndex >= 0) {
    AVStream *st = fmt->streams[videoIndex];
    st->discard = AVDISCARD_DEFAULT;
    AVRational sar = av_guess_sample_aspect_ratio(fmt, st, nullptr);
    AVRational fr = av_guess_frame_rate(fmt, st, nullptr);
    const AVCodecContext *c = d.video.dec.get();
    int pixfmt = c->pix_fmt != AV_PIX_FMT_NONE ? c->pix_fmt : st->codecpar->format;
    int width = c->width, height = c->height;
    // Every consumer sees the picture as players show it: upright, with the
    // size and aspect of the turned picture.
    const Orientation orientation = orientationOf(st);
    if (orientation.any()) {
      auto orienter = std::make_unique<Orienter>(orientation);
      // Built now because the description below needs the pixel format of the upright picture. If
      // it fails, no orienter is kept and pictures are described and delivered as coded.
      const int upright = orienter->prepare(width, height, pixfmt, st->time_base, sar);
      if (upright >= 0) {
        pixfmt = upright;
        if (orientation.quarterTurn()) {
          // A quarter turn makes 1920x1080 into 1080x1920, and a pixel aspect of 4:3 into 3:4.
          std::swap(width, height);
          if (sar.num > 0 && sar.den > 0) std::swap(sar.num, sar.den);
        }
        d.orienter = std::move(orienter);
      }
    }
    d.videoDes = rpMake<RPVideoDescription>(width, height, pixfmt, sar.num, sar.den, st->time_base.num,
                                            st->time_base.den, fr.num, fr.den);
    d.videoDes->setBitRate(st->codecpar->bit_rate);
    d.frameRate = fr.num > 0 && fr.den > 0 ? float(av_q2d(fr)) : 0.0f;
  } else {
    d.video = StreamState{};
  }
  if (audioIndex >= 0) {
    AVStream *st = fmt->streams[audioIndex];
    st->discard = AVDISCARD_DEFAULT;
    const AVCodecContext *c = d.audio.dec.get();
    // A layout not in FFmpeg's native order has no channel mask, so it is described by its channel
    // count and a mask of 0.
    uint64_t mask = c->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? c->ch_layout.u.mask : 0;
    d.audioDes = rpMake<RPAudioDescription>(c->sample_rate, c->ch_layout.nb_channels, mask, c->sample_fmt,
                                            st->time_base.num, st->time_base.den);
    d.audioDes->setBitRate(st->codecpar->bit_rate);
    d.audioDes->setFrameSize(c->frame_size);
  } else {
    d.audio = StreamState{};
  }
  if (fmt->duration != AV_NOPTS_VALUE && fmt->duration > 0) {
    d.duration = fmt->duration;
  } else {
    d.duration = 0;
    // Without a duration for the file, the longer of the chosen streams' own durations is used; it
    // stays 0 if neither states one.
    for (StreamState *s : {&d.video, &d.audio})
      if (s->st && s->st->duration != AV_NOPTS_VALUE)
        d.duration = std::max(d.duration, av_rescale_q(s->st->duration, s->st->time_base, AV_TIME_BASE_Q));
  }
  for (int kind : {RPStreamKindVideo, RPStreamKindAudio}) {
    const StreamState &s = kind == RPStreamKindAudio ? d.audio : d.video;
    // Where the stream begins relative to the file: sound that starts 0.2 s after the file's start
    // gives 200000. An unknown start counts as 0.
    d.startTicks[kind] = !s.st || s.st->start_time == AV_NOPTS_VALUE
                             ? 0
                             : av_rescale_q(s.st->start_time, s.st->time_base, AV_TIME_BASE_Q) - d.fileStart;
  }
  d.chapterStarts.clear();
  for (unsigned i = 0; i < fmt->nb_chapters; ++i) {
    const AVChapter *ch = fmt->chapters[i];
    int64_t t = av_rescale_q(ch->start, ch->time_base, AV_TIME_BASE_Q) - d.fileStart;
    // Stored in whole seconds, rounded down: 90500000 ticks become 90. A chapter before the file's
    // start is moved to 0, since the value is unsigned.
    d.chapterStarts.push_back(t > 0 ? uint64_t(t / RPTimebase) : 0);
  }
  d.setError({});
  d.opened = true;
  d.countDecoders(true);
  // Kinds may have been ignored before this opening, and the loop above has just switched their
  // streams back on.
  d.applyIgnored();
  return 0;
}

bool RPDemuxerSource::isOpen() const {
  // Stays true after closeIOSource, because an idle source can still be described and reopened.
  return d_->opened;
}

void RPDemuxerSource::closeIOSource() {
  // The reading position is not remembered: the next read starts from the beginning unless a seek
  // comes first.
  d_->freeStreams();
  d_->demuxEof = false;
}

// Makes sure the file is open before a read or seek. It does nothing when it already is, and
// refuses when the last opening failed.
bool RPDemuxerSource::wake() {
  Impl &d = *d_;
  if (d.fmt) return true;
  if (!d.opened) return false;
  // Callers hold pointers to the descriptions: keep these objects, and take
  // the reopened file only if it still has the streams they describe.
  RPPtr<RPVideoDescription> videoDes = d.videoDes;
  RPPtr<RPAudioDescription> audioDes = d.audioDes;
  const RPStreamInfo info = d.info;
  const int64_t duration = d.duration;
  const bool hadVideo = videoDes != nullptr, hadAudio = audioDes != nullptr;
  const int ret = openIOSource(d.openFlag);
  // The reopened file has to offer the same kinds as before; size and format are not compared.
  const bool same = ret == 0 && hadVideo == (d.video.dec != nullptr) && hadAudio == (d.audio.dec != nullptr);
  if (!same) {
    if (ret == 0) d.setError("the file changed since it was opened");
    d.freeStreams();
  }
  // Put back even after a failure, since openIOSource has replaced or cleared them and callers may
  // still hold the old pointers.
  d.videoDes = videoDes;
  d.audioDes = audioDes;
  d.info = info;
  d.duration = duration;
  d.opened = true;  // still described; a later request tries again
  return same;
}

void RPDemuxerSource::setDecodeThreadCount(int count) {
  // Takes effect when a decoder is next opened; one already running keeps its threads. Negative
  // counts become 0, the automatic choice.
  d_->decodeThreads = std::max(0, count);
}

int RPDemuxerSource::decodeThreadCount() const {
  return d_->decodeThreads;
}

int RPDemuxerSource::openDecoderCount() {
  return gOpenDecoders.load();
}

int RPDemuxerSource::peakOpenDecoderCount() {
  return gPeakOpenDecoders.load();
}

void RPDemuxerSource::resetPeakOpenDecoderCount() {
  // Starts again from the sources open now and not from 0, so the peak is not below the current
  // count.
  gPeakOpenDecoders.store(gOpenDecoders.load());
}

std::string RPDemuxerSource::lastError() const {
  // Returns a copy made under the lock, so the text cannot change while the caller reads it.
  std::lock_guard lock(d_->errorMutex);
  return d_->error;
}

// Moves both streams to a position counted in ticks from the file's start. Video is decoded once
// here to see where the seek landed, while sound is trimmed to the position when it is next read.
// Negative positions count as 0, and a position past the end still succeeds.
bool RPDemuxerSource::sourceSeek(int64_t ticks) {
  Impl &d = *d_;
  if (!wake()) return false;
  if (ticks < 0) ticks = 0;
  const int64_t ts = d.fileStart + ticks;
  // Files without an index (MPEG-TS, program streams) can land on a key frame
  // after the position; step back until the first picture is not later.
  int64_t backoff = 0;
  for (int attempt = 0;; ++attempt) {
    const int64_t at = ts - backoff;
    // The upper limit equals the wanted time, which asks for a point at or before it. The older
    // call is the fallback for formats that refuse this one.
    int ret = avformat_seek_file(d.fmt.get(), -1, INT64_MIN, at, at, 0);
    if (ret < 0) ret = av_seek_frame(d.fmt.get(), -1, at, AVSEEK_FLAG_BACKWARD);
    if (ret < 0) {
      d.setError("seek: " + rpav::errorText(ret));
      return false;
    }
    d.demuxEof = false;
    for (StreamState *s : {&d.video, &d.audio}) {
      if (!s->dec) continue;
      // Also takes a decoder that has reached its end out of that state, so it accepts packets
      // again.
      avcodec_flush_buffers(s->dec.get());
      s->clearQueue();
      s->pending.reset();
      s->flushed = false;
      s->decodeEnd = false;
      s->nextPts = AV_NOPTS_VALUE;
      // Counted from the file's start, without fileStart, because stampAndKeep compares it with
      // relative times.
      s->discardBefore = av_rescale_q(ticks, AV_TIME_BASE_Q, s->st->time_base);
    }
    d.applyIgnored();
    if (!d.video.dec) return true;
    StreamState &v = d.video;
    const int64_t target = v.discardBefore;
    // Dropping is switched off for one frame, so that the place where the seek really landed can
    // be seen.
    v.discardBefore = AV_NOPTS_VALUE;
    rpav::FramePtr frame = rpav::makeFrame();
    AVFrame *f = d.decodeNext(v, frame);
    if (!f) return true;  // past the end
    // stampAndKeep set nextPts to this frame's end, so the difference is the frame's duration.
    const int64_t duration = v.nextPts - v.startInTb - f->pts;
    // Steps back 1, 2, 4 seconds and so on, up to 128 after eight retries. It stops early once the
    // attempt started at or before the file's start, as there is nothing earlier to find.
    if (f->pts > target && at > d.fileStart && attempt < 8) {
      backoff = backoff ? backoff * 2 : RPTimebase;
      continue;
    }
    if (f->pts + std::max<int64_t>(duration, 1) <= target)
      v.discardBefore = target;  // before the position: drop it and the next ones up to there
    // Kept for the next read if it covers the position. If it lies wholly before, it is released,
    // and the restored discardBefore drops the ones that follow.
    v.pending = std::move(frame);
    if (v.discardBefore != AV_NOPTS_VALUE) v.pending.reset();
    return true;
  }
}

RPPtr<RPVideoFrame> RPDemuxerSource::sourceNextVideoFrame() {
  Impl &d = *d_;
  // The description is tested before wake, so asking for pictures in a file without video does not
  // reopen it. The decoder is tested after, since waking may fail.
  if (!d.videoDes || !wake() || !d.video.dec) return nullptr;
  rpav::FramePtr frame = rpav::makeFrame();
  AVFrame *f = d.decodeNext(d.video, frame);
  if (!f) return nullptr;
  // The container's aspect wins over the codec's, as players show it.
  f->sample_aspect_ratio = av_guess_sample_aspect_ratio(d.fmt.get(), d.video.st, f);
  const AVRational tb = d.video.st->time_base;
  // Once the picture is upright the matrix has to go, or a later reader would turn it a second
  // time.
  if (d.orienter && d.orienter->apply(f, tb)) av_frame_remove_side_data(f, AV_FRAME_DATA_DISPLAYMATRIX);
  return rpMake<RPVideoFrame>(f, tb.num, tb.den, d.videoDes->frameRateNum(), d.videoDes->frameRateDen());
}

RPPtr<RPAudioFrame> RPDemuxerSource::sourceNextAudioFrame() {
  Impl &d = *d_;
  // Same order of checks as for video: a file without sound is not reopened just to find that out.
  if (!d.audioDes || !wake() || !d.audio.dec) return nullptr;
  rpav::FramePtr frame = rpav::makeFrame();
  AVFrame *f = d.decodeNext(d.audio, frame);
  if (!f) return nullptr;
  const AVRational tb = d.audio.st->time_base;
  return rpMake<RPAudioFrame>(f, tb.num, tb.den);
}

bool RPDemuxerSource::sourceDecodeEnd(int kind) const {
  const bool audio = kind == RPStreamKindAudio;
  const StreamState &s = audio ? d_->audio : d_->video;
  // Idle, a present kind starts again from the beginning.
  if (!d_->fmt && d_->opened && (audio ? d_->audioDes != nullptr : d_->videoDes != nullptr)) return false;
  // Also true for a kind the file lacks, so a loop waiting for both kinds can finish.
  return !s.dec || s.decodeEnd;
}

int64_t RPDemuxerSource::sourceDuration() const {
  // Still answered while the source is idle; 0 if the last opening failed.
  return d_->opened ? d_->duration : 0;
}

int64_t RPDemuxerSource::sourceStartTime(int kind) const {
  if (!d_->opened) return 0;
  if (kind == RPStreamKindAudio ? !d_->audioDes : !d_->videoDes) return 0;
  // Any kind other than audio is read as video, which keeps the index within the two entries.
  return d_->startTicks[kind == RPStreamKindAudio ? RPStreamKindAudio : RPStreamKindVideo];
}

float RPDemuxerSource::sourceFrameRate() const {
  return d_->frameRate;
}

const RPStreamInfo *RPDemuxerSource::sourceStreamInfo() const {
  // Points into this object: opening again refills it in place, and it is valid for as long as the
  // source exists.
  return d_->opened ? &d_->info : nullptr;
}

const RPVideoDescription *RPDemuxerSource::sourceVideoDescription() const {
  // The source keeps ownership. The object survives closing and waking, but an explicit
  // openIOSource replaces it.
  return d_->videoDes ? d_->videoDes.get() : nullptr;
}

const RPAudioDescription *RPDemuxerSource::sourceAudioDescription() const {
  return d_->audioDes ? d_->audioDes.get() : nullptr;
}

// Describes one kind for the input of a filter graph, leaving the other null. Returns nullptr when
// the file lacks that kind.
RPPtr<RPBufferSrcParameter> RPDemuxerSource::sourceBufferSrcParameter(int kind) const {
  if (kind == RPStreamKindAudio)
    return d_->audioDes ? rpMake<RPBufferSrcParameter>(nullptr, d_->audioDes.get()) : nullptr;
  return d_->videoDes ? rpMake<RPBufferSrcParameter>(d_->videoDes.get(), nullptr) : nullptr;
}

bool RPDemuxerSource::sourceHasVideo() const {
  return d_->opened && d_->videoDes != nullptr;
}

bool RPDemuxerSource::sourceHasAudio() const {
  return d_->opened && d_->audioDes != nullptr;
}

void RPDemuxerSource::sourceIgnore(int kind) {
  if (kind != RPStreamKindVideo && kind != RPStreamKindAudio) return;
  // Remembered across closing and reopening, and may be set before the file is opened. Nothing
  // here takes it back.
  d_->ignored[kind] = true;
  d_->applyIgnored();
}

void RPDemuxerSource::sourceSetCaching(bool on) {
  d_->caching = on;
}

bool RPDemuxerSource::sourceCaching() const {
  return d_->caching;
}

const std::string &RPDemuxerSource::filePath() const {
  return d_->path;
}

RPPtr<RPMetadata> RPDemuxerSource::metadata() const {
  // A source that is not open gives metadata with an empty chapter list, not a null pointer.
  return rpMake<RPMetadata>(d_->opened ? d_->chapterStarts : std::vector<uint64_t>{});
}
