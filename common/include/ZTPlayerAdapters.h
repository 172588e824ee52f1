#pragma once

#include "RPDemuxerSource.h"
#include "RPObject.h"
#include "RPPlayerDataSource.h"
#include "RPPlayerDelegate.h"

#include <atomic>
#include <cstdint>

namespace dwcommon {

// What a preview controller answers for its player: the player's events,
// forwarded by PlayerDelegateObject.
class RPPlayerDelegate {
 public:
  virtual ~RPPlayerDelegate();
  virtual void RPPlayer_didPlaying(RPObject *player) = 0;
  virtual void RPPlayer_didPaused(RPObject *player) = 0;
  virtual void RPPlayer_didStoped(RPObject *player) = 0;
  virtual void RPPlayer_playerProcess(int64_t position, RPObject *player) = 0;
  // Video: 0 when `out` holds a replacement frame, -1 to show the frame as it is.
  virtual int RPPlayer_WillDisplayFrame(const RPVideoFrame *frame, RPPtr<RPVideoFrame> *out, int viewIndex,
                                        RPObject *player) = 0;
  // Audio: the same answers.
  virtual int RPPlayer_WillDisplayFrame(const RPAudioFrame *frame, RPPtr<RPAudioFrame> *out,
                                        RPObject *player) = 0;
};

// Receives a player's callbacks and forwards them to a preview controller.
// The receiver is not owned: it detaches itself (setDelegate(nullptr)) before
// it goes, and the player waits out a callback in flight.
class PlayerDelegateObject : public ::RPPlayerDelegate, public RPObject {
 public:
  PlayerDelegateObject() = default;
  void setDelegate(dwcommon::RPPlayerDelegate *delegate);
  dwcommon::RPPlayerDelegate *delegate() const;

  void playerDidPlaying(RPObject *player) override;
  void playerDidStopped(RPObject *player) override;
  void playerDidPaused(RPObject *player) override;
  void playerProcess(RPObject *player, int64_t position) override;
  int playerWillDisplayVideoFrame(RPObject *player, const RPVideoFrame *frame, RPPtr<RPVideoFrame> *out,
                                  int viewIndex) override;
  int playerWillPlayAudioFrame(RPObject *player, const RPAudioFrame *frame, RPPtr<RPAudioFrame> *out) override;

 private:
  std::atomic<dwcommon::RPPlayerDelegate *> delegate_{nullptr};
};

// A player data source over a bare demuxer source, with no edits.
class VideoSourceItem : public RPVideoPlayerDataSource, public RPObject {
 public:
  // Opens the file with the flag; holds no source when it cannot be opened.
  VideoSourceItem(const char *path, bool openFlag);
  // Holds the given source (one more reference).
  explicit VideoSourceItem(RPDemuxerSource *source);
  ~VideoSourceItem() override;

  RPDemuxerSource *source() const { return source_.get(); }
  int64_t fileLength() const;

  const RPAudioDescription *audioFormat() override;
  int64_t audioLength() override;
  int nextAudioFrame(RPPtr<RPAudioFrame> *frame) override;
  int seek(int64_t position) override;
  bool validateAudioStream() override;
  int64_t getFileLength() override;
  int nextVideoFrame(RPPtr<RPVideoFrame> *frame) override;
  bool validateVideoStream() override;
  int64_t videoLength() override;
  const RPVideoDescription *videoFormat() override;
  float geFrameRate() override;

 private:
  RPPtr<RPDemuxerSource> source_;
};

}  // namespace dwcommon
