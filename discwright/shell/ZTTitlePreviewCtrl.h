#pragma once

#include "RPObject.h"
#include "RPSliderEdt.h"
#include "RPVideoEditorContext.h"
#include "RPVideoPlayerControl.h"
#include "ZTDVDTitle.h"
#include "ZTPlayerBridges.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>

namespace Ui {
class ZTTitlePreviewCtrl;
}

namespace discwright {

// The window that plays one title with its edits and its trim. A new
// controller is made for every use; its window comes from ZTTitlePreviewCtrl.ui
// on first use, and the player with it.
//
// The player calls back on its own threads: the progress and stop callbacks
// only pause the player there and queue every interface change to the main
// thread; the frame hooks touch nothing but the title's edit context.
class ZTTitlePreviewCtrl : public QObject, public RPPlayerDelegate, public clipdesk::RPSliderEdtDelegate {
  Q_OBJECT
  Q_PROPERTY(QString timeStr READ timeStr NOTIFY timeStrChanged)
  Q_PROPERTY(QString timeTotalStr READ timeTotalStr NOTIFY timeTotalStrChanged)
  Q_PROPERTY(QImage playImg READ playImg NOTIFY playImgChanged)
  Q_PROPERTY(QString palyBtnTooltip READ palyBtnTooltip NOTIFY palyBtnTooltipChanged)

 public:
  explicit ZTTitlePreviewCtrl(QObject *parent = nullptr);
  ~ZTTitlePreviewCtrl() override;

  // The window, made (and windowDidLoad run) on first use.
  QWidget *window();
  bool isWindowLoaded() const { return !window_.isNull(); }

  // Shows the window centred over the parent (over the screen without one).
  void showWindowForModle(QWidget *parent);
  void setModel(ZTDVDTitle *title);
  ZTDVDTitle *model() const { return model_.get(); }

  void playAction(QObject *sender = nullptr);
  void stopAction(QObject *sender = nullptr);
  void volumeAction(QObject *sender);
  void playerPlay();
  void playerPause();
  void playerStop();
  // Stops the player, frees the sources and closes the window.
  void closeWindow();
  // The same reset when the user closes the window; answers YES.
  bool windowShouldClose(QWidget *window);

  static QString stringForTime(int64_t ticks);
  // The length shown and the slider's maximum.
  int64_t getDurtionTime() const;

  QString timeStr() const { return timeStr_; }
  QString timeTotalStr() const { return timeTotalStr_; }
  QImage playImg() const { return playImg_; }
  QString palyBtnTooltip() const { return palyBtnTooltip_; }
  bool hidVolumeView() const { return hidVolumeView_; }
  bool playerEnd() const { return playerEnd_; }

  // Null until the window loaded, and after the window closed for the sources.
  RPVideoPlayerControl *videoPlayerControl() const { return videoPlayerControl_.get(); }
  ZTVideoSourceItem *sourceItem() const { return sourceItem_.get(); }
  ZTPlayerDelegateObject *delegateObject() const { return delegateObject_.get(); }
  clipdesk::RPSliderEdt *playerTrackSlider() const;

  // RPPlayerDelegate, on the player's threads.
  void RPPlayer_didPlaying(RPObject *player) override;
  void RPPlayer_didPaused(RPObject *player) override;
  void RPPlayer_didStoped(RPObject *player) override;
  void RPPlayer_playerProcess(int64_t position, RPObject *player) override;
  int RPPlayer_WillDisplayFrame(const RPVideoFrame *frame, RPPtr<RPVideoFrame> *out, int viewIndex,
                                RPObject *player) override;
  int RPPlayer_WillDisplayFrame(const RPAudioFrame *frame, RPPtr<RPAudioFrame> *out,
                                RPObject *player) override;

  // RPSliderEdtDelegate.
  void hnSliderMouseDown(QObject *sender) override;
  void hnSliderMouseUp(QObject *sender) override;

 signals:
  void timeStrChanged(const QString &text);
  void timeTotalStrChanged(const QString &text);
  void playImgChanged(const QImage &image);
  void palyBtnTooltipChanged(const QString &text);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void windowDidLoad();
  void configurePlayer();
  void setTrackSloderDefaultState();
  void windowClosePlayerReset();
  void relabel();
  // The one hop from the player's threads to the main thread.
  void postToMain(std::function<void()> work);
  // Interface state of the play control, on the main thread.
  void showPlaying(bool playing);
  void setTimeStr(const QString &text);
  void setTimeTotalStr(const QString &text);

  RPPtr<RPVideoPlayerControl> videoPlayerControl_;
  RPPtr<ZTVideoSourceItem> sourceItem_;
  RPPtr<ZTPlayerDelegateObject> delegateObject_;
  RPPtr<ZTDVDTitle> model_;
  // What the player's threads read: the edit context and the trim of the
  // title, fixed while a source is attached.
  RPPtr<clipdesk::RPVideoEditorContext> context_;
  std::atomic<int64_t> trimStart_{0};
  std::atomic<int64_t> trimEnd_{0};
  std::atomic<bool> playerEnd_{false};
  bool hidVolumeView_ = false;
  QString timeStr_, timeTotalStr_;
  QImage playImg_;
  QString palyBtnTooltip_;

  QPointer<QWidget> window_;
  std::unique_ptr<Ui::ZTTitlePreviewCtrl> ui_;
};

}  // namespace discwright
