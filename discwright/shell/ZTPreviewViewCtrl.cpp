/*
 * Plays the disc in a preview: the first menu page when there is a menu, then title after title,
 * until the number runs past the last one. Showing the view or pressing a key selects an item
 * through playWith or a menu page action, and startSource hands its source to the player. The
 * player's callbacks queue their results to the main thread, where itemDidStop moves on and the
 * slider follows. All of this turns on itemSeq_, which is raised for each new item so that late
 * callbacks can be told apart. Controls are driven by the state signals, announced whenever an
 * index or the menu flag is set.
 */
#include "ZTPreviewViewCtrl.h"

#include "ZTDVDVideoMgr.h"
#include "ZTInternationalizationMgr.h"
#include "ZTPreviewTrim.h"
#include "ui_ZTPreviewViewCtrl.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QVariant>

Q_LOGGING_CATEGORY(lcPreview, "discwright.preview")

namespace discwright {

namespace {

// Asked for anew on each call; no member keeps the pointer.
ZTDVDTitleset *titleSet() {
  return ZTDVDVideoMgr::sharedInstance().titleSet();
}

QString text(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

// "GYPlay" becomes ":/Resources/images/GYPlay.png". A name without a resource gives a null image,
// not an error.
QImage picture(const char *name) {
  return QImage(QStringLiteral(":/Resources/images/%1.png").arg(QLatin1String(name)));
}

// The 4-pixel slices match the border width, so a key's corners keep their shape while its middle
// stretches to the key's size.
const char *const kPadStyle =
    "QToolButton { border-image: url(:/Resources/images/padKey.png) 4 4 4 4 stretch; border-width: 4px;"
    " color: #333; font-weight: bold; min-width: 22px; min-height: 18px; }"
    " QToolButton:pressed { border-image: url(:/Resources/images/padKey_2.png) 4 4 4 4 stretch; }";

}  // namespace

ZTPreviewViewCtrl *ZTPreviewViewCtrl::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTPreviewViewCtrl *const instance = new ZTPreviewViewCtrl();
  return instance;
}

// The application object must exist before the first sharedInstance() call, since it becomes the
// parent that deletes this controller.
ZTPreviewViewCtrl::ZTPreviewViewCtrl() : QObject(QCoreApplication::instance()) {
  playImg_ = picture("GYPlay");
}

ZTPreviewViewCtrl::~ZTPreviewViewCtrl() {
  // Cut first, so that deleting the view below does not come back into tearDownPlayer through its
  // destroyed signal.
  if (view_) disconnect(view_, nullptr, this, nullptr);
  tearDownPlayer();
  // A view that was put into a window belongs to that window; only a parentless one is deleted
  // here.
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget *ZTPreviewViewCtrl::view() {
  if (!view_) {
    auto *widget = new QWidget();
    ui_ = std::make_unique<Ui::ZTPreviewViewCtrl>();
    ui_->setupUi(widget);
    // Must be set before viewDidLoad: that starts with tearDownPlayer, which drops ui_ when view_
    // is null.
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

// Checks view_ as well as ui_, because ui_ holds plain pointers to widgets that die with the view.
// Callers must expect null.
clipdesk::RPSliderEdt *ZTPreviewViewCtrl::playerTrackSlider() const {
  return view_ && ui_ ? ui_->playerTrackSlider : nullptr;
}

void ZTPreviewViewCtrl::viewDidLoad() {
  // Clears what an earlier view may have left, and raises itemSeq_ above 0, the starting value of
  // stopSeq_ and advancedSeq_, so a real item never looks already handled.
  tearDownPlayer();
  setCurrentPlayIndex(0);
  player_ = rpMake<RPVideoPlayerControl>();
  playerDelegateObject_ = rpMake<ZTPlayerDelegateObject>();
  playerDelegateObject_->setDelegate(this);
  player_->setDelegate(playerDelegateObject_.get());
  player_->addPlayerView(1);
  auto *layout = new QVBoxLayout(ui_->playerView);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(player_->playerViewAtIndex(0));
  ui_->playerTrackSlider->setEditalbe(false);
  ui_->playerTrackSlider->setDelegate(this);

  Ui::ZTPreviewViewCtrl &ui = *ui_;
  connect(ui.nextBtn, &QAbstractButton::clicked, this, [this] { nextAction(ui_->nextBtn); });
  connect(ui.lastBtn, &QAbstractButton::clicked, this, [this] { lastAction(ui_->lastBtn); });
  connect(ui.nextMenuBtn, &QAbstractButton::clicked, this, [this] { nextMenuAction(ui_->nextMenuBtn); });
  connect(ui.lastMenuBtn, &QAbstractButton::clicked, this, [this] { lastMenuAction(ui_->lastMenuBtn); });
  connect(ui.menuBtn, &QAbstractButton::clicked, this, [this] { menuAction(ui_->menuBtn); });
  connect(ui.playBtn, &QAbstractButton::clicked, this, [this] { playerAction(ui_->playBtn); });
  QAbstractButton *pads[] = {ui.padBtn0, ui.padBtn1, ui.padBtn2, ui.padBtn3, ui.padBtn4,  ui.padBtn5,
                             ui.padBtn6, ui.padBtn7, ui.padBtn8, ui.padBtn9, ui.padTenBtn};
  for (QAbstractButton *pad : pads) {
    pad->setStyleSheet(QString::fromLatin1(kPadStyle));
    connect(pad, &QAbstractButton::clicked, this, [this, pad] { titleSelectAction(pad); });
  }
  ui.indexLab->setStyleSheet(QStringLiteral(
      "QLabel { background: #1e1e1e; color: rgb(252,120,104); font-size: 18px; font-weight: bold;"
      " border-radius: 4px; }"));

  // The controls follow the state properties.
  connect(this, &ZTPreviewViewCtrl::nextTitleStateChanged, ui.nextBtn, &QWidget::setEnabled);
  connect(this, &ZTPreviewViewCtrl::lastTitleStateChanged, ui.lastBtn, &QWidget::setEnabled);
  connect(this, &ZTPreviewViewCtrl::nextMenuStateChanged, ui.nextMenuBtn, &QWidget::setEnabled);
  connect(this, &ZTPreviewViewCtrl::lastMenuStateChanged, ui.lastMenuBtn, &QWidget::setEnabled);
  // The receivers here are widgets of the view, so these connections end with it and a view made
  // later does not get doubled updates.
  connect(this, &ZTPreviewViewCtrl::moreThanTenChanged, ui.padTenBtn, &QWidget::setVisible);
  connect(this, &ZTPreviewViewCtrl::currentPlayIndexStringChanged, ui.indexLab, &QLabel::setText);
  connect(this, &ZTPreviewViewCtrl::playImgChanged, ui.playBtn, [this](const QImage &image) {
    if (!ui_) return;
    ui_->playBtn->setIcon(QPixmap::fromImage(image));
    relabel();
  });
  // The view is the context object, so the connection goes when the view does.
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, view_,
          [this] { relabel(); });
  // Qt clears QPointers before it emits destroyed, so tearDownPlayer sees a null view_ here and
  // releases ui_ too.
  connect(view_, &QObject::destroyed, this, [this] { tearDownPlayer(); });
  view_->installEventFilter(this);

  // The signals above only report later changes, so the present state is put on the controls by
  // hand once.
  ui.playBtn->setIcon(QPixmap::fromImage(playImg_));
  ui.indexLab->setText(currentPlayIndexString_);
  ui.padTenBtn->setVisible(moreThanTen_);
  ui.nextBtn->setEnabled(nextTitleState());
  ui.lastBtn->setEnabled(lastTitleState());
  ui.nextMenuBtn->setEnabled(nextMenuState());
  ui.lastMenuBtn->setEnabled(lastMenuState());
  relabel();
}

void ZTPreviewViewCtrl::relabel() {
  if (!ui_ || !view_) return;
  ui_->lastBtn->setText(text("Pre_Previous"));
  ui_->nextBtn->setText(text("Pre_Next"));
  ui_->lastMenuBtn->setText(text("Pre_PreviousPage"));
  ui_->nextMenuBtn->setText(text("Pre_NextPage"));
  ui_->menuBtn->setText(text("Delegate_Menu"));
  const bool playing = player_ && player_->status() == RPVideoPlayerControl::StatusPlaying;
  const QString play = text(playing ? "TitlePreviewCtrl_Pause" : "TitlePreviewCtrl_Play");
  ui_->playBtn->setAccessibleName(play);
  ui_->playBtn->setToolTip(play);
}

// The source is taken off the player before heldOwner_ is released, so the player never holds a
// source whose owner has gone. Can be called repeatedly, and with no player made yet.
void ZTPreviewViewCtrl::tearDownPlayer() {
  forgetItem();
  if (player_) {
    player_->setDataSource(nullptr);
    player_->setDelegate(nullptr);
  }
  if (playerDelegateObject_) playerDelegateObject_->setDelegate(nullptr);
  playerDelegateObject_ = nullptr;
  player_ = nullptr;
  heldOwner_ = nullptr;
  selectedPage_ = nullptr;
  curentVob_ = nullptr;
  if (!view_) ui_.reset();
}

bool ZTPreviewViewCtrl::eventFilter(QObject *watched, QEvent *event) {
  // Spontaneous show and hide events come from the window system, for instance when the window is
  // minimized or restored. Ignoring them keeps the preview from restarting then.
  if (watched == view_ && !event->spontaneous()) {
    if (event->type() == QEvent::Show) viewWillAppear();
    if (event->type() == QEvent::Hide) viewWillDisappear();
  }
  return QObject::eventFilter(watched, event);
}

// ------------------------------------------------------------------ state

int64_t ZTPreviewViewCtrl::titleCount() const {
  return titleSet()->countOfTitles();
}

int64_t ZTPreviewViewCtrl::pageCount() const {
  return int64_t(titleSet()->menus().size());
}

// With three titles this is true up to title 2. Index 4, reached after the last title ends, gives
// false here but leaves lastTitleState true, so the user can step back to title 3.
bool ZTPreviewViewCtrl::nextTitleState() const {
  return !isMenu_ && currentPlayIndex_ < titleCount();
}

bool ZTPreviewViewCtrl::lastTitleState() const {
  return !isMenu_ && currentPlayIndex_ > 1;
}

bool ZTPreviewViewCtrl::nextMenuState() const {
  return isMenu_ && currentPlayMenuIndex_ + 1 < pageCount();
}

bool ZTPreviewViewCtrl::lastMenuState() const {
  return isMenu_ && currentPlayMenuIndex_ > 0;
}

// All four go out together because each depends on isMenu_, so a switch between menu and titles
// can change every one.
void ZTPreviewViewCtrl::announceStates() {
  emit nextTitleStateChanged(nextTitleState());
  emit lastTitleStateChanged(lastTitleState());
  emit nextMenuStateChanged(nextMenuState());
  emit lastMenuStateChanged(lastMenuState());
}

void ZTPreviewViewCtrl::setCurrentPlayIndex(int64_t index) {
  currentPlayIndex_ = index;
  emit currentPlayIndexChanged(index);
  announceStates();
}

void ZTPreviewViewCtrl::setCurrentPlayMenuIndex(int64_t index) {
  currentPlayMenuIndex_ = index;
  emit currentPlayMenuIndexChanged(index);
  announceStates();
}

void ZTPreviewViewCtrl::setIsMenu(bool value) {
  isMenu_ = value;
  emit isMenuChanged(value);
  announceStates();
}

void ZTPreviewViewCtrl::setCurrentPlayIndexString(const QString &value) {
  currentPlayIndexString_ = value;
  emit currentPlayIndexStringChanged(value);
}

void ZTPreviewViewCtrl::setPlayImg(const char *name) {
  playImg_ = picture(name);
  emit playImgChanged(playImg_);
}

void ZTPreviewViewCtrl::setMoreThanTenValue(int64_t count) {
  // Nine titles can be reached with single digits; the two-digit key appears from the tenth on.
  moreThanTen_ = count > 9;
  emit moreThanTenChanged(moreThanTen_);
}

void ZTPreviewViewCtrl::resetFrame() {
  for (const auto &page : titleSet()->menus())
    if (page) page->resetFrame();
}

// ------------------------------------------------------------------ showing and leaving

void ZTPreviewViewCtrl::viewWillAppear() {
  if (!player_) return;
  resetFrame();
  setMoreThanTenValue(titleCount());
  menuState_ = titleSet()->hasMenu();
  announceStates();
  // Needs both a page and the menu switched on; otherwise the preview begins at title 1.
  if (pageCount() > 0 && menuState_) {
    setIsMenu(true);
    setCurrentPlayMenuIndex(0);
    ZTPlaySource *source = getPlaySourceWith(0);
    setCurrentPlayIndexString(QString::asprintf("%ld", long(currentPlayIndex_)));
    startSource(source, selectedPage_, 0, false, 0, 0);
  } else {
    playWith(1);
    setCurrentPlayIndexString(QStringLiteral("1"));
  }
}

void ZTPreviewViewCtrl::viewWillDisappear() {
  // Nothing queued for the item playing now may act after the step is left.
  forgetItem();
  if (!player_ || player_->status() != RPVideoPlayerControl::StatusPlaying) return;
  player_->seek(0);
  playerPause();
  player_->setDataSource(nullptr);
  heldOwner_ = nullptr;
}

// ------------------------------------------------------------------ items

void ZTPreviewViewCtrl::setSliderRange(int64_t maximum) {
  clipdesk::RPSliderEdt *slider = playerTrackSlider();
  if (!slider) return;
  slider->setMinValue(0);
  // A negative length becomes 0, so the maximum never falls below the minimum.
  slider->setMaxValue(std::max<int64_t>(maximum, 0));
  slider->setknobValue(0);
}

// The slider covers the trimmed part only: a cut from 100 to 500 gives a range of 0 to 400. A null
// vob gives 0.
void ZTPreviewViewCtrl::setTrackSloderDefaultState(ZTDVDVob *vob) {
  setSliderRange(ZTPreviewTrim::of(vob).length());
}

// The index is stored even when the answer is null. itemDidStop counts on from it to pass a title
// with nothing to play, and playerAction uses it to see that the titles are over. For the menu it
// picks the first page, whatever page was shown before.
ZTPlaySource *ZTPreviewViewCtrl::getPlaySourceWith(int64_t index) {
  setCurrentPlayIndex(index);
  ZTDVDTitleset *set = titleSet();
  if (index >= 1) {
    if (index > set->countOfTitles()) return nullptr;
    ZTDVDTitle *title = set->objectInTitlesAtIndex(int(index - 1));
    curentVob_ = title ? title->vob() : nullptr;
    if (!curentVob_ || !curentVob_->mediaSoure()) return nullptr;
    setTrackSloderDefaultState(curentVob_.get());
    return curentVob_->mediaSoure();
  }
  if (index < 0 || set->menus().empty() || !set->menus().front()) return nullptr;
  selectedPage_ = set->menus().front();
  setSliderRange(selectedPage_->audioLength());
  return selectedPage_->mediaSoure();
}

void ZTPreviewViewCtrl::playWith(int64_t index) {
  if (!player_) return;
  if (index == 0) {
    if (!titleSet()->hasMenu()) return;
    setCurrentPlayIndexString(QString::asprintf("%d", 0));
    setIsMenu(true);
    setCurrentPlayMenuIndex(0);
  } else {
    // Set before the index changes, so the states announced with the new index already belong to a
    // title.
    setIsMenu(false);
  }
  ZTPlaySource *source = getPlaySourceWith(index);
  if (!source) {
    if (index >= 1 && index <= titleCount()) {
      // A title with nothing to play ends at once, and the next one starts.
      setCurrentPlayIndexString(QString::asprintf("%ld", long(index)));
      playerPause();
      player_->setDataSource(nullptr);
      heldOwner_ = nullptr;
      // A new number is taken and the advance is queued, not called directly, so a row of empty
      // titles does not nest calls. If the user picks another item first, this number is out of
      // date and the advance is dropped. With title 2 of 3 empty, title 3 starts next.
      forgetItem();
      const uint64_t seq = itemSeq_;
      postToMain([this, seq] { itemDidStop(seq); });
    }
    return;
  }
  if (index == 0) {
    startSource(source, selectedPage_, 0, false, 0, 0);
    return;
  }
  setCurrentPlayIndexString(QString::asprintf("%ld", long(index)));
  const ZTPreviewTrim trim = ZTPreviewTrim::of(curentVob_.get());
  startSource(source, curentVob_, trim.start, true, trim.start, trim.end);
}

// Callers set the slider's range beforehand. Position and trim are in the source's own time, while
// the slider counts from the trim start, so its knob begins at 0 even when position does not.
void ZTPreviewViewCtrl::startSource(ZTPlaySource *source, const RPPtr<RPObject> &owner, int64_t position,
                                    bool isTitle, int64_t trimStart, int64_t trimEnd) {
  if (!player_ || !source) return;
  playerPause();
  player_->setDataSource(nullptr);
  // No callback runs now: the item's facts change before its source goes on.
  heldOwner_ = owner;
  // The page keeps a position of its own, which is rewound so that a page shown before starts from
  // its beginning.
  if (auto *page = dynamic_cast<ZTMenuInstance *>(owner.get())) page->seek(0);
  forgetItem();
  itemIsTitle_ = isTitle;
  itemTrimStart_ = trimStart;
  itemTrimEnd_ = trimEnd;
  player_->setDataSource(source);
  player_->seek(position);
  if (clipdesk::RPSliderEdt *slider = playerTrackSlider()) slider->setknobValue(0);
  playerPlay();
}

// The source must belong to selectedPage_, since that page is what is kept alive for it.
void ZTPreviewViewCtrl::playSourceWith(ZTPlaySource *source) {
  startSource(source, selectedPage_, 0, false, 0, 0);
}

// Queued work carries the number current when it was posted; once the number moves from 7 to 8,
// anything tagged 7 does nothing.
void ZTPreviewViewCtrl::forgetItem() {
  ++itemSeq_;
}

void ZTPreviewViewCtrl::itemDidStop(uint64_t seq) {
  // The second test matters after the last title, when no new item raises itemSeq_. With three
  // titles, a repeated stop would otherwise push the index from 4 to 5.
  if (seq != itemSeq_ || advancedSeq_ == seq) return;
  advancedSeq_ = seq;
  // The end of any menu page leads to title 1, not to the next page.
  if (isMenu_) {
    setCurrentPlayIndex(1);
    setCurrentPlayIndexString(QString::asprintf("%ld", long(currentPlayIndex_)));
    playWith(1);
  } else {
    playWith(currentPlayIndex_ + 1);
  }
}

// ------------------------------------------------------------------ keys

void ZTPreviewViewCtrl::titleSelectAction(QObject *sender) {
  if (!sender) return;
  bool ok = false;
  // A sender without a numeric "tag" leaves ok false and the press is ignored.
  const int tag = sender->property("tag").toInt(&ok);
  if (ok) titleSelectAction(tag);
}

void ZTPreviewViewCtrl::titleSelectAction(int tag) {
  if (tag < 0) return;
  const int64_t titles = titleCount();
  if (tag >= 10) {
    // Key 10 switches two-digit entry on or off and forgets a digit already typed. The mode stays
    // on after a number is entered.
    greaterTen_ = !greaterTen_;
    currentPlayTen_ = 0;
    if (greaterTen_) setCurrentPlayIndexString(QStringLiteral("--"));
    return;
  }
  if (!greaterTen_) {
    if (tag < titles + 1) {
      // The menu key of the pad does nothing on a disc without a menu.
      if (tag == 0 && !titleSet()->hasMenu()) return;
      playWith(tag);
      setCurrentPlayIndexString(QString::asprintf("%ld", long(tag)));
    }
    return;
  }
  // 0 also means "no first digit yet", so a typed 0 shows "0-" but the next digit is again taken
  // as the first.
  if (currentPlayTen_ == 0) {
    currentPlayTen_ = tag;
    setCurrentPlayIndexString(QString::asprintf("%ld-", long(tag)));
    return;
  }
  // 1 and then 2 gives title 12. A number beyond the last title starts nothing and blanks the
  // display.
  const int64_t number = currentPlayTen_ * 10 + tag;
  currentPlayTen_ = 0;
  if (number < titles + 1) {
    playWith(number);
    setCurrentPlayIndexString(QString::asprintf("%ld", long(number)));
  } else {
    setCurrentPlayIndexString(QString());
  }
}

void ZTPreviewViewCtrl::nextAction(QObject *) {
  if (nextTitleState()) playWith(currentPlayIndex_ + 1);
}

void ZTPreviewViewCtrl::lastAction(QObject *) {
  if (lastTitleState()) playWith(currentPlayIndex_ - 1);
}

// nextMenuState keeps the new index inside the page list. The old page can be dropped from
// selectedPage_ at once, because heldOwner_ keeps it until startSource has cleared its source.
void ZTPreviewViewCtrl::nextMenuAction(QObject *) {
  if (!nextMenuState()) return;
  setCurrentPlayMenuIndex(currentPlayMenuIndex_ + 1);
  selectedPage_ = titleSet()->menus()[size_t(currentPlayMenuIndex_)];
  if (!selectedPage_) return;
  setSliderRange(selectedPage_->audioLength());
  playSourceWith(selectedPage_->mediaSoure());
}

void ZTPreviewViewCtrl::lastMenuAction(QObject *) {
  if (!lastMenuState()) return;
  setCurrentPlayMenuIndex(currentPlayMenuIndex_ - 1);
  selectedPage_ = titleSet()->menus()[size_t(currentPlayMenuIndex_)];
  if (!selectedPage_) return;
  setSliderRange(selectedPage_->audioLength());
  playSourceWith(selectedPage_->mediaSoure());
}

// Pressed while a later menu page is showing, it goes back to the first one.
void ZTPreviewViewCtrl::menuAction(QObject *) {
  if (pageCount() > 0 && titleSet()->hasMenu()) playWith(0);
}

void ZTPreviewViewCtrl::playerAction(QObject *) {
  if (!player_) return;
  if (player_->status() == RPVideoPlayerControl::StatusPlaying) {
    playerPause();
    return;
  }
  // After the last title there is no item to go on with.
  if (!isMenu_ && currentPlayIndex_ > titleCount()) return;
  playerPlay();
}

void ZTPreviewViewCtrl::playerPlay() {
  if (!player_) return;
  player_->play();
  const bool playing = player_->status() == RPVideoPlayerControl::StatusPlaying;
  // The status is read right after play(), so the pause picture appears only if playback really
  // began. startSource pauses and then plays; as queued calls run in order, the later picture
  // wins.
  postToMain([this, playing] { setPlayImg(playing ? "GYPause" : "GYPlay"); });
}

void ZTPreviewViewCtrl::playerPause() {
  if (!player_) return;
  player_->pause();
  postToMain([this] { setPlayImg("GYPlay"); });
}

// ------------------------------------------------------------------ player callbacks

void ZTPreviewViewCtrl::postToMain(std::function<void()> work) {
  QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

void ZTPreviewViewCtrl::RPPlayer_didPlaying(RPObject *) {
  qCInfo(lcPreview) << "Did Playing";
}

void ZTPreviewViewCtrl::RPPlayer_didPaused(RPObject *) {
  qCInfo(lcPreview) << "Did Paused";
}

void ZTPreviewViewCtrl::RPPlayer_didStoped(RPObject *) {
  // Read here, on the player's thread, and not in the queued call, where the number could already
  // be that of the next item.
  const uint64_t seq = itemSeq_;
  postToMain([this, seq] { itemDidStop(seq); });
}

// With a trim from 100 to 500, position 350 puts the knob at 250 and position 500 ends the title.
// An end of 0 sets no limit, and menu pages report their position unchanged.
void ZTPreviewViewCtrl::RPPlayer_playerProcess(int64_t position, RPObject *) {
  const uint64_t seq = itemSeq_;
  int64_t knob = position;
  if (itemIsTitle_) {
    const int64_t start = itemTrimStart_, end = itemTrimEnd_;
    if (end != 0 && position >= end) {
      // Once per item: later reports past the end find the stop under way.
      if (stopSeq_.exchange(seq) == seq) return;
      if (player_) player_->pause();
      postToMain([this, seq] {
        // Checked again on the main thread, so that an item started in the meantime is not stopped
        // in place of this one.
        if (seq == itemSeq_ && player_) player_->stop();
      });
      return;
    }
    knob = position - start;
  }
  postToMain([this, seq, knob] {
    if (seq != itemSeq_) return;
    if (clipdesk::RPSliderEdt *slider = playerTrackSlider()) slider->setknobValue(knob);
  });
}

// No frame is put into the out pointer, here or in the audio version.
int ZTPreviewViewCtrl::RPPlayer_WillDisplayFrame(const RPVideoFrame *, RPPtr<RPVideoFrame> *, int,
                                                 RPObject *) {
  return -1;
}

int ZTPreviewViewCtrl::RPPlayer_WillDisplayFrame(const RPAudioFrame *, RPPtr<RPAudioFrame> *, RPObject *) {
  return -1;
}

// ------------------------------------------------------------------ slider

void ZTPreviewViewCtrl::hnSliderMouseDown(QObject *) {}

// Seeks once, on release. The knob counts from the trim start, which is added back: knob 250 with
// a trim start of 100 seeks to 350.
void ZTPreviewViewCtrl::hnSliderMouseUp(QObject *) {
  clipdesk::RPSliderEdt *slider = playerTrackSlider();
  if (!slider || !player_) return;
  player_->seek(slider->getKnobValue() + (isMenu_ ? 0 : itemTrimStart_.load()));
}

}  // namespace discwright
