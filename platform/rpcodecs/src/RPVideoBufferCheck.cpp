/*
 * Simulates the decoder's video buffer over an MPEG-2 stream to find out whether it ever
 * underflows or overflows. One pass over the start codes gathers the rate, the buffer size and
 * where the pictures begin; a second walk takes each picture's bits out and adds one frame period
 * of input, stopping at the first failure. The file variant joins the video packets' bytes and
 * hands them to the same check.
 */
#include "RPVideoBufferCheck.h"

#include "RPAVUtil.h"

#include <algorithm>
#include <vector>

namespace {

// Frame rates by frame_rate_code.
constexpr double kFrameRates[16] = {
    0, 24000.0 / 1001, 24, 25, 30000.0 / 1001, 30, 50, 60000.0 / 1001, 60, 0, 0, 0, 0, 0, 0, 0};

// Reads bit fields, highest bit first; size counts bytes while pos counts bits. Bits past the end
// read as 0, so a cut-off header never reads beyond the data.
struct Bits {
  const uint8_t *p;
  size_t size, pos = 0;  // in bits
  uint32_t get(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++pos)
      v = (v << 1) | (pos / 8 < size ? (p[pos / 8] >> (7 - pos % 8)) & 1u : 0u);
    return v;
  }
};

struct Picture {
  size_t start;    // first byte of its headers
  uint32_t delay;  // vbv_delay
};

}  // namespace

RPVideoBufferReport RPCheckVideoBuffer(const uint8_t *data, size_t size) {
  RPVideoBufferReport r;
  uint32_t rateValue = 0, rateExt = 0, bufferValue = 0, bufferExt = 0;
  double fps = 0, fpsScale = 1;
  // lastWasSlice starts true so that the very first header opens a unit, just as a header after a
  // picture's slices does.
  bool haveSequence = false, lastWasSlice = true;
  size_t unitStart = 0;  // where the headers before the next picture begin
  std::vector<Picture> pictures;
  for (size_t i = 0; i + 3 < size; ++i) {
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
    const uint8_t code = data[i + 3];
    const bool slice = code >= 0x01 && code <= 0xAF;
    // A picture's bits are its own headers and slices plus the sequence and
    // GOP headers that come before it.
    if (!slice && code != 0xB5 && code != 0xB2 && lastWasSlice) unitStart = i;
    Bits b{data + i + 4, size - i - 4};
    if (code == 0xB3) {
      // Results are dropped here only to move pos past the width, height and aspect ratio; leaving
      // one out would shift every later field.
      b.get(12), b.get(12), b.get(4);
      fps = kFrameRates[b.get(4)];
      rateValue = b.get(18);
      b.get(1);
      bufferValue = b.get(10);
      haveSequence = true;
    } else if (code == 0xB5 && haveSequence) {
      if (b.get(4) == 1) {  // sequence extension
        b.get(8), b.get(1), b.get(2), b.get(2), b.get(2);
        rateExt = b.get(12);
        b.get(1);
        bufferExt = b.get(8);
        b.get(1);
        const uint32_t n = b.get(2), d = b.get(5);
        // The extension multiplies the base rate: 25 fps with n = 1 and d = 0 becomes 50.
        fpsScale = double(n + 1) / double(d + 1);
      }
    } else if (code == 0x00) {
      b.get(10), b.get(3);
      pictures.push_back({unitStart, b.get(16)});
    } else if (code == 0xB7) {
      unitStart = i;  // a sequence end belongs to no picture
    }
    if (code != 0xB5 && code != 0xB2) lastWasSlice = slice;
    i += 3;
  }
  r.pictures = int64_t(pictures.size());
  if (!haveSequence || pictures.empty() || fps <= 0) {
    r.reason = "no MPEG-2 sequence header or pictures";
    return r;
  }
  r.parsed = true;
  // The extension bits sit above the header's 18, in units of 400 bit/s: 20000 with no extension
  // is 8,000,000 bit/s.
  r.bitRate = int64_t((rateExt << 18) | rateValue) * 400;
  r.bufferBits = int64_t((bufferExt << 10) | bufferValue) * 16384;
  fps *= fpsScale;
  r.variableRate = pictures.front().delay == 0xFFFF;
  const double perPicture = double(r.bitRate) / fps;
  const double buffer = double(r.bufferBits);
  // vbv_delay counts 90 kHz ticks, so 9000 at 8,000,000 bit/s means 800,000 bits have arrived
  // before the first picture is taken. The value 0xFFFF marks variable rate, where the buffer
  // starts full.
  double fullness = r.variableRate ? buffer : double(pictures.front().delay) * double(r.bitRate) / 90000.0;
  r.lowestBits = fullness;
  for (size_t k = 0; k < pictures.size(); ++k) {
    const size_t end = k + 1 < pictures.size() ? pictures[k + 1].start : size;
    const double bits = double(end - pictures[k].start) * 8.0;
    // Sampled before the picture's bits are taken out, so this is the lowest level found at a
    // removal time.
    r.lowestBits = std::min(r.lowestBits, fullness);
    if (bits > fullness) {
      r.failedPicture = int64_t(k);
      r.reason = "underflow at picture " + std::to_string(k) + ": " + std::to_string(int64_t(bits)) +
                 " bits due, " + std::to_string(int64_t(fullness)) + " in the buffer";
      return r;
    }
    fullness = fullness - bits + perPicture;
    if (r.variableRate) {
      // At variable rate input simply pauses when the buffer is full, so the level is capped; at
      // constant rate the bits keep coming and the excess is a failure.
      fullness = std::min(fullness, buffer);
    } else if (fullness > buffer) {
      r.failedPicture = int64_t(k);
      r.reason = "overflow after picture " + std::to_string(k);
      return r;
    }
  }
  r.held = true;
  return r;
}

RPVideoBufferReport RPCheckVideoBufferOfFile(const char *path) {
  rpav::InputPtr in;
  RPVideoBufferReport failed;
  if (rpav::openLocalInput(path, in) < 0 || avformat_find_stream_info(in.get(), nullptr) < 0) {
    failed.reason = "cannot open the file";
    return failed;
  }
  const int video = av_find_best_stream(in.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (video < 0 || in->streams[video]->codecpar->codec_id != AV_CODEC_ID_MPEG2VIDEO) {
    failed.reason = "no MPEG-2 video";
    return failed;
  }
  // The stream's bytes in decode order are its packets' bytes one after another.
  std::vector<uint8_t> bytes;
  rpav::PacketPtr pkt(av_packet_alloc());
  while (av_read_frame(in.get(), pkt.get()) >= 0) {
    if (pkt->stream_index == video) bytes.insert(bytes.end(), pkt->data, pkt->data + pkt->size);
    av_packet_unref(pkt.get());
  }
  return RPCheckVideoBuffer(bytes.data(), bytes.size());
}
