/*
 * Runs the editor for one title: two views preview the source, the right one passed through the
 * editing context, and tabs hold the setting panels. setSoureItem or importFile attaches a source
 * and a context first; the tab setup then makes the panels, reusing the context's items or adding
 * new ones. Panels edit those items, while trim values travel both ways between the cut model and
 * the slider. Building tabs also writes a snapshot of the context, which Cancel decodes. Closing
 * detaches the player, the overlays and the context before the host is told.
 */
#include "RPVideoEditorViewControl.h"

#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPChaptersViewItem.h"
#include "RPCropView.h"
#include "RPCropViewItem.h"
#include "RPCutViewItem.h"
#include "RPEffectsViewItem.h"
#include "RPImage.h"
#include "RPMetadata.h"
#include "RPRotateViewItem.h"
#include "RPStringToTime.h"
#include "RPSubTitleViewItem.h"
#include "RPVideoPlayerControl.h"
#include "RPVideoSettingCrop.h"
#include "RPVideoSettingEffect.h"
#include "RPVideoSettingRatota.h"
#include "RPVideoSettingWartMark.h"
#include "RPVideoSettingsSubtitle.h"
#include "RPVideoSettingsVolume.h"
#include "RPVolumeViewItem.h"
#include "RPWaterMarkView.h"
#include "RPWatermarkViewItem.h"
#include "ZTInternationalizationMgr.h"
#include "ZTSnapshotDirLocator.h"
#include "ui_RPVideoEditorViewControl.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QThread>

#include <cstdio>
#include <mutex>

namespace clipdesk {

RPVideoEditorViewControlDelegate::~RPVideoEditorViewControlDelegate() = default;
void RPVideoEditorViewControlDelegate::effectItemAplayToAllAction(RPVideoEditorContext *,
                                                                  RPVideoEditorViewControl *) {}
void RPVideoEditorViewControlDelegate::waterMarkItemAplayToAllAction(RPVideoEditorContext *,
                                                                     RPVideoEditorViewControl *) {}
// No answer by default, which makes captureAction keep its own path.
std::optional<QString> RPVideoEditorViewControlDelegate::capturePathObject(RPVideoEditorViewControl *) {
  return std::nullopt;
}
void RPVideoEditorViewControlDelegate::thumbImgDidChanged(const QString &, RPVideoEditorViewControl *) {}
void RPVideoEditorViewControlDelegate::editWindowWillClose(RPVideoEditorViewControl *) {}

RPEditorPlayer::~RPEditorPlayer() = default;

namespace {

// Forwards to an RPVideoPlayerControl. The editor talks to the RPEditorPlayer interface only, so
// its constructor can be given another player.
class RealEditorPlayer final : public RPEditorPlayer {
 public:
  RealEditorPlayer() : player_(rpMake<RPVideoPlayerControl>()) {}
  void addPlayerView(int index) override { player_->addPlayerView(index); }
  QWidget *playerViewAtIndex(int index) const override { return player_->playerViewAtIndex(index); }
  void setDelegate(::RPPlayerDelegate *delegate) override { player_->setDelegate(delegate); }
  void setDataSource(RPVideoPlayerDataSource *source) override { player_->setDataSource(source); }
  void play() override { player_->play(); }
  void pause() override { player_->pause(); }
  void stop() override { player_->stop(); }
  void seek(int64_t position) override { player_->seek(position); }
  int status() const override { return player_->status(); }
  void refresh() override { player_->refresh(); }
  bool snapshootToPath(const char *path) override { return player_->snapshootToPath(path); }

 private:
  RPPtr<RPVideoPlayerControl> player_;
};

// The lock and the sink are function-local statics, so they are created on first use and do not
// depend on the initialisation order of other globals.
std::mutex &consoleLock() {
  static std::mutex lock;
  return lock;
}
std::function<void(const QString &)> &consoleSink() {
  static std::function<void(const QString &)> sink;
  return sink;
}
void consoleLine(const QString &line) {
  // Held while the sink runs. The mutex is not recursive, so a sink must not call setConsoleSink
  // or cause another console line on the same thread.
  std::lock_guard lock(consoleLock());
  if (consoleSink()) {
    consoleSink()(line);
  } else {
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
  }
}

}  // namespace

std::unique_ptr<RPEditorPlayer> RPMakeEditorPlayer() {
  return std::make_unique<RealEditorPlayer>();
}

// An empty function sends the lines back to stdout, since consoleLine tests the sink before
// calling it.
void RPVideoEditorViewControl::setConsoleSink(std::function<void(const QString &)> sink) {
  std::lock_guard lock(consoleLock());
  consoleSink() = std::move(sink);
}

// The player may be null; videoPlayerControl() then makes the real one when it is first needed.
// The archive classes are registered here, before a snapshot can be written or decoded.
RPVideoEditorViewControl::RPVideoEditorViewControl(std::unique_ptr<RPEditorPlayer> player, QObject *parent)
    : QObject(parent), player_(std::move(player)) {
  RPVideoEditRegisterArchiveClasses();
}

RPVideoEditorViewControl::~RPVideoEditorViewControl() {
  // The cut model can outlive the editor through its context, so its connections are dropped
  // before anything they use goes away.
  stopObservingCutModel();
  // Does nothing when the window was already closed through Save or Cancel, because the adapter is
  // gone by then.
  windowClosePlayerReset();
  leaveEditState();
  // Panels first: they hold connections to items the context may free. Their
  // views leaving the tab view must not reach back into the half-cleared list.
  if (view_) disconnect(ui_->filterTab, nullptr, this, nullptr);
  currentTab_ = -1;
  panels_.clear();
  if (cropView_) cropView_->setCropVob(nullptr);
  // Null when view() was never called, and deleting null has no effect.
  delete view_.data();
  // The player after its views went with the editor's widget; the data source last.
  player_.reset();
  sourceItem_ = nullptr;
}

std::unique_ptr<RPVideoEditorViewControl> RPVideoEditorViewControl::videoEditorViewCtrl() {
  return std::make_unique<RPVideoEditorViewControl>();
}

void RPVideoEditorViewControl::setDelegate(QObject *host) {
  delegate_ = host;
}

// Null when the stored object does not implement the delegate interface, so each caller tests the
// result before using it.
RPVideoEditorViewControlDelegate *RPVideoEditorViewControl::host() const {
  return dynamic_cast<RPVideoEditorViewControlDelegate *>(delegate_.data());
}

dwcommon::ZTInternationalizationMgrBase *RPVideoEditorViewControl::lizationMgr() const {
  return ZTInternationalizationMgr::sharedObject();
}

RPEditorPlayer *RPVideoEditorViewControl::videoPlayerControl() {
  if (!player_) player_ = RPMakeEditorPlayer();
  return player_.get();
}

// Builds the widget on the first call and returns the same one afterwards. The accessors for its
// children give null until then, which is why setSoureItem, importFile and tabAddItem call this
// before using them.
QWidget *RPVideoEditorViewControl::view() {
  if (view_) return view_;
  ui_ = std::make_unique<Ui::RPVideoEditorViewControl>();
  auto *root = new QWidget;
  ui_->setupUi(root);
  root->setFixedSize(root->size());
  view_ = root;
  RPApplyLocalizedTexts(root);
  ui_->menuView->setDelegate(this);
  ui_->playButton->setAccessibleName(RPLocalizedString("TitlePreviewCtrl_Play"));
  connect(ui_->playButton, &QPushButton::clicked, this, [this] { playAction(); });
  connect(ui_->stopButton, &QPushButton::clicked, this, [this] { stopAction(); });
  connect(ui_->captureButton, &QPushButton::clicked, this, [this] { captureAction(); });
  connect(ui_->saveButton, &QPushButton::clicked, this, [this] { saveAction(); });
  connect(ui_->cancelButton, &QPushButton::clicked, this, [this] { cancelAction(); });
  // Connected before any tab exists, so the change signal for the very first page already reaches
  // showTab.
  connect(ui_->filterTab, &QStackedWidget::currentChanged, this, [this](int index) { showTab(index); });
  cropView_ = new RPCropView(root);
  cropView_->setGeometry(ui_->playerBox->geometry());
  waterMarkView_ = new RPWaterMarkView(root);
  waterMarkView_->setGeometry(ui_->playerBox->geometry());
  // setHidCapture may have been called before the button existed; the stored flag is applied now.
  ui_->captureButton->setHidden(hidCapture_);
  setPlayImg(RPImage::readImgWith(QStringLiteral("kaishi")));
  setPalyBtnTooltip(RPLocalizedString("TitlePreviewCtrl_Play"));
  // Comes last because it places the player's views in the finished form and raises both overlays,
  // which must exist by then.
  configurePlayer();
  return view_;
}

// Puts the player's view 0 in the left pane and view 1 in the right one, then routes the player's
// callbacks here through an adapter. RPPlayer_WillDisplayFrame relies on this numbering to tell
// the source picture from the edited one.
void RPVideoEditorViewControl::configurePlayer() {
  RPEditorPlayer *player = videoPlayerControl();
  player->addPlayerView(1);
  QWidget *left = player->playerViewAtIndex(0);
  QWidget *right = player->playerViewAtIndex(1);
  if (left) {
    left->setParent(ui_->playerViewLeft);
    left->setGeometry(ui_->playerViewLeft->rect());
    // setParent() hides a widget, so it has to be shown again explicitly.
    left->show();
  }
  if (right) {
    right->setParent(ui_->playerViewRight);
    right->setGeometry(ui_->playerViewRight->rect());
    right->show();
  }
  // Qt stacks siblings in creation order: the overlay goes in front again.
  cropView_->raise();
  waterMarkView_->raise();
  adapter_ = rpMake<RPPlayerDelegateObject>();
  adapter_->setDelegate(this);
  // The player gets a raw pointer to the adapter, so adapter_ must stay set until
  // windowClosePlayerReset has cleared the player's delegate.
  player->setDelegate(adapter_.get());
}

RPCropView *RPVideoEditorViewControl::cropView() const {
  return cropView_;
}
RPWaterMarkView *RPVideoEditorViewControl::waterMarkView() const {
  return waterMarkView_;
}
QWidget *RPVideoEditorViewControl::playerViewLeft() const {
  return ui_ ? ui_->playerViewLeft : nullptr;
}
QWidget *RPVideoEditorViewControl::playerViewRight() const {
  return ui_ ? ui_->playerViewRight : nullptr;
}
QStackedWidget *RPVideoEditorViewControl::filterTab() const {
  return ui_ ? ui_->filterTab : nullptr;
}
RPEditMenuView *RPVideoEditorViewControl::menuView() const {
  return ui_ ? ui_->menuView : nullptr;
}
RPSliderEdt *RPVideoEditorViewControl::playerTrackSlider() const {
  return ui_ ? ui_->playerTrackSlider : nullptr;
}
QWidget *RPVideoEditorViewControl::button(const char *objectName) const {
  return view_ ? view_->findChild<QWidget *>(QString::fromLatin1(objectName)) : nullptr;
}
// Index is a position in the tab view, not a tab code. Out-of-range values give null, including
// the -1 that currentTab_ holds when no tab is shown.
RPBaseItem *RPVideoEditorViewControl::panelAt(int index) const {
  return index >= 0 && index < int(panels_.size()) ? panels_[size_t(index)].get() : nullptr;
}

// --- bound members

void RPVideoEditorViewControl::setPlayImg(const QImage &image) {
  // The value is kept even without a widget, so this and the setters below can be called before
  // view().
  playImg_ = image;
  if (ui_) ui_->playButton->setIcon(QIcon(QPixmap::fromImage(image)));
  emit playImgChanged();
}
void RPVideoEditorViewControl::setPalyBtnTooltip(const QString &tooltip) {
  palyBtnTooltip_ = tooltip;
  if (ui_) {
    ui_->playButton->setToolTip(tooltip);
    ui_->playButton->setAccessibleName(tooltip);
  }
  emit palyBtnTooltipChanged();
}
void RPVideoEditorViewControl::setTimeStr(const QString &text) {
  timeStr_ = text;
  if (ui_) ui_->timeLabel->setText(text);
  emit timeStrChanged();
}
void RPVideoEditorViewControl::setTimeTotalStr(const QString &text) {
  timeTotalStr_ = text;
  if (ui_) ui_->timeTotalLabel->setText(text);
  emit timeTotalStrChanged();
}
void RPVideoEditorViewControl::setHidCapture(bool hide) {
  hidCapture_ = hide;
  if (ui_) ui_->captureButton->setHidden(hide);
  emit hidCaptureChanged();
}

// --- attaching

RPDemuxerSource *RPVideoEditorViewControl::source() const {
  return sourceItem_ ? sourceItem_->source() : nullptr;
}

// Null without a source and for a source that has no video; the crop, rotate and watermark makers
// then return their panel without an item.
const RPVideoDescription *RPVideoEditorViewControl::videoDescription() const {
  RPDemuxerSource *s = source();
  return s && s->sourceHasVideo() ? s->sourceVideoDescription() : nullptr;
}

// Attaches a source and the context that holds its edits, then starts playback. No panels are made
// here: the caller runs setupFilterTab or vcSetupFilterTab afterwards, since the makers need both
// the source and the context.
void RPVideoEditorViewControl::setSoureItem(RPDemuxerSource *demuxer,
                                            const RPPtr<RPVideoEditorContext> &context) {
  view();
  playerTrackSlider()->setDelegate(this);
  // Keeps the old source alive until the player has switched to the new one. Releasing it at the
  // assignment could leave the player with a dangling raw pointer.
  RPPtr<RPVideoSourceItem> previous = sourceItem_;
  sourceItem_ = rpMake<RPVideoSourceItem>(demuxer);
  videoPlayerControl()->setDataSource(sourceItem_.get());
  previous = nullptr;
  // Cleared only when it still points here, so a delegate that another owner has set in the
  // meantime is left alone.
  if (editContext_ && editContext_->delegate() == this) editContext_->setDelegate(nullptr);
  editContext_ = context;
  if (editContext_) editContext_->setDelegate(this);
  setTimeStr(getCurrentTimeWith(0));
  setTimeTotalStr(RPStringToTime::stringForTime(videoEditorGetVideoLength()));
  playerPlay();
}

bool RPVideoEditorViewControl::importFile(const QString &path) {
  view();
  auto item = rpMake<RPVideoSourceItem>(path.toUtf8().constData());
  // Tested before the player or the members are touched, so a file that does not open leaves the
  // current source and context in place.
  if (!item->source()) {
    consoleLine(QStringLiteral("Cannot open %1").arg(path));
    return false;
  }
  item->seek(0);
  playerTrackSlider()->setDelegate(this);
  // The player switches first; the assignment below may then free the previous source.
  videoPlayerControl()->setDataSource(item.get());
  sourceItem_ = item;
  if (editContext_ && editContext_->delegate() == this) editContext_->setDelegate(nullptr);
  editContext_ = rpMake<RPVideoEditorContext>();
  editContext_->setDelegate(this);
  setTimeStr(QStringLiteral("00:00:00"));
  setTimeTotalStr(RPStringToTime::stringForTime(videoEditorGetVideoLength()));
  setPlayImg(RPImage::readImgWith(QStringLiteral("kaishi")));
  setPalyBtnTooltip(QStringLiteral("Play"));
  // Queued, so the panels do not exist yet when importFile returns true; they are made on the next
  // pass of the event loop. Qt drops the call if the editor is destroyed before that.
  QMetaObject::invokeMethod(
      this,
      [this] {
        setupFilterTab();
        menuView()->selectIndex(0);
        readChapterArrFrom(source());
      },
      Qt::QueuedConnection);
  return true;
}

void RPVideoEditorViewControl::setLanguage(const QString &displayName) {
  ZTInternationalizationMgr::sharedObject()->setLanguage(displayName);
}

// --- snapshot, save, cancel, capture

QString RPVideoEditorViewControl::getEditFileDefaultPath() {
  return dwcommon::ZTEditFileDefaultPath();
}

// Writes the snapshot that cancelAction goes back to. The context is archived in memory first, so
// the file is only opened once there is data for it. An empty path or a null context leaves an
// existing snapshot untouched.
void RPVideoEditorViewControl::saveContext(RPVideoEditorContext *context) {
  const QString path = getEditFileDefaultPath();
  if (path.isEmpty() || !context) return;
  const std::optional<QByteArray> data = KeyedArchiver::archivedDataWithRootObject(context);
  // The old snapshot goes first, so a failed write leaves none for Cancel.
  QFile::remove(path);
  if (!data) return;
  // QSaveFile writes to a temporary file and puts it in place on commit(). A short write skips the
  // commit, so a partial snapshot never appears under the real name.
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly) && file.write(*data) == data->size()) file.commit();
}

// Null for an empty path, a missing file or a directory; callers treat null as having no snapshot.
RPPtr<RPVideoEditorContext> RPVideoEditorViewControl::getSaveEidtContextWith(const QString &path) {
  if (path.isEmpty() || !QFileInfo(path).isFile()) return nullptr;
  return KeyedUnarchiver::unarchiveObjectOfClassWithFile<RPVideoEditorContext>(path);
}

// Detaches the player once. The adapter doubles as the mark of being attached, so a second call,
// such as the destructor's after a Save, returns at once.
void RPVideoEditorViewControl::windowClosePlayerReset() {
  if (!adapter_) return;
  playerPause();
  videoPlayerControl()->setDataSource(nullptr);
  // The player lets go of the adapter before the reference to it is dropped, and the adapter of
  // the editor, so late callbacks have no path back here.
  videoPlayerControl()->setDelegate(nullptr);
  adapter_->setDelegate(nullptr);
  adapter_ = nullptr;
}

void RPVideoEditorViewControl::leaveEditState() {
  // The context and the items outlive the editor: nothing may point back here.
  if (editContext_ && editContext_->delegate() == this) editContext_->setDelegate(nullptr);
  if (cropView_) cropView_->setCropVob(nullptr);
  if (waterMarkView_) waterMarkView_->setMarkVob(nullptr);
}

void RPVideoEditorViewControl::windowDidClose() {
  if (waterMarkView_) waterMarkView_->waterRemoveObserver();
  windowClosePlayerReset();
}

void RPVideoEditorViewControl::closeWindow() {
  // Closes the host's window only when the view is embedded in one. A view that is its own
  // top-level window is left open.
  if (view_ && view_->window() != view_) view_->window()->close();
}

// Puts back the context stored in the snapshot and hands it to the host. Without a readable
// snapshot the current context stays and is the one handed over.
void RPVideoEditorViewControl::cancelAction() {
  windowDidClose();
  RPPtr<RPVideoEditorContext> restored = getSaveEidtContextWith(getEditFileDefaultPath());
  if (restored) {
    // The stream length is not archived, so the decoded volume item has none, and its fade-out
    // would keep waiting until one is set.
    if (auto volume = restored->getItemWith<RPVideoSettingsVolume>())
      volume->setDurationTicks(videoEditorGetVideoLength());
    // Runs before the swap because it clears the delegate of the context in editContext_ and the
    // overlays' raw pointers to that context's items.
    leaveEditState();
    editContext_ = restored;
  }
  closeWindow();
  // Needed when nothing was restored, where the current context and the overlays are still
  // attached.
  leaveEditState();
  if (auto *h = host()) h->contextDidChanged(editContext_, this);
}

void RPVideoEditorViewControl::saveAction() {
  if (waterMarkView_) waterMarkView_->waterRemoveObserver();
  windowClosePlayerReset();
  // Choosing the crop tab turned this on for editing. It has to be turned off while the overlay
  // still knows the item, as leaveEditState clears that pointer.
  if (cropView_ && cropView_->cropVob()) cropView_->cropVob()->setEnableCrop(false);
  closeWindow();
  leaveEditState();
  if (auto *h = host()) h->editWindowWillClose(this);
}

void RPVideoEditorViewControl::captureAction() {
  QString path = dwcommon::ZTSnapshotDirPath() + QStringLiteral("/test.png");
  if (auto *h = host()) {
    // A host that answers replaces the default file in the snapshot directory. The final path is
    // also the one reported to it below.
    if (std::optional<QString> answer = h->capturePathObject(this)) path = *answer;
  }
  videoPlayerControl()->snapshootToPath(path.toUtf8().constData());
  if (auto *h = host()) h->thumbImgDidChanged(path, this);
}

// --- playback

QString RPVideoEditorViewControl::getCurrentTimeWith(uint64_t ticks) {
  return RPStringToTime::stringForTime(int64_t(ticks));
}

// In ticks; 0 while no source is attached.
int64_t RPVideoEditorViewControl::videoEditorGetVideoLength() const {
  return sourceItem_ ? sourceItem_->getFileLength() : 0;
}

// Queued to the editor's thread, so the button's widgets are touched there whichever thread
// reports the change. The flag is copied into the call and does not follow later changes.
void RPVideoEditorViewControl::postPlayButton(bool playing) {
  QMetaObject::invokeMethod(
      this,
      [this, playing] {
        setPlayImg(RPImage::readImgWith(playing ? QStringLiteral("bo") : QStringLiteral("kaishi")));
        setPalyBtnTooltip(RPLocalizedString(playing ? "TitlePreviewCtrl_Pause" : "TitlePreviewCtrl_Play"));
      },
      Qt::QueuedConnection);
}

void RPVideoEditorViewControl::playerPlay() {
  RPEditorPlayer *player = videoPlayerControl();
  // After the end of the stream the position goes back to 0 first, so Play starts the title over.
  if (player->status() == RPVideoPlayerControl::StatusEnded) player->seek(0);
  player->play();
  postPlayButton(true);
}

void RPVideoEditorViewControl::playerPause() {
  videoPlayerControl()->pause();
  postPlayButton(false);
}

void RPVideoEditorViewControl::playerStop() {
  videoPlayerControl()->stop();
  postPlayButton(false);
}

// A toggle driven by the player's own status rather than by the button's picture, which is updated
// later through the queue.
void RPVideoEditorViewControl::playAction() {
  if (videoPlayerControl()->status() == RPVideoPlayerControl::StatusPlaying)
    playerPause();
  else
    playerPlay();
}

void RPVideoEditorViewControl::stopAction() {
  playerStop();
}

void RPVideoEditorViewControl::RPPlayer_didPlaying(RPObject *) {
  consoleLine(QStringLiteral("Did Playing"));
}
void RPVideoEditorViewControl::RPPlayer_didPaused(RPObject *) {
  consoleLine(QStringLiteral("Did Paused"));
}
void RPVideoEditorViewControl::RPPlayer_didStoped(RPObject *) {
  // Reached when the player itself reports the stop; it also posts the Play picture back to the
  // button.
  playerPause();
  consoleLine(QStringLiteral("Did Stoped"));
}

void RPVideoEditorViewControl::RPPlayer_playerProcess(int64_t position, RPObject *) {
  // Passed to the editor's thread by value, because the slider and the label are widgets. A
  // negative position shows as 0 in the label, while the slider gets it as it is.
  QMetaObject::invokeMethod(
      this,
      [this, position] {
        if (auto *slider = playerTrackSlider()) slider->setknobValue(position);
        setTimeStr(getCurrentTimeWith(uint64_t(std::max<int64_t>(position, 0))));
      },
      Qt::QueuedConnection);
}

// Gives the player an edited replacement for a frame: 0 with *out set, or -1 when there is none.
// View 0 is refused, so the left pane never shows the context's edits.
int RPVideoEditorViewControl::RPPlayer_WillDisplayFrame(const RPVideoFrame *frame, RPPtr<RPVideoFrame> *out,
                                                        int viewIndex, RPObject *) {
  if (viewIndex == 0 || !frame || !out) return -1;
  // The local reference keeps the context alive for the whole call, even if cancelAction or a new
  // source replaces editContext_ meanwhile.
  RPPtr<RPVideoEditorContext> context = editContext_;
  if (!context) return -1;
  // The incoming frame is const, so the context works on a copy. The audio overload below hands
  // over the player's frame itself.
  RPPtr<RPVideoFrame> copy = frame->copy();
  *out = context->graghVideoFrameWith(std::move(copy));
  return *out ? 0 : -1;
}

int RPVideoEditorViewControl::RPPlayer_WillDisplayFrame(const RPAudioFrame *frame, RPPtr<RPAudioFrame> *out,
                                                        RPObject *) {
  if (!frame || !out) return -1;
  RPPtr<RPVideoEditorContext> context = editContext_;
  if (!context) return -1;
  *out = context->graghAudioFrameWith(RPPtr<RPAudioFrame>(const_cast<RPAudioFrame *>(frame)));
  return *out ? 0 : -1;
}

// Tests player_ directly instead of calling videoPlayerControl(), which would create a player just
// to refresh it.
void RPVideoEditorViewControl::videoNeedRefreshFrame() {
  // Sent under the context's video lock; refresh() only posts a request.
  if (player_) player_->refresh();
}

// --- trim slider

void RPVideoEditorViewControl::moveTrimHandles(int64_t start, int64_t end) {
  RPSliderEdt *slider = playerTrackSlider();
  if (!slider) return;
  // The slider clamps each handle against the other: a start past the old
  // end moves the end out of its way first.
  if (start > slider->getCutEndValue()) slider->setCutEndValue(std::max(start, end));
  // With handles at 0 and 100 and a new range of 200 to 300, the end has already moved to 300 by
  // now, so the start can go to 200.
  slider->setCutEndValue(end);
  slider->setCutStartValue(start);
}

// Sets the scale to 0 up to the stream length, then places the handles from the cut model. Without
// a cut model the handles stay where they are, so cutViewItem sets the model before calling this.
void RPVideoEditorViewControl::setTrackSloderDefaultState() {
  RPSliderEdt *slider = playerTrackSlider();
  if (!slider) return;
  slider->setMinValue(0);
  slider->setMaxValue(videoEditorGetVideoLength());
  if (auto cut = editContext_ ? editContext_->cutModel() : nullptr)
    moveTrimHandles(cut->startTime(), cut->endTime());
}

// Makes the slider follow one cut model, whether a panel, a reset or a drag changed it. Earlier
// connections are dropped first, since a second set would move the handles twice or follow a model
// no longer in use.
void RPVideoEditorViewControl::observeCutModel(RPVideoSettingsCut *cut) {
  stopObservingCutModel();
  if (!cut) return;
  observedCut_ = cut;
  cutObservations_.push_back(connect(cut, &RPVideoSettingsCut::startTimeChanged, this, [this](qint64 start) {
    RPSliderEdt *slider = playerTrackSlider();
    if (!slider) return;
    // Same rule as in moveTrimHandles: a start past the end handle pushes the end along first, or
    // the slider would clamp the start.
    if (start > slider->getCutEndValue()) slider->setCutEndValue(start);
    slider->setCutStartValue(start);
  }));
  cutObservations_.push_back(connect(cut, &RPVideoSettingsCut::endTimeChanged, this, [this](qint64 end) {
    if (auto *slider = playerTrackSlider()) slider->setCutEndValue(end);
  }));
}

void RPVideoEditorViewControl::stopObservingCutModel() {
  for (const auto &c : cutObservations_) disconnect(c);
  cutObservations_.clear();
  observedCut_ = nullptr;
}

void RPVideoEditorViewControl::hnSliderMouseDown(QObject *) {
  lastDragType_ = 0;
}

void RPVideoEditorViewControl::hnSliderMouseDrag(QObject *) {
  RPSliderEdt *slider = playerTrackSlider();
  auto cut = editContext_ ? editContext_->cutModel() : nullptr;
  if (!slider || !cut) return;
  const int type = slider->getDragType();
  // Type 2 is the start handle and 3 the end handle. Type 1 is the knob, which is left alone
  // during the drag and turned into a single seek on mouse up.
  if (type == 2) cut->setStartTime(slider->getCutStartValue());
  if (type == 3) cut->setEndTime(slider->getCutEndValue());
  lastDragType_ = type;
}

void RPVideoEditorViewControl::hnSliderMouseUp(QObject *) {
  RPSliderEdt *slider = playerTrackSlider();
  if (!slider) return;
  const int type = slider->getDragType();
  if (type == 1) videoPlayerControl()->seek(slider->getKnobValue());
  // The slider sends no drag message for the last 0.1 s of a drag: the
  // handle's final value is written here when the model lags behind.
  auto cut = editContext_ ? editContext_->cutModel() : nullptr;
  if (cut && (type == 2 || type == 3)) {
    if (type == 2 && cut->startTime() != slider->getCutStartValue())
      cut->setStartTime(slider->getCutStartValue());
    if (type == 3 && cut->endTime() != slider->getCutEndValue()) cut->setEndTime(slider->getCutEndValue());
  }
  lastDragType_ = 0;
}

// --- tabs

QString RPVideoEditorViewControl::getNameWith(int index) {
  switch (index) {
    case RPEditorTabTrim:
      return QStringLiteral("Trim");
    case RPEditorTabCrop:
      return QStringLiteral("Crop");
    case RPEditorTabRotate:
      return QStringLiteral("Rotate");
    case RPEditorTabWatermark:
      return QStringLiteral("Watermark");
    case RPEditorTabEffects:
      return QStringLiteral("Effects");
    case RPEditorTabSubtitle:
      return QStringLiteral("Subtitle");
    case RPEditorTabChapter:
      return QStringLiteral("Chapter");
    case RPEditorTabVolume:
      return QStringLiteral("Volume");
    default:
      return RPLocalizedString("Edit_None");
  }
}

// Makes the panel for a tab code and passes ownership to the caller. Codes without a case of their
// own get the trim panel.
std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::getItemWith(int index) {
  switch (index) {
    case RPEditorTabCrop:
      return cropViewItem();
    case RPEditorTabRotate:
      return rotateViewItem();
    case RPEditorTabWatermark:
      return watermarkViewItem();
    case RPEditorTabEffects:
      return effectsViewItem();
    case RPEditorTabSubtitle:
      return subTitleViewItem();
    case RPEditorTabChapter:
      return chaptersViewItem();
    case RPEditorTabVolume:
      return volumeViewItem();
    default:
      return cutViewItem();
  }
}

void RPVideoEditorViewControl::addItemWith(int index) {
  tabAddItem(getItemWith(index), getNameWith(index));
  // Saved after each tab because the makers may add default items to the context. The last save
  // therefore holds the state with all panels built and before the user changes anything.
  saveContext(editContext_.get());
}

// Keeps the names, the panels and the stacked pages in the same order, so one position addresses
// all three. A null panel adds nothing.
void RPVideoEditorViewControl::tabAddItem(std::unique_ptr<RPBaseItem> panel, const QString &name) {
  if (!panel) return;
  view();
  if (!itemArr_.contains(name)) itemArr_.append(name);
  menuView()->addItemWith(name);
  RPBaseItem *raw = panel.get();
  // Stored before addWidget: adding the first page makes it current, and the signal leads to
  // showTab, which looks the panel up here. The raw pointer stays valid because only the ownership
  // moves.
  panels_.push_back(std::move(panel));
  QStackedWidget *tabs = filterTab();
  const bool first = tabs->count() == 0;
  // The first tab shows at once, so its panel loads now.
  tabs->addWidget(raw->view());
  if (first) showTab(0);
}

// The single place where tabs change, reached from the menu, from code and from the stacked
// widget's own signal. The old panel is told to disappear before the new one is told to appear.
void RPVideoEditorViewControl::showTab(int index) {
  if (index == currentTab_) return;
  if (RPBaseItem *old = panelAt(currentTab_)) old->viewWillDisappear();
  // Set before setCurrentIndex, whose signal calls back into this function; the nested call then
  // sees the same index and returns.
  currentTab_ = index;
  if (filterTab()->currentIndex() != index) filterTab()->setCurrentIndex(index);
  if (RPBaseItem *shown = panelAt(index)) shown->viewWillAppear();
}

void RPVideoEditorViewControl::setupFilterTab() {
  for (int i = RPEditorTabTrim; i <= RPEditorTabVolume; ++i) addItemWith(i);
  menuView()->selectIndex(0);
  // Read from the source only when the context has no marks, so chapters that came with the
  // context are kept.
  if (editContext_ && editContext_->chapterArr().empty()) readChapterArrFrom(source());
}

// The set without subtitle and chapter tabs. Positions therefore differ from tab codes; Volume,
// for instance, sits at position 5 here.
void RPVideoEditorViewControl::vcSetupFilterTab() {
  for (int i : {RPEditorTabTrim, RPEditorTabCrop, RPEditorTabRotate, RPEditorTabWatermark, RPEditorTabEffects,
                RPEditorTabVolume})
    addItemWith(i);
  menuView()->selectIndex(0);
}

void RPVideoEditorViewControl::selectItemWith(int index) {
  // Translates a tab code to its position by name. A tab that was not added gives -1, which is
  // raised to 0 and selects the first one.
  const int position = std::max<qsizetype>(itemArr_.indexOf(getNameWith(index)), 0);
  menuView()->selectIndex(position);
  if (position < filterTab()->count()) showTab(position);
}

bool RPVideoEditorViewControl::isTrimItem(int64_t index) const {
  // The kind is read from the panel itself, because the same position can hold different tabs
  // depending on which setup ran.
  return dynamic_cast<RPCutViewItem *>(panelAt(int(index))) != nullptr;
}
bool RPVideoEditorViewControl::isCropItem(int64_t index) const {
  return dynamic_cast<RPCropViewItem *>(panelAt(int(index))) != nullptr;
}
bool RPVideoEditorViewControl::isWaterMarkItem(int64_t index) const {
  return dynamic_cast<RPWatermarkViewItem *>(panelAt(int(index))) != nullptr;
}

// Called by the menu with a position. At most one of crop and watermark editing is on afterwards,
// and both are off on other tabs. Positions without a page are ignored.
void RPVideoEditorViewControl::editMenuViewSelectIndex(int64_t index) {
  if (index < 0 || index >= filterTab()->count()) return;
  showTab(int(index));
  RPVideoSettingCrop *crop = cropView_ ? cropView_->cropVob() : nullptr;
  RPVideoSettingWartMark *mark = waterMarkView_ ? waterMarkView_->markVob() : nullptr;
  if (isCropItem(index)) {
    if (crop) crop->setEnableCrop(true);
    if (mark) mark->setEnableWaterMark(false);
  } else if (isWaterMarkItem(index)) {
    if (crop) crop->setEnableCrop(false);
    if (mark) mark->setEnableWaterMark(true);
  } else {
    // Tested first, so an item that is already off is not set again.
    if (mark && mark->enableWaterMark()) mark->setEnableWaterMark(false);
    if (crop && crop->enableCrop()) crop->setEnableCrop(false);
  }
  // The trim handles can be dragged only while the trim panel is shown.
  playerTrackSlider()->setEditalbe(isTrimItem(index));
}

// Only the effects and watermark panels have this option. It reaches the panels that exist now, so
// it must be called after the tab setup.
void RPVideoEditorViewControl::setNeedShowApplyToAll(bool need) {
  for (const auto &panel : panels_) {
    if (dynamic_cast<RPEffectsViewItem *>(panel.get()) || dynamic_cast<RPWatermarkViewItem *>(panel.get()))
      panel->setNeedAplayToAll(need);
  }
}

// Fits a picture into a view, centred and with its proportions kept, and returns the rectangle
// together with the scale from picture to view units. A size of zero or less gives an empty
// rectangle and scale 0, which also avoids dividing by zero.
QRectF RPVideoEditorViewControl::getCropFrameWidth(int64_t w, int64_t h, double viewWidth, double viewHeight,
                                                   double *scale) {
  if (w <= 0 || h <= 0 || viewWidth <= 0 || viewHeight <= 0) {
    if (scale) *scale = 0;
    return QRectF();
  }
  const float r = float(h) / float(w);
  const float R = float(viewHeight) / float(viewWidth);
  const double W = viewWidth, H = viewHeight;
  // Picture relatively taller than the view: the height fills it. 600 x 800 in 400 x 300 compares
  // about 1.33 with 0.75, giving scale 0.375, a width of about 225 and 87.5 free on either side.
  if (r >= R) {
    if (scale) *scale = H / double(h);
    const double width = H / double(r);
    return QRectF((W - width) * 0.5, 0, width, H);
  }
  // Otherwise the width fills it. 1920 x 1080 in 400 x 300 compares 0.5625 with 0.75, giving a
  // height of 225 and 37.5 free above and below.
  if (scale) *scale = W / double(w);
  const double height = W * double(r);
  return QRectF(0, (H - height) * 0.5, W, height);
}

QRectF RPVideoEditorViewControl::getCropFrameWidth(int64_t w, int64_t h, double *scale) const {
  QWidget *left = playerViewLeft();
  // Without a view the sizes are 0, so the result is the empty rectangle.
  return getCropFrameWidth(w, h, left ? left->width() : 0, left ? left->height() : 0, scale);
}

// --- panel makers

std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::cutViewItem() {
  auto panel = RPCutViewItem::sharedInstance();
  if (!editContext_) return panel;
  // A cut that came with the context keeps its range; only a missing one is created, covering the
  // whole stream.
  if (!editContext_->cutModel()) {
    const int64_t length = videoEditorGetVideoLength();
    auto cut = rpMake<RPVideoSettingsCut>();
    cut->setStartTime(0);
    cut->setEndTime(length);
    cut->setTotalTime(length);
    editContext_->setCutModel(cut);
  }
  // Follows setCutModel because it reads the handles' positions from the context's model.
  setTrackSloderDefaultState();
  RPVideoSettingsCut *cut = editContext_->cutModel().get();
  panel->setRepresentedObject(cut);
  observeCutModel(cut);
  // The callback holds a guarded pointer that turns null with the editor. It also fetches the
  // model when it runs, so a reset acts on the context in use at that time.
  QPointer<RPVideoEditorViewControl> self(this);
  panel->setResetActionCallBack([self] {
    if (!self || !self->editContext_) return;
    if (auto model = self->editContext_->cutModel()) {
      model->setStartTime(0);
      model->setEndTime(model->totalTime());
    }
  });
  return panel;
}

std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::cropViewItem() {
  auto panel = RPCropViewItem::sharedInstance();
  const RPVideoDescription *desc = videoDescription();
  if (!editContext_ || !desc) return panel;
  // An item already in the context is reused, so earlier edits survive; otherwise one is made for
  // the full display size.
  RPPtr<RPVideoSettingCrop> item = editContext_->getItemWith<RPVideoSettingCrop>();
  if (!item) item = RPVideoSettingCrop::initWith(desc->displayWidth(), desc->displayHeight());
  const int den = desc->sampleAspectRatioDen();
  // A zero denominator gives ratio 0 instead of a division by zero.
  item->setPixRatio(den ? float(desc->sampleAspectRatioNum()) / float(den) : 0.0f);
  double scale = 0;
  const QRectF fit = getCropFrameWidth(item->sizeWidth(), item->sizeHeight(), &scale);
  // ui_ exists here: a description needs a source, and both setSoureItem and importFile build the
  // view before they set one.
  QWidget *box = ui_->playerBox;
  const double H = playerViewLeft()->height();
  // The fit rectangle is y-up in the left view; the overlay lies in the box's parent.
  const QRectF frame(box->x() + playerViewLeft()->x() + fit.x(),
                     box->y() + playerViewLeft()->y() + (H - fit.y() - fit.height()), fit.width(),
                     fit.height());
  cropView_->setCropVob(item.get());
  cropView_->setCropScal(scale);
  cropView_->setGeometry(frame.toRect());
  cropView_->raise();
  // An item found in the context must not go in a second time. For a new one this gives it an
  // owner beyond this function, which the overlay's and the panel's raw pointers depend on.
  if (!editContext_->hasAdded(item.get())) editContext_->addSettingItem(item);
  panel->setRepresentedObject(item.get());
  return panel;
}

std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::rotateViewItem() {
  auto panel = RPRotateViewItem::sharedInstance();
  const RPVideoDescription *desc = videoDescription();
  if (!editContext_ || !desc) return panel;
  RPPtr<RPVideoSettingRatota> item = editContext_->getItemWith<RPVideoSettingRatota>();
  if (!item) item = RPVideoSettingRatota::init();
  // Written to a reused item as well, so its size matches the source now attached.
  item->setHeight(desc->displayHeight());
  item->setWidth(desc->displayWidth());
  if (!editContext_->hasAdded(item.get())) editContext_->addSettingItem(item);
  panel->setRepresentedObject(item.get());
  return panel;
}

std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::watermarkViewItem() {
  auto panel = RPWatermarkViewItem::sharedInstance();
  if (!editContext_) return panel;
  RPPtr<RPVideoSettingWartMark> item = editContext_->getItemWith<RPVideoSettingWartMark>();
  if (!item) item = RPVideoSettingWartMark::init();
  // Stays off until its tab is chosen, when editMenuViewSelectIndex turns it on. This comes before
  // the test for video, so it also holds for a reused item of a source without a picture.
  item->setEnableWaterMark(false);
  const RPVideoDescription *desc = videoDescription();
  if (!desc) return panel;
  const int den = desc->sampleAspectRatioDen();
  waterMarkView_->setPixRatio(den ? double(float(desc->sampleAspectRatioNum()) / float(den)) : 0.0);
  double scale = 0;
  const QRectF fit = getCropFrameWidth(desc->displayWidth(), desc->displayHeight(), &scale);
  waterMarkView_->setCropScal(scale);
  QWidget *box = ui_->playerBox;
  // The mark lies over the right, edited view, whereas the crop frame lies over the left one. The
  // fit rectangle is flipped to Qt's downward y in the same way.
  const double H = playerViewRight()->height();
  const QRectF frame(box->x() + playerViewRight()->x() + fit.x(),
                     box->y() + playerViewRight()->y() + (H - fit.y() - fit.height()), fit.width(),
                     fit.height());
  waterMarkView_->setGeometry(frame.toRect());
  waterMarkView_->raise();
  if (!editContext_->hasAdded(item.get())) editContext_->addSettingItem(item);
  panel->setRepresentedObject(item.get());
  waterMarkView_->setMarkVob(item.get());
  QPointer<RPVideoEditorViewControl> self(this);
  panel->setApplyToAllCallBack([self] {
    if (!self) return;
    // Host and context are looked up when the button is pressed, so changes to either after this
    // panel was made are respected.
    if (auto *h = self->host()) h->waterMarkItemAplayToAllAction(self->editContext_.get(), self);
  });
  return panel;
}

std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::effectsViewItem() {
  auto panel = RPEffectsViewItem::sharedInstance();
  if (!editContext_) return panel;
  RPPtr<RPVideoSettingEffect> item = editContext_->getItemWith<RPVideoSettingEffect>();
  // Effects do not depend on the picture's size, so the item is made and added even for a source
  // without video.
  if (!item) item = RPVideoSettingEffect::init();
  QPointer<RPVideoEditorViewControl> self(this);
  panel->setApplyToAllCallBack([self] {
    if (!self) return;
    if (auto *h = self->host()) h->effectItemAplayToAllAction(self->editContext_.get(), self);
  });
  if (!editContext_->hasAdded(item.get())) editContext_->addSettingItem(item);
  panel->setRepresentedObject(item.get());
  return panel;
}

std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::subTitleViewItem() {
  auto panel = RPSubTitleViewItem::sharedInstance();
  if (!editContext_) return panel;
  RPPtr<RPVideoSettingsSubtitle> item = editContext_->getItemWith<RPVideoSettingsSubtitle>();
  // The embedded tracks are read for a new item only. A reused one already went through this, and
  // reading again would add its languages a second time.
  if (!item) {
    item = RPVideoSettingsSubtitle::init();
    if (RPDemuxerSource *s = source()) {
      item->setSourePath(QString::fromStdString(s->filePath()));
      readEmbedSubtitleFrom(s, item.get());
    }
  }
  if (!editContext_->hasAdded(item.get())) editContext_->addSettingItem(item);
  panel->setRepresentedObject(item.get());
  return panel;
}

std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::chaptersViewItem() {
  auto panel = RPChaptersViewItem::sharedInstance();
  // Chapters are a list on the context and not a setting item, so this panel is bound to the
  // context itself.
  if (editContext_) panel->setRepresentedObject(editContext_.get());
  return panel;
}

std::unique_ptr<RPBaseItem> RPVideoEditorViewControl::volumeViewItem() {
  auto panel = RPVolumeViewItem::sharedInstance();
  if (!editContext_) return panel;
  RPPtr<RPVideoSettingsVolume> item = editContext_->getItemWith<RPVideoSettingsVolume>();
  if (!item) {
    item = RPVideoSettingsVolume::init();
    // init() knows nothing of the stream, and the fade-out needs its length to place its start.
    item->setDurationTicks(videoEditorGetVideoLength());
  }
  if (!editContext_->hasAdded(item.get())) editContext_->addSettingItem(item);
  panel->setRepresentedObject(item.get());
  return panel;
}

// Builds marks from the source's chapters and replaces the context's whole list. Without metadata
// the new list is empty, so existing marks are cleared.
void RPVideoEditorViewControl::readChapterArrFrom(RPDemuxerSource *demuxer) {
  if (!editContext_) return;
  RPVideoEditorContext::ChapterList list;
  RPPtr<RPMetadata> metadata = demuxer ? demuxer->metadata() : nullptr;
  const QString title = RPLocalizedString("Edit_Chapter");
  for (int i = 0; metadata && i < metadata->numChapters(); ++i) {
    const uint64_t t = metadata->getChaptertTime(i);
    // A chapter at the very start gets no mark. Titles still count from the source's index, so the
    // next one is numbered 2.
    if (t == 0) continue;
    auto mark = rpMake<chapterModel>();
    // Must come before the parts, whose setters ignore values beyond this length. A time of 3725
    // then splits into 5 seconds, 2 minutes and 1 hour.
    mark->setDurationSeconds(editContext_->durationSeconds());
    mark->setTime(int64_t(t % 60));
    mark->setTimeM(int64_t((t % 3600) / 60));
    mark->setTimeH(int64_t(t / 3600));
    mark->setTitleStr(QStringLiteral("%1%2").arg(title).arg(i + 1));
    list.push_back(mark);
  }
  editContext_->setChapterArr(list);
}

void RPVideoEditorViewControl::readEmbedSubtitleFrom(RPDemuxerSource *demuxer,
                                                     RPVideoSettingsSubtitle *item) {
  const RPStreamInfo *info = demuxer ? demuxer->sourceStreamInfo() : nullptr;
  if (!info || !item) return;
  // One entry per stream in stream order, with repeated languages kept. A stream without a
  // language gets a placeholder, so it still appears in the list.
  for (const RPSubtitleStreamInfo &stream : info->subtitles) {
    item->addEmbeddedSubtitleArr(stream.language.empty() ? QStringLiteral("Unknown Contry")
                                                         : QString::fromStdString(stream.language));
  }
}

}  // namespace clipdesk
