#pragma once

#include "KeyedArchivable.h"
#include "RPCriticalSection.h"
#include "RPDemuxerSource.h"
#include "RPFilterGraph.h"
#include "RPVideoSettingsItem.h"
#include "ZTMenuTemplate.h"
#include "ZTPlaySource.h"
#include "ZTPlaySourceDelegate.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace discwright {

// One menu page as a media source: the composed page picture, repeated for the
// menu time at the page's time base, and the background music through the
// page's volume item. The page owns its copy of the template.
class ZTMenuInstance : public KeyedArchivable,
                       public ZTPlaySourceDelegate,
                       public clipdesk::RPVideoSettingsItemDelegate {
 public:
  // The bare object that decoding starts from.
  ZTMenuInstance();
  ~ZTMenuInstance() override;
  ZTMenuInstance(const ZTMenuInstance &) = delete;
  ZTMenuInstance &operator=(const ZTMenuInstance &) = delete;

  // A new page that takes over the given template.
  static RPPtr<ZTMenuInstance> initWith(RPPtr<scenebase::ZTMenuTemplate> temp);

  ZTPlaySource *mediaSoure() const { return playSource_.get(); }
  scenebase::ZTMenuTemplate *menuTemp() const { return temp_.get(); }
  // Drops the cached picture so that the next frame is composed again.
  void resetFrame();
  // Rewinds: frame counter 0, picture composed again, music that failed to
  // open tried again, then seekTo.
  void seek(int position);
  void setTimeBaseDen(int den, int num);
  void setTempWidth(int width, int height);
  QString audioPath() const;
  void setAudioPath(const QString &path);
  RPPtr<clipdesk::RPVideoSettingsItem> vob() const;
  void setVob(const RPPtr<clipdesk::RPVideoSettingsItem> &item);
  int64_t audioLength();
  int timeBaseDen() const { return timeBaseDen_; }
  int timeBaseNum() const { return timeBaseNum_; }
  void setTimeBaseDen(int den) { timeBaseDen_ = den; }
  void setTimeBaseNum(int num) { timeBaseNum_ = num; }
  // Whole seconds: 15 without music, else the music's length.
  int64_t getMenuTime();
  int64_t videoLength() { return mediaLength(); }
  bool isUsable() const { return temp_ != nullptr; }

  // ZTPlaySourceDelegate.
  RPPtr<RPAudioFrame> ZTPlaySourceConvertDelegateNextAudio() override;
  RPPtr<RPVideoFrame> ZTPlaySourceConvertDelegateNextVideo() override;
  int playDelegateNextAudioFrame(RPPtr<RPAudioFrame> *frame) override;
  int playDelegateNextVideoFrame(RPPtr<RPVideoFrame> *frame) override;
  const RPAudioDescription *ZTGetAudioDes() override;
  const RPVideoDescription *ZTGetVideoDes() override;
  int seekTo(int64_t position) override;
  int64_t mediaLength() override;
  float videoFrameRate() override { return 25.0f; }
  bool enableVideoStream() override { return true; }
  bool enableAudioStream() override;
  RPPtr<RPBufferSrcParameter> bufferSrcParameterFromStream(int stream) override;
  int64_t getFileDuration() override;
  int64_t getStartTime(int) override { return 0; }
  bool decodeEnd(int) override { return true; }
  // Frees the music's decoder until sound is asked for again.
  void sourceIdle() override;

  // The volume item's changes.
  bool videoNeedUpdateGraph(bool video, clipdesk::RPVideoSettingType type) override;

  // The template as keyed-section storage bytes (section ZTMenuTemplate_0).
  QByteArray exportData() const;
  // A template read from such bytes, or null.
  static RPPtr<scenebase::ZTMenuTemplate> templateFromData(const QByteArray &bytes);

  const char *archiveClassName() const override { return "ZTMenuInstance"; }
  void encodeWithCoder(KeyedArchiver &coder) const override;
  void initWithCoder(KeyedUnarchiver &coder) override;

 private:
  RPPtr<RPVideoFrame> menuFrame();
  // The music source, opened on first use; null without music.
  RPPtr<RPDemuxerSource> playTranscod();
  RPPtr<RPAudioFrame> nextMusicFrame();
  // Fills the audio graph with the volume item's filters; under the audio lock.
  bool fillAudioGraph();

  RPPtr<scenebase::ZTMenuTemplate> temp_;
  RPPtr<RPDemuxerSource> playTranscod_;
  bool musicTried_ = false;
  bool keepReadVolume_ = false;
  RPPtr<ZTPlaySource> playSource_;
  RPPtr<RPVideoFrame> videoFrame_;
  uint64_t framePts_ = 0;
  RPPtr<RPFilterGraph> audioGragh_;
  mutable RPCriticalSection audioCritical_;
  RPCriticalSection videoCritical_;
  int tempWidth_ = 0;
  int tempheight_ = 0;
  int timeBaseDen_ = 0;
  int timeBaseNum_ = 0;
  QString audioPath_;
  RPPtr<clipdesk::RPVideoSettingsItem> vob_;
  RPAudioDescription defaultAudioDes_;
  RPVideoDescription defaultVideoDes_;
};

}  // namespace discwright
