// The whole road in the program's window on a real X server: video files
// dropped on the titles step, the menu made in the template editor with page
// music and a renamed button, the project saved, then an image and a
// (pseudo-)disc burnt, each checked with the DVD tools.
#include "BurnSupport.h"

#include "ZTDVDTitleset.h"
#include "ZTMenusViewCtrl.h"
#include "ZTTitlesItem.h"
#include "ZTTitlesViewCtrl.h"
#include "guisupport.h"

#include <QAbstractItemView>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QUrl>

#include <map>

using namespace discwright;
using namespace burntest;

namespace {

// The three clips: sizes, shapes and sound differ; lengths in seconds.
struct Clip {
  const char *file;
  const char *size;
  double seconds;
  bool sound;
};
const Clip kClips[] = {
    {"wide.mp4", "640x360", 2, true}, {"square.mp4", "320x240", 3, false}, {"small.mkv", "480x272", 4, true}};
// Title names the grid gives them: the file names.
const QStringList kTitleNames = {QStringLiteral("wide.mp4"), QStringLiteral("square.mp4"),
                                 QStringLiteral("small.mkv")};
// Template 0 of the default package.
const char *const kTemplateName = "Velvet";
const QString kRenamed = QStringLiteral("Opening");

QStringList makeClips(const fs::path &dir) {
  QStringList paths;
  for (const Clip &c : kClips) {
    const fs::path file = dir / c.file;
    const std::string seconds = std::to_string(int(c.seconds));
    std::vector<std::string> argv{"ffmpeg", "-v", "error", "-f", "lavfi", "-i"};
    argv.push_back(std::string("testsrc=size=") + c.size + ":rate=25:duration=" + seconds);
    if (c.sound) {
      argv.insert(argv.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=" + seconds, "-shortest",
                               "-c:a", "aac"});
    }
    argv.insert(argv.end(), {"-c:v", "mpeg4", file.string()});
    const dwtest::CommandResult made = dwtest::run(argv);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    paths << qpath(file);
  }
  return paths;
}

// A picture is not blank when it holds many colours and much of it differs
// from its most common colour.
struct Drawn {
  int colours = 0;
  double covered = 0;  // share of pixels not of the most common colour
};
Drawn drawnOf(const QImage &shot) {
  const QImage image = shot.convertToFormat(QImage::Format_RGB32);
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) counts[line[x]]++;
  }
  int most = 0;
  for (const auto &[colour, count] : counts) most = std::max(most, count);
  const double pixels = double(image.width()) * image.height();
  return {int(counts.size()), pixels > 0 ? 1 - most / pixels : 0};
}

class MakeAndBurn : public BurnTest {
 protected:
  ZTTitlesViewCtrl *titles() { return ZTTitlesViewCtrl::sharedInstance(); }

  // Drops the files on the titles step's drop area as a drag from a file
  // manager does, and waits for the add to end.
  void dropFiles(const QStringList &paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const QString &path : paths) urls << QUrl::fromLocalFile(path);
    data.setUrls(urls);
    QWidget *target = titles()->resourceSelectView();
    ASSERT_TRUE(target->isVisible());
    const QPoint at(target->width() / 2, target->height() / 2);
    QSignalSpy finished(titles(), &ZTTitlesViewCtrl::addFinished);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    ASSERT_EQ(move.dropAction(), Qt::CopyAction);
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    ASSERT_TRUE(dropped.isAccepted());
    ASSERT_TRUE(finished.wait(60000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return presenter()->currentDialog() == nullptr && presenter()->pendingCount() == 0; }, 10000));
  }

  // Picks a list item as a user does: the pop-up opened, the item clicked.
  static void pick(QComboBox *box, int index) {
    box->showPopup();
    QAbstractItemView *popup = box->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
    const QRect rect = popup->visualRect(popup->model()->index(index, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 5000));
  }

  // The widget point of a template point on the canvas: the page is scaled
  // to fit and centred, and its y axis points up.
  static QPoint canvasPoint(QWidget *canvas, scenebase::ZTMenuTemplate *page, QPointF templatePoint) {
    const scenebase::ZTMenuSize size = page->templateSize();
    const double scale = std::min(double(float(canvas->width() / double(size.width))),
                                  double(float(canvas->height() / double(size.height))));
    const double ox = (canvas->width() - size.width * scale) / 2;
    const double oy = (canvas->height() - size.height * scale) / 2;
    const double x = templatePoint.x() * scale + ox, y = templatePoint.y() * scale + oy;
    return QPoint(int(x), int(canvas->height() - y));
  }
};

TEST_F(MakeAndBurn, DroppedClipsBecomeAnImageAndADisc) {
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  const fs::path dir = dwtest::makeTempDir("e2egui");
  const QStringList clips = makeClips(dir);
  const fs::path music = dir / "music.mp3";
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=330:duration=20",
                         "-c:a", "libmp3lame", music.string()})
                .exitCode,
            0);
  launch();

  // Titles: the three files in one drop.
  ASSERT_EQ(delegate->currentStep(), 0);
  dropFiles(clips);
  ASSERT_EQ(mgr().titleSet()->countOfTitles(), 3);
  QStringList names;
  for (const auto &title : mgr().titleSet()->titles()) names << title->name();
  EXPECT_EQ(names, kTitleNames);
  QImage shot;
  const QColor placeholder(40, 40, 40);
  auto coversShown = [&] {
    shot = dwtest::saveScreenshot(titles()->view(), QStringLiteral("e2e_gui_titles"));
    for (int row = 0; row < 3; ++row) {
      ZTTitlesItem *item = titles()->itemAt(row);
      if (!item || !item->isVisible()) return false;
      const QPoint centre =
          item->mapTo(titles()->view(), QPoint(item->width() / 2, (item->height() - 34) / 2));
      if (shot.pixelColor(centre) == placeholder) return false;
    }
    return true;
  };
  EXPECT_TRUE(QTest::qWaitFor(coversShown, 20000));
  Drawn drawn = drawnOf(shot);
  EXPECT_GT(drawn.colours, 64);
  EXPECT_GT(drawn.covered, 0.05);

  // Menu: the pages of template 0, shown in the editor.
  QTest::mouseClick(delegate->menuBtn(), Qt::LeftButton);
  ASSERT_EQ(delegate->currentStep(), 1);
  QWidget *menuView = delegate->menusViewCtrl()->view();
  ASSERT_TRUE(menuView->isVisible());
  // The real template editor, embedded in the step.
  QWidget *editorView = delegate->menusViewCtrl()->menuUI()->view();
  ASSERT_TRUE(menuView->isAncestorOf(editorView));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mgr().titleSet()->menus().size() == 1; }, 20000))
      << mgr().titleSet()->menus().size();
  ZTMenuInstance *page = mgr().titleSet()->menus()[0].get();
  scenebase::ZTMenuTemplate *temp = page->menuTemp();
  ASSERT_NE(temp, nullptr);
  EXPECT_STREQ(temp->name(), kTemplateName);
  ASSERT_EQ(temp->countOfButtonList(), 3);
  QWidget *canvas = editorView->findChild<QWidget *>(QStringLiteral("editView"));
  ASSERT_NE(canvas, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return canvas->isVisible(); }, 10000));
  EXPECT_EQ(delegate->menusViewCtrl()->menuUI()->editTemplate(), temp);

  // Page music: the picker on the editor's accessory tab, its file panel answered.
  auto *accessoryTab = menuView->findChild<QAbstractButton *>(QStringLiteral("accessoryTabButton"));
  ASSERT_NE(accessoryTab, nullptr);
  QTest::mouseClick(accessoryTab, Qt::LeftButton);
  auto *musicList = menuView->findChild<QComboBox *>(QStringLiteral("backGroundMusicBtn"));
  ASSERT_NE(musicList, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return musicList->isVisible() && musicList->isEnabled(); }, 5000));
  pick(musicList, musicList->count() - 1);
  auto *panel = waitForSheet<QFileDialog>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->objectName(), QStringLiteral("musicFilePanel"));
  EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
  choose(panel, qpath(music));
  ASSERT_TRUE(waitForNoSheet());
  EXPECT_EQ(page->audioPath(), qpath(music));
  EXPECT_EQ(musicList->currentText(), qpath(music));
  shot = dwtest::saveScreenshot(menuView, QStringLiteral("e2e_gui_menu_music"));
  drawn = drawnOf(shot);
  EXPECT_GT(drawn.colours, 64);
  EXPECT_GT(drawn.covered, 0.2);

  // The first button's label typed anew on the canvas, in its label strip below the picture.
  scenebase::ZTMenuButton *first = temp->buttonAtIndex(0);
  ASSERT_NE(first, nullptr);
  const scenebase::ZTMenuRect frame = temp->elementDisplayFrame(first);
  const QPoint onLabel = canvasPoint(canvas, temp, {frame.x + frame.width / 2, frame.y + 8});
  QTest::mouseMove(canvas, onLabel);
  QTest::mouseClick(canvas, Qt::LeftButton, {}, onLabel);
  QTest::mouseDClick(canvas, Qt::LeftButton, {}, onLabel);
  QTest::mouseRelease(canvas, Qt::LeftButton, {}, onLabel);
  QGraphicsView *editor = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QGraphicsView *v : canvas->findChildren<QGraphicsView *>())
          if (v->isVisible()) editor = v;
        return editor != nullptr;
      },
      5000));
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, kRenamed);
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return mgr().titleSet()->objectInTitlesAtIndex(0)->name() == kRenamed; }, 5000))
      << mgr().titleSet()->objectInTitlesAtIndex(0)->name().toStdString();
  EXPECT_STREQ(first->labeString(), kRenamed.toUtf8().constData());
  shot = dwtest::saveScreenshot(menuView, QStringLiteral("e2e_gui_menu"));
  drawn = drawnOf(shot);
  EXPECT_GT(drawn.colours, 64);
  EXPECT_GT(drawn.covered, 0.2);
  EXPECT_EQ(shot.size(), menuView->size());
  // A click beside the page ends the edit.
  QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(4, 4));

  // File > Save, into the save panel.
  const fs::path project = dir / "GUI.oztproject";
  QAction *save = nullptr;
  for (QAction *action : delegate->fileMenu()->actions())
    if (action->objectName() == QStringLiteral("actionSaveProject")) save = action;
  ASSERT_NE(save, nullptr);
  save->trigger();
  auto *savePanel = waitForSheet<QFileDialog>();
  ASSERT_NE(savePanel, nullptr);
  choose(savePanel, qpath(project));
  ASSERT_TRUE(waitForNoSheet());
  ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_regular_file(project); }, 10000));
  EXPECT_EQ(mgr().projectPath(), qpath(project));

  // Burn: the gate opens; an image named GUI_DVD.
  QTest::mouseClick(delegate->burnBtn(), Qt::LeftButton);
  ASSERT_EQ(delegate->currentStep(), 3);
  const fs::path out = dir / "out";
  chooseBurnToFolder(out);
  QTest::mouseClick(widget<QRadioButton>("IsoRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("GUI_DVD"));
  watchSheetThreads();
  pressBurn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetShown(); }, 5000));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet()));
  // The progress sheet over the burn step, once the titles convert.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetShown() && sheet()->titleCreatProgress() > 0; }, 60000));
  const QImage sheetShot = dwtest::saveScreenshot(sheet(), QStringLiteral("e2e_gui_burn_progress"));
  drawn = drawnOf(sheetShot);
  EXPECT_GT(drawn.colours, 16);
  EXPECT_GT(drawn.covered, 0.02);
  const QImage burnShot = dwtest::saveScreenshot(ctrl()->view(), QStringLiteral("e2e_gui_burn_step"));
  EXPECT_GT(drawnOf(burnShot).colours, 16);
  // On the screen the sheet lies over the window.
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  screen.save(QString::fromStdString((dwtest::screenshotDir() / "e2e_gui_burn_screen.png").string()));
  const QPoint inSheet = sheet()->mapToGlobal(QPoint(4, 4));
  EXPECT_EQ(screen.pixelColor(inSheet).rgb(), sheetShot.pixelColor(4, 4).rgb());
  EXPECT_EQ(nextNotice(), ZTProductInfo::productInfo().NoticeCreatIosSucceed());
  const fs::path image = out / "GUI_DVD.iso";
  ASSERT_TRUE(fs::is_regular_file(image));
  EXPECT_EQ(reveals, QStringList{qpath(image)});

  const LsdvdOutput disc = lsdvd(qpath(image));
  EXPECT_EQ(disc.discTitle, QStringLiteral("GUI_DVD"));
  ASSERT_EQ(disc.lengths.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(disc.lengths[i], kClips[i].seconds, 0.5) << i;

  // The authored folder read back: the page's title buttons jump to the three
  // titles and play starts the first; the only page has neither previous nor next.
  const fs::path authored = fs::path(workSpace.toStdString()) / "My_DVD";
  std::string unauthorError;
  const auto commands = dwtest::vmgmButtonCommands(authored, dir / "unauthor", &unauthorError);
  EXPECT_TRUE(unauthorError.empty()) << unauthorError;
  ASSERT_EQ(commands.size(), 1u);
  const std::vector<std::string> expected = {"jump title 1;", "jump title 2;", "jump title 3;",
                                             "jump title 1;"};
  EXPECT_EQ(commands[0], expected);

  // The menu plays as long as its music: the page music reached the disc.
  const dwtest::CommandResult menu =
      dwtest::run({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0",
                   (authored / "VIDEO_TS" / "VIDEO_TS.VOB").string()});
  ASSERT_EQ(menu.exitCode, 0) << menu.err;
  EXPECT_NEAR(std::stod(menu.out), 20, 1) << menu.out;
  EXPECT_NE(
      dwtest::run({"ffprobe", "-v", "error", "-select_streams", "a", "-show_entries", "stream=codec_type",
                   "-of", "csv=p=0", (authored / "VIDEO_TS" / "VIDEO_TS.VOB").string()})
          .out.find("audio"),
      std::string::npos);

  // The saved project holds the renamed title, its label and the page music.
  const dwtest::CommandResult dump = dwtest::run({DW_PROBE_PATH, "project", "dump", project.string()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find("button 0: label=" + kRenamed.toStdString() + " "), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("audio=" + music.string()), std::string::npos) << dump.out;
  // The renamed title, and each title keeps its clip's shape in its cover, 200 points wide.
  const char *const titleLines[] = {"title 0: name=Opening duration=2 trim=none cover=200x113 ",
                                    "title 1: name=square.mp4 duration=3 trim=none cover=200x150 ",
                                    "title 2: name=small.mkv duration=4 trim=none cover=200x113 "};
  for (const char *line : titleLines)
    EXPECT_NE(dump.out.find(line), std::string::npos) << line << "\n" << dump.out;

  // The disc target on a pseudo-drive: the image's bytes end up on the disc.
  const fs::path pseudo = dir / "disc.img";
  dwtest::writeFile(pseudo, "");
  setDrives({pseudo});
  QTest::mouseClick(widget<QToolButton>("refreshButton"), Qt::LeftButton);
  QTest::mouseClick(widget<QRadioButton>("burnRadioBtn"), Qt::LeftButton);
  reveals.clear();
  pressBurn();
  EXPECT_EQ(nextNotice(), ZTProductInfo::productInfo().NoticeBurnSucceed());
  EXPECT_FALSE(ctrl()->burnIng());
  const fs::path burnt = out / "My_DVD.iso";
  ASSERT_TRUE(fs::is_regular_file(burnt));
  const std::string size = std::to_string(fs::file_size(burnt));
  EXPECT_EQ(dwtest::run({"cmp", "-n", size, burnt.string(), pseudo.string()}).exitCode, 0);
  EXPECT_EQ(lsdvd(qpath(pseudo)).discTitle, QStringLiteral("GUI_DVD"));
  // Both runs' progress reached the sheet on the main thread.
  EXPECT_EQ(offMainUpdates, 0);
}

}  // namespace
