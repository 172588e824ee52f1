/*
 * Edits the project's disc settings and drives a burn run: titles are converted, then menus, the
 * DVD folder is authored, and an image and discs follow where the target wants them. burnAction()
 * checks the input, startBurnAction() numbers the run and starts it on a pool thread, and each
 * stage's end callback starts the next stage. Reports whose run no longer equals runId_ are
 * dropped, and hasStoped_ marks a cancelled run. stageLock_ keeps stage work of two runs apart,
 * runLock_ guards the objects they share, and onMain() brings sheets and notices to the main
 * thread.
 */
#include "ZTBurnViewCtrl.h"

#include "AppDelegate.h"
#include "ZTDVDFormat.h"
#include "ZTDVDResources.h"
#include "ZTDVDTVStandard.h"
#include "ZTDVDVideoMgr.h"
#include "ZTFileRevealer.h"
#include "ZTInternationalizationMgr.h"
#include "ZTSheetPresenter.h"
#include "ui_ZTBurnViewCtrl.h"

#include <QAction>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <unistd.h>

namespace discwright {

namespace {

// A dialog result different from Rejected (0) and Accepted (1), for a question closed by code
// rather than by a button.
constexpr int kQuestionEndedByRun = 2;
// The fixed name of the authoring folder in the work space and of the image for a disc target. The
// user's DVD name is not used for either.
const QString kDiscName = QStringLiteral("My_DVD");

bool onMainThread() {
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}

QString text(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

// A folder the run may write into: an existing folder, or one made now.
bool writableFolder(const QString &path) {
  // A relative path would depend on the process's current folder, so it is refused before anything
  // is created.
  if (path.isEmpty() || QDir::isRelativePath(path)) return false;
  const QFileInfo info(path);
  if (!info.exists() && !QDir().mkpath(path)) return false;
  // Asks afresh, because QFileInfo caches and the first object may still say the folder is
  // missing. Creating entries in a directory needs both write and search permission, hence the two
  // access flags.
  const QFileInfo made(path);
  return made.isDir() && ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

}  // namespace

ZTBurnViewCtrl *ZTBurnViewCtrl::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTBurnViewCtrl *const instance = new ZTBurnViewCtrl();
  return instance;
}

ZTBurnViewCtrl::ZTBurnViewCtrl() : QObject(QCoreApplication::instance()) {}

ZTBurnViewCtrl::~ZTBurnViewCtrl() {
  // The engines are detached first, so that one that is still referenced elsewhere, or reports
  // while being destroyed, does not call into this object.
  if (titleConvert_) titleConvert_->setDelegate(nullptr);
  if (menuConvert_) menuConvert_->setDelegate(nullptr);
  if (burner_) burner_->setDelegate(nullptr);
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget *ZTBurnViewCtrl::view() {
  if (!view_) {
    auto *widget = new QWidget();
    ui_ = std::make_unique<Ui::ZTBurnViewCtrl>();
    ui_->setupUi(widget);
    // Must be set before viewDidLoad(), which uses it as parent and as connection context.
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

ZTDVDVideo *ZTBurnViewCtrl::dvdVideo() const {
  return ZTDVDVideoMgr::sharedInstance().dvdVideo();
}

ZTDVDTitleset *ZTBurnViewCtrl::titleSet() const {
  return dvdVideo()->titleSet();
}

int64_t ZTBurnViewCtrl::burnTo() const {
  return dvdVideo()->burnTo();
}

QWidget *ZTBurnViewCtrl::window() const {
  // A view that is not embedded yet is its own window(), so it does not count as a host and the
  // application's window is used. The result can be null, in which case sheets and notices are not
  // shown.
  if (view_ && view_->window() != view_) return view_->window();
  AppDelegate *app = AppDelegate::current();
  return app ? app->window() : nullptr;
}

// Queues even when called on the main thread, so `fn` runs after the current handler has returned.
// Calls posted from one thread run in the order they were posted; several methods below rely on
// that.
void ZTBurnViewCtrl::onMain(std::function<void()> fn) {
  // The one hop of every engine report onto the main thread.
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

// ---------------------------------------------------------------- settings

void ZTBurnViewCtrl::viewDidLoad() {
  Ui::ZTBurnViewCtrl &ui = *ui_;
  device_ = std::make_unique<discfire::ZTDevice>();
  device_->setDelegate(this);
  // Observation starts after the delegate is set, so that the first device message already has a
  // receiver.
  device_->addObserverForDevice();

  // The button ids are the target values themselves. idClicked comes only from clicks, so the
  // setChecked() calls in updateRadioState() do not lead back here.
  targets_ = new QButtonGroup(view_);
  targets_->addButton(ui.burnRadioBtn, ZTDVDVideo::ZTBurnToDisc);
  targets_->addButton(ui.folderRadioBtn, ZTDVDVideo::ZTBurnToFolder);
  targets_->addButton(ui.IsoRadioBtn, ZTDVDVideo::ZTBurnToISO);
  connect(targets_, &QButtonGroup::idClicked, this, [this](int id) {
    if (id == ZTDVDVideo::ZTBurnToDisc) selectBurnRadio(ui_->burnRadioBtn);
    if (id == ZTDVDVideo::ZTBurnToFolder) selectFolderRadio(ui_->folderRadioBtn);
    if (id == ZTDVDVideo::ZTBurnToISO) selectIsoRadio(ui_->IsoRadioBtn);
  });
  connect(ui.refreshButton, &QToolButton::clicked, this, [this] { burnerRefreshAction(ui_->refreshButton); });
  connect(ui.countryButton, &QPushButton::clicked, this, [this] { questionMarkClicked(ui_->countryButton); });
  connect(ui.backPlayModel, &QComboBox::activated, this, [this] { playBackModeAction(ui_->backPlayModel); });
  connect(ui.burnToPathButton, &QToolButton::clicked, this,
          [this] { selectburnToPathAction(ui_->burnToPathButton); });
  connect(ui.workSpaceButton, &QToolButton::clicked, this,
          [this] { workSpaceSelectAction(ui_->workSpaceButton); });
  connect(ui.userGuideButton, &QToolButton::clicked, this, [this] { userGuidAction(ui_->userGuideButton); });
  connect(ui.burnButton, &QPushButton::clicked, this, [this] { burnAction(ui_->burnButton); });
  // Counts the copies beyond the first: 3 in the box is stored as 2. burnMsg() compares it with
  // the number of discs finished.
  connect(ui.numView, &QSpinBox::valueChanged, this, [this](int discs) { burnNum_ = discs - 1; });
  // valueChanged is not emitted for the value the form starts with, so it is read once by hand.
  burnNum_ = ui.numView->value() - 1;

  const QStyle *style = view_->style();
  ui.refreshButton->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
  ui.burnToPathButton->setIcon(style->standardIcon(QStyle::SP_DirOpenIcon));
  ui.workSpaceButton->setIcon(style->standardIcon(QStyle::SP_DirOpenIcon));
  ui.userGuideButton->setText(QStringLiteral("?"));
  QFont title = ui.settingsLabel->font();
  title.setBold(true);
  ui.settingsLabel->setFont(title);

  reFreshDeviceList();
  readFormatData();
  initDVDCountryTVStandardInfor();
  areadyBurnNum_ = 0;
  showUserGuide_ = false;
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, view_,
          [this] { languageDidChanged(); });
  languageDidChanged();
  // The view is a plain QWidget without a show hook of its own, so the filter catches its Show
  // event and calls viewWillAppear().
  view_->installEventFilter(this);
}

bool ZTBurnViewCtrl::eventFilter(QObject *watched, QEvent *event) {
  if (watched == view_ && event->type() == QEvent::Show) viewWillAppear();
  return QObject::eventFilter(watched, event);
}

// Runs on each show and reads the project anew, so the page follows values, or a whole project,
// that changed while it was hidden.
void ZTBurnViewCtrl::viewWillAppear() {
  if (!ui_) return;
  backPlayModelRefresh();
  updateRadioState();
  ZTDVDVideo *video = dvdVideo();
  ui_->nameTf->setText(video->DVDName());
  ui_->burnToPathTf->setText(video->burnToDir());
  ui_->workSpaceTf->setText(video->workSpacePath());
  ui_->tvStandardText->setText(video->tvStandard() == ZTDVDVideo::ZTTVStandardPAL ? QStringLiteral("PAL")
                                                                                  : QStringLiteral("NTSC"));
}

ZTBurnViewCtrl::Widths ZTBurnViewCtrl::widthsFor(const QString &language) {
  if (language == ZTLanguageEnglish || language == ZTLanguageJapanese) return {100, 580, 59};
  if (language == ZTLanguageGerman || language == ZTLanguageFrench) return {120, 580, 59};
  if (language == ZTLanguagePortuguese) return {130, 580, 59};
  if (language == ZTLanguageSpanish) return {140, 640, 28};
  // Taken by a language that is not named above.
  return {150, 580, 59};
}

void ZTBurnViewCtrl::languageDidChanged() {
  if (!ui_) return;
  Ui::ZTBurnViewCtrl &ui = *ui_;
  const Widths widths = widthsFor(ZTInternationalizationMgr::sharedObject()->language());
  for (QLabel *label : {ui.burnerLabel, ui.standardLabel, ui.modeLabel, ui.nameLabel, ui.pathLabel,
                        ui.workSpaceLabel, ui.numLabel})
    label->setFixedWidth(widths.textWidth);
  ui.burnDeviceView->setFixedWidth(widths.width);
  ui.burnTextSpace->setFixedWidth(widths.burnTextWidth);

  const struct {
    QWidget *widget;
    const char *key;
  } texts[] = {{ui.settingsLabel, "BurnViewCtrl_Settings"},
               {ui.burnerLabel, "BurnViewCtrl_Burner"},
               {ui.standardLabel, "BurnViewCtrl_Standard"},
               {ui.countryButton, "BurnViewCtrl_Country"},
               {ui.modeLabel, "BurnViewCtrl_Mode"},
               {ui.nameLabel, "BurnViewCtrl_DVDName"},
               {ui.burnRadioBtn, "BurnViewCtrl_Disc"},
               {ui.folderRadioBtn, "BurnViewCtrl_Folder"},
               {ui.IsoRadioBtn, "BurnViewCtrl_ISO"},
               {ui.pathLabel, "BurnViewCtrl_Path"},
               {ui.workSpaceLabel, "BurnViewCtrl_WorkSpace"},
               {ui.numLabel, "BurnViewCtrl_Number"},
               {ui.tipLabel, "BurnViewCtrl_Tip"},
               {ui.burnButton, "BurnViewCtrl_Burn"}};
  for (const auto &entry : texts) {
    const QString value = text(entry.key);
    // QLabel and QAbstractButton share no setText(), so the cast that succeeds picks the right
    // one.
    if (auto *label = qobject_cast<QLabel *>(entry.widget)) label->setText(value);
    if (auto *button = qobject_cast<QAbstractButton *>(entry.widget)) button->setText(value);
  }
  // Picture-only buttons are named for assistive technology.
  const struct {
    QWidget *widget;
    const char *key;
  } names[] = {{ui.refreshButton, "BurnViewCtrl_Refresh"},
               {ui.burnToPathButton, "BurnViewCtrl_Path"},
               {ui.workSpaceButton, "BurnViewCtrl_WorkSpace"},
               {ui.userGuideButton, "Menu_Burn"},
               {ui.numView, "BurnViewCtrl_Number"},
               {ui.nameTf, "BurnViewCtrl_DVDName"},
               {ui.deviceButton, "BurnViewCtrl_Burner"},
               {ui.backPlayModel, "BurnViewCtrl_Mode"}};
  for (const auto &entry : names) {
    entry.widget->setAccessibleName(text(entry.key));
    if (qobject_cast<QToolButton *>(entry.widget)) entry.widget->setToolTip(text(entry.key));
  }
  // The mode names are list items and can't be relabelled with the tables above; the list is
  // rebuilt and its selection restored from the project.
  backPlayModelRefresh();
}

void ZTBurnViewCtrl::reFreshDeviceList() {
  if (!ui_) return;
  QComboBox *popUp = ui_->deviceButton;
  popUp->clear();
  deviceListCount_ = device_->devicesCount();
  // The placeholder row is not a drive. deviceListCount_ stays 0 in this case, which is how
  // getDevicePath() tells the two apart.
  if (deviceListCount_ < 1) {
    popUp->addItem(text("BurnViewCtrl_Available"));
    return;
  }
  for (int64_t i = 0; i < device_->devicesCount(); ++i) {
    const QString name = device_->deviceNameWith(i);
    // A lone drive is shown by name and several are numbered from one, as in "1-Name" and
    // "2-Name". Row i must stay device i, because getDevicePath() passes the row number on as the
    // device index.
    popUp->addItem(device_->devicesCount() == 1 ? name : QStringLiteral("%1-%2").arg(i + 1).arg(name));
  }
  deviceListCount_ = popUp->count();
}

void ZTBurnViewCtrl::burnerRefreshAction(QObject *) {
  reFreshDeviceList();
}

QMenu *ZTBurnViewCtrl::TVStandardsInf() {
  if (!TVStandardsInf_) TVStandardsInf_ = new QMenu(view_);
  return TVStandardsInf_;
}

// Action i stands for table row i, and setCountryTVStandard() looks the standard up by that
// position. Run it once only: a second call would append the rows again at positions beyond the
// table.
void ZTBurnViewCtrl::initDVDCountryTVStandardInfor() {
  QMenu *menu = TVStandardsInf();
  const ZTDVDTVStandard &table = ZTDVDTVStandard::TVStandard();
  for (int32_t i = 0; i < table.TVStandardCount(); ++i) {
    QAction *item = menu->addAction(table.getTVStandardCountry(i));
    connect(item, &QAction::triggered, this, [this, item] { setCountryTVStandard(item); });
  }
}

void ZTBurnViewCtrl::questionMarkClicked(QObject *) {
  TVStandardsInf()->popup(QCursor::pos());
}

void ZTBurnViewCtrl::setCountryTVStandard(QAction *item) {
  const int32_t index = int32_t(TVStandardsInf()->actions().indexOf(item));
  setTVStandard(ZTDVDTVStandard::TVStandard().getTVStandardNorm(index));
}

void ZTBurnViewCtrl::setTVStandard(int32_t standard) {
  // Anything but the two known standards leaves both the project and the shown text as they were.
  if (standard != ZTDVDVideo::ZTTVStandardNTSC && standard != ZTDVDVideo::ZTTVStandardPAL) return;
  dvdVideo()->setTvStandard(standard);
  if (ui_)
    ui_->tvStandardText->setText(standard == ZTDVDVideo::ZTTVStandardPAL ? QStringLiteral("PAL")
                                                                         : QStringLiteral("NTSC"));
}

void ZTBurnViewCtrl::backPlayModelRefresh() {
  if (!ui_) return;
  QComboBox *popUp = ui_->backPlayModel;
  popUp->clear();
  // The order is part of the stored data: the project keeps the item's index as its play mode.
  // Rebuilding does not write back, because the list is connected through activated, which only a
  // user's choice emits.
  for (const char *key :
       {"BurnViewCtrl_SP", "BurnViewCtrl_PR", "BurnViewCtrl_SL", "BurnViewCtrl_LP", "BurnViewCtrl_LL"})
    popUp->addItem(text(key));
  popUp->setCurrentIndex(int(dvdVideo()->playBackMode()));
}

void ZTBurnViewCtrl::playBackModeAction(QObject *) {
  const int index = ui_->backPlayModel->currentIndex();
  if (index >= 0) dvdVideo()->setPlayBackMode(index);
}

void ZTBurnViewCtrl::selectBurnRadio(QObject *) {
  dvdVideo()->setBurnTo(ZTDVDVideo::ZTBurnToDisc);
  updateRadioState();
}

void ZTBurnViewCtrl::selectFolderRadio(QObject *) {
  dvdVideo()->setBurnTo(ZTDVDVideo::ZTBurnToFolder);
  updateRadioState();
}

void ZTBurnViewCtrl::selectIsoRadio(QObject *) {
  dvdVideo()->setBurnTo(ZTDVDVideo::ZTBurnToISO);
  updateRadioState();
}

void ZTBurnViewCtrl::updateRadioState() {
  if (!ui_) return;
  const int64_t target = burnTo();
  ui_->burnRadioBtn->setChecked(target == ZTDVDVideo::ZTBurnToDisc);
  ui_->folderRadioBtn->setChecked(target == ZTDVDVideo::ZTBurnToFolder);
  // Any value other than disc or folder shows as ISO, in line with the default branch of
  // isoPathOf().
  ui_->IsoRadioBtn->setChecked(target != ZTDVDVideo::ZTBurnToDisc && target != ZTDVDVideo::ZTBurnToFolder);
  // Copies are discs: only the disc target burns any.
  ui_->numView->setEnabled(target == ZTDVDVideo::ZTBurnToDisc);
}

namespace {
// A folder panel as a sheet on the window; `chosen` gets the folder on OK.
void chooseFolder(QWidget *window, const QString &start, std::function<void(const QString &)> chosen) {
  if (!window) return;
  auto *panel = new QFileDialog(window);
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setOption(QFileDialog::ShowDirsOnly);
  panel->setFileMode(QFileDialog::Directory);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  // A start path that is not an existing folder is skipped, and the panel opens at its own
  // default.
  if (QFileInfo(start).isDir()) panel->setDirectory(start);
  // `chosen` is moved into the callback, because the callback can run after this function has
  // returned.
  ZTSheetPresenter::forWindow(window)->present(panel, [panel, chosen = std::move(chosen)](int result) {
    if (result != QDialog::Accepted || panel->selectedFiles().isEmpty()) return;
    chosen(QFileInfo(panel->selectedFiles().constFirst()).absoluteFilePath());
  });
}
}  // namespace

void ZTBurnViewCtrl::workSpaceSelectAction(QObject *) {
  chooseFolder(window(), dvdVideo()->workSpacePath(), [this](const QString &path) {
    dvdVideo()->setWorkSpacePath(path);
    if (ui_) ui_->workSpaceTf->setText(path);
  });
}

void ZTBurnViewCtrl::selectburnToPathAction(QObject *) {
  chooseFolder(window(), dvdVideo()->burnToDir(), [this](const QString &path) {
    dvdVideo()->setBurnToDir(path);
    if (ui_) ui_->burnToPathTf->setText(path);
  });
}

void ZTBurnViewCtrl::userGuidAction(QObject *) {
  QDesktopServices::openUrl(QUrl(ZTProductInfo::productInfo().ZTMasUserGuide()));
}

// Called when the view loads, and again by convertTitle() if no format was found. getFormatFor()
// copes with a null manager.
void ZTBurnViewCtrl::readFormatData() {
  formatMgr_ = RPFormatDescriptionMgr::readFromFile(ZTDVDResources::dvdFormatPath().toUtf8().constData());
}

void ZTBurnViewCtrl::deviceMsg(int32_t, int64_t, int64_t) {
  // Media news has nothing to show; during a burn the drive is busy anyway.
}

// ---------------------------------------------------------------- the run

int32_t ZTBurnViewCtrl::stringLenthToInt(const QString &name) {
  // Counts UTF-8 bytes, not characters.
  return name.isNull() ? 0 : int32_t(name.toUtf8().size());
}

// The name becomes a folder or file name, so path separators and the two dot names are refused.
// The limit is 32 bytes: 32 ASCII letters fit, but of Japanese characters at three bytes each only
// 10 do, as 11 make 33.
bool ZTBurnViewCtrl::isValidDVDName(const QString &name) {
  if (stringLenthToInt(name) > 32) return false;
  if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..")) return false;
  for (const QChar c : name) {
    // A control character (NUL above all) cuts or bends the name as a file name.
    if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
  }
  return true;
}

RPFormatDescription *ZTBurnViewCtrl::getFormat() {
  return getFormatFor(*dvdVideo());
}

RPFormatDescription *ZTBurnViewCtrl::getFormatFor(const ZTDVDVideo &video) {
  return formatMgr_ ? dvdFormatFor(*formatMgr_, video) : nullptr;
}

// For a folder or image target the result can be empty when the user has chosen nothing;
// checkTarget() refuses that through writableFolder().
QString ZTBurnViewCtrl::burnToFolderOf(const ZTDVDVideo *video) const {
  QString folder = video->burnToDir();
  // A disc needs no folder of the user's; its image goes to the default one.
  if (video->burnTo() == ZTDVDVideo::ZTBurnToDisc && (folder.isEmpty() || QDir::isRelativePath(folder)))
    folder = ZTDVDVideo::getDefaultBurnToDir();
  return folder.isEmpty() ? folder : QDir::cleanPath(folder);
}

// A folder target is authored in place: folder "/data/out" and name "Trip" give "/data/out/Trip".
// The other targets only need the DVD folder as a source for the image, so it goes to the work
// space, as in "/data/tmp/My_DVD".
QString ZTBurnViewCtrl::authorFolderOf(const ZTDVDVideo *video) const {
  if (video->burnTo() == ZTDVDVideo::ZTBurnToFolder)
    return QDir(burnToFolderOf(video)).filePath(video->DVDName());
  QString workSpace = video->workSpacePath();
  if (workSpace.isEmpty() || QDir::isRelativePath(workSpace))
    workSpace = ZTProductInfo::productInfo().workSpace();
  return QDir(QDir::cleanPath(workSpace)).filePath(kDiscName);
}

QString ZTBurnViewCtrl::isoPathOf(const ZTDVDVideo *video) const {
  const QDir folder(burnToFolderOf(video));
  switch (video->burnTo()) {
    case ZTDVDVideo::ZTBurnToDisc:
      return folder.filePath(kDiscName + QStringLiteral(".iso"));
    case ZTDVDVideo::ZTBurnToFolder:
      return QString();
    default: {
      // The extension is added only where it is lacking, ignoring case: "Trip" becomes "Trip.iso",
      // while "Trip.ISO" is kept as typed.
      const QString name = video->DVDName();
      return folder.filePath(
          name.contains(QStringLiteral(".iso"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".iso"));
    }
  }
}

QString ZTBurnViewCtrl::getAuthorOutFolderPath() const {
  return authorFolderOf(dvdVideo());
}

QString ZTBurnViewCtrl::getISOPath() const {
  return isoPathOf(dvdVideo());
}

QString ZTBurnViewCtrl::getDevicePath() {
  // The drive list is a widget and may be read only on the main thread, so a worker posts the call
  // and waits; its local `path` stays valid meanwhile. The thread test is needed because a
  // blocking call from the main thread to itself would deadlock. For the same reason a caller must
  // not hold a lock that the main thread may be waiting for.
  if (!onMainThread()) {
    QString path;
    QMetaObject::invokeMethod(
        this, [this, &path] { path = getDevicePath(); }, Qt::BlockingQueuedConnection);
    return path;
  }
  if (!ui_ || !device_ || deviceListCount_ < 1 || device_->devicesCount() < 1) return QString();
  return device_->RegistryEntryPathWith(ui_->deviceButton->currentIndex());
}

// Checks in turn the name, then a drive for a disc target or a chosen folder for the others, then
// the target folder itself. The first failure shows its notice and no run starts.
void ZTBurnViewCtrl::burnAction(QObject *) {
  ZTDVDVideo *video = dvdVideo();
  const QString name = ui_ ? ui_->nameTf->text() : video->DVDName();
  video->setDVDName(name);
  if (!isValidDVDName(name)) {
    noticeString(ZTProductInfo::productInfo().NoticeDVDNameErr());
    return;
  }
  // Counts finished discs of this run, so it restarts before the first one.
  areadyBurnNum_ = 0;
  if (video->burnTo() == ZTDVDVideo::ZTBurnToDisc) {
    if (!device_ || device_->devicesCount() < 1) {
      noticeString(ZTProductInfo::productInfo().NoticeInsertDVD());
      return;
    }
  } else if (video->burnToDir().isEmpty()) {
    noticeString(ZTProductInfo::productInfo().NoticeSelectFolderPath());
    return;
  }
  if (!checkTarget()) return;
  startBurnAction();
}

bool ZTBurnViewCtrl::checkTarget() {
  const ZTDVDVideo *video = dvdVideo();
  const QString folder = burnToFolderOf(video);
  // This also creates a missing folder. Disc targets are checked too, because their image is
  // written there before burning.
  bool ok = writableFolder(folder);
  if (ok && video->burnTo() == ZTDVDVideo::ZTBurnToFolder)
    // The run replaces only an earlier DVD-Video folder, never a user's files.
    ok = ZTDVDMenuConvert::canReplaceDvdFolder(authorFolderOf(video));
  if (!ok) noticeString(ZTProductInfo::productInfo().NoticeSelectFolderPath());
  return ok;
}

void ZTBurnViewCtrl::startBurnAction() {
  hasStoped_ = false;
  // From here on, reports carrying an earlier number are stale and get dropped.
  const int64_t run = ++runId_;
  // The run holds its own reference, so opening another project meanwhile neither frees this one
  // nor changes what is burned.
  RPPtr<ZTDVDVideo> video(dvdVideo());
  {
    std::lock_guard guard(runLock_);
    runVideo_ = video;
  }
  // The worker may be running before the sheet is reset. Its progress and its end are posted
  // through onMain(), so they are handled only after this function has reset and requested the
  // sheet.
  QThreadPool::globalInstance()->start([this, run, video] { convertTitle(run, video); });
  ZTBurnProcessCtr *sheet = processCtr();
  sheet->setNeedBurn(video->burnTo() != ZTDVDVideo::ZTBurnToFolder);
  sheet->resetProcess();
  showProcessCtr();
}

void ZTBurnViewCtrl::convertTitle(int64_t run, const RPPtr<ZTDVDVideo> &video) {
  // Waits until an earlier run's stage has let go. The stop check comes after the wait because
  // this run may have been cancelled in the meantime.
  std::lock_guard stage(stageLock_);
  if (stopped(run)) return;
  {
    std::lock_guard guard(runLock_);
    // Converters are bound to one project; another project gets new ones.
    if (!titleConvert_ || boundVideo_ != video) {
      // The replaced converters are detached, so that late reports from them no longer arrive
      // here.
      if (titleConvert_) titleConvert_->setDelegate(nullptr);
      if (menuConvert_) menuConvert_->setDelegate(nullptr);
      titleConvert_ = ZTtitleConvert::initWith(video.get());
      menuConvert_ = ZTtitleConvert::initWith(video.get());
      titleConvert_->setDelegate(this);
      menuConvert_->setDelegate(this);
      boundVideo_ = video;
    }
    // The converters' callbacks carry no run number, so they read it from here.
    convertingRun_ = run;
    convertingVideo_ = video;
  }
  RPFormatDescription *format = getFormatFor(*video);
  // One reread of the format file is tried before the run is given up with a notice.
  if (!format) {
    readFormatData();
    format = getFormatFor(*video);
  }
  if (!format) {
    endProcessCtr();
    notice(&ZTProductInfo::NoticeConvertTitleErr);
    return;
  }
  titleConvert_->setFormat(format);
  titleConvert_->prepareConvertWith(video->titleSet()->titles());
  titleConvert_->startConvert();
}

// Called from convertEnd() when the titles are done. The menus have a converter of their own, so
// titleConvert_ still holds its output paths when makeMenu() asks for them.
void ZTBurnViewCtrl::convertMenu(int64_t run) {
  if (stopped(run)) return;
  const RPPtr<ZTDVDVideo> &video = convertingVideo_;
  menuConvert_->setFormat(getFormatFor(*video));
  menuConvert_->prepareConvertWith(video->titleSet()->menus());
  menuConvert_->startConvert();
}

void ZTBurnViewCtrl::convertProcessAtPercent(ZTtitleConvert *sender, float percent) {
  // Read now and not in the posted call, since a new run may have replaced it by then. The posted
  // call compares it with runId_ again for that reason.
  const int64_t run = convertingRun_;
  const bool menus = sender == menuConvert_.get();
  // The converter reports a fraction: 0.5 becomes 50, and parts of a percent are dropped.
  const qint64 value = qint64(percent * 100);
  onMain([this, run, menus, value] {
    if (run != runId_) return;
    if (menus)
      processCtr()->setMenuCreatProgress(value);
    else
      processCtr()->setTitleCreatProgress(value);
  });
}

void ZTBurnViewCtrl::convertEnd(ZTtitleConvert *sender, int endCode) {
  const int64_t run = convertingRun_;
  const bool menus = sender == menuConvert_.get();
  // A stop needs no message, because cancelAction() has already ended the sheet; an end that
  // belongs to an earlier run must not touch the current one.
  if (endCode == ZTConvertEndCodeStopped || run != runId_) return;
  if (endCode == ZTConvertEndCodeSuccess) {
    // The same callback serves both converters: the end of the titles leads to the menus, the end
    // of the menus to authoring.
    if (menus)
      makeMenu(run);
    else
      convertMenu(run);
    return;
  }
  endProcessCtr();
  notice(menus ? &ZTProductInfo::NoticeConvertMenuErr : &ZTProductInfo::NoticeConvertTitleErr);
}

void ZTBurnViewCtrl::makeMenu(int64_t run) {
  if (stopped(run)) return;
  RPPtr<ZTDVDVideo> video = convertingVideo_;
  // The paths are copied before changing threads, since the next run may prepare the same
  // converters again.
  const QStringList menus = menuConvert_->outFilePaths(), titles = titleConvert_->outFilePaths();
  // Needs a thread of its own because the job takes stageLock_. Taking it right here would
  // deadlock if the end report came on a thread still holding it in convertTitle().
  QThreadPool::globalInstance()->start([this, run, video, menus, titles] {
    std::lock_guard stage(stageLock_);
    auto job = rpMake<ZTDVDMenuConvert>();
    job->setDelegate(this);
    job->setFolderPath(authorFolderOf(video.get()));
    job->setDvdVideo(video.get());
    job->setMenuPathArr(menus);
    job->setTitlePathArr(titles);
    {
      std::lock_guard guard(runLock_);
      if (run != runId_) return;  // a later run took over
      // Job and run number are published together under the lock; the callbacks below use both to
      // recognise a report of the current run.
      menuRun_ = job;
      menuRunId_ = run;
    }
    // runLock_ is released before this call, because the job's callbacks take it themselves.
    // stageLock_ stays held until the call returns.
    job->startMakeMenuBtn();
  });
}

void ZTBurnViewCtrl::menuConvertProcessAtPercent(ZTDVDMenuConvert *sender, float percent) {
  {
    std::lock_guard guard(runLock_);
    if (sender != menuRun_.get() || menuRunId_ != runId_) return;  // an earlier run's
  }
  processCtr()->setDvdCreatProgress(qint64(percent * 100));
}

// Ends a folder run by revealing the result; image and disc runs go on to startBurn(). The lock
// covers only the sender check, since startBurn() takes runLock_ again through runVideo().
void ZTBurnViewCtrl::menuConvertEnd(ZTDVDMenuConvert *sender, int endCode) {
  {
    std::lock_guard guard(runLock_);
    if (sender != menuRun_.get() || menuRunId_ != runId_) return;  // an earlier run's
  }
  processCtr()->setDvdCreatProgress(100);
  if (endCode != ZTMenuConvertEndCodeSuccess) {
    if (burner_) burner_->endBurnTiming();
    endProcessCtr();
    notice(&ZTProductInfo::NoticeCreatMenuErr);
    return;
  }
  if (sender->dvdVideo() && sender->dvdVideo()->burnTo() == ZTDVDVideo::ZTBurnToFolder) {
    endProcessCtr();
    // The path is copied out, so the posted call does not depend on `sender` still being alive.
    const QString folder = sender->folderPath();
    onMain([folder] { ZTFileRevealer::reveal(folder); });
    return;
  }
  if (!hasStoped_) startBurn();
}

discfire::ZTBurn *ZTBurnViewCtrl::discwright() {
  // Made at the first image. Code that only wants to stop a burn tests burner_ directly and so
  // does not create an engine just for that.
  if (!burner_) {
    burner_ = std::make_unique<discfire::ZTBurn>();
    burner_->setDelegate(this);
  }
  return burner_.get();
}

// Returns a reference of its own, which keeps the project alive while the caller works with it.
// Before any run it falls back to the current project.
RPPtr<ZTDVDVideo> ZTBurnViewCtrl::runVideo() {
  std::lock_guard guard(runLock_);
  return runVideo_ ? runVideo_ : RPPtr<ZTDVDVideo>(dvdVideo());
}

void ZTBurnViewCtrl::startBurn() {
  // `video` only borrows from this reference, so it must stay in scope until the call below has
  // its paths.
  const RPPtr<ZTDVDVideo> holder = runVideo();
  const ZTDVDVideo *video = holder.get();
  // Set before the engine starts, because burnProgress() and burnMsg() drop reports whose
  // burnerRun_ differs from runId_. This step makes only the image; discs follow when burnMsg()
  // hears that it succeeded.
  burnerRun_ = runId_.load();
  discwright()->creatISO(authorFolderOf(video), isoPathOf(video), ZTProductInfo::productInfo().logErrPath(),
                         video->DVDName());
}

// Burns one disc from the image made earlier. Further copies come through here again, so the image
// is not rebuilt for them.
void ZTBurnViewCtrl::burnToDisc() {
  if (hasStoped_) return;
  burnIng_ = true;
  const QString device = getDevicePath();
  if (device.isEmpty()) {
    // The drive went away since the run started.
    burnIng_ = false;
    noDisc_ = false;
    endProcessCtr();
    notice(&ZTProductInfo::NoticeBurnErr);
    return;
  }
  burnerRun_ = runId_.load();
  discwright()->burnISOFile(isoPathOf(runVideo().get()), 4, device,
                            ZTProductInfo::productInfo().logErrPath());
}

void ZTBurnViewCtrl::burnStartObject(discfire::ZTBurn *) {}

void ZTBurnViewCtrl::burnProgress(float percent, discfire::ZTBurn *) {
  if (burnerRun_ != runId_) return;
  // Passed on unscaled, unlike the fractions reported by the converters.
  processCtr()->setDvdBurnProgress(qint64(percent));
}

void ZTBurnViewCtrl::burnMsg(int32_t code, int64_t param1, discfire::ZTBurn *) {
  if (burnerRun_ != runId_) return;
  switch (code) {
    case discfire::ZTBurnMsgNoSession:
      // The engine is not stopped here. The progress sheet gives way to a question, and a disc
      // inserted meanwhile arrives as ZTBurnMsgSessionOpened.
      noDisc_ = true;
      endProcessCtr();
      onMain([this] { noticeAndContinueBurnString(ZTProductInfo::productInfo().NoticeNoDVDdisc()); });
      break;
    case discfire::ZTBurnMsgBurnEnd:
      discwright()->endBurnTiming();
      if (hasStoped_) return;
      // 1 is the value for success; anything else ends the run with the error notice, even if
      // copies are left.
      if (param1 != 1) {
        burnIng_ = false;
        noDisc_ = false;
        endProcessCtr();
        notice(&ZTProductInfo::NoticeBurnErr);
        return;
      }
      ++areadyBurnNum_;
      // For 3 discs burnNum_ is 2. After the first and second disc the tests 2 < 1 and 2 < 2 fail,
      // so the next copy is offered; after the third, 2 < 3 ends the run.
      if (burnNum_ < areadyBurnNum_) {
        burnIng_ = false;
        noDisc_ = false;
        endProcessCtr();
        notice(&ZTProductInfo::NoticeBurnSucceed);
      } else {
        endProcessCtr();
        discwright()->endBurnTiming();
        onMain([this] { multipleCopiesBurn(); });
      }
      break;
    case discfire::ZTBurnMsgISOFailed:
      burnIng_ = false;
      discwright()->endBurnTiming();
      endProcessCtr();
      notice(&ZTProductInfo::NoticeCreatIosErr);
      break;
    case discfire::ZTBurnMsgISOSucceeded:
      // For an image target the file is the result and is revealed; for a disc target it is only
      // the source of the burn that starts now.
      if (runVideo()->burnTo() != ZTDVDVideo::ZTBurnToDisc) {
        discwright()->endBurnTiming();
        endProcessCtr();
        notice(&ZTProductInfo::NoticeCreatIosSucceed);
        const QString image = isoPathOf(runVideo().get());
        onMain([image] { ZTFileRevealer::reveal(image); });
      } else {
        burnToDisc();
      }
      break;
    case discfire::ZTBurnMsgSessionOpened:
      noDisc_ = false;
      onMain([this] {
        // A disc was found, so the question about a missing one is withdrawn unanswered, and the
        // progress sheet returns if the burn is still on.
        endQuestion();
        if (burnIng_) showProcessCtr();
      });
      break;
    default:
      break;
  }
}

void ZTBurnViewCtrl::cancelAction(QObject *) {
  // Raised before anything is stopped, so that reports arriving during the stop do not start
  // another stage.
  hasStoped_ = true;
  RPPtr<ZTtitleConvert> titles, menus;
  {
    std::lock_guard guard(runLock_);
    // convertTitle() may swap the converters on another thread. The copies keep these two alive,
    // and stopping them after the lock is released lets other threads take it meanwhile.
    titles = titleConvert_;
    menus = menuConvert_;
  }
  if (titles) titles->stopConvert();
  if (menus) menus->stopConvert();
  if (burner_) burner_->endBurnTiming();
  endProcessCtr();
}

// ---------------------------------------------------------------- sheets

ZTBurnProcessCtr *ZTBurnViewCtrl::processCtr() {
  ZTBurnProcessCtr *sheet = ZTBurnProcessCtr::sharedInstance();
  // The sheet is made anew after its window is destroyed, and a new one has no delegate yet.
  if (sheet->delegate() != this) sheet->setDelegate(this);
  return sheet;
}

void ZTBurnViewCtrl::showProcessCtr() {
  QWidget *host = window();
  if (!host) return;
  ZTBurnProcessCtr *sheet = processCtr();
  // Records that the sheet should be up. The presenter may keep it waiting behind another dialog,
  // and endProcessCtr() can withdraw the wish in that time.
  sheetWanted_ = true;
  ZTSheetPresenter *presenter = ZTSheetPresenter::forWindow(host);
  connect(presenter, &ZTSheetPresenter::sheetShown, this, &ZTBurnViewCtrl::onSheetShown,
          Qt::UniqueConnection);
  // Shown already (or about to be): nothing to do.
  if (sheetQueued_ && sheet->parentWidget() == host) return;
  // Cleared by the callback when the sheet is done. A newly made sheet has no parent, so the test
  // above lets it through even if the flag is still set. KeepWhenDone is needed because the same
  // sheet is shown again later.
  sheetQueued_ = true;
  presenter->present(
      sheet, [this](int) { sheetQueued_ = false; }, ZTSheetPresenter::KeepWhenDone);
}

// The counterpart of endProcessCtr(), which can close only the sheet that is currently shown.
void ZTBurnViewCtrl::onSheetShown(QDialog *dialog) {
  // A sheet ended while it still waited behind another one goes at once.
  if (dialog == ZTBurnProcessCtr::sharedInstance() && !sheetWanted_)
    QMetaObject::invokeMethod(
        this, [] { ZTBurnProcessCtr::sharedInstance()->endSheet(); }, Qt::QueuedConnection);
}

void ZTBurnViewCtrl::endProcessCtr() {
  onMain([this] {
    // If the sheet is still waiting behind another dialog, this flag is all that changes here, and
    // onSheetShown() closes the sheet once it appears.
    sheetWanted_ = false;
    QWidget *host = window();
    ZTBurnProcessCtr *sheet = ZTBurnProcessCtr::sharedInstance();
    if (host && ZTSheetPresenter::forWindow(host)->currentDialog() == sheet) sheet->endSheet();
  });
}

// The message box is made inside the posted call, so workers may call this too.
void ZTBurnViewCtrl::noticeString(const QString &message) {
  onMain([this, message] {
    QWidget *host = window();
    if (!host) return;
    auto *alert = new QMessageBox(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok, host);
    ZTSheetPresenter::forWindow(host)->present(alert);
  });
}

// Takes the member function instead of a string, so the text is fetched on the main thread. An
// endProcessCtr() posted just before is handled first, and the progress sheet is asked to go
// before the notice is presented.
void ZTBurnViewCtrl::notice(QString (ZTProductInfo::*message)() const) {
  onMain([this, message] { noticeString((ZTProductInfo::productInfo().*message)()); });
}

QMessageBox *ZTBurnViewCtrl::noticeAlert() {
  if (!noticeAlert_) {
    auto *alert = new QMessageBox(window());
    alert->setIcon(QMessageBox::NoIcon);
    continueButton_ = alert->addButton(text("BurnViewCtrl_Continue"), QMessageBox::AcceptRole);
    alert->addButton(text("BurnViewCtrl_Cancel"), QMessageBox::RejectRole);
    // The pressed button is remembered here, since questionAnswered() decides by it and not by the
    // dialog's result code.
    connect(alert, &QMessageBox::buttonClicked, this, [this](QAbstractButton *button) { answer_ = button; });
    noticeAlert_ = alert;
  }
  return noticeAlert_;
}

void ZTBurnViewCtrl::endQuestion() {
  QWidget *host = window();
  if (!noticeAlert_ || !host) return;
  if (ZTSheetPresenter::forWindow(host)->currentDialog() == noticeAlert_) {
    // With no answer recorded, questionAnswered() returns without acting, so a question withdrawn
    // by the run is taken neither as Continue nor as Cancel.
    answer_ = nullptr;
    noticeAlert_->done(kQuestionEndedByRun);
  }
}

// Both questions share one message box. One that is showing is ended first; one still waiting in
// the presenter just gets the new text and kind, because presenting it again would queue it twice.
void ZTBurnViewCtrl::presentQuestion(const QString &message, int kind) {
  endQuestion();
  QWidget *host = window();
  if (!host) return;
  QMessageBox *alert = noticeAlert();
  alert->setText(message);
  question_ = kind;
  if (questionQueued_ && alert->parentWidget() == host) return;  // waiting; shows the new text
  questionQueued_ = true;
  answer_ = nullptr;
  ZTSheetPresenter::forWindow(host)->present(
      alert,
      [this](int) {
        questionQueued_ = false;
        questionAnswered();
      },
      ZTSheetPresenter::KeepWhenDone);
}

void ZTBurnViewCtrl::questionAnswered() {
  QAbstractButton *answer = answer_;
  // Cleared at once, so that an old answer can't be taken for the reply to the next question.
  answer_ = nullptr;
  if (!answer) return;  // taken down by the run
  const bool proceed = answer == continueButton_;
  if (question_ == QuestionNoDisc) {
    if (proceed) {
      noDisc_ = false;
      // The burn tool still waits for a disc, unless it has ended meanwhile.
      if (burnIng_) showProcessCtr();
    } else {
      burnIng_ = false;
      // Posted, so that the presenter can finish with this question before the cancellation
      // touches the sheets.
      onMain([this] { cancelAction(nullptr); });
    }
  } else if (question_ == QuestionCopies && proceed) {
    showProcessCtr();
    // Runs off the main thread: burnToDisc() asks getDevicePath() for the drive, which hops back
    // here and waits while this thread returns to its event loop.
    QThreadPool::globalInstance()->start([this] { burnToDisc(); });
  }
}

void ZTBurnViewCtrl::noticeAndContinueBurnString(const QString &message) {
  onMain([this, message] { presentQuestion(message, QuestionNoDisc); });
}

void ZTBurnViewCtrl::multipleCopiesBurn() {
  // Touches widgets directly, so it must run on the main thread; burnMsg() posts it there.
  presentQuestion(ZTProductInfo::productInfo().NoticeDVDBurnCopies(), QuestionCopies);
}

}  // namespace discwright
