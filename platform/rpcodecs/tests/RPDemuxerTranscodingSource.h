#pragma once

#include "RPDemuxerSource.h"
#include "RPTranscodingSource.h"

// A transcoding source straight over a demuxer, with the play source's
// answers where they differ from the demuxer's (no frame rate, no stream
// information), for tests and benchmarks that run without a project.
class RPDemuxerTranscodingSource : public RPTranscodingSource {
 public:
  explicit RPDemuxerTranscodingSource(RPDemuxerSource *demuxer) : demuxer_(demuxer) {}

  bool sourceSeek(int64_t ticks) override {
    demuxer_->sourceSeek(ticks);
    return true;
  }
  RPPtr<RPAudioFrame> sourceNextAudioFrame() override { return demuxer_->sourceNextAudioFrame(); }
  RPPtr<RPVideoFrame> sourceNextVideoFrame() override { return demuxer_->sourceNextVideoFrame(); }
  int64_t sourceDuration() override { return demuxer_->sourceDuration(); }
  RPPtr<RPBufferSrcParameter> sourceBufferSrcParameter(int kind) override {
    return demuxer_->sourceBufferSrcParameter(kind);
  }
  const RPAudioDescription *sourceAudioDescription() override { return demuxer_->sourceAudioDescription(); }
  const RPVideoDescription *sourceVideoDescription() override { return demuxer_->sourceVideoDescription(); }
  bool sourceHasVideo() override { return demuxer_->sourceHasVideo(); }
  bool sourceHasAudio() override { return demuxer_->sourceHasAudio(); }
  bool sourceDecodeEnd(int kind) override { return demuxer_->sourceDecodeEnd(kind); }
  int64_t sourceStartTime(int kind) override { return demuxer_->sourceStartTime(kind); }

 private:
  RPPtr<RPDemuxerSource> demuxer_;
};
