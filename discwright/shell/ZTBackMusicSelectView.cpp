/*
 * Lets the user choose the background music of one menu page and adjust its volume.
 * setMenuInstance() stores the page and rebuilds the list; a choice then either writes a path to
 * the page or opens a file panel whose callback does so. The list order is a contract between the
 * methods: the none item is first, the other-file item last, and file paths lie between. The view
 * is built on demand, and until then the refresh methods return without effect.
 */
#include "ZTBackMusicSelectView.h"

#include "RPDemuxerSource.h"
#include "RPTimebase.h"
#include "RPVolumeViewItem.h"
#include "ZTInternationalizationMgr.h"
#include "ZTProductInfo.h"
#include "ZTSheetPresenter.h"
#include "ui_ZTBackMusicSelectView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QMetaObject>
#include <QVBoxLayout>

#include <utility>

namespace discwright {

namespace {

QString text(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

// The label column's width by the language's display name.
int fadeInWidth(const QString &language) {
  // Matched against the exact display name: "Français" gives 110. A language missing from the
  // table gets the fallback below, the same 82 as English.
  static const std::pair<const char *, int> widths[] = {
      {"Deutsch", 95}, {"Français", 110}, {"Español", 135}, {"Português", 90},
      {"English", 82}, {"日本語", 115},   {"Italiano", 145}};
  for (const auto &[name, width] : widths)
    if (language == QString::fromUtf8(name)) return width;
  return 82;
}

// Types come without a dot: "mp3" and "wav" give "*.mp3 *.wav", one filter that shows both kinds
// together.
QString audioNameFilter() {
  QStringList patterns;
  for (const QString &type : ZTProductInfo::productInfo().audioSupportFormatArr())
    patterns << QStringLiteral("*.") + type;
  return patterns.join(QLatin1Char(' '));
}

}  // namespace

ZTBackMusicSelectView *ZTBackMusicSelectView::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTBackMusicSelectView *const instance = new ZTBackMusicSelectView();
  return instance;
}

ZTBackMusicSelectView::ZTBackMusicSelectView() : QObject(QCoreApplication::instance()) {
  // A view nobody embeds must go while the application object still runs; its
  // children are deleted only after that.
  qAddPostRoutine([] {
    ZTBackMusicSelectView *picker = sharedInstance();
    // An embedded view belongs to its parent widget, so only a parentless one is deleted here.
    // view_ then reads null, and the destructor does not delete it again.
    if (picker->view_ && !picker->view_->parent()) delete picker->view_.data();
  });
}

ZTBackMusicSelectView::~ZTBackMusicSelectView() {
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget *ZTBackMusicSelectView::view() {
  if (!view_) {
    auto *widget = new QWidget();
    ui_ = std::make_unique<Ui::ZTBackMusicSelectView>();
    ui_->setupUi(widget);
    // Set before viewDidLoad(), because relabel() and popBtnRefres() return early while view_ is
    // null.
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

void ZTBackMusicSelectView::viewDidLoad() {
  selectAudio_ = false;
  volumeItem_ = clipdesk::RPVolumeViewItem::sharedInstance();
  auto *layout = new QVBoxLayout(ui_->volumeBox);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(volumeItem_->view());
  // A choice of the same item again still acts (the other-file item opens the panel each time).
  connect(ui_->backGroundMusicBtn, &QComboBox::activated, this,
          &ZTBackMusicSelectView::selectBackGrundMusicAction);
  // With view_ as the context object, the connection ends when the widget is destroyed, although
  // this controller lives on.
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, view_,
          [this] { languageDidChanged(); });
  languageDidChanged();
  // Catches up with a page that was set before the view existed.
  popBtnRefres();
}

void ZTBackMusicSelectView::languageDidChanged() {
  fadeInConstraint_ = fadeInWidth(ZTInternationalizationMgr::sharedObject()->language());
  relabel();
}

void ZTBackMusicSelectView::relabel() {
  if (!ui_ || !view_) return;
  // At least the language's width, more where a translation needs it.
  ui_->musicLabel->setMinimumWidth(fadeInConstraint_);
  ui_->musicLabel->setText(text("MusicSelectView_Music"));
  ui_->noMenuLabel->setText(text("MusicSelectView_NoMenu"));
  ui_->backGroundMusicBtn->setAccessibleName(text("MusicSelectView_Music"));
  QComboBox *list = ui_->backGroundMusicBtn;
  // Only the two ends are translated; the items between them are file paths. In a list of none,
  // song and other, items 0 and 2 change and item 1 stays.
  if (list->count() >= 2) {
    list->setItemText(0, text("MusicSelectView_None"));
    list->setItemText(list->count() - 1, text("MusicSelectView_Other"));
  }
}

void ZTBackMusicSelectView::setMenuInstance(RPPtr<ZTMenuInstance> page) {
  menuInstance_ = std::move(page);
  popBtnRefres();
}

void ZTBackMusicSelectView::popBtnRefres() {
  if (!ui_ || !view_) return;
  QComboBox *list = ui_->backGroundMusicBtn;
  // Clearing and filling the list moves its current index; the blocker keeps those steps from
  // being signalled as changes.
  const QSignalBlocker blocker(list);
  list->clear();
  list->addItem(text("MusicSelectView_None"));
  const QString path = menuInstance_ ? menuInstance_->audioPath() : QString();
  // The path is stored as item data as well as text; selectBackGrundMusicAction() reads the data
  // back.
  if (!path.isEmpty()) list->addItem(path, path);
  list->addItem(text("MusicSelectView_Other"));
  list->setCurrentIndex(path.isEmpty() ? 0 : 1);
  list->setEnabled(menuInstance_ != nullptr);
  ui_->noMenuLabel->setVisible(menuInstance_ == nullptr);
  showVolume();
}

void ZTBackMusicSelectView::showVolume() {
  if (!volumeItem_) return;
  clipdesk::RPVideoSettingsItem *item = menuInstance_ ? menuInstance_->vob().get() : nullptr;
  volumeItem_->setRepresentedObject(item);
  ui_->volumeBox->setEnabled(item != nullptr);
}

void ZTBackMusicSelectView::selectBackGrundMusicAction(int index) {
  if (!ui_ || !view_ || !menuInstance_) return;
  QComboBox *list = ui_->backGroundMusicBtn;
  // Also takes in -1, the index for no selection. With none, song and other listed, 0 clears the
  // music, 1 takes the song's path and 2 opens the panel.
  if (index <= 0) {
    menuInstance_->setAudioPath(QString());
    selectAudio_ = false;
  } else if (index == list->count() - 1) {
    selectSubtitleFile();
    selectAudio_ = true;
  } else {
    menuInstance_->setAudioPath(list->itemData(index).toString());
    selectAudio_ = true;
  }
  showVolume();
}

void ZTBackMusicSelectView::selectSubtitleFile() {
  QWidget *host = view() ? view()->window() : nullptr;
  auto *panel = new QFileDialog(host);
  panel->setObjectName(QStringLiteral("musicFilePanel"));
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::ExistingFile);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  panel->setNameFilter(audioNameFilter());
  // The page the panel was opened for; another page shown meanwhile is left alone.
  RPPtr<ZTMenuInstance> page = menuInstance_;
  ZTSheetPresenter::forWindow(host)->present(panel, [this, panel, page](int result) {
    // Runs when the panel closes, by which time another page may be set or the view gone. The
    // captured reference keeps the original page alive for this comparison.
    if (page != menuInstance_ || !ui_ || !view_) return;
    QComboBox *list = ui_->backGroundMusicBtn;
    // Leaving the panel without a file counts as choosing none: the page's path is cleared, even
    // if it had one before.
    if (result != QDialog::Accepted || panel->selectedFiles().isEmpty()) {
      page->setAudioPath(QString());
      selectAudio_ = false;
      list->setCurrentIndex(0);
      showVolume();
      return;
    }
    const QString path = panel->selectedFiles().constFirst();
    if (!durationTooLong(path)) {
      noticeString(text("MusicSelectView_Note"));
      return;
    }
    page->setAudioPath(path);
    // The new file goes to index 1, and one listed earlier moves down but stays selectable until
    // popBtnRefres() rebuilds the list. After a second pick the order is none, new, old, other.
    list->insertItem(1, path, path);
    list->setCurrentIndex(1);
    showVolume();
  });
}

bool ZTBackMusicSelectView::durationTooLong(const QString &path) {
  auto source = rpMake<RPDemuxerSource>(path.toUtf8().constData());
  source->setDecodeThreadCount(1);
  // A file without sound (a picture, a silent video) cannot be page music.
  if (source->openIOSource(true) != 0 || !source->sourceHasAudio()) return false;
  const int64_t ticks = source->sourceDuration();
  // Integer division drops the fraction of a second: 600.9 s counts as 600 and passes, 601 s does
  // not. A negative duration is refused before the cast to unsigned.
  return ticks >= 0 && uint64_t(ticks) / uint64_t(RPTimebase) < 601;
}

// Queued, so the notice is presented only after the caller has returned, for instance the file
// panel's callback. The view is looked up again at that point, because it may be gone by then.
void ZTBackMusicSelectView::noticeString(const QString &message) {
  QMetaObject::invokeMethod(
      this,
      [this, message] {
        QWidget *host = view_ ? view_->window() : nullptr;
        if (!host) return;
        auto *alert = new QMessageBox(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok, host);
        ZTSheetPresenter::forWindow(host)->present(alert);
      },
      Qt::QueuedConnection);
}

}  // namespace discwright
