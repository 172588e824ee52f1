#pragma once

#include "RPObject.h"
#include "RPSliderEdt.h"
#include "RPVideoPlayerControl.h"
#include "ZTDVDVob.h"
#include "ZTMenuInstance.h"
#include "ZTPlaySource.h"
#include "ZTPlayerBridges.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Ui {
class ZTPreviewViewCtrl;
}

namespace discwright {

// The disc preview step: plays the first menu page, then the titles in order
// with their edits and trims, with title and page keys, a menu key, a number
// pad, play and pause, and a position slider.
//
// One shared controller, made on first use; its view comes from
// ZTPreviewViewCtrl.ui on the first view() call. Hiding the view leaves the
// step, showing it starts again at the menu.
//
// The player calls back on its own threads. Each started item gets a sequence
// number; the callbacks queue their work to the main thread tagged with it,
// and work for an item that is no longer playing is dropped, so the trim-end
// stop and the advance happen once per item.
class ZTPreviewViewCtrl : public QObject, public RPPlayerDelegate, public clipdesk::RPSliderEdtDelegate {
  Q_OBJECT
  Q_PROPERTY(bool nextTitleState READ nextTitleState NOTIFY nextTitleStateChanged)
  Q_PROPERTY(bool lastTitleState READ lastTitleState NOTIFY lastTitleStateChanged)
  Q_PROPERTY(bool nextMenuState READ nextMenuState NOTIFY nextMenuStateChanged)
  Q_PROPERTY(bool lastMenuState READ lastMenuState NOTIFY lastMenuStateChanged)
  Q_PROPERTY(QString currentPlayIndexString READ currentPlayIndexString NOTIFY currentPlayIndexStringChanged)
  Q_PROPERTY(QImage playImg READ playImg NOTIFY playImgChanged)
  Q_PROPERTY(qint64 currentPlayIndex READ currentPlayIndex NOTIFY currentPlayIndexChanged)
  Q_PROPERTY(qint64 currentPlayMenuIndex READ currentPlayMenuIndex NOTIFY currentPlayMenuIndexChanged)
  Q_PROPERTY(bool isMenu READ isMenu NOTIFY isMenuChanged)
  Q_PROPERTY(bool moreThanTen READ moreThanTen NOTIFY moreThanTenChanged)

 public:
  static ZTPreviewViewCtrl *sharedInstance();

  // The step's view, made (and viewDidLoad run) when asked first, and again
  // after the window that held it was destroyed.
  QWidget *view();
  bool isViewLoaded() const { return !view_.isNull(); }

  void viewWillAppear();
  void viewWillDisappear();

  void playWith(int64_t index);
  // Selects item `index` (0 the menu, n title n): the slider's range, the
  // source video in force; answers its play source, or null.
  ZTPlaySource *getPlaySourceWith(int64_t index);
  // The number pad; the sender's "tag" property is the key.
  void titleSelectAction(QObject *sender);
  void titleSelectAction(int tag);
  void nextAction(QObject *sender = nullptr);
  void lastAction(QObject *sender = nullptr);
  void nextMenuAction(QObject *sender = nullptr);
  void lastMenuAction(QObject *sender = nullptr);
  void menuAction(QObject *sender = nullptr);
  void playerAction(QObject *sender = nullptr);
  void playerPlay();
  void playerPause();
  void setMoreThanTenValue(int64_t count);
  void resetFrame();

  bool nextTitleState() const;
  bool lastTitleState() const;
  bool nextMenuState() const;
  bool lastMenuState() const;
  QString currentPlayIndexString() const { return currentPlayIndexString_; }
  QImage playImg() const { return playImg_; }
  int64_t currentPlayIndex() const { return currentPlayIndex_; }
  int64_t currentPlayMenuIndex() const { return currentPlayMenuIndex_; }
  bool isMenu() const { return isMenu_; }
  bool moreThanTen() const { return moreThanTen_; }
  bool greaterTen() const { return greaterTen_; }
  ZTDVDVob *curentVob() const { return curentVob_.get(); }

  // Null until the view loaded.
  RPVideoPlayerControl *player() const { return player_.get(); }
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
  void nextTitleStateChanged(bool state);
  void lastTitleStateChanged(bool state);
  void nextMenuStateChanged(bool state);
  void lastMenuStateChanged(bool state);
  void currentPlayIndexStringChanged(const QString &text);
  void playImgChanged(const QImage &image);
  void currentPlayIndexChanged(qint64 index);
  void currentPlayMenuIndexChanged(qint64 index);
  void isMenuChanged(bool isMenu);
  void moreThanTenChanged(bool moreThanTen);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  ZTPreviewViewCtrl();
  ~ZTPreviewViewCtrl() override;
  void viewDidLoad();
  // The player and its adapter go with the view whose widget shows them.
  void tearDownPlayer();
  void relabel();

  // Puts a source on the player from `position`: the old source is cleared
  // first, the owner is held while the player has its source.
  void startSource(ZTPlaySource *source, const RPPtr<RPObject> &owner, int64_t position, bool isTitle,
                   int64_t trimStart, int64_t trimEnd);
  void playSourceWith(ZTPlaySource *source);
  void setTrackSloderDefaultState(ZTDVDVob *vob);
  void setSliderRange(int64_t maximum);
  // The item numbered `seq` ended: the next one starts, once.
  void itemDidStop(uint64_t seq);
  // Drops everything queued for the item playing now.
  void forgetItem();
  void postToMain(std::function<void()> work);

  void setCurrentPlayIndex(int64_t index);
  void setCurrentPlayMenuIndex(int64_t index);
  void setIsMenu(bool isMenu);
  void setCurrentPlayIndexString(const QString &text);
  void setPlayImg(const char *name);
  void announceStates();
  int64_t titleCount() const;
  int64_t pageCount() const;

  RPPtr<RPVideoPlayerControl> player_;
  RPPtr<ZTPlayerDelegateObject> playerDelegateObject_;
  bool greaterTen_ = false;
  RPPtr<ZTDVDVob> curentVob_;
  bool isMenu_ = false;
  bool menuState_ = false;
  bool moreThanTen_ = false;
  int64_t currentPlayTen_ = 0;
  int64_t currentPlayIndex_ = 0;
  int64_t currentPlayMenuIndex_ = 0;
  QString currentPlayIndexString_;
  QImage playImg_;

  // The vob or page whose play source the player has; kept alive until the
  // source is cleared or replaced, whatever happens to the project meanwhile.
  RPPtr<RPObject> heldOwner_;
  // The page selected by the last getPlaySourceWith(0).
  RPPtr<ZTMenuInstance> selectedPage_;

  // Read on the player's threads; written on the main thread while the
  // player has no source.
  std::atomic<uint64_t> itemSeq_{0};
  std::atomic<uint64_t> stopSeq_{0};
  std::atomic<bool> itemIsTitle_{false};
  std::atomic<int64_t> itemTrimStart_{0};
  std::atomic<int64_t> itemTrimEnd_{0};
  uint64_t advancedSeq_ = 0;  // main thread

  QPointer<QWidget> view_;
  std::unique_ptr<Ui::ZTPreviewViewCtrl> ui_;
};

}  // namespace discwright
