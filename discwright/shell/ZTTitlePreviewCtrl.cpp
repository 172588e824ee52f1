/*
 * Plays one title inside its trim and shows the progress in trimmed time. setModel() attaches the
 * title's demuxer to the player through a source item and starts it; the player reports back
 * through delegateObject_, and its positions reach the slider and the time label by way of
 * postToMain(). The player counts in source time while the slider counts from zero at the cut, so
 * trimStart_ is subtracted on the way to the slider and added on the way to a seek. Closing
 * detaches source and delegate but keeps the player, and setModel() can attach both again.
 */
#include "ZTTitlePreviewCtrl.h"

#include "RPTimebase.h"
#include "ZTInternationalizationMgr.h"
#include "ZTPreviewTrim.h"
#include "ui_ZTTitlePreviewCtrl.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTitlePreview, "discwright.titlepreview")

namespace discwright {

namespace {

QImage picture(const char *name) {
  return QImage(QStringLiteral(":/Resources/images/%1.png").arg(QLatin1String(name)));
}

QString text(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

}  // namespace

ZTTitlePreviewCtrl::ZTTitlePreviewCtrl(QObject *parent) : QObject(parent) {
  playImg_ = picture("kaishi");
  palyBtnTooltip_ = text("TitlePreviewCtrl_Play");
  timeStr_ = timeTotalStr_ = stringForTime(0);
}

ZTTitlePreviewCtrl::~ZTTitlePreviewCtrl() {
  // No callback may reach this object once it starts to go.
  windowClosePlayerReset();
  // The window is created without a parent, so no other widget deletes it.
  if (window_) delete window_.data();
}

QWidget *ZTTitlePreviewCtrl::window() {
  if (!window_) {
    auto *window = new QWidget(nullptr, Qt::Window);
    ui_ = std::make_unique<Ui::ZTTitlePreviewCtrl>();
    ui_->setupUi(window);
    window_ = window;
    windowDidLoad();
  }
  return window_;
}

clipdesk::RPSliderEdt *ZTTitlePreviewCtrl::playerTrackSlider() const {
  return window_ && ui_ ? ui_->playerTrackSlider : nullptr;
}

void ZTTitlePreviewCtrl::windowDidLoad() {
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, Qt::white);
  window_->setPalette(palette);
  // The filter is how a close by the user reaches windowShouldClose(); without it the player would
  // keep its source after the window is gone.
  window_->installEventFilter(this);
  hidVolumeView_ = true;
  ui_->volumeView->setHidden(hidVolumeView_);
  configurePlayer();

  connect(ui_->playBtn, &QToolButton::clicked, this, [this] { playAction(ui_->playBtn); });
  connect(ui_->stopBtn, &QPushButton::clicked, this, [this] { stopAction(ui_->stopBtn); });
  connect(ui_->volumeSlider, &QSlider::valueChanged, this, [this] { volumeAction(ui_->volumeSlider); });
  // The receiving widgets are the context of these connections, so they end with the window and
  // cannot reach a deleted label or button.
  connect(this, &ZTTitlePreviewCtrl::timeStrChanged, ui_->timeLab, &QLabel::setText);
  connect(this, &ZTTitlePreviewCtrl::timeTotalStrChanged, ui_->timeTotalLab, &QLabel::setText);
  connect(this, &ZTTitlePreviewCtrl::playImgChanged, ui_->playBtn,
          [this](const QImage &image) { ui_->playBtn->setIcon(QPixmap::fromImage(image)); });
  connect(this, &ZTTitlePreviewCtrl::palyBtnTooltipChanged, ui_->playBtn, [this](const QString &tip) {
    ui_->playBtn->setToolTip(tip);
    ui_->playBtn->setAccessibleName(tip);
  });
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, window_,
          [this] { relabel(); });
  // The change signals fire only for later changes, so the values set in the constructor are
  // copied to the widgets by hand.
  ui_->timeLab->setText(timeStr_);
  ui_->timeTotalLab->setText(timeTotalStr_);
  ui_->playBtn->setIcon(QPixmap::fromImage(playImg_));
  relabel();
}

void ZTTitlePreviewCtrl::relabel() {
  if (!ui_) return;
  ui_->stopBtn->setText(text("TitlePreviewCtrl_Stop"));
  ui_->volumeLab->setText(text("TitlePreviewCtrl_Volume"));
  // Read from the player rather than remembered, so a language change in mid-playback keeps the
  // Pause wording.
  const bool playing =
      videoPlayerControl_ && videoPlayerControl_->status() == RPVideoPlayerControl::StatusPlaying;
  palyBtnTooltip_ = text(playing ? "TitlePreviewCtrl_Pause" : "TitlePreviewCtrl_Play");
  ui_->playBtn->setToolTip(palyBtnTooltip_);
  ui_->playBtn->setAccessibleName(palyBtnTooltip_);
}

void ZTTitlePreviewCtrl::configurePlayer() {
  if (!videoPlayerControl_) videoPlayerControl_ = rpMake<RPVideoPlayerControl>();
  QWidget *view = videoPlayerControl_->playerViewAtIndex(0);
  auto *layout = new QVBoxLayout(ui_->playerView);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  delegateObject_ = rpMake<ZTPlayerDelegateObject>();
  // The bridge object stands between player and controller, so the link can be cut at either end:
  // the player drops the bridge, and the bridge drops this controller.
  delegateObject_->setDelegate(this);
  videoPlayerControl_->setDelegate(delegateObject_.get());
}

void ZTTitlePreviewCtrl::showWindowForModle(QWidget *parent) {
  QWidget *w = window();
  // A first position for the case without a parent; with one, the move after show() replaces it.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
  }
  w->show();
  w->raise();
  w->activateWindow();
  if (parent) {
    const QWidget *top = parent->window();
    const QRect frame = top->frameGeometry();
    // Done after show(), because the frame's size is dependable only once the window is on screen.
    // A parent frame at x = 100 and 1000 wide with a 600 wide window gives 100 + 200 = 300.
    w->move(frame.x() + int((frame.width() - w->frameGeometry().width()) * 0.5),
            frame.y() + int((frame.height() - w->frameGeometry().height()) * 0.5));
  }
  w->repaint();
}

void ZTTitlePreviewCtrl::setModel(ZTDVDTitle *title) {
  // Loading the window also creates the player, which is used below without a null check. A null
  // title is accepted: it detaches the old source and plays nothing.
  window();
  model_ = RPPtr<ZTDVDTitle>(title);
  if (model_) window_->setWindowTitle(model_->name());
  RPPtr<ZTDVDVob> vob = model_ ? model_->vob() : nullptr;
  RPPtr<RPDemuxerSource> demuxer = vob ? vob->demuxerSource() : nullptr;
  // The source goes first, so no callback of the old one reads what changes.
  videoPlayerControl_->setDataSource(nullptr);
  sourceItem_ = nullptr;
  // The bridge is gone if the window was closed before, so a controller used again needs a new
  // one.
  if (!delegateObject_) {
    delegateObject_ = rpMake<ZTPlayerDelegateObject>();
    delegateObject_->setDelegate(this);
    videoPlayerControl_->setDelegate(delegateObject_.get());
  }
  const ZTPreviewTrim trim = ZTPreviewTrim::of(vob.get());
  trimStart_ = trim.start;
  // Without a cut the title plays to its end.
  trimEnd_ = trim.hasCut ? trim.end : 0;
  playerEnd_ = false;
  // Set while no source is attached, because the frame hooks read this pointer on the player's
  // threads without a lock.
  context_ = vob ? vob->editorContext() : nullptr;
  if (demuxer) {
    vob->seekToCutStart();
    sourceItem_ = rpMake<ZTVideoSourceItem>(demuxer.get());
    videoPlayerControl_->setDataSource(sourceItem_.get());
    // The player's clock starts where the source stands.
    videoPlayerControl_->seek(trimStart_);
  }
  // Must follow the change of model_, from which the slider's length is computed.
  setTrackSloderDefaultState();
  if (sourceItem_) playerPlay();
}

void ZTTitlePreviewCtrl::setTrackSloderDefaultState() {
  clipdesk::RPSliderEdt *slider = playerTrackSlider();
  if (!slider) return;
  slider->setEditalbe(false);
  slider->setDelegate(this);
  // The range is in ticks of trimmed time, from 0 to the length left by the cut, and not in
  // positions of the source.
  slider->setMinValue(0);
  const int64_t length = getDurtionTime();
  setTimeStr(stringForTime(0));
  setTimeTotalStr(stringForTime(length));
  slider->setMaxValue(length);
  slider->setknobValue(0);
}

int64_t ZTTitlePreviewCtrl::getDurtionTime() const {
  return ZTPreviewTrim::of(model_ ? model_->vob().get() : nullptr).length();
}

QString ZTTitlePreviewCtrl::stringForTime(int64_t ticks) {
  // Whole seconds, rounded down: 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5 seconds, so
  // "01:02:05".
  const int64_t s = ticks / RPTimebase;
  return QString::asprintf("%02ld:%02ld:%02ld", long(s / 3600), long((s % 3600) / 60), long(s % 60));
}

void ZTTitlePreviewCtrl::postToMain(std::function<void()> work) {
  // Queued even when called on the main thread, so the work runs after the caller has returned.
  // With this object as context, work still waiting is dropped when the controller is destroyed.
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void ZTTitlePreviewCtrl::showPlaying(bool playing) {
  playImg_ = picture(playing ? "bo" : "kaishi");
  // The tooltip names what a click would do next, so it says Pause while the title plays.
  palyBtnTooltip_ = text(playing ? "TitlePreviewCtrl_Pause" : "TitlePreviewCtrl_Play");
  emit playImgChanged(playImg_);
  emit palyBtnTooltipChanged(palyBtnTooltip_);
}

void ZTTitlePreviewCtrl::setTimeStr(const QString &value) {
  // Progress reports within the same second format to the same text and end here, without touching
  // the label.
  if (value == timeStr_) return;
  timeStr_ = value;
  emit timeStrChanged(timeStr_);
}

void ZTTitlePreviewCtrl::setTimeTotalStr(const QString &value) {
  if (value == timeTotalStr_) return;
  timeTotalStr_ = value;
  emit timeTotalStrChanged(timeTotalStr_);
}

void ZTTitlePreviewCtrl::playerPlay() {
  if (!videoPlayerControl_ || !sourceItem_) return;
  // Play after the end starts over at the cut, otherwise it resumes. The end may be the trim's,
  // flagged by the progress callback, or the source's own, seen in the status; exchange() reads
  // and clears the flag in one step, as another thread may set it.
  if (playerEnd_.exchange(false) || videoPlayerControl_->status() == RPVideoPlayerControl::StatusEnded)
    videoPlayerControl_->seek(trimStart_);
  videoPlayerControl_->play();
  // Posted like the updates for pause and stop, so the button ends up showing whichever was queued
  // last.
  postToMain([this] { showPlaying(true); });
}

// Also called on the player's threads: pause() is the one call it takes there.
void ZTTitlePreviewCtrl::playerPause() {
  if (videoPlayerControl_) videoPlayerControl_->pause();
  postToMain([this] { showPlaying(false); });
}

void ZTTitlePreviewCtrl::playerStop() {
  if (videoPlayerControl_) videoPlayerControl_->stop();
  postToMain([this] { showPlaying(false); });
}

void ZTTitlePreviewCtrl::playAction(QObject *) {
  if (videoPlayerControl_ && videoPlayerControl_->status() == RPVideoPlayerControl::StatusPlaying)
    playerPause();
  else
    playerPlay();
}

void ZTTitlePreviewCtrl::stopAction(QObject *) {
  if (!videoPlayerControl_ || !sourceItem_) return;
  playerStop();
  videoPlayerControl_->seek(trimStart_);
  // The player already stands at the cut, so the next play needs no second rewind.
  playerEnd_ = false;
  if (clipdesk::RPSliderEdt *slider = playerTrackSlider()) slider->setknobValue(0);
  setTimeStr(stringForTime(0));
}

void ZTTitlePreviewCtrl::volumeAction(QObject *sender) {
  auto *slider = qobject_cast<QSlider *>(sender);
  // The slider's value is taken as a percentage: 50 sets the volume to 0.5.
  if (slider && videoPlayerControl_) videoPlayerControl_->setVolume(float(slider->value()) / 100.0f);
}

// Detaches the source and both ends of the delegate link before letting go of the objects the
// callbacks use. The null checks let it run repeatedly, as it does when a closed controller is
// later destroyed.
void ZTTitlePreviewCtrl::windowClosePlayerReset() {
  if (videoPlayerControl_) {
    videoPlayerControl_->pause();
    videoPlayerControl_->setDataSource(nullptr);
    videoPlayerControl_->setDelegate(nullptr);
  }
  if (delegateObject_) delegateObject_->setDelegate(nullptr);
  delegateObject_ = nullptr;
  sourceItem_ = nullptr;
  context_ = nullptr;
}

void ZTTitlePreviewCtrl::closeWindow() {
  windowClosePlayerReset();
  if (window_) {
    // The filter is lifted during close(), so the Close event does not run the reset a second
    // time, and put back for the next showing.
    window_->removeEventFilter(this);
    window_->close();
    window_->installEventFilter(this);
  }
}

bool ZTTitlePreviewCtrl::windowShouldClose(QWidget *) {
  windowClosePlayerReset();
  return true;
}

bool ZTTitlePreviewCtrl::eventFilter(QObject *watched, QEvent *event) {
  if (watched == window_ && event->type() == QEvent::Close) {
    if (!windowShouldClose(window_)) event->ignore();
    // False passes the event on to the window, which still has to handle its own close.
    return false;
  }
  return QObject::eventFilter(watched, event);
}

void ZTTitlePreviewCtrl::RPPlayer_didPlaying(RPObject *) {
  qCInfo(lcTitlePreview) << "Did Playing";
}

void ZTTitlePreviewCtrl::RPPlayer_didPaused(RPObject *) {
  qCInfo(lcTitlePreview) << "Did Paused";
}

void ZTTitlePreviewCtrl::RPPlayer_didStoped(RPObject *) {
  // Returns the button to its play state when the player stops by itself.
  playerPause();
  qCInfo(lcTitlePreview) << "Did Stoped";
}

void ZTTitlePreviewCtrl::RPPlayer_playerProcess(int64_t position, RPObject *) {
  const int64_t start = trimStart_, end = trimEnd_;
  // An end of 0 means no cut, so playback runs on. With start 1000 and end 5000, position 5000
  // pauses and marks the end, and no new time is posted.
  if (end != 0 && position >= end) {
    playerPause();
    playerEnd_ = true;
    return;
  }
  // With start 1000, position 3000 shows as 2000; an earlier one such as 800 shows as 0 instead of
  // going negative.
  const int64_t value = position < start ? 0 : position - start;
  postToMain([this, value] {
    if (clipdesk::RPSliderEdt *slider = playerTrackSlider()) slider->setknobValue(value);
    setTimeStr(stringForTime(value));
  });
}

int ZTTitlePreviewCtrl::RPPlayer_WillDisplayFrame(const RPVideoFrame *frame, RPPtr<RPVideoFrame> *out, int,
                                                  RPObject *) {
  if (!frame || !out || !context_) return -1;
  // The edit works on a copy, so the player's own frame stays as it was. On -1 the output is left
  // untouched.
  RPPtr<RPVideoFrame> edited = context_->graghVideoFrameWith(frame->copy());
  if (!edited) return -1;
  *out = std::move(edited);
  return 0;
}

int ZTTitlePreviewCtrl::RPPlayer_WillDisplayFrame(const RPAudioFrame *frame, RPPtr<RPAudioFrame> *out,
                                                  RPObject *) {
  if (!frame || !out || !context_) return -1;
  // Unlike the video hook, this passes the player's own frame and not a copy; const is cast away
  // to fit the pointer type.
  RPPtr<RPAudioFrame> edited =
      context_->graghAudioFrameWith(RPPtr<RPAudioFrame>(const_cast<RPAudioFrame *>(frame)));
  if (!edited) return -1;
  *out = std::move(edited);
  return 0;
}

void ZTTitlePreviewCtrl::hnSliderMouseDown(QObject *) {}

void ZTTitlePreviewCtrl::hnSliderMouseUp(QObject *) {
  clipdesk::RPSliderEdt *slider = playerTrackSlider();
  if (!slider || !videoPlayerControl_ || !sourceItem_) return;
  // Cleared so that the end flag does not send the next play back to the cut instead of the chosen
  // spot.
  playerEnd_ = false;
  // Back to source time: knob 2000 with a cut at 1000 seeks to 3000.
  videoPlayerControl_->seek(slider->getKnobValue() + trimStart_);
}

}  // namespace discwright
