/*
 * Extracts one text subtitle stream to an ASS file and remembers where it is. trackFile looks the
 * source up by path, stream, size and modification time, and on a miss has extract read the
 * packets, decode them and write header and events. One lock covers lookup and extraction, so
 * callers take turns. Successful results alone enter the cache, so a failed track is tried again
 * on the next call.
 */
#include "RPSubtitleTrack.h"

#include "RPAVUtil.h"
#include "RPTemporaryFolder.h"

#include <sys/stat.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace rpsub {
namespace {

// Size and time are part of the key, so a source that changes in either misses and is extracted
// again to a new file.
struct Key {
  std::string path;
  int stream;
  int64_t size;
  int64_t mtimeNs;
  bool operator<(const Key &o) const {
    return std::tie(path, stream, size, mtimeNs) < std::tie(o.path, o.stream, o.size, o.mtimeNs);
  }
};

std::mutex cacheLock;
std::map<Key, std::string> &cache() {
  static std::map<Key, std::string> c;
  return c;
}

// ASS times count in hundredths and the last millisecond digit is dropped: 3725678 ms is 372567
// hundredths, written 1:02:05.67.
std::string assTime(int64_t ms) {
  if (ms < 0) ms = 0;
  const int64_t cs = ms / 10;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%" PRId64 ":%02d:%02d.%02d", cs / 360000, int(cs / 6000 % 60),
                int(cs / 100 % 60), int(cs % 100));
  return buf;
}

// The decoder's event is "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,
// Effect,Text"; a file's line is "Dialogue: Layer,Start,End,Style,...".
bool dialogueLine(const char *event, int64_t startMs, int64_t durationMs, std::string &line) {
  std::string e(event);
  const size_t afterOrder = e.find(',');
  if (afterOrder == std::string::npos) return false;
  const size_t afterLayer = e.find(',', afterOrder + 1);
  if (afterLayer == std::string::npos) return false;
  // For "0,2,Default,,0,0,0,,Hi" at 1000 ms lasting 1500 this gives "Dialogue:
  // 2,0:00:01.00,0:00:02.50,Default,,0,0,0,,Hi"; commas inside the text are kept, as only the
  // first two are searched for.
  line = "Dialogue: " + e.substr(afterOrder + 1, afterLayer - afterOrder - 1) + "," + assTime(startMs) + "," +
         assTime(startMs + durationMs) + e.substr(afterLayer) + "\n";
  return true;
}

bool isUtf8(const uint8_t *p, int size) {
  for (int i = 0; i < size;) {
    const uint8_t c = p[i];
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // C0 and C1 could only start overlong forms. The length test refuses a sequence cut off by the
    // packet's end and keeps the loop below inside the buffer.
    if (extra < 0 || (extra == 1 && c < 0xC2) || i + extra > size - 1) return false;
    for (int k = 1; k <= extra; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += extra + 1;
  }
  return true;
}

Result extract(const std::string &path, int streamIndex, const std::string &out, std::string &why) {
  rpav::InputPtr in;
  int ret = rpav::openLocalInput(path.c_str(), in);
  if (ret < 0) {
    why = rpav::errorText(ret);
    return Result::Unreadable;
  }
  AVFormatContext *fmt = in.get();
  // Program streams announce their streams only as packets come.
  if ((fmt->ctx_flags & AVFMTCTX_NOHEADER) && avformat_find_stream_info(fmt, nullptr) < 0) {
    why = "cannot read the streams";
    return Result::Unreadable;
  }
  int index = -1, n = 0;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    fmt->streams[i]->discard = AVDISCARD_ALL;
    // n counts subtitle streams alone: in a file of video, audio and two subtitle streams, in that
    // order, streamIndex 1 gives index 3.
    if (fmt->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_SUBTITLE && n++ == streamIndex) index = int(i);
  }
  if (index < 0) {
    why = "no such subtitle stream";
    return Result::Unreadable;
  }
  AVStream *st = fmt->streams[index];
  st->discard = AVDISCARD_DEFAULT;
  const AVCodecDescriptor *desc = avcodec_descriptor_get(st->codecpar->codec_id);
  // Tested before the decoder lookup is judged, so a bitmap stream gets its own result even where
  // FFmpeg has no decoder for it.
  if (desc && (desc->props & AV_CODEC_PROP_BITMAP_SUB)) {
    why = "bitmap subtitles";
    return Result::BitmapStream;
  }
  const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!desc || !(desc->props & AV_CODEC_PROP_TEXT_SUB) || !codec) {
    why = "not a text subtitle codec";
    return Result::Unreadable;
  }
  // The decoder drops every cue whose text is not UTF-8, so the packets are
  // read first; text that is not UTF-8 is taken as Windows-1252.
  std::vector<rpav::PacketPtr> packets;
  bool utf8 = true;
  {
    rpav::PacketPtr pkt(av_packet_alloc());
    while (pkt && av_read_frame(fmt, pkt.get()) >= 0) {
      if (pkt->stream_index == index) {
        // One packet that fails is enough to switch the whole stream, since the character set is
        // given once, when the decoder is opened.
        if (utf8 && !isUtf8(pkt->data, pkt->size)) utf8 = false;
        packets.emplace_back(av_packet_alloc());
        if (!packets.back() || av_packet_ref(packets.back().get(), pkt.get()) < 0) return Result::Unreadable;
      }
      av_packet_unref(pkt.get());
    }
  }
  rpav::CodecPtr dec(avcodec_alloc_context3(codec));
  if (!dec || avcodec_parameters_to_context(dec.get(), st->codecpar) < 0) return Result::Unreadable;
  dec->pkt_timebase = st->time_base;
  AVDictionary *options = nullptr;
  if (!utf8) av_dict_set(&options, "sub_charenc", "WINDOWS-1252", 0);
  const int opened = avcodec_open2(dec.get(), codec, &options);
  av_dict_free(&options);
  if (opened < 0 || !dec->subtitle_header) {
    why = "cannot decode the subtitles";
    return Result::Unreadable;
  }
  const int64_t startMs = fmt->start_time != AV_NOPTS_VALUE ? fmt->start_time / 1000 : 0;
  std::string text(reinterpret_cast<const char *>(dec->subtitle_header), size_t(dec->subtitle_header_size));
  if (!text.empty() && text.back() != '\n') text += "\n";
  for (const rpav::PacketPtr &pkt : packets) {
    {
      AVSubtitle sub;
      int got = 0;
      if (avcodec_decode_subtitle2(dec.get(), &sub, &got, pkt.get()) >= 0 && got) {
        // Both times are in microseconds: a cue at 5000000 in a file starting at 1400000 begins at
        // 3600 ms.
        const int64_t start = sub.pts != AV_NOPTS_VALUE ? sub.pts / 1000 - startMs : 0;
        for (unsigned r = 0; r < sub.num_rects; ++r) {
          std::string line;
          if (sub.rects[r]->ass && dialogueLine(sub.rects[r]->ass, start + sub.start_display_time,
                                                int64_t(sub.end_display_time) - sub.start_display_time, line))
            text += line;
        }
        avsubtitle_free(&sub);
      }
    }
  }
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << text;
  // Closing flushes the buffer, so the test below also catches a disk that fills up at the last
  // write.
  file.close();
  if (!file) {
    why = "cannot write " + out;
    return Result::Unreadable;
  }
  return Result::Ready;
}

}  // namespace

Result trackFile(const std::string &path, int streamIndex, std::string &assPath, std::string &why) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "no such file";
    return Result::Unreadable;
  }
  const Key key{path, streamIndex, int64_t(info.st_size),
                int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
  // Held through the extraction, so two callers wanting the same track do not both extract it.
  std::lock_guard<std::mutex> lock(cacheLock);
  auto it = cache().find(key);
  if (it != cache().end()) {
    assPath = it->second;
    return Result::Ready;
  }
  if (RPTemporaryFolder().empty()) {
    why = "no temporary folder";
    return Result::Unreadable;
  }
  static std::atomic<int> counter{0};
  const std::string out = RPTemporaryPath("subtitles-" + std::to_string(counter++) + ".ass");
  Result r = extract(path, streamIndex, out, why);
  if (r == Result::Ready) {
    cache()[key] = out;
    assPath = out;
  } else {
    // A failed extraction may have left part of a file; if it made none, the failed remove is
    // ignored.
    std::remove(out.c_str());
  }
  return r;
}

}  // namespace rpsub
