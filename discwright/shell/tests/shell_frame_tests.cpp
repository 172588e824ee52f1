/*
 * Drives the program's main window from outside and checks what a user would see: steps, sizes,
 * notices, sheets, saved files and exits. Most cases use the FrameTest fixture, launch its
 * delegate, act through clicks, menu items or delegate calls, then read the delegate, the project
 * manager and the sheet presenter. Those parts share one project and one language, so a case sets
 * up the state it depends on, and loops reset it between rows. Sheets and file opens can arrive
 * after the call that asked for them, so cases wait before they check. Screen size, the hand-over
 * between instances and log redirection need a process of their own, so those cases start a child.
 */
#include "FrameSupport.h"

#include "RPUserDefaults.h"
#include "RWLanguageManager.h"
#include "ZTAbout.h"
#include "ZTBurnViewCtrl.h"
#include "ZTInstanceChannel.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMenusViewCtrl.h"
#include "ZTNotificationCenter.h"
#include "ZTPreviewViewCtrl.h"
#include "ZTSaveWnd.h"
#include "ZTTitlesViewCtrl.h"
#include "guisupport.h"
#include "testsupport.h"
#include "ui_MainWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QUrl>

#include <sys/stat.h>
#include <sys/types.h>
#include <csignal>
#include <fstream>

using namespace discwright;
using namespace frametest;

namespace {

// The language a case may have switched is switched back in the manager and
// every open window too (the fixture puts back only the stored code), so
// singletons' windows never stay in another case's language.
const dwtest::KeptState keepLanguage([] {
  // Read when the outer function runs and captured by value, so the returned function restores
  // this language whatever has been set since.
  const QString language = discwright::ZTInternationalizationMgr::sharedObject()->language();
  return std::function<void()>([language] {
    // Set before the notice is posted, so a window that asks the manager while handling the notice
    // gets the restored language.
    discwright::ZTInternationalizationMgr::sharedObject()->setLanguage(language);
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  });
});

// Compared word for word with the text dismiss() returns, so these checks hold only while the
// interface is in English. The same notice covers a file that is refused and a project that loads
// with no titles.
const QString kOpenNotice = QStringLiteral("The project file could not be opened, or it contains no titles.");
const QString kSaveNotice =
    QStringLiteral("The project could not be saved. Choose another location and try again.");

// Maps a step number to its view: 0 titles, 1 menus, 2 preview. Every other number gives the burn
// view, so callers must stay within 0 to 3.
QWidget *stepView(int step) {
  switch (step) {
    case 0:
      return ZTTitlesViewCtrl::sharedInstance()->view();
    case 1:
      return ZTMenusViewCtrl::sharedInstance()->view();
    case 2:
      return ZTPreviewViewCtrl::sharedInstance()->view();
    default:
      return ZTBurnViewCtrl::sharedInstance()->view();
  }
}

// Compares the whole displayed text, so the result depends on the current language. Only the
// menu's own actions are searched, not those of submenus; the first match wins and no match gives
// null, which callers must check.
QAction *actionNamed(QMenu *menu, const QString &text) {
  for (QAction *action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

using Frame = FrameTest;

TEST_F(Frame, StepGate) {
  launch();
  QToolButton *buttons[] = {delegate->sourceBtn(), delegate->menuBtn(), delegate->previewBtn(),
                            delegate->burnBtn()};
  // Titles open step 1, and a page as well opens steps 2 and 3. Step 0 stays open throughout.
  const struct {
    int titles;
    int pages;
    bool allowed[4];
  } cases[] = {
      {0, 0, {true, false, false, false}},
      {2, 0, {true, true, false, false}},
      {2, 1, {true, true, true, true}},
  };
  for (const auto &c : cases) {
    // A fresh project drops the titles and pages of the previous row, so the counts below start
    // from zero.
    mgr().setDvdVideo(ZTDVDVideo::init());
    addTitles(c.titles);
    for (int i = 0; i < c.pages; ++i) addPage();
    // Step 1 last: showing it cuts the pages that open steps 2 and 3.
    for (int step : {0, 2, 3, 1}) {
      // Going back to step 0 first makes a refused click visible: the step has to stay at 0 rather
      // than at whatever the previous click opened.
      QTest::mouseClick(buttons[0], Qt::LeftButton);
      ASSERT_EQ(delegate->currentStep(), 0);
      QTest::mouseClick(buttons[step], Qt::LeftButton);
      // With 2 titles and no page, a click on step 3 is refused, so shown is 0 and the titles view
      // must be the one on display.
      const int shown = c.allowed[step] ? step : 0;
      EXPECT_EQ(delegate->currentStep(), shown)
          << c.titles << " titles, " << c.pages << " pages, step " << step;
      for (int other = 0; other < 4; ++other) EXPECT_EQ(stepView(other)->isVisible(), other == shown);
      // The step view lies below the step bar, the current button's title in the step colour.
      EXPECT_EQ(stepView(shown)->geometry(), QRect(0, 91, 1080, 629));
      EXPECT_EQ(buttons[shown]->palette().color(QPalette::ButtonText), QColor(252, 120, 104));
    }
  }
}

TEST_F(Frame, WindowSizeFollowsTheScreenAndLanguage) {
  // Offscreen's screen is 800 high: the first layout is 650 high.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().height(), 800);
  // A height of 800 still gets the low layout. TallScreenProbe gets 742 at 801, so the two cases
  // together pin the limit to a single pixel.
  delegate->mianWindowSet();
  EXPECT_EQ(delegate->window()->height(), 650);

  // German and Japanese get 28 more pixels of width, 1108 against 1080; the height stays at 720.
  const struct {
    const char *code;
    QSize content;
  } cases[] = {{"en", {1080, 720}}, {"de", {1108, 720}}, {"ja", {1108, 720}}, {"zh-Hans", {1080, 720}}};
  for (const auto &c : cases) {
    // Stored before the new delegate is built and launched, so that start-up already finds this
    // language.
    RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), QString::fromLatin1(c.code));
    delegate = std::make_unique<AppDelegate>();
    // Keeps this process's output where the test runner can read it; a new delegate needs the
    // setting again before launch.
    delegate->setRedirectsStandardStreams(false);
    launch();
    QWidget *content = delegate->window()->centralWidget();
    EXPECT_EQ(content->size(), c.content) << c.code;
    // Minimum and maximum both equal the size, which means the user cannot resize the content.
    EXPECT_EQ(content->minimumSize(), c.content) << c.code;
    EXPECT_EQ(content->maximumSize(), c.content) << c.code;
  }
}

// Run in a child on a screen 801 high; skipped otherwise.
TEST_F(Frame, TallScreenProbe) {
  // An ordinary run of the suite has no such screen, so the probe steps aside unless the parent
  // case has set the variable.
  if (qEnvironmentVariable("DW_TALL_SCREEN_PROBE") != QLatin1String("1")) GTEST_SKIP();
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().height(), 801);
  delegate->mianWindowSet();
  EXPECT_EQ(delegate->window()->height(), 742);  // MainWindow.ui's height
}

// The platform plugin takes its screens from its configuration at start-up, so another screen
// height needs a new process. This case starts its own test binary again with a one-screen
// configuration and runs just the probe in it.
TEST(FrameScreen, TallScreenKeepsTheInterfaceHeight) {
  const fs::path config = dwtest::makeTempDir("screen") / "screen.json";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the child reads it.
  std::ofstream(config)
      << R"({"screens":[{"name":"tall","x":0,"y":0,"width":1280,"height":801,"logicalDpi":96}]})";
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + qpath(config));
  env.insert(QStringLiteral("DW_TALL_SCREEN_PROBE"), QStringLiteral("1"));
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Frame.TallScreenProbe")});
  ASSERT_TRUE(child.waitForFinished(60000));
  const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
  EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
  // A skipped probe also exits with 0, so only this line in the output proves that it ran and
  // passed.
  EXPECT_TRUE(out.contains(QLatin1String("[       OK ] Frame.TallScreenProbe"))) << out.toStdString();
}

// Centred on the whole screen when it first becomes the active window, never again.
TEST_F(Frame, CentredOnFirstActivationOnly) {
  launch();
  QWidget *window = delegate->window();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  // The window's middle on the screen's middle, give or take the frame's margins.
  const QPoint middle = window->frameGeometry().center();
  // The content is 1080 wide on a screen whose middle is at 400, so a centred window starts near
  // 400 - 540 = -140. That is why the middle is compared and not the corner.
  EXPECT_LE(std::abs(middle.x() - 400), 2) << middle.x();
  EXPECT_LE(std::abs(middle.y() - 400), 2) << middle.y();

  // A spot well away from the centre, so a second centring after the window loses and regains
  // activation would show up as a changed position.
  window->move(5, 7);
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(window->pos(), QPoint(5, 7));
}

TEST_F(Frame, LanguageSwitch) {
  RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), QStringLiteral("en"));
  launch();
  // Step 1 stays shut without a title, and the switch has to be made from a step other than the
  // first to show that the step is kept.
  addTitles(1);
  QTest::mouseClick(delegate->menuBtn(), Qt::LeftButton);
  ASSERT_EQ(delegate->currentStep(), 1);

  // Another deliverable's center stands beside this one's.
  dwcommon::ZTNotificationCenter other;
  QStringList heard;
  QObject listening;  // ends this case's connection, and only that one, with the case
  QObject::connect(dwcommon::ZTNotificationCenter::defaultCenter(),
                   &dwcommon::ZTNotificationCenter::languageDidChange, &listening, [&] { heard << "own"; });
  // This connection has no context object and ends when its sender, the local center, is
  // destroyed.
  QObject::connect(&other, &dwcommon::ZTNotificationCenter::languageDidChange, [&] { heard << "other"; });

  QAction *deutsch = actionNamed(delegate->languageMenu(), QStringLiteral("Deutsch"));
  ASSERT_NE(deutsch, nullptr);
  deutsch->trigger();
  // The order in which the two centers hear of the change is not part of the check. How often they
  // hear is: a repeated notice would leave an extra entry in the list.
  heard.sort();
  EXPECT_EQ(heard, (QStringList{"other", "own"}));

  for (QAction *item : delegate->languageMenu()->actions())
    EXPECT_EQ(item->isChecked(), item->text() == QLatin1String("Deutsch")) << item->text().toStdString();
  const QStringList titles{delegate->fileMenu()->title(), delegate->editMenu()->title(),
                           delegate->languageMenu()->title(), delegate->helpMenu()->title()};
  EXPECT_EQ(titles, (QStringList{"Datei", "Bearbeiten", "Sprache", "Hilfe"}));
  // The switch resizes the open window to the German width without a restart; the step view below
  // has to widen with it.
  EXPECT_EQ(delegate->window()->centralWidget()->size(), QSize(1108, 720));
  EXPECT_EQ(delegate->currentStep(), 1);
  EXPECT_TRUE(stepView(1)->isVisible());
  EXPECT_EQ(stepView(1)->geometry(), QRect(0, 91, 1108, 629));
  EXPECT_EQ(RWLanguageManager::sharedObject()->languageCode(), QStringLiteral("de"));
  // The product name is the same in every language, unlike the menu titles above.
  EXPECT_EQ(delegate->window()->windowTitle(), QStringLiteral("Orvell Discwright"));
}

TEST_F(Frame, NoticesWaitTheirTurnBelowTheWindowTop) {
  launch();
  delegate->noticeString(QStringLiteral("first"));
  delegate->noticeString(QStringLiteral("second"));
  QMessageBox *alert = waitForSheet<QMessageBox>();
  ASSERT_NE(alert, nullptr);
  // The first notice is on screen and no longer counts as pending, so only the second is left in
  // the queue.
  EXPECT_EQ(presenter()->pendingCount(), 1);
  EXPECT_TRUE(alert->windowModality() == Qt::WindowModal);
  const QPoint top = delegate->window()->centralWidget()->mapToGlobal(QPoint(0, 0));
  // Centred across the content and 23 pixels below its top. A box 300 wide would start (1080 -
  // 300) / 2 = 390 pixels in.
  EXPECT_EQ(alert->pos(), QPoint(top.x() + (1080 - alert->width()) / 2, top.y() + 23));
  const QImage shot = dwtest::saveScreenshot(alert, QStringLiteral("shell_frame_notice"));
  EXPECT_EQ(shot.size(), alert->size());
  EXPECT_EQ(dismiss(alert), QStringLiteral("first"));

  (void)QTest::qWaitFor([&] {
    // The wait goes by the text, because the first box can still be the current dialog while it
    // closes. The result is dropped since the checks below fail anyway if the second never
    // appears.
    auto *next = qobject_cast<QMessageBox *>(presenter()->currentDialog());
    return next && next->isVisible() && next->text() == QLatin1String("second");
  });
  alert = waitForSheet<QMessageBox>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(dismiss(alert), QStringLiteral("second"));
  EXPECT_TRUE(waitForNoSheet());
}

TEST_F(Frame, OpenThroughTheDialog) {
  launch();
  const fs::path dir = dwtest::makeTempDir("open");
  const fs::path file = dir / "two.oztproject";
  writeProject(file, 2, clipCopy(dir / "two.mp4"));
  delegate->menuOpenAction();
  auto *panel = waitForSheet<QFileDialog>();
  ASSERT_NE(panel, nullptr);
  // A native dialog would be outside Qt's widget tree, where choose() could not reach it.
  EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
  choose(panel, qpath(file));
  // The project is loaded after the dialog has been answered, so the new path is the sign that the
  // load went through.
  ASSERT_TRUE(QTest::qWaitFor([&] { return mgr().projectPath() == qpath(file); }));
  EXPECT_EQ(mgr().titleSet()->countOfTitles(), 2);
  EXPECT_TRUE(waitForNoSheet());
  EXPECT_EQ(delegate->currentStep(), 0);
}

TEST_F(Frame, OpenHandedPaths) {
  launch();
  const fs::path dir = dwtest::makeTempDir("handed");
  writeProject(dir / "good.oztproject", 2, clipCopy(dir / "good.mp4"));
  writeProject(dir / "gone.oztproject", 1, clipCopy(dir / "gone.mp4"));
  // The clip goes after the project has been written, which leaves a well-formed project whose
  // only title points at a missing file.
  fs::remove(dir / "gone.mp4");
  writeProject(dir / "empty.oztproject", 0, QString());
  dwtest::writeFile(dir / "junk.oztproject", "not a project at all");
  fs::create_directories(dir / "folder.oztproject");
  // Opening a pipe for reading blocks until something writes to it, so this row would hang if the
  // program opened the path without first checking its kind.
  ASSERT_EQ(::mkfifo((dir / "pipe.oztproject").c_str(), 0600), 0);

  // A refused file leaves the earlier project with its one title in place. The empty project is
  // the mixed case: it replaces the open one, giving 0 titles, and still brings up the notice.
  const struct {
    const char *file;
    bool replaces;  // the project and its path change
    int titles;     // titles afterwards
    bool notice;
  } cases[] = {
      {"good.oztproject", true, 2, false},   {"gone.oztproject", false, 1, true},
      {"empty.oztproject", true, 0, true},   {"junk.oztproject", false, 1, true},
      {"folder.oztproject", false, 1, true}, {"pipe.oztproject", false, 1, true},
  };
  for (const auto &c : cases) {
    // Before each: an open project with one title and a path.
    mgr().setDvdVideo(ZTDVDVideo::init());
    addTitles(1);
    const QString earlier = qpath(dir / "earlier.oztproject");
    mgr().setProjectPath(earlier);
    // Kept to tell a replaced project from an untouched one by identity, since title counts alone
    // could agree by chance.
    ZTDVDVideo *before = mgr().dvdVideo();

    const QString path = qpath(dir / c.file);
    // True means only that the request was taken. It is returned for the files that are refused
    // later as well.
    EXPECT_TRUE(delegate->applicationOpenFile(path));
    // Nothing happens before the current event is over.
    EXPECT_EQ(mgr().projectPath(), earlier);
    if (c.notice) {
      QMessageBox *alert = waitForSheet<QMessageBox>();
      ASSERT_NE(alert, nullptr) << c.file;
      EXPECT_EQ(dismiss(alert), kOpenNotice) << c.file;
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return mgr().projectPath() == path; })) << c.file;
      // One more turn of the event loop lets a late notice appear before its absence is checked.
      QTest::qWait(0);
      EXPECT_EQ(presenter()->currentDialog(), nullptr) << c.file;
    }
    EXPECT_TRUE(waitForNoSheet());
    EXPECT_EQ(mgr().projectPath(), c.replaces ? path : earlier) << c.file;
    EXPECT_EQ(mgr().dvdVideo() != before, c.replaces) << c.file;
    EXPECT_EQ(mgr().titleSet()->countOfTitles(), c.titles) << c.file;
  }
}

TEST_F(Frame, SaveOpenedProjectWithoutPanel) {
  launch();
  const fs::path dir = dwtest::makeTempDir("resave");
  const fs::path file = dir / "p.oztproject";
  writeProject(file, 1, clipCopy(dir / "p.mp4"));
  ASSERT_TRUE(mgr().openProjectFile(qpath(file)));
  // With the file gone, finding it again after the save proves that it was written and not merely
  // left over.
  fs::remove(file);
  delegate->menuSaveAction();
  EXPECT_TRUE(fs::is_regular_file(file));
  // A panel could open a turn later than the call, so pending events run before the check that
  // there is none.
  QTest::qWait(0);
  EXPECT_EQ(presenter()->currentDialog(), nullptr);
  EXPECT_EQ(mgr().projectPath(), qpath(file));
}

TEST_F(Frame, SaveNewProjectThroughPanel) {
  launch();
  addTitles(1);
  const fs::path dir = dwtest::makeTempDir("save");
  delegate->menuSaveAction();
  auto *panel = waitForSheet<QFileDialog>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->windowTitle(), QStringLiteral("My_DVD"));
  EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
  // The name is chosen without an extension; the file that appears, and the path the project takes
  // on, both end in .oztproject.
  choose(panel, qpath(dir / "disc"));
  const fs::path file = dir / "disc.oztproject";
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_regular_file(file); }));
  EXPECT_EQ(mgr().projectPath(), qpath(file));
  // Still true after a successful save, so it must not be read as a sign that the file on disk is
  // out of date.
  EXPECT_TRUE(mgr().needSave());
}

// A write that fails tells the user, keeps the earlier path and never quits.
TEST_F(Frame, SaveFailureNoticesAndDoesNotQuit) {
  launch();
  addTitles(1);
  const fs::path dir = dwtest::makeTempDir("blocked");
  // A regular file in the place of a parent folder makes the write fail whatever rights the user
  // running the tests has.
  dwtest::writeFile(dir / "blocker", "a file where a folder should be");
  const QString target = qpath(dir / "blocker" / "p.oztproject");

  // With a path already set the save goes straight to the file, so the failure is met without a
  // panel in between.
  mgr().setProjectPath(target);
  delegate->menuSaveAction();
  QMessageBox *alert = waitForSheet<QMessageBox>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(dismiss(alert), kSaveNotice);
  EXPECT_EQ(mgr().projectPath(), target);
  ASSERT_TRUE(waitForNoSheet());

  // Save and quit from the save-changes sheet.
  delegate->window()->close();
  ASSERT_NE(waitForSheet<QDialog>(), nullptr);
  auto *save = presenter()->currentDialog()->findChild<QPushButton *>(QStringLiteral("saveBtn"));
  ASSERT_NE(save, nullptr);
  QTest::mouseClick(save, Qt::LeftButton);
  alert = waitForSheet<QMessageBox>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(dismiss(alert), kSaveNotice);
  // The failed save calls off the quit that was to follow it, leaving the window and the unsaved
  // title as they were.
  EXPECT_TRUE(exits.empty());
  EXPECT_TRUE(delegate->window()->isVisible());
  EXPECT_EQ(mgr().titleSet()->countOfTitles(), 1);
}

TEST_F(Frame, CloseWithoutTitlesQuits) {
  launch();
  delegate->window()->close();
  // Nothing is waited for here: without titles the exit is requested within close() itself. The
  // fixture records the code, so the process lives on to check it.
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_EQ(presenter()->currentDialog(), nullptr);
}

TEST_F(Frame, CloseWithTitlesAsksFirst) {
  launch();
  addTitles(1);
  const fs::path dir = dwtest::makeTempDir("closing");
  // The close button calls off the quit, the second quits without writing, and the third writes to
  // the known path and then quits with no panel.
  const struct {
    const char *button;
    bool withPath;
    bool quits;
  } cases[] = {
      {"closeBtn", false, false},
      {"dontSaveBtn", false, true},
      {"saveBtn", true, true},
  };
  int n = 0;
  for (const auto &c : cases) {
    // The recorded exits outlive a row, so the list is emptied or a quit from the previous row
    // would count for this one.
    exits.clear();
    const QString path = qpath(dir / ("p" + std::to_string(n++) + ".oztproject"));
    mgr().setProjectPath(c.withPath ? path : QString());
    delegate->window()->close();
    QDialog *sheet = waitForSheet<QDialog>();
    ASSERT_NE(sheet, nullptr) << c.button;
    EXPECT_TRUE(delegate->window()->isVisible());
    EXPECT_TRUE(sheet->windowModality() == Qt::WindowModal);
    // The counter has already gone up while the path was built, so 1 means the first row. One look
    // at the sheet's text and picture is enough.
    if (n == 1) {
      const QImage shot = dwtest::saveScreenshot(sheet, QStringLiteral("shell_frame_save_sheet"));
      EXPECT_EQ(shot.size(), sheet->size());
      auto *question = sheet->findChild<QLabel *>(QStringLiteral("continueLab"));
      ASSERT_NE(question, nullptr);
      EXPECT_EQ(question->text(),
                QStringLiteral("Do you want to save the changes to this project before quitting?"));
    }
    auto *button = sheet->findChild<QPushButton *>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(waitForNoSheet()) << c.button;
    EXPECT_EQ(exits, c.quits ? std::vector<int>{0} : std::vector<int>{}) << c.button;
    // Only the last row has a path and saves, so of p0, p1 and p2 only p2.oztproject may exist.
    EXPECT_EQ(fs::exists(path.toStdString()), c.withPath) << c.button;
    EXPECT_EQ(mgr().titleSet()->countOfTitles(), 1);
  }
}

TEST_F(Frame, CancelledSaveAndQuitKeepsRunning) {
  launch();
  addTitles(1);
  delegate->window()->close();
  QDialog *sheet = waitForSheet<QDialog>();
  ASSERT_NE(sheet, nullptr);
  // The project has no path yet, so saving from this sheet leads on to a file panel. Cancelling
  // that panel has to cancel the quit too.
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("saveBtn")), Qt::LeftButton);
  auto *panel = waitForSheet<QFileDialog>();
  ASSERT_NE(panel, nullptr);
  QTest::keyClick(panel, Qt::Key_Escape);
  EXPECT_TRUE(waitForNoSheet());
  EXPECT_TRUE(exits.empty());
  EXPECT_TRUE(delegate->window()->isVisible());
  EXPECT_TRUE(mgr().projectPath().isEmpty());
}

// The menu's quit item differs from closing the window: it ends the program without asking, even
// with a title in the project.
TEST_F(Frame, MenuQuitEndsAtOnce) {
  launch();
  addTitles(1);
  QAction *quit = actionNamed(delegate->fileMenu(), QStringLiteral("Quit Orvell Discwright"));
  ASSERT_NE(quit, nullptr);
  quit->trigger();
  EXPECT_EQ(exits, std::vector<int>{0});
  QTest::qWait(0);
  EXPECT_EQ(presenter()->currentDialog(), nullptr);
}

TEST_F(Frame, SaveTemplateOnlyInTheMenuStep) {
  launch();
  QAction *item = actionNamed(delegate->fileMenu(), QStringLiteral("Save Menu Template"));
  ASSERT_EQ(item, delegate->saveMenuItem());
  // Ends by returning to 0 so that going back is covered as well as going forward. The step is set
  // directly because the buttons would refuse these steps in a project without titles.
  for (int step : {0, 1, 2, 3, 0}) {
    delegate->setCurrentStep(step);
    EXPECT_EQ(item->isEnabled(), step == 1) << step;
  }
}

TEST_F(Frame, Reveals) {
  launch();
  const QString home = qpath(dwtest::homeDir());
  const QString snapshots = home + QStringLiteral("/Pictures/org.discwright.Discwright");
  delegate->showLogAction();
  delegate->menuShowScrenshotInFindAction();
  fs::create_directories(snapshots.toStdString());
  dwtest::writeFile((snapshots + QStringLiteral("/b.png")).toStdString(), "b");
  dwtest::writeFile((snapshots + QStringLiteral("/a.png")).toStdString(), "a");
  // The same action gives two results: the folder itself while it holds no pictures, and a picture
  // once there are some. Of the two files it picks a.png, although b.png was written first.
  delegate->menuShowScrenshotInFindAction();
  fs::remove(snapshots.toStdString() + "/a.png");
  fs::remove(snapshots.toStdString() + "/b.png");
  EXPECT_EQ(reveals,
            (QStringList{home + QStringLiteral("/Videos/Orvell Discwright/Orvell Work Space/log.txt"),
                         snapshots, snapshots + QStringLiteral("/a.png")}));
}

// Collects the pages the help items open.
class PageRecorder : public QObject {
  Q_OBJECT
 public:
  QStringList pages;
 public slots:
  // QDesktopServices calls this by name through the meta-object, so it must remain a slot named
  // open that takes a QUrl.
  void open(const QUrl &url) { pages << url.toString(); }
};

TEST_F(Frame, HelpItemsOpenTheirPages) {
  launch();
  PageRecorder recorder;
  // Takes https links away from the desktop's browser for the length of this case, so nothing is
  // really opened.
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
  Ui::MainWindow &ui = delegate->window()->ui();
  for (QAction *item :
       {ui.actionUserGuide, ui.actionFAQ, ui.actionFeedback, ui.actionBurnGuide, ui.actionDownload})
    item->trigger();
  ZTAbout::ShareAbout()->clickMoreInfo();
  // The handler is a local object, so it has to be unregistered before it goes out of scope.
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  EXPECT_EQ(
      recorder.pages,
      (QStringList{"https://www.discwright.org/guide/", "https://www.discwright.org/faq/",
                   "https://www.discwright.org/support/", "https://www.discwright.org/guide/burn-a-dvd/",
                   "https://www.discwright.org/plugins/", "https://www.discwright.org/"}));
  // The item is hidden from the menu, yet triggering it above still opens its page.
  EXPECT_FALSE(ui.actionDownload->isVisible());
}

TEST_F(Frame, AboutBlocksUntilClosed) {
  launch();
  QString title, version, notice;
  QImage shot;
  bool modal = false;
  // The call that shows the window does not return until the window is closed, so everything that
  // needs it open is gathered in this handler. The handler must also close it, or the case would
  // hang.
  auto connection = QObject::connect(ZTAbout::ShareAbout(), &ZTAbout::aboutShown, [&](QDialog *window) {
    title = window->windowTitle();
    version = ZTAbout::ShareAbout()->versionLab()->text();
    notice = ZTAbout::ShareAbout()->versionLabt()->text();
    modal = QApplication::activeModalWidget() == window;
    shot = dwtest::saveScreenshot(window, QStringLiteral("shell_frame_about"));
    window->close();
  });
  delegate->menuAboutAction();
  // The sender is a shared object that outlives this case, while the handler refers to its local
  // variables.
  QObject::disconnect(connection);
  EXPECT_EQ(title, QStringLiteral("About"));
  EXPECT_EQ(version, QStringLiteral("Version 1.0.0"));
  EXPECT_EQ(notice, QStringLiteral("Copyright © 2026 Orvell. All rights reserved."));
  EXPECT_TRUE(modal);
  EXPECT_FALSE(shot.isNull());
  EXPECT_FALSE(ZTAbout::ShareAbout()->window()->isVisible());
}

TEST_F(Frame, MainWindowScreenshot) {
  launch();
  const QImage shot = dwtest::saveScreenshot(delegate->window(), QStringLiteral("shell_frame_main_window"));
  EXPECT_EQ(shot.width(), 1080);
  // The current step's title is drawn in the step colour somewhere on its button.
  const QRect button =
      delegate->sourceBtn()->geometry().translated(delegate->window()->centralWidget()->pos());
  bool coloured = false;
  for (int y = button.top(); y <= button.bottom() && !coloured; ++y)
    for (int x = button.left(); x <= button.right() && !coloured; ++x) {
      const QColor c = shot.pixelColor(x, y);
      // Text edges are blended with the background, so a pixel within 7 of each colour channel
      // counts as a match, and one such pixel is enough.
      coloured = std::abs(c.red() - 252) < 8 && std::abs(c.green() - 120) < 8 && std::abs(c.blue() - 104) < 8;
    }
  EXPECT_TRUE(coloured);
}

TEST(FrameChannel, MessagesCarryOnlyAbsolutePaths) {
  // In an array, entries other than absolute path strings are dropped and the rest keep their
  // order, so the second row yields only /ok. A message that is not an array, or not JSON at all,
  // yields an empty list.
  const struct {
    QByteArray message;
    QStringList paths;
  } cases[] = {
      {R"(["/a/b.oztproject","/c"])", {"/a/b.oztproject", "/c"}},
      {R"(["relative", 3, {"x":1}, "/ok"])", {"/ok"}},
      {R"({"path":"/a"})", {}},
      {"garbage", {}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ZTInstanceChannel::decode(c.message), c.paths) << c.message.toStdString();
}

// Gives a child its own home, settings, data and runtime folders, so that it neither touches the
// user's files nor meets an instance that is already running.
QProcessEnvironment childEnvironment(const fs::path &home) {
  fs::create_directories(home / "runtime");
  // The runtime folder has to be accessible to its owner alone, as the XDG convention demands.
  fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), qpath(home));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), qpath(home / ".config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), qpath(home / ".local/share"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qpath(home / "runtime"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

TEST(FrameBinary, SecondLaunchHandsItsFilesOver) {
  ZTInstanceChannel channel;
  // This process plays the first instance. The child keeps the inherited environment, because with
  // a runtime folder of its own it would not find this channel.
  ASSERT_TRUE(channel.listen());
  QSignalSpy received(&channel, &ZTInstanceChannel::pathsReceived);
  const fs::path dir = dwtest::makeTempDir("second");
  QProcess second;
  // The relative argument must arrive as a path inside this folder. The second launch has to
  // resolve it before sending, since the receiver drops relative paths.
  second.setWorkingDirectory(qpath(dir));
  second.start(QStringLiteral(DW_DISCWRIGHT_BINARY),
               {QStringLiteral("disc.oztproject"), QStringLiteral("/x/y.oztproject")});
  // Comes before waitForFinished, which blocks without running this thread's event loop; the
  // channel needs that loop to take the message in.
  ASSERT_TRUE(received.wait(30000));
  ASSERT_TRUE(second.waitForFinished(30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_EQ(received.at(0).at(0).toStringList(),
            (QStringList{qpath(dir / "disc.oztproject"), QStringLiteral("/x/y.oztproject")}));
}

// The program ends on SIGINT as a terminal's Ctrl+C ends it, even when this
// test runs as a background job, whose children start with SIGINT ignored.
void interruptible(QProcess &program) {
  // Runs in the child between fork and exec, so it must be set before start(). An ignored signal
  // stays ignored across exec, and so does the default restored here.
  program.setChildProcessModifier([] { ::signal(SIGINT, SIG_DFL); });
}

// Runs the program until its log holds the launch lines, then interrupts it.
TEST(FrameBinary, LaunchLogsItsVersions) {
  const fs::path home = dwtest::makeTempDir("launch");
  const fs::path log = home / "Videos/Orvell Discwright/Orvell Work Space/convertLog.txt";
  QProcess program;
  program.setProcessEnvironment(childEnvironment(home));
  interruptible(program);
  program.start(QStringLiteral(DW_DISCWRIGHT_BINARY), {});
  ASSERT_TRUE(program.waitForStarted());
  // Reads the log from the start at every poll. While the file does not exist the text is empty
  // and the answer is simply false.
  const auto logged = [&] {
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    return text.find("version = ") != std::string::npos &&
           text.find("sys version versionMajor = ") != std::string::npos;
  };
  // Only an EXPECT, so that the program is still interrupted and waited for below when the lines
  // never come.
  EXPECT_TRUE(QTest::qWaitFor(logged, 30000));
  ::kill(pid_t(program.processId()), SIGINT);
  ASSERT_TRUE(program.waitForFinished(30000));
  // Everything went to the log, nothing to the terminal.
  EXPECT_EQ(program.readAllStandardOutput().indexOf("version = "), -1);
}

// A log that cannot be opened leaves the streams where they are.
TEST(FrameBinary, UnopenableLogLeavesTheStreams) {
  const fs::path home = dwtest::makeTempDir("nolog");
  // A folder with the log's own name makes opening the log fail, whatever the user's rights.
  fs::create_directories(home / "Videos/Orvell Discwright/Orvell Work Space/convertLog.txt");
  QProcess program;
  program.setProcessEnvironment(childEnvironment(home));
  interruptible(program);
  program.start(QStringLiteral(DW_DISCWRIGHT_BINARY), {});
  QByteArray out;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Each read empties the buffer, so the pieces are joined; a line may arrive split across
        // two reads.
        out += program.readAllStandardOutput();
        return out.contains("sys version versionMajor = ");
      },
      30000));
  ::kill(pid_t(program.processId()), SIGINT);
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_TRUE(out.contains("version = "));
}

}  // namespace

#include "shell_frame_tests.moc"
