// The burn step driven as a user drives it: settings, and runs to a folder, an
// image and a (pseudo-)disc, with the sheets answered by clicks.
#include "BurnSupport.h"

#include "RPFormatDescriptionMgr.h"
#include "ZTDVDResources.h"
#include "ZTDVDTVStandard.h"
#include "guisupport.h"

#include <QDir>

#include <QMenu>
#include <QRegularExpression>

using namespace discwright;
using namespace burntest;

namespace {

const ZTProductInfo &info() {
  return ZTProductInfo::productInfo();
}

// Matches only at position 0, so "Title_1" is found and "MyTitle_1" is not. A folder that is
// missing or cannot be opened gives an empty list, so an empty result alone does not prove that
// the folder exists.
std::vector<fs::path> filesNamed(const fs::path &folder, const std::string &prefix) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto &entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
  return found;
}

}  // namespace

// One long session in which settings pile up. The language switch has to stay last, because the
// pop-up, playback and standard texts before it are compared with English literals.
TEST_F(BurnTest, SettingsWriteTheProjectAndShowItsValues) {
  openProjectAndGoToBurn();
  const QImage shot = dwtest::saveScreenshot(ctrl()->view(), QStringLiteral("burn_step_view"));
  EXPECT_EQ(shot.width(), ctrl()->view()->width());
  EXPECT_GT(shot.height(), 400);
  // The Burn button is drawn where it sits, over the white step background.
  QWidget *burn = widget<QPushButton>("burnButton");
  // The screenshot covers the whole view, so the button's own coordinates are mapped into the view
  // first. A point 4 pixels in from the left edge at half height avoids the centred label; pixel
  // (2, 2) serves as the background sample.
  const QPoint onButton = burn->mapTo(ctrl()->view(), QPoint(4, burn->height() / 2));
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::white));
  EXPECT_NE(shot.pixelColor(onButton), QColor(Qt::white));

  // The drive pop-up, refreshed by its button.
  const fs::path drives = dwtest::makeTempDir("drives");
  const struct {
    int drives;
    QStringList items;
  } popUps[] = {{0, {QStringLiteral("No drive available")}},
                {1, {QStringLiteral("Fake 1(Writer 1)")}},
                {2, {QStringLiteral("1-Fake 1(Writer 1)"), QStringLiteral("2-Fake 2(Writer 2)")}}};
  auto *popUp = widget<QComboBox>("deviceButton");
  for (const auto &c : popUps) {
    std::vector<fs::path> images;
    // The image files are never written here, so the pop-up rows come from the drive setting alone
    // and not from files on disk.
    for (int i = 0; i < c.drives; ++i) images.push_back(drives / ("d" + std::to_string(i) + ".img"));
    setDrives(images);
    QTest::mouseClick(widget<QToolButton>("refreshButton"), Qt::LeftButton);
    QStringList items;
    // Comparing the whole list also catches rows left over from the case before. One drive is
    // shown without a number; with two, the rows gain the prefixes "1-" and "2-".
    for (int i = 0; i < popUp->count(); ++i) items << popUp->itemText(i);
    EXPECT_EQ(items, c.items) << c.drives;
  }
  EXPECT_FALSE(widget<QToolButton>("refreshButton")->accessibleName().isEmpty());

  // Targets: each radio writes burnTo; any value past 1 shows the ISO radio on.
  QTest::mouseClick(widget<QRadioButton>("folderRadioBtn"), Qt::LeftButton);
  EXPECT_EQ(mgr().dvdVideo()->burnTo(), 1);
  EXPECT_FALSE(widget<QSpinBox>("numView")->isEnabled());
  QTest::mouseClick(widget<QRadioButton>("burnRadioBtn"), Qt::LeftButton);
  EXPECT_EQ(mgr().dvdVideo()->burnTo(), 0);
  EXPECT_TRUE(widget<QSpinBox>("numView")->isEnabled());
  // The value goes straight into the project, behind the radios' back. Leaving for the source step
  // and coming back makes the burn step load it again, which is what the next three checks rely
  // on.
  mgr().dvdVideo()->setBurnTo(5);
  QTest::mouseClick(delegate->sourceBtn(), Qt::LeftButton);
  QTest::mouseClick(delegate->burnBtn(), Qt::LeftButton);
  EXPECT_TRUE(widget<QRadioButton>("IsoRadioBtn")->isChecked());
  EXPECT_FALSE(widget<QRadioButton>("burnRadioBtn")->isChecked());
  EXPECT_FALSE(widget<QRadioButton>("folderRadioBtn")->isChecked());

  // Playback mode: the five texts, the choice written into the project.
  auto *mode = widget<QComboBox>("backPlayModel");
  ASSERT_EQ(mode->count(), 5);
  EXPECT_EQ(mode->itemText(2), QStringLiteral("Skip the menu and play all titles in a loop"));
  // Key presses need the focus on the box. Two steps down end at 2, which also shows that the
  // choice started at 0.
  mode->setFocus();
  QTest::keyClick(mode, Qt::Key_Down);
  QTest::keyClick(mode, Qt::Key_Down);
  EXPECT_EQ(mgr().dvdVideo()->playBackMode(), 2);

  // A country of the PAL table through the country menu at the cursor.
  EXPECT_EQ(mgr().dvdVideo()->tvStandard(), 0);
  QTest::mouseClick(widget<QPushButton>("countryButton"), Qt::LeftButton);
  QMenu *countries = ctrl()->TVStandardsInf();
  ASSERT_TRUE(QTest::qWaitFor([&] { return countries->isVisible(); }, 5000));
  // The valid indices are therefore 0 to 213, and the lookup of 214 further down is the first one
  // past the end.
  ASSERT_EQ(countries->actions().size(), 214);
  QAction *pal = nullptr;
  for (QAction *action : countries->actions())
    if (action->text() == QStringLiteral("Germany")) pal = action;
  ASSERT_NE(pal, nullptr);
  // Making the entry active and pressing Return picks it without depending on where a menu of 214
  // entries scrolls or is placed.
  countries->setActiveAction(pal);
  QTest::keyClick(countries, Qt::Key_Return);
  EXPECT_EQ(mgr().dvdVideo()->tvStandard(), 1);
  EXPECT_EQ(widget<QLabel>("tvStandardText")->text(), QStringLiteral("PAL"));
  // An index past the table names no standard: nothing changes.
  ctrl()->setTVStandard(ZTDVDTVStandard::TVStandard().getTVStandardNorm(214));
  // The project holds 1 from the choice of Germany, so a fall back to the default 0 would be
  // noticed here.
  EXPECT_EQ(mgr().dvdVideo()->tvStandard(), 1);

  // Español widens the panel and narrows the space before Burn; so the sheet's labels.
  QAction *spanish = nullptr;
  for (QAction *action : delegate->languageMenu()->actions())
    if (action->text() == QStringLiteral("Español")) spanish = action;
  ASSERT_NE(spanish, nullptr);
  // Triggering the action switches the running window, so the widths and texts below are those of
  // widgets that already existed, not of newly opened ones.
  spanish->trigger();
  EXPECT_EQ(widget<QLabel>("nameLabel")->width(), 140);
  EXPECT_EQ(widget<QWidget>("burnDeviceView")->width(), 640);
  EXPECT_EQ(widget<QWidget>("burnTextSpace")->width(), 28);
  EXPECT_EQ(sheet()->textWidth(), 115);
  EXPECT_EQ(widget<QPushButton>("burnButton")->text(),
            ZTInternationalizationMgr::sharedObject()->stringForKey(QStringLiteral("BurnViewCtrl_Burn")));
}

// Five cases cover four descriptions, because TV value 2 shares the 480-line ones with value 0.
// With the DVD width of 720, 720 x 32/27 is about 853 by 480, or 16:9, and 720 x 8/9 is 640 by
// 480, or 4:3. The 576-line pairs work out the same way: 1024 by 576 and 768 by 576.
TEST_F(BurnTest, PresetFollowsStandardAndAspectWithTheEstimatesRate) {
  openProjectAndGoToBurn();
  // Height and sample aspect of the four descriptions, by (TV, aspect).
  const struct {
    int64_t tv, aspect;
    int height, sarNum, sarDen;
  } cases[] = {
      {0, 0, 480, 32, 27}, {0, 1, 480, 8, 9}, {1, 0, 576, 64, 45}, {1, 1, 576, 16, 15}, {2, 0, 480, 32, 27}};
  ZTDVDVideo *video = mgr().dvdVideo();
  // Level 1 is fixed for the first loop, so the rate must stay at 5800000 while standard and
  // aspect change.
  video->tipMode()->setBitRateLevel(1);
  for (const auto &c : cases) {
    video->setTvStandard(c.tv);
    video->setAspectRatio(c.aspect);
    // The description follows the settings at the time of the call, so it is fetched again after
    // each change instead of being kept across cases.
    RPFormatDescription *format = ctrl()->getFormat();
    ASSERT_NE(format, nullptr);
    const RPVideoDescription *v = format->getVideoDes();
    EXPECT_EQ(v->getHeight(), c.height) << c.tv << c.aspect;
    EXPECT_EQ(v->sampleAspectRatioNum(), c.sarNum) << c.tv << c.aspect;
    EXPECT_EQ(v->sampleAspectRatioDen(), c.sarDen) << c.tv << c.aspect;
    EXPECT_EQ(v->bitRate(), 5800000);
    EXPECT_EQ(v->format(), 1);
  }
  // The estimate's levels: 8 Mbit, 5 Mbit and one outside the table.
  const struct { int64_t level, rate; } rates[] = {{1, 5800000}, {2, 3250000}, {7, 5800000}};
  // Level 7 comes right after level 2 on purpose: a rate left standing from the previous call
  // would show as 3250000 instead of the fallback 5800000.
  for (const auto &r : rates) {
    video->tipMode()->setBitRateLevel(r.level);
    EXPECT_EQ(ctrl()->getFormat()->getVideoDes()->bitRate(), r.rate) << r.level;
  }
}

TEST_F(BurnTest, NamesAreCheckedAtTheBurnPress) {
  openProjectAndGoToBurn();
  // The disc target without a drive: a name that passes meets the drive check next.
  QTest::mouseClick(widget<QRadioButton>("burnRadioBtn"), Qt::LeftButton);
  // The limit counts UTF-8 bytes, not characters: 16 characters of 3 bytes are 48 and fail, while
  // 30 letters plus one 2-byte letter are exactly 32 and pass.
  const QString threeBytes = QString(16, QChar(0x3042));  // 48 bytes
  const struct {
    QString name;
    bool passes;
  } cases[] = {{QString(32, QLatin1Char('a')), true},
               {QString(30, QLatin1Char('a')) + QChar(0xE9), true},  // 32 bytes
               {QString(33, QLatin1Char('a')), false},
               {threeBytes, false},
               {QString(), false},
               {QStringLiteral("."), false},
               {QStringLiteral(".."), false},
               {QStringLiteral("a/b"), false},
               {QStringLiteral("a\tb"), false},
               {QStringLiteral("..") + QChar(0) + QStringLiteral("x"), false},
               {QStringLiteral("a") + QChar(0x7F), false}};
  // The name with a NUL inside would read as ".." to code that stops at the NUL, so it has to be
  // refused as a whole string.
  for (const auto &c : cases) {
    auto *field = widget<QLineEdit>("nameTf");
    field->setText(c.name);  // tab and NUL cannot be typed into a line edit
    pressBurn();
    EXPECT_EQ(nextNotice(5000), c.passes ? info().NoticeInsertDVD() : info().NoticeDVDNameErr())
        << c.name.toStdString();
    // The press stores the name in the project even when it is refused, so the field and the
    // project stay in step.
    EXPECT_EQ(mgr().dvdVideo()->DVDName(), c.name);
  }
}

TEST_F(BurnTest, ImagePathsFollowTheTargetAndName) {
  openProjectAndGoToBurn();
  ZTDVDVideo *video = mgr().dvdVideo();
  const fs::path out = dwtest::makeTempDir("images");
  video->setBurnToDir(qpath(out));
  const struct {
    int64_t target;
    const char *name, *image;
  } cases[] = {{2, "E2E", "E2E.iso"},
               {2, "x.ISO", "x.ISO"},
               {2, "my.isolated", "my.isolated"},
               {0, "E2E", "My_DVD.iso"}};
  // Target 2 appends ".iso" to "E2E" but leaves "x.ISO" and "my.isolated" as they are, since both
  // already contain the letters in some case. Target 0 ignores the name and uses My_DVD.iso.
  for (const auto &c : cases) {
    video->setBurnTo(c.target);
    video->setDVDName(QString::fromLatin1(c.name));
    EXPECT_EQ(ctrl()->getISOPath(), qpath(out / c.image)) << c.name;
  }
  EXPECT_TRUE(ctrl()->getISOPath().isEmpty() == false);
  // Target 1 makes no image, so its image path is empty. The name is still "E2E" from the last
  // case, which gives the output folder checked below.
  video->setBurnTo(1);
  EXPECT_TRUE(ctrl()->getISOPath().isEmpty());
  EXPECT_EQ(ctrl()->getAuthorOutFolderPath(), qpath(out / "E2E"));
  // A disc needs no burn-to folder: its image goes to the default one, never a relative path.
  video->setBurnTo(0);
  video->setBurnToDir(QString());
  EXPECT_EQ(ctrl()->getISOPath(), QDir(ZTDVDVideo::getDefaultBurnToDir()).filePath("My_DVD.iso"));
}

TEST_F(BurnTest, FolderRunAuthorsIntoBurnToAndReplacesOnlyAnEarlierDvd) {
  openProjectAndGoToBurn();
  // Has to be in place before the press, or progress updates from the start of the run would
  // escape the count checked at the end.
  watchSheetThreads();
  const fs::path parent = dwtest::makeTempDir("burnto") / "chosen";
  chooseBurnToFolder(parent);
  QTest::mouseClick(widget<QRadioButton>("folderRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("E2E_DVD"));
  // The chosen folder went away before the press: it is made again.
  fs::remove_all(parent);
  for (int pass = 0; pass < 2; ++pass) {  // the second run replaces the first one's folder
    // Without this the second pass would find the first pass's entry and end its wait at once,
    // before its own run had finished.
    reveals.clear();
    pressBurn();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheetShown(); }, 5000));
    EXPECT_FALSE(sheet()->needBurn());
    // The reveal of the result marks the end of a folder run. The limit is three minutes because
    // real clips are converted and authored.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reveals.isEmpty(); }, 180000)) << pass;
    EXPECT_EQ(reveals, QStringList{qpath(parent / "E2E_DVD")});
    ASSERT_TRUE(waitForNoSheet());
    // The sheet keeps its values after it is taken down, so the final progress can still be read
    // here.
    EXPECT_EQ(sheet()->titleCreatProgress(), 100);
    EXPECT_EQ(sheet()->menuCreatProgress(), 100);
    EXPECT_EQ(sheet()->dvdCreatProgress(), 100);
    const LsdvdOutput disc = lsdvd(qpath(parent / "E2E_DVD"));
    // Stops the test on a wrong title count, since the loop below indexes three entries.
    ASSERT_EQ(disc.lengths.size(), 3u);
    const double expected[] = {3, 4, 5};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(disc.lengths[size_t(i)], expected[i], 0.5) << i;
  }
  EXPECT_EQ(offMainUpdates, 0);
  EXPECT_NE(dwtest::readFile(info().logErrPath().toStdString()).find("DVDAuthor::dvdauthor"),
            std::string::npos);

  // A folder of the user's under that name: refused before any title converts.
  fs::remove_all(parent / "E2E_DVD");
  dwtest::writeFile(parent / "E2E_DVD" / "mine.txt", "keep");
  // Clears what the two good runs left behind, so that a Title_ file found at the end could only
  // come from the refused press.
  for (const fs::path &old : filesNamed(workSpace.toStdString(), "Title_")) fs::remove(old);
  pressBurn();
  EXPECT_EQ(nextNotice(5000), info().NoticeSelectFolderPath());
  EXPECT_FALSE(sheetShown());
  EXPECT_EQ(dwtest::readFile(parent / "E2E_DVD" / "mine.txt"), "keep");
  // Lets pool work finish before looking. A conversion started by mistake might otherwise not have
  // written its file yet.
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_TRUE(filesNamed(workSpace.toStdString(), "Title_").empty());
}

TEST_F(BurnTest, ImageRunBuildsAnUdfImageNamedAfterTheDisc) {
  openProjectAndGoToBurn();
  const fs::path out = dwtest::makeTempDir("iso");
  chooseBurnToFolder(out);
  QTest::mouseClick(widget<QRadioButton>("IsoRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("E2E_DVD"));
  pressBurn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetShown(); }, 5000));
  EXPECT_TRUE(sheet()->needBurn());
  EXPECT_EQ(nextNotice(), info().NoticeCreatIosSucceed());
  const QString image = qpath(out / "E2E_DVD.iso");
  EXPECT_EQ(reveals, QStringList{image});
  // isoinfo reads the ISO 9660 volume descriptor, while blkid below must recognise the same image
  // as UDF. Together they show that the image carries both file systems.
  EXPECT_NE(dwtest::run({"isoinfo", "-d", "-i", image.toStdString()}).out.find("Volume id: E2E_DVD"),
            std::string::npos);
  EXPECT_EQ(dwtest::run({"blkid", "-p", "-s", "TYPE", "-o", "value", image.toStdString()}).out, "udf\n");
  const LsdvdOutput disc = lsdvd(image);
  EXPECT_EQ(disc.discTitle, QStringLiteral("E2E_DVD"));
  EXPECT_EQ(disc.lengths.size(), 3u);
  EXPECT_NE(dwtest::readFile(info().logErrPath().toStdString()).find("creat ISO--"), std::string::npos);
  // The intermediate folder in the work space is called My_DVD whatever the disc name is; only the
  // image and its volume take the typed name.
  EXPECT_TRUE(fs::is_directory(fs::path(workSpace.toStdString()) / "My_DVD" / "VIDEO_TS"));
}

TEST_F(BurnTest, DiscRunBurnsEachCopyAfterTheQuestion) {
  const fs::path dir = dwtest::makeTempDir("disc");
  const fs::path disc = dir / "disc.img";
  // An existing empty file plays a disc lying in the drive. The late-disc test leaves the file out
  // to play an empty drive.
  dwtest::writeFile(disc, "");
  // Set before the burn step opens, so the drive is picked up without a click on the refresh
  // button.
  setDrives({disc});
  openProjectAndGoToBurn();
  watchSheetThreads();
  const fs::path out = dwtest::makeTempDir("discimage");
  chooseBurnToFolder(out);
  QTest::mouseClick(widget<QRadioButton>("burnRadioBtn"), Qt::LeftButton);
  auto *copies = widget<QSpinBox>("numView");
  copies->setFocus();
  QTest::keyClick(copies, Qt::Key_Up);
  ASSERT_EQ(copies->value(), 2);
  typeName(QStringLiteral("E2E_DVD"));
  pressBurn();
  // Two copies mean one question between them. While it is open one copy counts as done, and after
  // Continue and the success notice the count is 2.
  QMessageBox *question = waitForQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->text(), info().NoticeDVDBurnCopies());
  EXPECT_EQ(ctrl()->areadyBurnNum(), 1);
  answer(question, QStringLiteral("Continue"));
  EXPECT_EQ(nextNotice(), info().NoticeBurnSucceed());
  EXPECT_EQ(ctrl()->areadyBurnNum(), 2);
  EXPECT_FALSE(ctrl()->burnIng());
  const fs::path image = out / "My_DVD.iso";
  ASSERT_TRUE(fs::is_regular_file(image));
  // cmp is limited to the image's length because the disc file may be longer; without the limit, a
  // difference in length alone would fail the comparison.
  const std::string size = std::to_string(fs::file_size(image));
  EXPECT_EQ(dwtest::run({"cmp", "-n", size, image.string(), disc.string()}).exitCode, 0);
  EXPECT_EQ(offMainUpdates, 0);
}

TEST_F(BurnTest, DiscArrivingLateTakesTheQuestionDownByItself) {
  const fs::path dir = dwtest::makeTempDir("latedisc");
  const fs::path disc = dir / "disc.img";
  // The drive is known but its file does not exist yet, so the run passes the drive check and
  // stops at the question about the missing disc.
  setDrives({disc});
  openProjectAndGoToBurn();
  chooseBurnToFolder(dwtest::makeTempDir("lateimage"));
  QTest::mouseClick(widget<QRadioButton>("burnRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("E2E_DVD"));
  pressBurn();
  QMessageBox *question = waitForQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->text(), info().NoticeNoDVDdisc());
  EXPECT_TRUE(ctrl()->noDisc());
  EXPECT_FALSE(sheetShown());
  // The disc comes two seconds after the question: the burn goes on without an answer.
  QTest::qWait(2000);
  dwtest::writeFile(disc, "");
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetShown(); }, 60000));
  EXPECT_FALSE(ctrl()->noDisc());
  EXPECT_EQ(nextNotice(), info().NoticeBurnSucceed());
  EXPECT_GT(fs::file_size(disc), 0u);
}

TEST_F(BurnTest, DiscWithoutDriveOrWithAFailingToolEndsWithItsNotice) {
  openProjectAndGoToBurn();
  QTest::mouseClick(widget<QRadioButton>("burnRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("E2E_DVD"));
  pressBurn();
  // With no drive at all the press ends in this notice, not in the question that a drive without a
  // disc brings.
  EXPECT_EQ(nextNotice(5000), info().NoticeInsertDVD());

  const fs::path disc = dwtest::makeTempDir("faildisc") / "disc.img";
  dwtest::writeFile(disc, "");
  setDrives({disc});
  QTest::mouseClick(widget<QToolButton>("refreshButton"), Qt::LeftButton);
  // /bin/false exits with failure and prints nothing, so the run asks for a disc although disc.img
  // exists.
  RPUserDefaultsSetValue(QStringLiteral("Tools/discfire-burn"), QStringLiteral("/bin/false"));
  chooseBurnToFolder(dwtest::makeTempDir("failimage"));
  pressBurn();
  QMessageBox *question = waitForQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->text(), info().NoticeNoDVDdisc());
  // The tool failed long before: Continue shows no sheet, the failure follows.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !ctrl()->burnIng(); }, 30000));
  // Answered only after burnIng has turned false: the run is already over behind the open
  // question, and its failure notice must still reach the user.
  answer(question, QStringLiteral("Continue"));
  EXPECT_EQ(nextNotice(10000), info().NoticeBurnErr());
  EXPECT_TRUE(waitForNoSheet());
  EXPECT_FALSE(sheetShown());
}

TEST_F(BurnTest, CancelWhileTitlesConvertStopsSilentlyAndTheNextPressRuns) {
  openProjectAndGoToBurn();
  const fs::path out = dwtest::makeTempDir("cancel");
  chooseBurnToFolder(out);
  QTest::mouseClick(widget<QRadioButton>("IsoRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("E2E_DVD"));
  // Removes any earlier authored folder, so that its absence after the cancel shows that authoring
  // never began.
  fs::remove_all(fs::path(workSpace.toStdString()) / "My_DVD");
  pressBurn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheetShown() && sheet()->titleCreatProgress() > 0; }, 60000));
  // Escape does not take the sheet away; Cancel does.
  QTest::keyClick(sheet(), Qt::Key_Escape);
  EXPECT_TRUE(sheetShown());
  QTest::mouseClick(sheet()->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
  EXPECT_TRUE(waitForNoSheet());
  EXPECT_TRUE(ctrl()->hasStoped());
  // The converter may still be winding down after the sheet has gone. The files and dialogs are
  // checked only once no pool thread is active.
  ASSERT_TRUE(QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 60000));
  QTest::qWait(200);  // reports queued by the stopped converter
  EXPECT_EQ(presenter()->currentDialog(), nullptr);
  EXPECT_FALSE(fs::exists(fs::path(workSpace.toStdString()) / "My_DVD"));
  EXPECT_FALSE(fs::exists(out / "E2E_DVD.iso"));

  pressBurn();
  // The press itself clears the stopped mark; otherwise the new run would look cancelled from the
  // start.
  EXPECT_FALSE(ctrl()->hasStoped());
  EXPECT_EQ(nextNotice(), info().NoticeCreatIosSucceed());
  EXPECT_TRUE(fs::is_regular_file(out / "E2E_DVD.iso"));
}

TEST_F(BurnTest, SheetIgnoresCloseAndForwardsCancelOnlyToItsDelegate) {
  ZTBurnProcessCtr *s = sheet();
  // Kept so the sheet can be handed back before the local recorder goes out of scope and leaves a
  // dangling pointer.
  ZTBurnProcessCtrDelegate *saved = s->delegate();
  s->setDelegate(nullptr);
  s->cancelAction(nullptr);  // nothing to tell
  struct Recorder : ZTBurnProcessCtrDelegate {
    QObject *sender = nullptr;
    void cancelAction(QObject *from) override { sender = from; }
  } recorder;
  s->setDelegate(&recorder);
  // Two of the four values are made non-zero first, so the reset has something to undo.
  s->setTitleCreatProgress(40);
  s->setDvdBurnProgress(99);
  s->resetProcess();
  for (qint64 value :
       {s->titleCreatProgress(), s->menuCreatProgress(), s->dvdCreatProgress(), s->dvdBurnProgress()})
    EXPECT_EQ(value, 0);
  s->show();
  s->close();
  EXPECT_TRUE(s->isVisible());
  QTest::mouseClick(s->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
  EXPECT_EQ(recorder.sender, s);
  // Cancel only reports to the delegate. The sheet stays until endSheet takes it down, which is
  // also the one way out left when close is ignored.
  EXPECT_TRUE(s->isVisible());
  s->endSheet();
  EXPECT_FALSE(s->isVisible());
  s->setDelegate(saved);
  s->deleteLater();
  // Deferred deletion normally waits for the event loop; this carries it out now, so a fault in
  // destroying the sheet shows inside this test. The pointer s must not be used after it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(BurnTest, BadInputEndsTheRunWithTheStagesNoticeAndKeepsTheFiles) {
  // A title whose file went away after the project was opened.
  const fs::path dir = dwtest::makeTempDir("vanish");
  const QString clip = clipCopy(dir / "gone.mp4");
  const fs::path project = dir / "gone.oztproject";
  // The project is made by the separate probe program while the clip still exists, so opening it
  // succeeds and the loss shows only at the burn.
  ASSERT_EQ(dwtest::run({DW_PROBE_PATH, "project", "new", "--package", DW_DEFAULT_PACKAGE_PATH, "--template",
                         "0", "--add", clip.toStdString(), "--save", project.string()})
                .exitCode,
            0);
  launch();
  ASSERT_TRUE(mgr().openProjectFile(qpath(project)));
  QTest::mouseClick(delegate->burnBtn(), Qt::LeftButton);
  const fs::path out = dwtest::makeTempDir("badout");
  chooseBurnToFolder(out);
  QTest::mouseClick(widget<QRadioButton>("folderRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("Bad"));
  // Deleted after the project is open and before the press, so the title stage is the first to
  // miss it.
  fs::remove(clip.toStdString());
  pressBurn();
  EXPECT_EQ(nextNotice(), info().NoticeConvertTitleErr());
  EXPECT_TRUE(waitForNoSheet());
  EXPECT_FALSE(fs::exists(out / "Bad"));

  // The project's own clips, with spumux missing: one authoring failure, nothing else.
  mgr().setDvdVideo(ZTDVDVideo::init());
  const QVariant savedSpumux = RPUserDefaultsValue(QStringLiteral("Tools/spumux"));
  // Points at a file that does not exist in this test's own folder, so starting the tool fails on
  // any machine.
  RPUserDefaultsSetValue(QStringLiteral("Tools/spumux"), qpath(dir / "no-spumux"));
  ASSERT_TRUE(mgr().openProjectFile(qpath(projectFile())));
  // Leaving the burn step and entering it again makes it show the newly opened project.
  QTest::mouseClick(delegate->sourceBtn(), Qt::LeftButton);
  QTest::mouseClick(delegate->burnBtn(), Qt::LeftButton);
  chooseBurnToFolder(out);
  QTest::mouseClick(widget<QRadioButton>("folderRadioBtn"), Qt::LeftButton);
  typeName(QStringLiteral("Bad"));
  pressBurn();
  EXPECT_EQ(nextNotice(), info().NoticeCreatMenuErr());
  EXPECT_TRUE(waitForNoSheet());
  QTest::qWait(300);  // a second end message would be queued by now
  EXPECT_EQ(presenter()->currentDialog(), nullptr);
  EXPECT_TRUE(reveals.isEmpty());
  // A setting that was absent before is removed again instead of being stored as an empty value.
  // This also has to happen before the next part, whose failure must come from the missing preset
  // file.
  if (savedSpumux.isValid())
    RPUserDefaultsSetValue(QStringLiteral("Tools/spumux"), savedSpumux);
  else
    RPUserDefaultsRemove(QStringLiteral("Tools/spumux"));

  // No preset file where the resources are: the title stage cannot start.
  const QByteArray savedResources = qgetenv("DISCWRIGHT_RESOURCES");
  qputenv("DISCWRIGHT_RESOURCES", dir.c_str());
  ctrl()->readFormatData();
  pressBurn();
  EXPECT_EQ(nextNotice(), info().NoticeConvertTitleErr());
  // A null array means the variable was unset, which differs from set but empty; each case is put
  // back as it was.
  if (savedResources.isNull())
    qunsetenv("DISCWRIGHT_RESOURCES");
  else
    qputenv("DISCWRIGHT_RESOURCES", savedResources);
  // The presets are held from the last read, so they are read again once the variable is restored,
  // and a description must be available again.
  ctrl()->readFormatData();
  EXPECT_NE(ctrl()->getFormat(), nullptr);
}

TEST_F(BurnTest, TargetCheckRefusesLinksAndFoldersThatCannotBeWritten) {
  openProjectAndGoToBurn();
  const fs::path base = dwtest::makeTempDir("targets");
  const fs::path chosen = base / "out";
  chooseBurnToFolder(chosen);
  typeName(QStringLiteral("E2E_DVD"));
  fs::create_directories(base / "elsewhere");
  // The link sits where the run would author its DVD. Following it would write into, or replace, a
  // folder outside the chosen one.
  fs::create_symlink(base / "elsewhere", chosen / "E2E_DVD");
  // A drive is needed for the disc target in the loop below; without one the press would end at
  // the insert notice before reaching the folder check.
  setDrives({base / "disc.img"});
  QTest::mouseClick(widget<QToolButton>("refreshButton"), Qt::LeftButton);
  // The name is a link, even to an empty folder.
  QTest::mouseClick(widget<QRadioButton>("folderRadioBtn"), Qt::LeftButton);
  pressBurn();
  EXPECT_EQ(nextNotice(5000), info().NoticeSelectFolderPath());
  EXPECT_FALSE(sheetShown());
  // The refusal leaves both the link and the folder behind it in place.
  EXPECT_TRUE(fs::is_symlink(chosen / "E2E_DVD"));
  EXPECT_TRUE(fs::is_directory(base / "elsewhere"));
  // The chosen folder became a file: no image can go there.
  fs::remove_all(chosen);
  dwtest::writeFile(chosen, "a file of the user's");
  for (const char *radio : {"IsoRadioBtn", "burnRadioBtn"}) {
    QTest::mouseClick(widget<QRadioButton>(radio), Qt::LeftButton);
    pressBurn();
    EXPECT_EQ(nextNotice(5000), info().NoticeSelectFolderPath()) << radio;
    EXPECT_FALSE(sheetShown());
  }
  EXPECT_EQ(dwtest::readFile(chosen), "a file of the user's");
  // The drive's file was never created, so its absence shows that the disc run was refused before
  // anything was burnt.
  EXPECT_FALSE(fs::exists(base / "disc.img"));
}
