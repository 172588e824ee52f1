#pragma once

#include "RPDemuxerSource.h"
#include "RPObject.h"
#include "RPPlayerDataSource.h"
#include "RPTranscodingSource.h"
#include "ZTPlaySourceDelegate.h"

#include <shared_mutex>

namespace discwright {

// The frame source of one source video or menu page, for the transcoder (the
// transcoding-source operations) and the player (the data-source operations).
// Every request goes to the owner.
//
// The owner holds the play source and hands it out; the play source only
// points back. A strong reference both ways would keep both alive for ever,
// so the owner detaches itself when it goes, after which every request
// answers as at the end of the media. Detaching waits for requests in flight.
class ZTPlaySource : public RPTranscodingSource, public RPVideoPlayerDataSource {
 public:
  explicit ZTPlaySource(ZTPlaySourceDelegate *delegate);
  ~ZTPlaySource() override;
  ZTPlaySource(const ZTPlaySource &) = delete;
  ZTPlaySource &operator=(const ZTPlaySource &) = delete;

  ZTPlaySourceDelegate *delegate() const;
  // Called by the owner's destructor.
  void detachDelegate();
  // For a player or an editor that is done with the frames for now: the
  // owner may free its decoders until frames are asked for again.
  void sourceIdle();

  // Transcoding-source operations.
  bool sourceSeek(int64_t ticks) override;
  RPPtr<RPAudioFrame> sourceNextAudioFrame() override;
  RPPtr<RPVideoFrame> sourceNextVideoFrame() override;
  int64_t sourceDuration() override;
  const RPStreamInfo *sourceStreamInfo() override { return nullptr; }
  void sourceSetCaching(bool) override {}
  RPPtr<RPBufferSrcParameter> sourceBufferSrcParameter(int kind) override;
  const RPAudioDescription *sourceAudioDescription() override;
  const RPVideoDescription *sourceVideoDescription() override;
  bool sourceHasVideo() override;
  bool sourceHasAudio() override;
  bool sourceDecodeEnd(int kind) override;
  // Fixed: consumers time frames by their stamps and time bases.
  float sourceFrameRate() override { return 1.0f; }
  int64_t sourceStartTime(int kind) override;
  void sourceIgnore(int kind) override;

  // Player data-source operations.
  const RPAudioDescription *audioFormat() override;
  int64_t audioLength() override;
  int nextAudioFrame(RPPtr<RPAudioFrame> *frame) override;
  // 0 when the owner's seek succeeded, 1 when it failed.
  int seek(int64_t position) override;
  bool validateAudioStream() override;
  int64_t getFileLength() override;
  int nextVideoFrame(RPPtr<RPVideoFrame> *frame) override;
  bool validateVideoStream() override;
  int64_t videoLength() override;
  const RPVideoDescription *videoFormat() override { return nullptr; }
  float geFrameRate() override;

 private:
  template <typename R, typename F>
  R ask(R orElse, F &&f);

  mutable std::shared_mutex lock_;
  ZTPlaySourceDelegate *delegate_;
};

}  // namespace discwright
