/*
 * Drives the titles step through its real widgets: drops, the open panel, keys, hovering and
 * buttons. An add runs on the global thread pool and ends with the addFinished signal, while
 * notices and the progress sheet queue up in the window's sheet presenter. A case therefore waits
 * for the signal first and for an empty presenter second, and only then compares the title set
 * with the items in the grid. The step's controller and the project manager are shared between
 * cases, so most loops begin with a new DVD, and the fixture ends running adds and closes open
 * windows.
 */
#include "FrameSupport.h"

#include "RPVideoEditorContext.h"
#include "RPVideoSettingsCut.h"
#include "ZTAddProgressCtr.h"
#include "ZTDVDTitleset.h"
#include "ZTDiscTipMode.h"
#include "ZTDragView.h"
#include "ZTKeyDown.h"
#include "ZTProductInfo.h"
#include "ZTTitlesItem.h"
#include "ZTTitlesListModel.h"
#include "ZTTitlesViewCtrl.h"
#include "guisupport.h"
#include "testsupport.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>
#include <QUrl>

#include <fstream>

using namespace discwright;
using namespace frametest;

namespace {

// Compared as a whole string with the recorded notices, so it has to match the shown text letter
// for letter.
const QString kMaximum = QStringLiteral("A DVD can hold at most 99 titles.");

ZTTitlesViewCtrl *ctrl() {
  return ZTTitlesViewCtrl::sharedInstance();
}

// A five-second clip, made once per process.
const fs::path &longClip() {
  static const fs::path path = [] {
    const fs::path file = dwtest::makeTempDir("titlesmedia") / "five.mp4";
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=5",
                 "-c:v", "mpeg4", file.string()});
    return file;
  }();
  return path;
}

// Answers every notice shown on the window with OK and keeps its text; the
// add-progress sheet is left to the add that began it.
class NoticeRecorder {
 public:
  explicit NoticeRecorder(ZTSheetPresenter *presenter) {
    // The lambda holds this recorder, so the connection is kept and cut in the destructor;
    // otherwise a later sheet would call into a destroyed object.
    connection_ = QObject::connect(presenter, &ZTSheetPresenter::sheetShown, [this](QDialog *dialog) {
      // Other dialogs, the progress sheet among them, give null here and are left alone.
      if (auto *alert = qobject_cast<QMessageBox *>(dialog)) {
        texts << alert->text();
        // Queued, so that the click comes after the presenter has finished showing the sheet and
        // not in the middle of its signal. With the alert as context, the call is dropped if the
        // alert is destroyed first.
        QMetaObject::invokeMethod(
            alert, [alert] { QTest::mouseClick(alert->button(QMessageBox::Ok), Qt::LeftButton); },
            Qt::QueuedConnection);
      }
    });
  }
  ~NoticeRecorder() { QObject::disconnect(connection_); }
  int count(const QString &text) const { return int(texts.count(text)); }
  QStringList texts;

 private:
  QMetaObject::Connection connection_;
};

// Launches the application for each case and records its notices from then on.
class Titles : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    launch();
    view = ctrl()->view();
    ASSERT_TRUE(view->isVisible());
    // Made after the launch, so only notices shown from here on are answered and counted.
    recorder = std::make_unique<NoticeRecorder>(presenter());
  }
  void TearDown() override {
    // Adds still running report to this case's window; they end first.
    (void)QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 20000);
    QCoreApplication::processEvents();
    // The editor and the preview exist only if a case opened one, hence the null checks.
    if (ctrl()->editorCtrl()) ctrl()->editorCtrl()->closeWindow();
    if (ctrl()->previewCtrl()) ctrl()->previewCtrl()->closeWindow();
    // Dropped before the base class tears the window down, so sheets shown during that no longer
    // reach it.
    recorder.reset();
    FrameTest::TearDown();
  }

  QStringList names() const {
    QStringList list;
    // The order of the title set, to be compared with the grid's order in shownNames.
    for (const auto &title : ZTDVDVideoMgr::sharedInstance().titleSet()->titles()) list << title->name();
    return list;
  }
  // The names the grid's items show, in grid order.
  QStringList shownNames() const {
    QStringList list;
    // itemAt answers null past the last row, which ends the loop. Walking the widgets instead of
    // the set catches a grid that has not followed its titles.
    for (int row = 0; ctrl()->itemAt(row); ++row)
      list << ctrl()->itemAt(row)->findChild<QLabel *>(QStringLiteral("nameLabel"))->text();
    return list;
  }

  // Drops the data on a widget as a drag from outside would, and answers the
  // drop's acceptance.
  static bool drop(QWidget *target, QMimeData *data, QPoint pos = QPoint(20, 20),
                   Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    // Enter, move and drop are sent in the order Qt itself uses. sendEvent returns only once the
    // widget has handled the event, so its acceptance can be read straight after.
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // A refused move ends the drag here, as a real drag would never deliver the drop.
    if (!move.isAccepted()) return false;
    QDropEvent dropped(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
  }

  // Drops on the drop area and waits for the batch to end.
  void dropAndWait(QMimeData *dropped) {
    // Takes ownership of the data, so callers can pass a new object straight in; it stays alive
    // until the batch has ended.
    std::unique_ptr<QMimeData> data(dropped);
    // The spy has to exist before the drop, or an add that ends quickly would go unnoticed and the
    // wait would run out.
    QSignalSpy finished(ctrl(), &ZTTitlesViewCtrl::addFinished);
    ASSERT_TRUE(drop(ctrl()->resourceSelectView(), data.get()));
    ASSERT_TRUE(finished.wait(20000));
    settle();
  }
  void settle() {
    // Both conditions count: between two sheets no dialog is current while others still wait. The
    // recorder's queued clicks run inside this wait and close the notices one by one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return presenter()->currentDialog() == nullptr && presenter()->pendingCount() == 0; }, 10000));
    QCoreApplication::processEvents();
  }

  QWidget *view = nullptr;
  std::unique_ptr<NoticeRecorder> recorder;
};

// The caller owns the result. An empty list gives data without any URL.
QMimeData *urlsOf(const QStringList &paths) {
  auto *data = new QMimeData();
  QList<QUrl> urls;
  for (const QString &path : paths) urls << QUrl::fromLocalFile(path);
  data->setUrls(urls);
  return data;
}

TEST_F(Titles, DroppedFileBatches) {
  const fs::path dir = dwtest::makeTempDir("batches");
  QStringList ten;
  for (int i = 0; i < 10; ++i) {
    const fs::path file = dir / ("ten" + std::to_string(i) + ".mp4");
    // Files 2 and 6 are only named, not made, so eight of the ten can load.
    ten << (i == 2 || i == 6 ? qpath(file) : clipCopy(file));
  }
  // Bad input: a text file named as a video, a folder, and a missing file.
  const fs::path fake = dir / "fake.mp4";
  std::ofstream(fake) << "not a video\n";
  // A folder with a video's ending passes a check of the name alone and has to fail on loading.
  fs::create_directories(dir / "folder.mp4");
  // Names with blanks, quotes, colons and non-ASCII letters.
  const QStringList odd = {clipCopy(dir / "with blank.mp4"), clipCopy(dir / "it's \"q\".mp4"),
                           clipCopy(dir / "a:b.mp4"), clipCopy(dir / "vidéo 日本.mp4")};
  // The limit is 99: with 98 present one of three files fits, and each of the other two brings its
  // own maximum notice. Load failures are reported once for a whole batch, however many files
  // fail, and a batch of a single failing file brings no notice.
  const struct {
    const char *name;
    int present;
    QStringList files;
    int added;
    int maximumNotices;
    int loadNotices;
  } cases[] = {
      {"98 plus 3",
       98,
       {clipCopy(dir / "x1.mp4"), clipCopy(dir / "x2.mp4"), clipCopy(dir / "x3.mp4")},
       1,
       2,
       0},
      {"10 with 2 missing", 0, ten, 8, 0, 1},
      {"bad files", 0, {qpath(fake), qpath(dir / "folder.mp4"), qpath(dir / "gone.mp4"), odd[0]}, 1, 0, 1},
      {"single failing url", 0, {qpath(dir / "gone.mp4")}, 0, 0, 0},
      {"odd names", 0, odd, 4, 0, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    mgr().setDvdVideo(ZTDVDVideo::init());
    addTitles(c.present);
    // Cleared for each case, so the counts below belong to one batch.
    recorder->texts.clear();
    dropAndWait(urlsOf(c.files));
    EXPECT_EQ(mgr().titleSet()->countOfTitles(), c.present + c.added);
    EXPECT_EQ(recorder->count(kMaximum), c.maximumNotices);
    EXPECT_EQ(recorder->count(ZTProductInfo::productInfo().NoticeTitleAddErr()), c.loadNotices);
    // The two kinds have to add up to everything recorded, so a notice with any other text fails
    // here.
    EXPECT_EQ(recorder->texts.size(), c.maximumNotices + c.loadNotices)
        << recorder->texts.join("|").toStdString();
    EXPECT_EQ(shownNames().size(), c.present + c.added);
  }
  // Left over from the last case: the names come through unchanged and in the order they were
  // dropped.
  EXPECT_EQ(shownNames(), QStringList({"with blank.mp4", "it's \"q\".mp4", "a:b.mp4", "vidéo 日本.mp4"}));
}

TEST_F(Titles, AnAddThatEndsWhileItsSheetWaitsLeavesNoSheetBehind) {
  const fs::path dir = dwtest::makeTempDir("queued");
  const QStringList files = {clipCopy(dir / "q1.mp4"), clipCopy(dir / "q2.mp4")};
  // Another sheet is up, so the progress sheet waits behind it for the whole add.
  auto *blocker = new QDialog();
  // Presented before the drop, so that the progress sheet has to queue behind it.
  presenter()->present(blocker);
  ASSERT_EQ(presenter()->currentDialog(), blocker);
  {
    // The data has to outlive the drop, and the spy is ready before it.
    std::unique_ptr<QMimeData> data(urlsOf(files));
    QSignalSpy finished(ctrl(), &ZTTitlesViewCtrl::addFinished);
    ASSERT_TRUE(drop(ctrl()->resourceSelectView(), data.get()));
    ASSERT_TRUE(finished.wait(20000));
  }
  // The add has ended, yet the sheet of somebody else has not been closed by it.
  EXPECT_EQ(presenter()->currentDialog(), blocker);
  blocker->accept();
  // The progress sheet, shown only now, goes at once: nothing stays on the window.
  settle();
  EXPECT_FALSE(ZTAddProgressCtr::sharedInstance()->isVisible());
  EXPECT_EQ(mgr().titleSet()->countOfTitles(), 2);
}

TEST_F(Titles, FileMenuAddsThroughTheOpenPanel) {
  const fs::path dir = dwtest::makeTempDir("panel");
  clipCopy(dir / "one.mp4");
  clipCopy(dir / "two two.mp4");
  bool progressShown = false;
  // The progress sheet can come and go before the case looks, so its appearance is noted from the
  // signal.
  QObject::connect(presenter(), &ZTSheetPresenter::sheetShown, view,
                   [&](QDialog *dialog) { progressShown |= dialog == ZTAddProgressCtr::sharedInstance(); });
  QAction *add = nullptr;
  for (QAction *action : delegate->fileMenu()->actions())
    if (action->objectName() == QStringLiteral("actionAddVideos")) add = action;
  ASSERT_NE(add, nullptr);
  // Created before the trigger, so that it covers the whole add, however soon that ends.
  QSignalSpy finished(ctrl(), &ZTTitlesViewCtrl::addFinished);
  add->trigger();
  auto *panel = waitForSheet<QFileDialog>();
  ASSERT_NE(panel, nullptr);
  // Both names in the name field, quoted as the panel lists a multiple choice.
  panel->setDirectory(qpath(dir));
  // This is the object name in Qt's own file dialog; a native panel would have no such child.
  auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
  ASSERT_NE(name, nullptr);
  name->setText(QStringLiteral("\"one.mp4\" \"two two.mp4\""));
  QTest::keyClick(name, Qt::Key_Return);
  ASSERT_TRUE(finished.wait(20000));
  settle();
  EXPECT_EQ(names(), QStringList({"one.mp4", "two two.mp4"}));
  EXPECT_TRUE(progressShown);
  EXPECT_TRUE(recorder->texts.isEmpty());
  // The size estimate has to follow an add as well, not only the list of titles.
  EXPECT_GT(mgr().dvdVideo()->tipMode()->soureTime(), 0);
}

TEST_F(Titles, TitlesAreMadeOffTheMainThreadAndHandedBack) {
  QSignalSpy finished(ctrl(), &ZTTitlesViewCtrl::addFinished);
  QThread *changedOn = nullptr;
  QObject::connect(mgr().titleSet(), &ZTDVDTitleset::titlesInserted, mgr().titleSet(),
                   [&] { changedOn = QThread::currentThread(); });
  dropAndWait(urlsOf({qpath(clip())}));
  ASSERT_EQ(mgr().titleSet()->countOfTitles(), 1);
  EXPECT_EQ(changedOn, QCoreApplication::instance()->thread());
  // A QObject belongs to the thread that made it until it is moved. A title left on a worker would
  // wait there for its queued events, so it must have been handed to the main thread.
  EXPECT_EQ(mgr().titleSet()->objectInTitlesAtIndex(0)->thread(), QCoreApplication::instance()->thread());
}

TEST_F(Titles, TextDrops) {
  const fs::path dir = dwtest::makeTempDir("textdrops");
  const QString a = clipCopy(dir / "a.mp4"), b = clipCopy(dir / "b b.mp4"), c = clipCopy(dir / "c.mp4");
  // Text is read line by line, with either line ending, and counts when it holds absolute paths or
  // file URLs; hello and relative/c.mp4 are passed over. Text that yields at least one file wins
  // over the URLs, so the URLs serve only as a fallback.
  const struct {
    const char *name;
    QString text;
    QStringList urls;
    QStringList added;
  } cases[] = {
      {"paths", a + "\n" + b + "\n", {}, {"a.mp4", "b b.mp4"}},
      {"file urls and junk",
       QUrl::fromLocalFile(b).toString() + "\r\nhello\nrelative/c.mp4\n",
       {},
       {"b b.mp4"}},
      {"text naming nothing uses the files", "just words", {c}, {"c.mp4"}},
      {"text wins over files", a, {c}, {"a.mp4"}},
      {"nothing at all", "  ", {}, {}},
  };
  // The loop's c hides the path of the same name; the table above has already taken its value.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    mgr().setDvdVideo(ZTDVDVideo::init());
    std::unique_ptr<QMimeData> data(urlsOf(c.urls));
    data->setText(c.text);
    QSignalSpy finished(ctrl(), &ZTTitlesViewCtrl::addFinished);
    // Text arrives through the grid, which takes every drop.
    ASSERT_TRUE(drop(ctrl()->collectView()->viewport(), data.get()));
    // The signal is expected even from the last case, where there is nothing to add; a caller that
    // waits for the end must not hang.
    ASSERT_TRUE(finished.wait(20000));
    settle();
    EXPECT_EQ(names(), c.added);
    EXPECT_TRUE(recorder->texts.isEmpty());
  }
}

// The delegate a drop area hands its drops to.
struct RecordingDropDelegate : ZTDragViewDelegate {
  bool ZTPerformDragOperation(const QMimeData *data) override {
    // Keeps only the file name of each URL, in the order given, and accepts the drop.
    for (const QUrl &url : data->urls()) names << url.fileName();
    return true;
  }
  QStringList names;
};

// One file with a video ending is enough to accept the drag, and upper or lower case does not
// matter. The paths need not exist: the name alone decides.
TEST(DragView, OffersCopyForVideoFiles) {
  const struct {
    QStringList files;
    bool copy;
  } cases[] = {
      {{"/m/A.MP4"}, true},
      {{"/m/notes.txt"}, false},
      {{"/m/a.mp4", "/m/notes.txt"}, true},
      {{"/m/noextension"}, false},
      {{}, false},
      {{"/m/x.VoB", "/m/y.mkv"}, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.files.join(',').toStdString());
    // A new view and delegate for each case, so no names carry over from the one before.
    ZTDragView view;
    view.resize(100, 100);
    RecordingDropDelegate recorder;
    view.setDelegate(&recorder);
    std::unique_ptr<QMimeData> data(urlsOf(c.files));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    EXPECT_EQ(enter.isAccepted(), c.copy);
    if (c.copy) {
      // The drag offers both copy and move; the area has to settle on copy, so the source keeps
      // its files.
      EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
    // A refused drag would not get as far as a drop, so the case ends here.
    if (!c.copy) continue;
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    // The delegate receives the whole drop, /m/notes.txt included; sorting out the videos is not
    // the view's work.
    QStringList expected;
    for (const QString &file : c.files) expected << QFileInfo(file).fileName();
    EXPECT_EQ(recorder.names, expected);
  }
}

TEST(DragView, WithoutDelegateADropIsAcceptedAndDoesNothing) {
  ZTDragView view;
  ZTDragCollectionView list;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/m/a.mp4")});
  data.setText("/m/a.mp4");
  // An item view takes drag events on its viewport, so the list is addressed through that and the
  // plain view directly.
  for (QWidget *target : {static_cast<QWidget *>(&view), static_cast<QWidget *>(list.viewport())}) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
  }
  // The plain-text list offers copy for any drag and swallows keys.
  QMimeData other;
  // A type nobody knows, with neither text nor URLs, shows that the content plays no part in the
  // list's answer.
  other.setData("application/x-anything", "1");
  QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, &other, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(list.viewport(), &enter);
  QDragMoveEvent move(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list.viewport(), &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(move.dropAction(), Qt::CopyAction);
}

TEST(DragView, FillsWithItsColour) {
  ZTDragView view;
  view.resize(40, 30);
  // As the pixel below shows, blackColor feeds the green channel and greenColor the blue one. 0.5
  // of 255 is 127.5, which may land on 127 or 128, hence the tolerance of 1.
  view.setProperty("redColor", 1.0);
  view.setProperty("blackColor", 0.5);
  view.setProperty("greenColor", 0.0);
  const QImage shot = dwtest::saveScreenshot(&view, "drag_view");
  const QColor pixel = shot.pixelColor(20, 15);
  EXPECT_EQ(pixel.red(), 255);
  EXPECT_NEAR(pixel.green(), 128, 1);
  EXPECT_EQ(pixel.blue(), 0);
}

TEST_F(Titles, ReorderByDraggingInTheGrid) {
  addTitles(3);
  ASSERT_EQ(shownNames(), QStringList({"t0", "t1", "t2"}));
  ZTKeyDown *grid = ctrl()->collectView();
  // Taken once, before the loop: each case has three titles again, so the items sit in the same
  // places.
  const QRect item2 = grid->visualRect(grid->model()->index(2, 0));
  const QRect item0 = grid->visualRect(grid->model()->index(0, 0));
  // The half of an item under the pointer decides between before and after it. Either side of the
  // dragged item itself is where it already stands, so the order stays; right of the third puts t0
  // last.
  const struct {
    const char *name;
    QPoint at;
    QStringList order;
  } cases[] = {
      {"onto itself, left half", item0.topLeft() + QPoint(10, 40), {"t0", "t1", "t2"}},
      {"onto itself, right half", item0.topRight() + QPoint(-10, 40), {"t0", "t1", "t2"}},
      {"after the third", item2.topRight() + QPoint(-10, 40), {"t1", "t2", "t0"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    mgr().setDvdVideo(ZTDVDVideo::init());
    addTitles(3);
    // Moving a title changes no playing time, so the estimate has to come out the same.
    const int64_t before = mgr().dvdVideo()->tipMode()->soureTime();
    // Made by the grid's own model for row 0, so the drop is recognised as a move inside the grid
    // and not as files from outside.
    std::unique_ptr<QMimeData> data(grid->model()->mimeData({grid->model()->index(0, 0)}));
    ASSERT_TRUE(drop(grid->viewport(), data.get(), c.at, Qt::MoveAction));
    EXPECT_EQ(names(), c.order);
    EXPECT_EQ(shownNames(), c.order);
    EXPECT_EQ(mgr().dvdVideo()->tipMode()->soureTime(), before);
  }
  EXPECT_TRUE(recorder->texts.isEmpty());
}

TEST_F(Titles, DeleteRemovesTheSelectedTitles) {
  // Both click orders are tried because removing row 1 first shifts the old row 3 to 2; rows
  // deleted in the order of selection would take the wrong title.
  for (const std::vector<int> &order : {std::vector<int>{1, 3}, std::vector<int>{3, 1}}) {
    SCOPED_TRACE(order.front());
    mgr().setDvdVideo(ZTDVDVideo::init());
    addTitles(5);
    ZTKeyDown *grid = ctrl()->collectView();
    grid->setFocus();
    for (int row : order)
      QTest::mouseClick(ctrl()->itemAt(row)->trackView(), Qt::LeftButton, Qt::ControlModifier,
                        QPoint(30, 30));
    ASSERT_TRUE(ctrl()->itemAt(1)->isSelected());
    ASSERT_TRUE(ctrl()->itemAt(3)->isSelected());
    ASSERT_FALSE(ctrl()->itemAt(0)->isSelected());
    // Each round uses a different key, so Delete and Backspace are both covered.
    QTest::keyClick(grid, order.front() == 1 ? Qt::Key_Delete : Qt::Key_Backspace);
    EXPECT_EQ(names(), QStringList({"t0", "t2", "t4"}));
    EXPECT_EQ(shownNames(), QStringList({"t0", "t2", "t4"}));
  }
}

// The item's hover view takes the click, yet the grid has to select the row and keep it whatever
// key follows.
TEST_F(Titles, KeysSelectAllAndNothingElse) {
  addTitles(4);
  ZTKeyDown *grid = ctrl()->collectView();
  grid->setFocus();
  QTest::mouseClick(ctrl()->itemAt(1)->trackView(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
  ASSERT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
  // Keys that an ordinary list view would use to move or to search by letter must change neither
  // the selection nor the current row.
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Home, Qt::Key_End, Qt::Key_B}) {
    QTest::keyClick(grid, key);
    EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(grid->currentIndex().row(), 1);
  }
  // A plain A without a modifier is enough to select all.
  QTest::keyClick(grid, Qt::Key_A);
  EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 4);
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(ctrl()->itemAt(row)->isSelected());
  EXPECT_EQ(mgr().titleSet()->countOfTitles(), 4);

  // A selected item is drawn in the selection colour.
  const QImage shot = dwtest::saveScreenshot(view, "titles_step_selected");
  // One pixel inside the item's corner, where its background shows.
  const QPoint corner = ctrl()->itemAt(0)->mapTo(view, QPoint(1, 1));
  EXPECT_EQ(shot.pixelColor(corner), QColor(252, 156, 104));
}

// Records a hover view's reports.
struct HoverRecorder : ZTTrackViewDelegate {
  void trackViewMouseEnter(ZTTrackView *) override { events << "enter"; }
  void trackViewMouseExited(ZTTrackView *) override { events << "exit"; }
  QStringList events;
};

TEST(TrackView, ReportsEnterAndLeaveInAnInactiveWindowAndAfterResize) {
  QWidget window;
  window.resize(300, 200);
  auto *track = new ZTTrackView(&window);
  track->setGeometry(0, 0, 100, 100);
  HoverRecorder recorder;
  track->setDelegate(&recorder);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A second window takes the activation: hover reports have to work without the first window
  // being active.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(window.isActiveWindow());

  // Start outside, whatever the pointer did before this case.
  QTest::mouseMove(&window, QPoint(250, 150));
  QCoreApplication::processEvents();
  recorder.events.clear();
  QTest::mouseMove(&window, QPoint(50, 50));
  EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.events == QStringList({"enter"}); }, 2000));
  QTest::mouseMove(&window, QPoint(250, 150));
  EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.events == QStringList({"enter", "exit"}); }, 2000));
  // The grown track now covers (250, 150), where the pointer already stands. Two moves follow, as
  // a move to the same spot may produce no event; together they must give exactly one more enter.
  track->setGeometry(0, 0, 280, 180);
  QTest::mouseMove(&window, QPoint(250, 150));
  QTest::mouseMove(&window, QPoint(260, 160));
  EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.events.size() == 3; }, 2000));
  EXPECT_EQ(recorder.events.value(2), "enter");
}

TEST_F(Titles, HoveringAnItemShowsItsPlayButton) {
  addTitles(2);
  ZTTitlesItem *item = ctrl()->itemAt(0);
  EXPECT_TRUE(item->playButton()->isHidden());
  // From outside every item, whatever the pointer did before this case.
  QTest::mouseMove(view, QPoint(5, view->height() - 5));
  QCoreApplication::processEvents();
  QTest::mouseMove(item, QPoint(40, 40));
  EXPECT_TRUE(QTest::qWaitFor([&] { return item->playButton()->isVisible(); }, 2000));
  // Moving to the neighbouring item has to count as leaving this one.
  QTest::mouseMove(ctrl()->itemAt(1), QPoint(40, 40));
  EXPECT_TRUE(QTest::qWaitFor([&] { return item->playButton()->isHidden(); }, 2000));
  QTest::mouseMove(item, QPoint(40, 40));
  ASSERT_TRUE(QTest::qWaitFor([&] { return item->playButton()->isVisible(); }, 2000));
  // The click itself hides the button again, although the pointer still rests on the item.
  QTest::mouseClick(item->playButton(), Qt::LeftButton);
  EXPECT_TRUE(item->playButton()->isHidden());
  // Each edit button opens its title's editor window, closing the one before.
  QTest::mouseClick(ctrl()->itemAt(0)->editButton(), Qt::LeftButton);
  ASSERT_NE(ctrl()->editorCtrl(), nullptr);
  // A QPointer turns null when its window is deleted, so the check below accepts both a hidden and
  // a destroyed first window.
  QPointer<QWidget> first = ctrl()->editorCtrl()->window();
  EXPECT_TRUE(first->isVisible());
  QTest::mouseClick(ctrl()->itemAt(1)->editButton(), Qt::LeftButton);
  // Asked again from the controller, because opening the second editor may have replaced the first
  // one.
  EXPECT_EQ(ctrl()->editorCtrl()->titleMode(), mgr().titleSet()->objectInTitlesAtIndex(1));
  EXPECT_TRUE(ctrl()->editorCtrl()->window()->isVisible());
  EXPECT_TRUE(!first || !first->isVisible());
  EXPECT_FALSE(item->playButton()->accessibleName().isEmpty());
}

TEST_F(Titles, PlayOpensOnePreviewWindowAtATime) {
  const fs::path dir = dwtest::makeTempDir("play");
  // Real clips are added by a drop, since the preview has to open and play them.
  dropAndWait(urlsOf({clipCopy(dir / "first.mp4"), clipCopy(dir / "second.mp4")}));
  ASSERT_EQ(names(), QStringList({"first.mp4", "second.mp4"}));
  QPointer<QWidget> windows[2];
  for (int row = 0; row < 2; ++row) {
    ZTTitlesItem *item = ctrl()->itemAt(row);
    // The pointer first leaves all items, so that each round begins with a fresh enter.
    QTest::mouseMove(view, QPoint(5, view->height() - 5));
    QCoreApplication::processEvents();
    QTest::mouseMove(item, QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return item->playButton()->isVisible(); }, 2000));
    QTest::mouseClick(item->playButton(), Qt::LeftButton);
    ASSERT_NE(ctrl()->previewCtrl(), nullptr);
    EXPECT_EQ(ctrl()->previewCtrl()->model(), mgr().titleSet()->objectInTitlesAtIndex(row));
    // Held weakly, so the first window can still be asked about after the second has opened, even
    // if it is gone by then.
    windows[row] = ctrl()->previewCtrl()->window();
    EXPECT_TRUE(QTest::qWaitFor([&] { return windows[row] && windows[row]->isVisible(); }, 5000));
  }
  // Opening the second closed the first.
  EXPECT_TRUE(!windows[0] || !windows[0]->isVisible());
  ctrl()->closeViewWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !windows[1] || !windows[1]->isVisible(); }, 5000));
}

TEST_F(Titles, LayoutFollowsTheTitles) {
  // Hand-computed for the 1080-wide step: items (1080 - 80) / 4 wide, the drop
  // area 240 wide at 13 from the right, or 1080 - 240 - 13 = 827 from it.
  ASSERT_EQ(view->width(), 1080);
  addTitles(2);
  // (1080 - 80) / 4 = 250, the width for four items in a row.
  EXPECT_EQ(ctrl()->itemAt(0)->size(), QSize(250, 180));
  EXPECT_TRUE(ctrl()->hidSoure());
  EXPECT_EQ(ctrl()->rightPosition(), 0);
  ASSERT_EQ(ctrl()->resourceSelectView()->width(), 240);
  EXPECT_EQ(ctrl()->resourceSelectView()->x(), 827);
  ctrl()->collectView()->setFocus();
  QTest::keyClick(ctrl()->collectView(), Qt::Key_A);
  QTest::keyClick(ctrl()->collectView(), Qt::Key_Delete);
  ASSERT_EQ(mgr().titleSet()->countOfTitles(), 0);
  // Without titles the drop area moves to the left edge: 1080 - 240 - 827 = 13, the x checked
  // next.
  EXPECT_EQ(ctrl()->soureRightPosition(), 827);
  EXPECT_EQ(ctrl()->resourceSelectView()->x(), 13);
  dropAndWait(urlsOf({qpath(clip())}));
  // One title is enough to send it back to the right: 1080 - 240 - 13 = 827.
  EXPECT_EQ(ctrl()->soureRightPosition(), 13);
  EXPECT_EQ(ctrl()->resourceSelectView()->x(), 827);
  const QImage shot = dwtest::saveScreenshot(view, "titles_step");
  EXPECT_EQ(shot.size(), QSize(1080, view->height()));
  // The drop area's own colour, between its label and its edge.
  EXPECT_EQ(shot.pixelColor(827 + 4, 13 + 4).rgb(), qRgb(237, 237, 242));
}

TEST_F(Titles, EstimateCountsTrimmedTime) {
  // Five-second clips: untrimmed 5, half-trimmed 2.5, a trim over nothing 0.
  const QString path = qpath(longClip());
  // Start and end are shares of the total, not seconds: 0 to 500 of 1000 is half of a five-second
  // clip, 2.5 s, shown as 2. Two halves give 5 and not 4, so the sum is taken before the fraction
  // is cut off. A total of zero counts as no time and must not divide.
  const struct {
    const char *name;
    std::vector<std::array<int64_t, 3>> trims;  // start, end, total; total -1: no trim
    int64_t seconds;
  } cases[] = {
      {"untrimmed", {{0, 0, -1}}, 5},
      {"half", {{0, 500, 1000}}, 2},
      {"two halves", {{0, 500, 1000}, {250, 750, 1000}}, 5},
      {"zero total", {{0, 0, 0}, {0, 0, -1}}, 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    mgr().setDvdVideo(ZTDVDVideo::init());
    for (const auto &trim : c.trims) {
      auto title = ZTDVDTitle::initWith(path);
      ASSERT_TRUE(title);
      // A total of -1 leaves the title without a cut, which is something else than a cut with a
      // total of 0.
      if (trim[2] >= 0) {
        auto cut = rpMake<clipdesk::RPVideoSettingsCut>();
        cut->setTotalTime(trim[2]);
        cut->setStartTime(trim[0]);
        cut->setEndTime(trim[1]);
        title->vob()->context()->setCutModel(cut);
      }
      mgr().titleSet()->addTitlesObject(title);
    }
    // The editor's closing report makes the step work out the estimate again; the cuts were set
    // here without an editor, so the case sends the report itself.
    ctrl()->VobEditorWndClose();
    EXPECT_EQ(mgr().dvdVideo()->tipMode()->soureTime(), c.seconds);
  }
}

}  // namespace
