#pragma once

#include "KeyedArchivable.h"
#include "RPDemuxerSource.h"
#include "RPVideoEditorContext.h"
#include "ZTPlaySource.h"
#include "ZTPlaySourceDelegate.h"

#include <QString>

#include <cstdint>
#include <mutex>

namespace discwright {

// One source video: the demuxer over the file, the title's edit context and
// the play source whose frames carry the edits.
class ZTDVDVob : public KeyedArchivable, public ZTPlaySourceDelegate {
 public:
  // The bare object that decoding starts from.
  ZTDVDVob();
  ~ZTDVDVob() override;
  ZTDVDVob(const ZTDVDVob &) = delete;
  ZTDVDVob &operator=(const ZTDVDVob &) = delete;

  // Opens the file; null when it does not open.
  static RPPtr<ZTDVDVob> initWith(const QString &path);

  // A fresh demuxer over the same file, so a conversion reads from the start.
  bool startBurn();
  // A private copy for one conversion: the same file and edits, its own
  // demuxer opened with that many decoding threads (0: the default) and its
  // own edit context, so several conversions can read side by side without
  // disturbing a player of this one. Null when the file no longer opens.
  RPPtr<ZTDVDVob> burnCopy(int decodeThreads, QString *error = nullptr) const;
  // Frees the decoders until frames are asked for again (the length, the
  // streams and the edits stay).
  void closeDecoders();
  RPPtr<RPDemuxerSource> demuxerSource() const;
  ZTPlaySource *mediaSoure() const { return playSource_.get(); }
  RPPtr<clipdesk::RPVideoEditorContext> context() const { return editorContext(); }
  RPPtr<clipdesk::RPVideoEditorContext> editorContext() const;
  void setVideoContext(const RPPtr<clipdesk::RPVideoEditorContext> &context) { setEditorContext(context); }
  void setEditorContext(const RPPtr<clipdesk::RPVideoEditorContext> &context);
  // Whole seconds of the file, computed when it was opened.
  int64_t duration() const { return durationSeconds_; }
  bool seekToCutStart();
  void prepareCache();
  void endCache();
  const QString &path() const { return path_; }
  // False for an object whose archive did not give a usable source video.
  bool isUsable() const { return usable_; }

  // ZTPlaySourceDelegate.
  RPPtr<RPAudioFrame> ZTPlaySourceConvertDelegateNextAudio() override;
  RPPtr<RPVideoFrame> ZTPlaySourceConvertDelegateNextVideo() override;
  int playDelegateNextAudioFrame(RPPtr<RPAudioFrame> *frame) override;
  int playDelegateNextVideoFrame(RPPtr<RPVideoFrame> *frame) override;
  const RPAudioDescription *ZTGetAudioDes() override;
  const RPVideoDescription *ZTGetVideoDes() override;
  int seekTo(int64_t position) override;
  int64_t mediaLength() override;
  float videoFrameRate() override;
  bool enableVideoStream() override;
  bool enableAudioStream() override;
  RPPtr<RPBufferSrcParameter> bufferSrcParameterFromStream(int stream) override;
  int64_t getFileDuration() override;
  int64_t getStartTime(int stream) override;
  bool decodeEnd(int stream) override;
  void sourceIdle() override { closeDecoders(); }
  void ignoreStream(int stream) override;

  const char *archiveClassName() const override { return "ZTDVDVob"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

  // The open flag of the host for new sources.
  static bool hostOpenFlag();

 private:
  // The demuxer and the context as they are now (startBurn and the title
  // editor replace them on the main thread while frames are pulled).
  RPPtr<RPDemuxerSource> demuxer() const;
  RPPtr<clipdesk::RPVideoEditorContext> ctx() const;
  bool openDemuxer(bool flag, QString *error, int decodeThreads = 0);
  void giveVolumeItemsTheLength();

  QString path_;
  mutable std::mutex lock_;
  RPPtr<RPDemuxerSource> demuxer_;
  RPPtr<ZTPlaySource> playSource_;
  RPPtr<clipdesk::RPVideoEditorContext> editorContext_;
  int64_t durationSeconds_ = 0;
  bool usable_ = false;
};

}  // namespace discwright
