/*
 * Builds the titles grid and turns chosen files, drops, keys and item buttons into changes to the
 * current project's title set. Rows are not edited in the grid itself: the set changes,
 * ZTTitlesListModel mirrors it, and the model's signals run syncItems, which gives each row its
 * ZTTitlesItem. Dropped files become titles on a pool thread; onMain carries the results to the
 * main thread, where the set, widgets and sheets are handled, and pendingAdds_ counts titles still
 * on the way. Adding, removing and the editor's closing recompute the playing time for the disc
 * tip.
 */
#include "ZTTitlesViewCtrl.h"

#include "AppDelegate.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingsCut.h"
#include "ZTAddProgressCtr.h"
#include "ZTDVDTitleset.h"
#include "ZTDVDVideoMgr.h"
#include "ZTDiscTipMode.h"
#include "ZTInternationalizationMgr.h"
#include "ZTProductInfo.h"
#include "ZTSheetPresenter.h"
#include "ZTTitlePreviewCtrl.h"
#include "ZTTitlesItem.h"
#include "ZTTitlesListModel.h"
#include "ui_ZTTitlesViewCtrl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace discwright {

namespace {

constexpr int kBottomBar = 44;
constexpr int kGap = 13;
constexpr int kDropWidth = 240;

QString text(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

// The items are widgets of their own; the view draws nothing beneath them.
class ZTBlankItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const override {}
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override {
    // The size comes from the model, so setItemSize is the one place that decides how large a cell
    // is.
    return index.data(Qt::SizeHintRole).toSize();
  }
};

// A title made on a pool thread belongs to the main thread from then on.
void handToMainThread(ZTDVDTitle *title) {
  // An object can only be pushed away by the thread it lives on, so this has to run on the thread
  // that made the title, before the title is posted anywhere.
  QThread *main = QCoreApplication::instance()->thread();
  if (title->thread() == main) return;
  title->moveToThread(main);
  // The editing contexts are moved one by one, each only if it is not on the main thread yet.
  for (const RPPtr<ZTDVDVob> &vob : title->vobs()) {
    RPPtr<clipdesk::RPVideoEditorContext> context = vob ? vob->context() : nullptr;
    if (context && context->thread() != main) context->moveToThread(main);
  }
}

}  // namespace

ZTTitlesViewCtrl *ZTTitlesViewCtrl::sharedInstance() {
  // Owned by the application object, so it lives as long as the process's widgets.
  static ZTTitlesViewCtrl *const instance = new ZTTitlesViewCtrl();
  return instance;
}

// The application object must exist before the first sharedInstance call, since it becomes the
// parent.
ZTTitlesViewCtrl::ZTTitlesViewCtrl() : QObject(QCoreApplication::instance()) {}

ZTTitlesViewCtrl::~ZTTitlesViewCtrl() {
  // A view placed in a window is deleted by its parent; only one without a parent is left to
  // delete here.
  if (view_ && !view_->parent()) delete view_.data();
}

QWidget *ZTTitlesViewCtrl::view() {
  if (!view_) {
    auto *widget = new QWidget();
    ui_ = std::make_unique<Ui::ZTTitlesViewCtrl>();
    ui_->setupUi(widget);
    // Set before viewDidLoad, which builds on view_. As a QPointer it turns null when the holding
    // window destroys the view, and the next call then builds a new one.
    view_ = widget;
    viewDidLoad();
  }
  return view_;
}

ZTDVDTitleset *ZTTitlesViewCtrl::titleSet() const {
  return ZTDVDVideoMgr::sharedInstance().titleSet();
}

ZTDiscTipMode *ZTTitlesViewCtrl::discTip() const {
  return ZTDVDVideoMgr::sharedInstance().dvdVideo()->tipMode();
}

QWidget *ZTTitlesViewCtrl::window() const {
  // A view not yet placed in a window is its own window(), so sheets would hang on a bare page;
  // the application's window is used then. The result can be null.
  if (view_ && view_->window() != view_) return view_->window();
  AppDelegate *app = AppDelegate::current();
  return app ? app->window() : nullptr;
}

// The call is queued even when made on the main thread, so the caller's remaining lines run first.
// Calls posted from one thread run in the order they were posted, which the end of a drop relies
// on.
void ZTTitlesViewCtrl::onMain(std::function<void()> fn) {
  // The one hop of this step's pool work onto the main thread.
  QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

ZTKeyDown *ZTTitlesViewCtrl::collectView() const {
  return view_ ? ui_->collectView : nullptr;
}

ZTDragView *ZTTitlesViewCtrl::resourceSelectView() const {
  return view_ ? ui_->resourceSelectView : nullptr;
}

// Null for a row out of range, for a row that has no widget yet, and while no view is loaded.
ZTTitlesItem *ZTTitlesViewCtrl::itemAt(int row) const {
  if (!view_ || !model_ || row < 0 || row >= model_->rowCount()) return nullptr;
  return qobject_cast<ZTTitlesItem *>(ui_->collectView->indexWidget(model_->index(row)));
}

// ---------------------------------------------------------------- view

void ZTTitlesViewCtrl::viewDidLoad() {
  Ui::ZTTitlesViewCtrl &ui = *ui_;
  // A child of the view, so it goes with the view and model_ turns null by itself.
  model_ = new ZTTitlesListModel(view_);
  ZTKeyDown *grid = ui.collectView;
  grid->setViewMode(QListView::IconMode);
  grid->setMovement(QListView::Static);
  grid->setResizeMode(QListView::Adjust);
  grid->setFlow(QListView::LeftToRight);
  grid->setWrapping(true);
  grid->setSpacing(10);
  grid->setUniformItemSizes(true);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setItemDelegate(new ZTBlankItemDelegate(grid));
  grid->setModel(model_);
  grid->setDragEnabled(true);
  grid->setDragDropMode(QAbstractItemView::DragDrop);
  grid->setDefaultDropAction(Qt::MoveAction);
  // A static list view refuses drops on its viewport; the grid takes them all.
  grid->viewport()->setAcceptDrops(true);
  grid->setKeyDelegate(this);
  grid->setDropDelegate(this);
  ui.resourceSelectView->setDelegate(this);

  // Connected after setModel, so the view's own slots run first: it has taken in the new rows, or
  // dropped its old item widgets on a reset, before syncItems sets widgets on them.
  connect(model_, &QAbstractItemModel::rowsInserted, this, &ZTTitlesViewCtrl::syncItems);
  connect(model_, &QAbstractItemModel::rowsMoved, this, &ZTTitlesViewCtrl::syncItems);
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &ZTTitlesViewCtrl::syncItems);
  connect(model_, &QAbstractItemModel::modelReset, this, &ZTTitlesViewCtrl::syncItems);
  connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ZTTitlesViewCtrl::syncSelection);
  // Connections that reach into the view go with it.
  connect(&ZTDVDVideoMgr::sharedInstance(), &ZTDVDVideoMgr::projectChanged, view_, [this] {
    bindEstimate();
    refreshEstimate();
  });
  connect(ui.addBtn, &QToolButton::clicked, this, [this] { addBtnAction(ui_->addBtn); });
  connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::languageDidChange, view_,
          [this] { languageDidChanged(); });
  view_->installEventFilter(this);

  // hidSoureAction flips the flag, so starting from false the view ends with hidSoure_ true,
  // rightPosition_ 0 and the side panel hidden.
  hidSoure_ = false;
  soureRightPosition_ = kSourceOffsetWithTitles;
  hidSoureAction(nullptr);
  bindEstimate();
  languageDidChanged();
  // Titles already in the set sent no insert signal to this new model, so their widgets are made
  // here.
  syncItems();
}

bool ZTTitlesViewCtrl::eventFilter(QObject *watched, QEvent *event) {
  if (watched == view_ && event->type() == QEvent::Resize) {
    // The step is placed by hand, so each resize of the view must run the layout again. The event
    // is passed on, not consumed.
    layoutStep();
    updateCollectViewItemSize();
  }
  return QObject::eventFilter(watched, event);
}

void ZTTitlesViewCtrl::layoutStep() {
  if (!view_) return;
  Ui::ZTTitlesViewCtrl &ui = *ui_;
  const int width = view_->width(), height = view_->height();
  const int content = width - rightPosition_;
  const int areaHeight = height - kBottomBar;
  ui.sidePanel->setGeometry(content, 0, kSidePanelWidth, areaHeight);
  ui.sidePanel->setVisible(rightPosition_ > 0);
  // The drop area's right edge sits soureRightPosition from the content's;
  // the grid takes the wider side beside it.
  const int dropX = content - kDropWidth - soureRightPosition_;
  ui.resourceSelectView->setGeometry(dropX, kGap, kDropWidth, areaHeight - 2 * kGap);
  const int left = std::max(0, dropX - kGap);
  const int right = std::max(0, content - (dropX + kDropWidth + kGap));
  if (left >= right)
    ui.collectView->setGeometry(0, 0, left, areaHeight);
  else
    ui.collectView->setGeometry(dropX + kDropWidth + kGap, 0, right, areaHeight);
  ui.tipLabel->setGeometry(kGap, areaHeight + 8, content - kDropWidth - 3 * kGap, 28);
  ui.levelIndicator->setGeometry(content - kDropWidth - kGap, areaHeight + 13, kDropWidth, 18);
}

void ZTTitlesViewCtrl::languageDidChanged() {
  if (!view_) return;
  ui_->dropLabel->setText(text("TitlesViewCtrl_videos"));
  ui_->addBtn->setAccessibleName(text("Menu_Add"));
  ui_->addBtn->setToolTip(ui_->addBtn->accessibleName());
  if (discTip()) ui_->tipLabel->setText(discTip()->tipStr());
  updateCollectViewItemSize();
  ui_->collectView->doItemsLayout();
}

void ZTTitlesViewCtrl::updateCollectViewItemSize() {
  if (!model_) return;
  // Four columns with 80 pixels kept back for spacing: a view 1000 wide gives (1000 - 80) * 0.25 =
  // 230 for each item.
  model_->setItemSize(QSize(int((view_->width() - 80) * 0.25), 180));
  for (int row = 0; row < model_->rowCount(); ++row)
    if (ZTTitlesItem *item = itemAt(row)) item->resize(model_->itemSize());
}

void ZTTitlesViewCtrl::showSoureAction(QObject *) {
  hidSoure_ = !hidSoure_;
  rightPosition_ = kSidePanelWidth;
  layoutStep();
}

void ZTTitlesViewCtrl::hidSoureAction(QObject *) {
  hidSoure_ = !hidSoure_;
  rightPosition_ = 0;
  layoutStep();
}

void ZTTitlesViewCtrl::setSoureRightPositionZero() {
  // The offset becomes 13, not 0, which puts the drop area back at the right edge with the grid on
  // its left.
  soureRightPosition_ = kSourceOffsetWithTitles;
  layoutStep();
}

// Brings the item widgets in line with the model after any change of rows. Widgets that already
// exist are kept and only those missing are made, so it can run as often as needed.
void ZTTitlesViewCtrl::syncItems() {
  if (!view_ || !model_) return;
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex index = model_->index(row);
    auto *item = qobject_cast<ZTTitlesItem *>(ui_->collectView->indexWidget(index));
    if (!item) {
      item = new ZTTitlesItem();
      item->setEditActionCallBack([this](ZTDVDTitle *title) { editTitle(title); });
      item->setPlayActionCallBack([this](ZTDVDTitle *title) { playTitle(title); });
      // The grid takes ownership of the item and deletes it along with its row.
      ui_->collectView->setIndexWidget(index, item);
    }
    item->resize(model_->itemSize());
    // Compared first, so an item that already shows the right title is not set again.
    if (item->model() != model_->titleAt(row)) item->setRepresentedObject(model_->titleAt(row));
  }
  // Items made after a reset are placed by the next layout; run it now.
  ui_->collectView->doItemsLayout();
  syncSelection();
}

// The delegate paints nothing, so a selection shows only if it is passed on to the item widgets.
void ZTTitlesViewCtrl::syncSelection() {
  if (!view_ || !model_) return;
  QItemSelectionModel *selection = ui_->collectView->selectionModel();
  for (int row = 0; row < model_->rowCount(); ++row)
    if (ZTTitlesItem *item = itemAt(row)) item->setSelected(selection->isRowSelected(row));
}

// The tip belongs to the current project, so this runs again at each project change. The old tip
// is cut off from the view first, or it would go on writing into the label.
void ZTTitlesViewCtrl::bindEstimate() {
  if (boundTip_ && view_) disconnect(boundTip_, nullptr, view_, nullptr);
  boundTip_ = discTip();
  if (!boundTip_ || !view_) return;
  auto show = [this] {
    if (!view_ || !boundTip_) return;
    ui_->tipLabel->setText(boundTip_->tipStr());
    // Clamped while still 64 bits wide, so a huge level cannot wrap when it becomes an int: 130
    // shows as 100, and -5 as 0.
    ui_->levelIndicator->setValue(int(std::clamp<int64_t>(boundTip_->warnLevel(), 0, 100)));
  };
  connect(boundTip_, &ZTDiscTipMode::tipStrChanged, view_, show);
  connect(boundTip_, &ZTDiscTipMode::warnLevelChanged, view_, show);
  // The signals tell later changes only; this call shows the present state.
  show();
}

// ---------------------------------------------------------------- adding

int ZTTitlesViewCtrl::titlesForLimit() const {
  // Titles on their way count too: with 97 in the set and 2 posted the result is 99, and the next
  // file is refused.
  return titleSet()->countOfTitles() + pendingAdds_.load();
}

bool ZTTitlesViewCtrl::fileExist(const QString &path) {
  return !path.isEmpty() && QFileInfo::exists(path);
}

bool ZTTitlesViewCtrl::addTitleWith(const QUrl &url) {
  // The raised count is dropped on return; pendingAdds_ carries the new title over to the next
  // call.
  int count = titlesForLimit();
  return addTitleWith(url, &count);
}

// Checks the limit, makes the title on the calling thread and posts its insertion, so the title is
// not in the set yet when this returns true. A false return changes neither count.
bool ZTTitlesViewCtrl::addTitleWith(const QUrl &url, int *count) {
  // A disc holds at most 99 titles.
  if (*count >= kMaxTitles) {
    noticeString(ZTProductInfo::productInfo().NoticeTitleMaxAdd());
    return true;
  }
  // A URL that is not a local file yields an empty path, which fileExist rejects.
  const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
  if (!fileExist(path)) return false;
  RPPtr<ZTDVDTitle> title = ZTDVDTitle::initWith(path);
  if (!title) return false;
  handToMainThread(title.get());
  // The caller's count covers the rest of this batch, while pendingAdds_ covers calls that start
  // before the insertion has run. It is raised before posting, so the decrement cannot come first.
  ++*count;
  ++pendingAdds_;
  onMain([this, title] {
    // Runs on the main thread together with the insertion, so a count taken there sees the title
    // once, not twice or not at all.
    --pendingAdds_;
    titleSet()->addTitlesObject(title);
    refreshEstimate();
    setSoureRightPositionZero();
  });
  return true;
}

bool ZTTitlesViewCtrl::addTitles(const QStringList &paths) {
  int count = titlesForLimit();
  bool reported = false;
  for (const QString &path : paths) {
    // The add stands first in the condition, so files after a reported failure are still tried.
    // For a bad, a good and a bad file, the good one is added and one notice appears.
    if (addTitleWith(QUrl::fromLocalFile(path), &count) || reported) continue;
    reported = true;
    noticeString(ZTProductInfo::productInfo().NoticeTitleAddErr());
  }
  return true;
}

void ZTTitlesViewCtrl::addBtnAction(QObject *) {
  QWidget *host = window();
  if (!host) return;
  auto *panel = new QFileDialog(host);
  panel->setOption(QFileDialog::DontUseNativeDialog);
  panel->setFileMode(QFileDialog::ExistingFiles);
  panel->setAcceptMode(QFileDialog::AcceptOpen);
  QStringList patterns;
  // Each extension is listed in both cases: mp4 gives "*.mp4 *.MP4".
  for (const QString &extension : ZTProductInfo::productInfo().videoSupportFormatArr())
    patterns << QStringLiteral("*.") + extension << QStringLiteral("*.") + extension.toUpper();
  panel->setNameFilter(QStringLiteral("Video (%1)").arg(patterns.join(QLatin1Char(' '))));
  ZTSheetPresenter::forWindow(host)->present(panel, [this, panel](int result) {
    if (result != QDialog::Accepted) return;
    const QStringList chosen = panel->selectedFiles();
    // After the panel has gone, so the progress sheet can take its place.
    onMain([this, chosen] {
      beginAddSheet();
      addTitles(chosen);
      endAddSheet();
      emit addFinished();
    });
  });
}

QStringList ZTTitlesViewCtrl::dropPaths(const QMimeData *data, bool *fromText) {
  QStringList paths;
  if (fromText) *fromText = false;
  if (!data) return paths;
  // Only real plain text: QMimeData also answers a file list as text.
  if (data->hasFormat(QStringLiteral("text/plain"))) {
    const QStringList lines = data->text().split(QLatin1Char('\n'));
    for (QString line : lines) {
      line = line.trimmed();
      if (line.startsWith(QLatin1String("file://"), Qt::CaseInsensitive)) {
        const QUrl url(line);
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths << url.toLocalFile();
      } else if (!line.isEmpty() && QDir::isAbsolutePath(line)) {
        paths << QDir::cleanPath(line);
      }
    }
    if (!paths.isEmpty()) {
      if (fromText) *fromText = true;
      return paths;
    }
  }
  for (const QUrl &url : data->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

bool ZTTitlesViewCtrl::ZTPerformDragOperation(const QMimeData *dragInfo) {
  bool fromText = false;
  // The drop's data and the title count are read here, on the main thread.
  const QStringList paths = dropPaths(dragInfo, &fromText);
  const bool single = !fromText && paths.size() == 1;
  const int count = titlesForLimit();
  // Opened before the task starts, so the matching endAddSheet, which the task posts, cannot run
  // ahead of it.
  beginAddSheet();
  // The task works on its own copies of the paths and the count, because dragInfo belongs to the
  // drag and may be gone before a pool thread gets to it.
  QThreadPool::globalInstance()->start([this, paths, single, count] {
    if (single) {
      int batch = count;
      (void)addTitleWith(QUrl::fromLocalFile(paths.constFirst()), &batch);
    } else {
      int batch = count;
      bool reported = false;
      for (const QString &path : paths) {
        if (addTitleWith(QUrl::fromLocalFile(path), &batch) || reported) continue;
        reported = true;
        noticeString(ZTProductInfo::productInfo().NoticeTitleAddErr());
      }
    }
    // Posted last from the same thread, so the batch's insertions have run by the time the sheet
    // ends and addFinished goes out.
    onMain([this] {
      endAddSheet();
      emit addFinished();
    });
  });
  return true;
}

// Two flags track the sheet: addSheetWanted_ says that a batch is running, addSheetQueued_ that
// the sheet was given to the presenter and is not done yet. They differ when a batch ends while
// its sheet still waits its turn.
void ZTTitlesViewCtrl::beginAddSheet() {
  QWidget *host = window();
  if (!host) return;
  ZTAddProgressCtr *sheet = ZTAddProgressCtr::sharedInstance();
  // Set before the sheet is presented, so addSheetShown finds it true even if the sheet appears at
  // once.
  addSheetWanted_ = true;
  ZTSheetPresenter *presenter = ZTSheetPresenter::forWindow(host);
  // A member function: Qt refuses unique connections to lambdas.
  connect(presenter, &ZTSheetPresenter::sheetShown, this, &ZTTitlesViewCtrl::addSheetShown,
          Qt::UniqueConnection);
  // A sheet already handed over for this window serves the new batch as well; it is not presented
  // twice.
  if (addSheetQueued_ && sheet->parentWidget() == host) return;
  addSheetQueued_ = true;
  presenter->present(
      sheet, [this](int) { addSheetQueued_ = false; }, ZTSheetPresenter::KeepWhenDone);
}

// The closing is posted instead of done here, so the presenter can finish its own showing step
// first.
void ZTTitlesViewCtrl::addSheetShown(QDialog *dialog) {
  // A sheet ended while it still waited behind another one goes at once.
  if (dialog == ZTAddProgressCtr::sharedInstance() && !addSheetWanted_)
    onMain([] { ZTAddProgressCtr::sharedInstance()->endSheet(); });
}

void ZTTitlesViewCtrl::endAddSheet() {
  // Cleared whether or not the sheet is on screen. If it is still waiting, the check below leaves
  // it alone and addSheetShown ends it when it comes up.
  addSheetWanted_ = false;
  QWidget *host = window();
  ZTAddProgressCtr *sheet = ZTAddProgressCtr::sharedInstance();
  if (host && ZTSheetPresenter::forWindow(host)->currentDialog() == sheet) sheet->endSheet();
}

void ZTTitlesViewCtrl::noticeString(const QString &message) {
  // Always asynchronous, so a notice asked for on any thread shows on main.
  onMain([this, message] {
    // Looked up when the notice runs, not when it was asked for; with no window by then, the
    // notice is dropped.
    QWidget *host = window();
    if (!host) return;
    auto *alert = new QMessageBox(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok, host);
    ZTSheetPresenter::forWindow(host)->present(alert);
  });
}

// ---------------------------------------------------------------- editing the list

bool ZTTitlesViewCtrl::acceptDrop(const QMimeData *data, int index) {
  // A row number marks a drag that began in this grid and becomes a move; anything else gives -1
  // and is taken as files from outside.
  const int row = ZTTitlesListModel::draggedRow(data);
  if (row >= 0)
    moveItem(row, index);
  else
    ZTPerformDragOperation(data);
  return true;
}

void ZTTitlesViewCtrl::moveItem(int from, int to) {
  ZTDVDTitleset *set = titleSet();
  if (from < 0 || from >= set->countOfTitles()) return;
  // A title dropped into the gap before or after itself stays where it was.
  const int target = to > from ? to - 1 : to;
  if (target == from) return;
  set->moveObjectInTitles(from, target);
}

void ZTTitlesViewCtrl::removeDataWith(int64_t index) {
  ZTDVDTitleset *set = titleSet();
  // An index outside the list is ignored.
  if (index < 0 || index >= set->countOfTitles()) return;
  set->removeObjectFromTitlesAtIndex(int(index));
  refreshEstimate();
}

void ZTTitlesViewCtrl::deleteAction(QObject *) {
  if (!view_) return;
  // The row numbers are copied out first, because each removal changes the selection they come
  // from.
  std::vector<int> rows;
  for (const QModelIndex &index : ui_->collectView->selectionModel()->selectedIndexes())
    rows.push_back(index.row());
  if (rows.empty()) return;
  // From the highest down, so earlier removals shift nothing still to go.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  for (int row : rows) removeDataWith(row);
  if (titleSet()->countOfTitles() == 0) {
    // With no titles left, the drop area moves to the left edge: a view 1000 wide gives 1000 - 240
    // - 13 = 747, so it starts at 13 when the side panel is hidden. The next title added brings it
    // back to the right.
    soureRightPosition_ = view_->width() - ui_->resourceSelectView->width() - kGap;
    layoutStep();
  }
}

void ZTTitlesViewCtrl::keyDeydownAction(QKeyEvent *event) {
  if (!view_) return;
  switch (event->key()) {
    case Qt::Key_A:
      ui_->collectView->selectAll();
      break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
      deleteAction(ui_->collectView);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- estimate

double ZTTitlesViewCtrl::getTotalTime() const {
  double total = 0;
  for (const RPPtr<ZTDVDTitle> &title : titleSet()->titles()) {
    for (const RPPtr<ZTDVDVob> &vob : title->vobs()) {
      if (!vob) continue;
      RPPtr<clipdesk::RPVideoEditorContext> context = vob->context();
      RPPtr<clipdesk::RPVideoSettingsCut> cut = context ? context->cutModel() : nullptr;
      if (!cut) {
        total += double(vob->duration());
        continue;
      }
      // A trim over nothing counts nothing (its share would divide by zero).
      if (cut->totalTime() == 0) continue;
      // A cut from 10 to 60 out of 100 keeps 0.5, so a vob with duration 200 adds 100. The share
      // is a ratio, so the cut's units need not match those of the duration.
      const float share = float(cut->endTime() - cut->startTime()) / float(cut->totalTime());
      total += double(share * float(vob->duration()));
    }
  }
  return total;
}

void ZTTitlesViewCtrl::refreshEstimate() {
  // The fraction is cut off, not rounded. The label and level are not written here; they follow
  // through the signals bound in bindEstimate.
  if (ZTDiscTipMode *tip = discTip()) tip->setSoureTime(static_cast<int64_t>(getTotalTime()));
}

void ZTTitlesViewCtrl::VobEditorWndClose() {
  // Editing may have changed a trim, which alters the total without any signal from the title set.
  refreshEstimate();
}

// ---------------------------------------------------------------- windows

void ZTTitlesViewCtrl::closeViewWindow() {
  // The controllers are only closed and stay in place until the next one replaces them; both
  // pointers turn null by themselves if the object goes.
  if (previewCtrl_) previewCtrl_->closeWindow();
  if (editorCtrl_) editorCtrl_->closeWindow();
}

void ZTTitlesViewCtrl::editTitle(ZTDVDTitle *title) {
  // Runs before the null check, so calling with no title still closes both windows.
  closeViewWindow();
  if (!title) return;
  // Deleted later, not at once, because the old editor may still be finishing its close.
  if (editorCtrl_) editorCtrl_->deleteLater();
  editorCtrl_ = new ZTVobEditorWndCtrl(this);
  // The delegate, the set and the title are all in place before the window is shown.
  editorCtrl_->setDelegate(this);
  editorCtrl_->setTitleSet(titleSet());
  editorCtrl_->setTitleMode(title);
  editorCtrl_->showWindow();
}

void ZTTitlesViewCtrl::playTitle(ZTDVDTitle *title) {
  closeViewWindow();
  if (!title) return;
  // The one replaced goes once its closing has run to its end.
  if (previewCtrl_) previewCtrl_->deleteLater();
  previewCtrl_ = new ZTTitlePreviewCtrl(this);
  // Unlike the editor, the preview window is shown first and given its title afterwards.
  previewCtrl_->showWindowForModle(window());
  previewCtrl_->setModel(title);
}

}  // namespace discwright
