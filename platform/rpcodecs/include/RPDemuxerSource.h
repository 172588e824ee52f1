#pragma once

#include "RPAudioDescription.h"
#include "RPAudioFrame.h"
#include "RPBufferSrcParameter.h"
#include "RPMetadata.h"
#include "RPObject.h"
#include "RPVideoDescription.h"
#include "RPVideoFrame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Stream kinds as the callers pass them.
enum RPStreamKind : int { RPStreamKindVideo = 0, RPStreamKindAudio = 1, RPStreamKindSubtitle = 2 };

// How a subtitle stream is coded: text can be rendered onto pictures, bitmaps
// (DVD, PGS) cannot.
enum class RPSubtitleCodecKind { Text, Bitmap, Unknown };

struct RPSubtitleStreamInfo {
  int streamIndex = -1;  // index among all streams of the file
  std::string language;  // empty when the stream has none
  std::string codecName;
  RPSubtitleCodecKind codecKind = RPSubtitleCodecKind::Unknown;
};

struct RPAudioStreamInfo {
  int streamIndex = -1;
  std::string language;
  std::string codecName;
};

struct RPStreamInfo {
  int videoStreams = 0;  // attached pictures (cover art) not counted
  int audioStreams = 0;
  int subtitleStreams = 0;
  std::vector<RPSubtitleStreamInfo> subtitles;
  std::vector<RPAudioStreamInfo> audios;
};

// Demuxer and decoder over one local media file. Frames come out decoded,
// owned by the caller, with pts relative to the file's start (the earliest
// stream start, so audio and video stay in step) in their stream's time base.
// One consumer at a time: the source is not thread-safe.
class RPDemuxerSource : public RPObject {
 public:
  // The path is UTF-8. Nothing is opened before openIOSource.
  explicit RPDemuxerSource(const char *path);
  ~RPDemuxerSource() override;
  RPDemuxerSource(const RPDemuxerSource &) = delete;
  RPDemuxerSource &operator=(const RPDemuxerSource &) = delete;

  // 0 when the file opened and holds a decodable audio or video stream,
  // otherwise a negative FFmpeg error code. Only the file protocol is
  // allowed. The flag is accepted for the callers' sake and has no meaning here.
  int openIOSource(bool flag);
  // True after a successful open, also while idle.
  bool isOpen() const;
  // Goes idle: the file, the demuxer and the decoders are freed, and what the
  // open learnt (streams, descriptions, length) stays. The next seek or frame
  // request opens the file again, positioned at its start; when that fails the
  // request answers as at the end and lastError says why.
  void closeIOSource();
  // Decoding threads from the next open on: 1 for a single picture, more for
  // continuous decoding; 0 (the default) a few, whatever the number of cores.
  // Each frame thread holds a set of pictures of its own.
  void setDecodeThreadCount(int count);
  int decodeThreadCount() const;
  // Sources of this process holding open decoders: now, and at most since
  // the last reset.
  static int openDecoderCount();
  static int peakOpenDecoderCount();
  static void resetPeakOpenDecoderCount();
  // The last open or decode failure, for logs.
  // A copy, taken under the lock the writers take.
  std::string lastError() const;

  // Positions the source so that the next frames are those at `ticks` (from
  // the file's start) or later; frames straddling it are kept (audio is cut at
  // the exact sample). False when not open or the file cannot seek.
  bool sourceSeek(int64_t ticks);
  RPPtr<RPVideoFrame> sourceNextVideoFrame();
  RPPtr<RPAudioFrame> sourceNextAudioFrame();
  // True once that kind's decoder gave its last frame (or the kind is absent).
  bool sourceDecodeEnd(int kind) const;

  int64_t sourceDuration() const;
  // Start of that kind's stream in ticks from the file's start (0 when absent).
  int64_t sourceStartTime(int kind) const;
  float sourceFrameRate() const;
  // Null before a successful open.
  const RPStreamInfo *sourceStreamInfo() const;
  // Owned by the source; null when the kind is absent.
  const RPVideoDescription *sourceVideoDescription() const;
  const RPAudioDescription *sourceAudioDescription() const;
  // A new parameter describing that kind's stream (video 0, audio 1), owned by
  // the caller; null when the kind is absent.
  RPPtr<RPBufferSrcParameter> sourceBufferSrcParameter(int kind) const;
  bool sourceHasVideo() const;
  bool sourceHasAudio() const;
  // That kind is not read from now on (also after reopening): no frames of
  // it, and its packets are not kept.
  void sourceIgnore(int kind);
  // Caching is the demuxer's own business here; the switch is kept for callers.
  void sourceSetCaching(bool on);
  bool sourceCaching() const;

  const std::string &filePath() const;
  RPPtr<RPMetadata> metadata() const;

 private:
  // Reopens an idle source; false when it does not open as before.
  bool wake();

  struct Impl;
  std::unique_ptr<Impl> d_;
};
