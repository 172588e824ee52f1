#pragma once

#include "RPBaseItem.h"
#include "RPDemuxerSource.h"
#include "RPEditMenuView.h"
#include "RPObject.h"
#include "RPPlayerBridges.h"
#include "RPSliderEdt.h"
#include "RPVideoEditorContext.h"
#include "dw_export.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;
class QWidget;
class RPVideoPlayerDataSource;
class RPVideoPlayerControl;

namespace Ui {
class RPVideoEditorViewControl;
}

namespace clipdesk {

class RPCropView;
class RPWaterMarkView;
class RPVideoSettingsSubtitle;
class RPVideoEditorViewControl;

// What the title editor window answers for the editor. Only the context change
// must be answered; the other messages default to "not answered".
class DW_EXPORT RPVideoEditorViewControlDelegate {
 public:
  virtual ~RPVideoEditorViewControlDelegate();
  // Cancel: the context the title uses from now on.
  virtual void contextDidChanged(const RPPtr<RPVideoEditorContext> &context,
                                 RPVideoEditorViewControl *sender) = 0;
  virtual void effectItemAplayToAllAction(RPVideoEditorContext *context, RPVideoEditorViewControl *sender);
  virtual void waterMarkItemAplayToAllAction(RPVideoEditorContext *context, RPVideoEditorViewControl *sender);
  // The file Capture writes; none keeps the default path.
  virtual std::optional<QString> capturePathObject(RPVideoEditorViewControl *sender);
  virtual void thumbImgDidChanged(const QString &path, RPVideoEditorViewControl *sender);
  virtual void editWindowWillClose(RPVideoEditorViewControl *sender);
};

// The calls the editor makes of its player, so that a recording player can
// stand in for the real one.
class DW_EXPORT RPEditorPlayer {
 public:
  virtual ~RPEditorPlayer();
  virtual void addPlayerView(int index) = 0;
  virtual QWidget *playerViewAtIndex(int index) const = 0;
  virtual void setDelegate(::RPPlayerDelegate *delegate) = 0;
  virtual void setDataSource(RPVideoPlayerDataSource *source) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual void stop() = 0;
  virtual void seek(int64_t position) = 0;
  virtual int status() const = 0;
  virtual void refresh() = 0;
  // Writes view 0's picture (unedited) as PNG; complete when it returns.
  virtual bool snapshootToPath(const char *path) = 0;
};

// The real player behind that interface.
DW_EXPORT std::unique_ptr<RPEditorPlayer> RPMakeEditorPlayer();

enum RPEditorTab : int {
  RPEditorTabTrim = 0,
  RPEditorTabCrop = 1,
  RPEditorTabRotate = 2,
  RPEditorTabWatermark = 3,
  RPEditorTabEffects = 4,
  RPEditorTabSubtitle = 5,
  RPEditorTabChapter = 6,
  RPEditorTabVolume = 7,
};

// The embeddable editor of one title's source video: the unedited and the
// edited picture, the trim and position slider, a tab bar over one panel per
// edit setting, the crop and watermark overlays, and Play, Stop, Capture, Save and Cancel.
// Panels write straight into the context the host handed in; setting the
// panels up writes a snapshot of it that Cancel restores.
//
// The view is made on first view(), which then sets the player up. The host
// and the context are not owned beyond the shared reference; player and data
// source are detached at close and freed with the controller.
class DW_EXPORT RPVideoEditorViewControl : public QObject,
                                           public RPPlayerDelegate,
                                           public RPVideoEditorContextDelegate,
                                           public RPEditMenuViewDelegate,
                                           public RPSliderEdtDelegate {
  Q_OBJECT
  Q_PROPERTY(QImage playImg READ playImg WRITE setPlayImg NOTIFY playImgChanged)
  Q_PROPERTY(QString palyBtnTooltip READ palyBtnTooltip WRITE setPalyBtnTooltip NOTIFY palyBtnTooltipChanged)
  Q_PROPERTY(QString timeStr READ timeStr WRITE setTimeStr NOTIFY timeStrChanged)
  Q_PROPERTY(QString timeTotalStr READ timeTotalStr WRITE setTimeTotalStr NOTIFY timeTotalStrChanged)
  Q_PROPERTY(bool hidCapture READ hidCapture WRITE setHidCapture NOTIFY hidCaptureChanged)

 public:
  // A player may be given in place of the real one (made on first use).
  explicit RPVideoEditorViewControl(std::unique_ptr<RPEditorPlayer> player = nullptr,
                                    QObject *parent = nullptr);
  ~RPVideoEditorViewControl() override;

  static std::unique_ptr<RPVideoEditorViewControl> videoEditorViewCtrl();

  // The host, not owned; it answers RPVideoEditorViewControlDelegate.
  void setDelegate(QObject *host);
  QObject *delegate() const { return delegate_; }
  void setNeedShowApplyToAll(bool need);

  // The editor's widget of fixed size, loaded on first use.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  void setSoureItem(RPDemuxerSource *source, const RPPtr<RPVideoEditorContext> &context);
  void setupFilterTab();
  void vcSetupFilterTab();
  void windowDidClose();
  void setLanguage(const QString &displayName);
  // Works on a file without a host-made context; false (nothing changed) when
  // the file does not open.
  bool importFile(const QString &path);

  // Actions of the buttons.
  void captureAction();
  void saveAction();
  void cancelAction();
  void playAction();
  void stopAction();

  // Bound members.
  QImage playImg() const { return playImg_; }
  void setPlayImg(const QImage &image);
  QString palyBtnTooltip() const { return palyBtnTooltip_; }
  void setPalyBtnTooltip(const QString &tooltip);
  QString timeStr() const { return timeStr_; }
  void setTimeStr(const QString &text);
  QString timeTotalStr() const { return timeTotalStr_; }
  void setTimeTotalStr(const QString &text);
  bool hidCapture() const { return hidCapture_; }
  void setHidCapture(bool hide);

  RPEditorPlayer *videoPlayerControl();
  RPVideoSourceItem *sourceItem() const { return sourceItem_.get(); }
  RPPtr<RPVideoEditorContext> editContext() const { return editContext_; }
  QStringList itemArr() const { return itemArr_; }
  dwcommon::ZTInternationalizationMgrBase *lizationMgr() const;

  // Outlets, for the host's layout and for tests.
  QWidget *playerViewLeft() const;
  QWidget *playerViewRight() const;
  QStackedWidget *filterTab() const;
  RPEditMenuView *menuView() const;
  RPSliderEdt *playerTrackSlider() const;
  RPCropView *cropView() const;
  RPWaterMarkView *waterMarkView() const;
  QWidget *button(const char *objectName) const;
  RPBaseItem *panelAt(int index) const;

  // Playback.
  void configurePlayer();
  void playerPlay();
  void playerPause();
  void playerStop();
  static QString getCurrentTimeWith(uint64_t ticks);
  int64_t videoEditorGetVideoLength() const;
  void setTrackSloderDefaultState();

  // Tabs.
  void addItemWith(int index);
  std::unique_ptr<RPBaseItem> getItemWith(int index);
  static QString getNameWith(int index);
  void selectItemWith(int index);
  // The picture's rectangle in playerViewLeft's bounds (y up) and the scale
  // from video pixels to view points.
  QRectF getCropFrameWidth(int64_t width, int64_t height, double *scale) const;
  static QRectF getCropFrameWidth(int64_t width, int64_t height, double viewWidth, double viewHeight,
                                  double *scale);
  bool isTrimItem(int64_t index) const;
  bool isCropItem(int64_t index) const;
  bool isWaterMarkItem(int64_t index) const;
  void readChapterArrFrom(RPDemuxerSource *source);
  void readEmbedSubtitleFrom(RPDemuxerSource *source, RPVideoSettingsSubtitle *item);

  // The snapshot.
  void saveContext(RPVideoEditorContext *context);
  static RPPtr<RPVideoEditorContext> getSaveEidtContextWith(const QString &path);
  static QString getEditFileDefaultPath();

  // RPEditMenuViewDelegate.
  void editMenuViewSelectIndex(int64_t index) override;
  // RPSliderEdtDelegate.
  void hnSliderMouseDown(QObject *sender) override;
  void hnSliderMouseDrag(QObject *sender) override;
  void hnSliderMouseUp(QObject *sender) override;
  // RPVideoEditorContextDelegate.
  void videoNeedRefreshFrame() override;
  // RPPlayerDelegate, on the player's threads.
  void RPPlayer_didPlaying(RPObject *player) override;
  void RPPlayer_didPaused(RPObject *player) override;
  void RPPlayer_didStoped(RPObject *player) override;
  void RPPlayer_playerProcess(int64_t position, RPObject *player) override;
  int RPPlayer_WillDisplayFrame(const RPVideoFrame *frame, RPPtr<RPVideoFrame> *out, int viewIndex,
                                RPObject *player) override;
  int RPPlayer_WillDisplayFrame(const RPAudioFrame *frame, RPPtr<RPAudioFrame> *out,
                                RPObject *player) override;

  // Where the console lines go (stdout by default).
  static void setConsoleSink(std::function<void(const QString &)> sink);

 signals:
  void playImgChanged();
  void palyBtnTooltipChanged();
  void timeStrChanged();
  void timeTotalStrChanged();
  void hidCaptureChanged();

 private:
  RPVideoEditorViewControlDelegate *host() const;
  void windowClosePlayerReset();
  void closeWindow();
  void leaveEditState();
  void observeCutModel(RPVideoSettingsCut *cut);
  void stopObservingCutModel();
  void moveTrimHandles(int64_t start, int64_t end);
  void tabAddItem(std::unique_ptr<RPBaseItem> panel, const QString &name);
  void showTab(int index);
  void postPlayButton(bool playing);
  RPDemuxerSource *source() const;
  const RPVideoDescription *videoDescription() const;

  std::unique_ptr<RPBaseItem> cutViewItem();
  std::unique_ptr<RPBaseItem> cropViewItem();
  std::unique_ptr<RPBaseItem> rotateViewItem();
  std::unique_ptr<RPBaseItem> watermarkViewItem();
  std::unique_ptr<RPBaseItem> effectsViewItem();
  std::unique_ptr<RPBaseItem> subTitleViewItem();
  std::unique_ptr<RPBaseItem> chaptersViewItem();
  std::unique_ptr<RPBaseItem> volumeViewItem();

  std::unique_ptr<Ui::RPVideoEditorViewControl> ui_;
  QPointer<QWidget> view_;
  QPointer<RPCropView> cropView_;
  QPointer<RPWaterMarkView> waterMarkView_;
  std::unique_ptr<RPEditorPlayer> player_;
  RPPtr<RPPlayerDelegateObject> adapter_;
  RPPtr<RPVideoSourceItem> sourceItem_;
  RPPtr<RPVideoEditorContext> editContext_;
  QPointer<QObject> delegate_;
  std::vector<std::unique_ptr<RPBaseItem>> panels_;
  QStringList itemArr_;
  QImage playImg_;
  QString palyBtnTooltip_;
  QString timeStr_;
  QString timeTotalStr_;
  bool hidCapture_ = false;
  int currentTab_ = -1;

  // The trim model the slider follows, and the one it was registered on.
  QPointer<RPVideoSettingsCut> observedCut_;
  std::vector<QMetaObject::Connection> cutObservations_;
  int lastDragType_ = 0;
};

}  // namespace clipdesk
