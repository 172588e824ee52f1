// The menu step in the launched window, with the real template editor over
// the default package, driven by QTest events.

#include "MenuSupport.h"
#include "ZTBackMusicSelectView.h"
#include "ZTDVDVideo.h"
#include "ZTKeyDown.h"
#include "ZTMenuInstance.h"
#include "ZTTitlesItem.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include <cstdlib>
#include <mutex>

using namespace discwright;
using namespace menutest;
using namespace Qt::StringLiterals;
using scenebase::ZTMenuButton;
using scenebase::ZTMenuPackageMgr;
using scenebase::ZTMenuTemplateCategory;
using scenebase::ZTMenuTemplatePackage;

namespace {

namespace fs = std::filesystem;

using Strings = std::vector<std::string>;

// The user's own templates that a case saved leave the package again.
const dwtest::KeptState keepCustomTemplates([] {
  return std::function<void()>([] {
    ZTMenuTemplatePackage *package = ZTMenuPackageMgr::shareObject()->packageAtIndex(0);
    if (!package) return;
    for (int c = package->numberOfCategoryList() - 1; c >= 0; --c)
      if (package->isCustomCategory(package->categoryAtIndex(c))) package->removeCategoryAtIndex(c);
    package->saveData();
    if (ctrl()->isViewLoaded()) editor()->reloadCustomTemplate();
  });
});

// A sine of `seconds`, made once per length.
QString sine(int seconds) {
  static std::map<int, QString> made;
  if (auto found = made.find(seconds); found != made.end()) return found->second;
  static const fs::path dir = dwtest::makeTempDir("menu-music");
  const fs::path file = dir / ("sine" + std::to_string(seconds) + ".wav");
  const auto result = dwtest::run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                   "sine=frequency=440:sample_rate=8000:duration=" + std::to_string(seconds),
                                   "-ac", "1", file.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return made[seconds] = QString::fromStdString(file.string());
}

std::string dump(const fs::path &project) {
  const auto result = dwtest::run({DW_PROBE_PATH, "project", "dump", project.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return result.out;
}

class MenuStep : public MenuTest {
 protected:
  // `titles` named titles, the step shown and the pages cut from template row `row`.
  void pagesOf(int titles, int row) {
    addTitles(titles);
    showStep(1);
    ASSERT_EQ(delegate->currentStep(), 1);
    chooseTemplate(row);
  }
  QAction *action(const char *name) { return delegate->window()->findChild<QAction *>(QLatin1String(name)); }
  bool enabled(const char *name) { return action(name)->isEnabled(); }
};

// Row 1 of the default package's list is its four-button template.
constexpr int kFourButtons = 1;

TEST_F(MenuStep, TenTitlesOnFourButtonsArePagedFourFourTwo) {
  pagesOf(10, kFourButtons);
  ASSERT_NE(ctrl()->selectTemp(), nullptr);
  ASSERT_EQ(ctrl()->selectTemp()->countOfButtonList(), 4);
  EXPECT_EQ(buttonCounts(), (std::vector<int>{4, 4, 2}));
  EXPECT_EQ(labels(1), (Strings{"t4", "t5", "t6", "t7"}));
  EXPECT_EQ(labels(2), (Strings{"t8", "t9"}));
  // The pages are copies: the package's template keeps its own labels.
  EXPECT_NE(pages()[0]->menuTemp(), ctrl()->selectTemp());
  EXPECT_STREQ(ctrl()->selectTemp()->buttonAtIndex(0)->labeString(), "Title 1");

  QToolButton *last = stepButton("lastBtn");
  QToolButton *next = stepButton("nextBtn");
  // The arrow buttons carry names for assistive tools.
  EXPECT_EQ(last->accessibleName(), u"Previous page"_s);
  EXPECT_EQ(next->accessibleName(), u"Next page"_s);
  const struct {
    QToolButton *press;
    const char *label;
    bool lastEnable, nextEnable;
    int shown;
  } steps[] = {{nullptr, "1/3", false, true, 0}, {next, "2/3", true, true, 1}, {next, "3/3", true, false, 2},
               {next, "3/3", true, false, 2},    {last, "2/3", true, true, 1}, {last, "1/3", false, true, 0},
               {last, "1/3", false, true, 0}};
  for (const auto &s : steps) {
    if (s.press) QTest::mouseClick(s.press, Qt::LeftButton);
    SCOPED_TRACE(s.label);
    EXPECT_EQ(pageLabel()->text(), QString::fromLatin1(s.label));
    EXPECT_EQ(ctrl()->currentSelectIndex(), QString::fromLatin1(s.label));
    EXPECT_EQ(ctrl()->lastEnable(), s.lastEnable);
    EXPECT_EQ(ctrl()->nextEnable(), s.nextEnable);
    EXPECT_EQ(last->isEnabled(), s.lastEnable);
    EXPECT_EQ(next->isEnabled(), s.nextEnable);
    EXPECT_EQ(editor()->editTemplate(), pages()[size_t(s.shown)]->menuTemp());
    EXPECT_EQ(ctrl()->backMusicView()->menuInstance(), pages()[size_t(s.shown)].get());
  }
  // The gate now lets the preview through.
  showStep(2);
  EXPECT_EQ(delegate->currentStep(), 2);
}

TEST_F(MenuStep, AddedButtonShowsTheNextTitle) {
  pagesOf(10, kFourButtons);
  QTest::mouseClick(ctrl()->view()->findChild<QPushButton *>(u"addTitleBtn"_s), Qt::LeftButton);
  // The fifth title joins page 1; the later pages move up by one title.
  EXPECT_EQ(buttonCounts(), (std::vector<int>{5, 4, 1}));
  EXPECT_EQ(labels(0), (Strings{"t0", "t1", "t2", "t3", "t4"}));
  EXPECT_EQ(labels(1), (Strings{"t5", "t6", "t7", "t8"}));
  EXPECT_EQ(labels(2), (Strings{"t9"}));
  EXPECT_EQ(pageLabel()->text(), u"1/3"_s);

  // Undo takes the button away again, and the later pages take their titles
  // back; redo puts it back.
  QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(buttonCounts(), (std::vector<int>{4, 4, 2}));
  EXPECT_EQ(labels(2), (Strings{"t8", "t9"}));
  ASSERT_TRUE(enabled("actionRedo"));
  action("actionRedo")->trigger();
  EXPECT_EQ(buttonCounts(), (std::vector<int>{5, 4, 1}));
  EXPECT_EQ(labels(2), (Strings{"t9"}));

  // On the last page no title follows: nothing is added.
  QTest::mouseClick(stepButton("nextBtn"), Qt::LeftButton);
  QTest::mouseClick(stepButton("nextBtn"), Qt::LeftButton);
  QTest::mouseClick(ctrl()->view()->findChild<QPushButton *>(u"addTitleBtn"_s), Qt::LeftButton);
  EXPECT_EQ(buttonCounts(), (std::vector<int>{5, 4, 1}));
}

TEST_F(MenuStep, DeletedButtonRelaysTheLaterPages) {
  pagesOf(10, kFourButtons);
  clickButton(1);
  // Forward delete on the canvas goes through the Edit menu.
  QTest::keyClick(canvas(), Qt::Key_Delete);
  EXPECT_EQ(buttonCounts(), (std::vector<int>{3, 4, 3}));
  // The buttons left take the first labels in order.
  EXPECT_EQ(labels(0), (Strings{"t0", "t1", "t2"}));
  EXPECT_EQ(labels(1), (Strings{"t3", "t4", "t5", "t6"}));
  EXPECT_EQ(labels(2), (Strings{"t7", "t8", "t9"}));
  EXPECT_EQ(pageLabel()->text(), u"1/3"_s);
  // Every page still has the chosen template's look.
  for (const auto &page : pages()) EXPECT_STREQ(page->menuTemp()->name(), ctrl()->selectTemp()->name());
}

// Pages with more buttons than titles (as a project file may hold them): a
// deletion on the last page adds no page for a title that is not there.
TEST_F(MenuStep, DeletionWithNoTitleLeftAddsNoPage) {
  pagesOf(10, kFourButtons);
  QTest::mouseClick(stepButton("nextBtn"), Qt::LeftButton);
  QTest::mouseClick(stepButton("nextBtn"), Qt::LeftButton);
  ZTMenuTemplate *last = pages()[2]->menuTemp();
  ASSERT_EQ(editor()->editTemplate(), last);
  for (int i = 0; i < 2; ++i) {
    auto extra = rpMake<ZTMenuButton>(*last->buttonAtIndex(0));
    scenebase::ZTMenuRect frame = ctrl()->selectTemp()->buttonAtIndex(2 + i)->frame();
    extra->setFrame(frame);
    last->addButton(extra.get());
  }
  editor()->updateTempLateView();
  ASSERT_EQ(buttonCounts(), (std::vector<int>{4, 4, 4}));
  clickButton(0);
  QTest::keyClick(canvas(), Qt::Key_Delete);
  EXPECT_EQ(buttonCounts(), (std::vector<int>{4, 4, 3}));
  EXPECT_EQ(pageLabel()->text(), u"3/3"_s);
}

// The aspect control writes the project's value and turns every page, and
// pages laid out again later get it too.
TEST_F(MenuStep, AspectControlTurnsEveryPage) {
  pagesOf(10, kFourButtons);
  auto *narrow = ctrl()->view()->findChild<QRadioButton *>(u"aspect43Btn"_s);
  auto *wide = ctrl()->view()->findChild<QRadioButton *>(u"aspect169Btn"_s);
  ASSERT_TRUE(narrow && wide);
  EXPECT_TRUE(wide->isChecked());
  QTest::mouseClick(narrow, Qt::LeftButton);
  EXPECT_EQ(mgr().dvdVideo()->aspectRatio(), ZTDVDVideo::ZTAspectRatio43);
  EXPECT_FALSE(editor()->use169());
  for (const auto &page : pages()) EXPECT_EQ(page->menuTemp()->aspect(), scenebase::DVDMenuAspect43);
  clickButton(1);
  QTest::keyClick(canvas(), Qt::Key_Delete);
  ASSERT_EQ(buttonCounts(), (std::vector<int>{3, 4, 3}));
  for (const auto &page : pages()) EXPECT_EQ(page->menuTemp()->aspect(), scenebase::DVDMenuAspect43);
  QTest::mouseClick(wide, Qt::LeftButton);
  EXPECT_EQ(mgr().dvdVideo()->aspectRatio(), ZTDVDVideo::ZTAspectRatio169);
  for (const auto &page : pages()) EXPECT_EQ(page->menuTemp()->aspect(), scenebase::DVDMenuAspect169);
}

TEST_F(MenuStep, RenamedLabelRenamesItsTitle) {
  pagesOf(10, kFourButtons);
  QTest::mouseClick(stepButton("nextBtn"), Qt::LeftButton);
  const QPoint p = buttonPoint(1);
  hover(canvas(), p);
  QTest::mouseClick(canvas(), Qt::LeftButton, {}, p);
  QTest::mouseDClick(canvas(), Qt::LeftButton, {}, p);
  QTest::mouseRelease(canvas(), Qt::LeftButton, {}, p);
  delegate->window()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(delegate->window()));
  auto *text = canvas()->findChild<QGraphicsView *>();
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return text->isVisible(); }, 5000));
  QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(text, u"Renamed"_s);
  // A click beside the buttons ends the edit.
  QTest::mouseClick(canvas(), Qt::LeftButton, {}, QPoint(4, canvas()->height() / 2));
  // The label is written back after the current event.
  EXPECT_TRUE(QTest::qWaitFor([&] { return titleNames()[5] == "Renamed"; }, 5000));
  EXPECT_EQ(titleNames(), (Strings{"t0", "t1", "t2", "t3", "t4", "Renamed", "t6", "t7", "t8", "t9"}));
  EXPECT_EQ(labels(1)[1], "Renamed");
}

TEST_F(MenuStep, CanAddButtonFollowsThePagePosition) {
  pagesOf(10, kFourButtons);
  ASSERT_EQ(pages().size(), 3u);
  ZTMenuTemplate *first = pages()[0]->menuTemp();
  ZTMenuTemplate *lastPage = pages()[2]->menuTemp();
  auto elsewhere = rpMake<ZTMenuTemplate>(*lastPage);
  EXPECT_EQ(ctrl()->getMenuTemplateIndex(elsewhere.get()), 100);
  EXPECT_EQ(ctrl()->getMenuTemplateIndex(lastPage), 2);
  // Button types 0 title, 1 previous, 2 play, 3 next.
  const struct {
    ZTMenuTemplate *page;
    bool title, previous, play, next;
  } cases[] = {{first, true, false, false, true},
               {lastPage, false, true, false, false},
               {elsewhere.get(), false, true, false, false}};
  for (const auto &c : cases) {
    const bool expected[] = {c.title, c.previous, c.play, c.next};
    for (int type = 0; type < 4; ++type)
      EXPECT_EQ(ctrl()->canAddButton(c.page, type, editor()), expected[type])
          << "page " << ctrl()->getMenuTemplateIndex(c.page) << ", type " << type;
    EXPECT_FALSE(ctrl()->canAddButton(c.page, 7, editor()));
  }
}

TEST_F(MenuStep, LeftViewConstraintFollowsThePanelAndTheLanguage) {
  pagesOf(3, kFourButtons);
  auto *expand = editor()->view()->findChild<QToolButton *>(u"expandButton"_s);
  QWidget *inset = ctrl()->view()->findChild<QWidget *>(u"panelInset"_s);
  ASSERT_TRUE(expand && inset);
  auto language = [this](const QString &name) {
    for (QAction *item : delegate->languageMenu()->actions())
      if (item->text() == name) item->trigger();
    ASSERT_EQ(delegate->lizationMgr()->language(), name);
  };
  const QString german = u"Titeltaste hinzufügen"_s, english = u"Add Title Button"_s,
                french = u"Ajouter un bouton de titre"_s;
  const struct {
    QString language;
    bool open;
    double constant;
    QString addTitle;
  } cases[] = {{ZTLanguageGerman, true, 256, german}, {ZTLanguageEnglish, true, 248, english},
               {ZTLanguageGerman, false, 20, german}, {ZTLanguageEnglish, false, 20, english},
               {ZTLanguageFrench, true, 248, french}, {ZTLanguageGerman, true, 256, german}};
  auto *addTitle = ctrl()->view()->findChild<QPushButton *>(u"addTitleBtn"_s);
  for (const auto &c : cases) {
    language(c.language);
    EXPECT_EQ(addTitle->text(), c.addTitle);
    if (editor()->showRightView() != c.open) QTest::mouseClick(expand, Qt::LeftButton);
    ASSERT_EQ(editor()->showRightView(), c.open);
    EXPECT_EQ(ctrl()->leftViewConstraint(), c.constant) << c.language.toStdString() << " " << c.open;
    EXPECT_EQ(inset->width(), int(c.constant));
  }
}

TEST_F(MenuStep, ShowingAfterTitlesChangedReturnsToPageOne) {
  pagesOf(10, kFourButtons);
  QTest::mouseClick(stepButton("nextBtn"), Qt::LeftButton);
  QTest::mouseClick(stepButton("nextBtn"), Qt::LeftButton);
  ASSERT_EQ(pageLabel()->text(), u"3/3"_s);
  showStep(0);
  addTitles(3);
  ASSERT_TRUE(mgr().titleSet()->menuNeedRefresh());
  showStep(1);
  EXPECT_EQ(ctrl()->viewIndex(), 0);
  EXPECT_EQ(pageLabel()->text(), u"1/4"_s);
  EXPECT_EQ(editor()->editTemplate(), pages()[0]->menuTemp());
  EXPECT_FALSE(stepButton("lastBtn")->isEnabled());
}

TEST_F(MenuStep, SavedCustomTemplateCanBeDeletedWhileItLaysThePagesOut) {
  pagesOf(10, kFourButtons);
  ZTMenuTemplatePackage *package = editor()->package();
  const int rowsBefore = templateList()->model()->rowCount();
  ASSERT_TRUE(delegate->saveMenuItem()->isEnabled());
  delegate->saveMenuItem()->trigger();
  ZTMenuTemplateCategory *custom = package->makeCustomCategoryIfNoExist();
  ASSERT_EQ(custom->numberOfTemplateList(), 1);
  EXPECT_STREQ(custom->templateAtIndex(0)->name(), "Custom_1");
  EXPECT_EQ(custom->templateAtIndex(0)->sourceType(), scenebase::ZTMenuSourceTypeUser);
  // Written: the package read afresh from its folder holds it.
  {
    auto reread = rpMake<ZTMenuTemplatePackage>(package->folderPath());
    ZTMenuTemplateCategory *stored = reread->categoryByName(scenebase::ZTMenuCustomName);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->numberOfTemplateList(), 1);
    EXPECT_STREQ(stored->templateAtIndex(0)->name(), "Custom_1");
  }
  // The list shows it last; choosing it cuts the pages from it.
  ASSERT_EQ(templateList()->model()->rowCount(), rowsBefore + 1);
  chooseTemplate(rowsBefore);
  ASSERT_STREQ(ctrl()->selectTemp()->name(), "Custom_1");
  // Deleted in the template manager's category of the user's templates (its
  // delete key) while still chosen...
  auto *categories = editor()->view()->findChild<QComboBox *>(u"categoryComboBox"_s);
  ASSERT_NE(categories, nullptr);
  categories->setFocus();
  QTest::keyClick(categories, Qt::Key_End);
  ASSERT_EQ(templateList()->model()->rowCount(), 1);
  QTest::mouseClick(templateList()->viewport(), Qt::LeftButton, {},
                    templateList()->visualRect(templateList()->model()->index(0, 0)).center());
  templateList()->setFocus();
  QTest::keyClick(templateList(), Qt::Key_Backspace);
  ASSERT_EQ(package->categoryByName(scenebase::ZTMenuCustomName), nullptr);
  // ...the manager falls back to its first list and template, whose six
  // buttons the pages now have; a deleted title button still lays them out.
  ASSERT_STREQ(ctrl()->selectTemp()->name(), "Velvet");
  ASSERT_EQ(buttonCounts(), (std::vector<int>{6, 4}));
  ASSERT_EQ(editor()->editTemplate(), pages()[0]->menuTemp());
  clickButton(0);
  QTest::keyClick(canvas(), Qt::Key_Delete);
  EXPECT_EQ(buttonCounts(), (std::vector<int>{5, 5}));
  for (const auto &page : pages()) EXPECT_STREQ(page->menuTemp()->name(), "Velvet");
}

// A project whose first page was edited (a button moved, a label, music) is
// opened from the File menu or handed over; showing and paging the step
// changes nothing in it.
TEST_F(MenuStep, ShowingAnOpenedProjectChangesNothing) {
  const fs::path dir = dwtest::makeTempDir("edited");
  const fs::path file = dir / "edited.oztproject";
  scenebase::ZTMenuRect moved;
  {
    auto project = ZTDVDVideo::init();
    for (int i = 0; i < 5; ++i)
      project->titleSet()->addTitlesObject(ZTDVDTitle::initWith(frametest::clipCopy(dir / "clip.mp4")));
    ZTMenuTemplate *reference = editor()->package()->categoryAtIndex(0)->templateAtIndex(kFourButtons);
    project->titleSet()->setUpMenusWith(ZTMenuInstance::initWith(rpMake<ZTMenuTemplate>(*reference)));
    ZTMenuInstance *page = project->titleSet()->menus().at(0).get();
    ZTMenuButton *button = page->menuTemp()->buttonAtIndex(0);
    scenebase::ZTMenuRect frame = button->frame();
    frame.x += 30;
    button->setFrame(frame);
    moved = frame;
    // A label is its title's name.
    project->titleSet()->objectInTitlesAtIndex(0)->setName(u"Edited label"_s);
    page->setAudioPath(sine(3));
    project->tipMode()->setSoureTime(5);  // as the titles step counts them
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(project.get(), frametest::qpath(file)));
  }
  const std::string before = dump(file);
  ASSERT_NE(before.find("Edited label"), std::string::npos);
  ASSERT_NE(before.find("menus: 2"), std::string::npos);

  for (const char *way : {"menu", "argv"}) {
    SCOPED_TRACE(way);
    mgr().setDvdVideo(ZTDVDVideo::init());
    showStep(0);
    if (std::string(way) == "menu") {
      delegate->window()->findChild<QAction *>(u"actionOpenProject"_s)->trigger();
      auto *panel = waitForSheet<QFileDialog>();
      ASSERT_NE(panel, nullptr);
      choose(panel, frametest::qpath(file));
    } else {
      delegate->applicationOpenFile(frametest::qpath(file));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return mgr().titleSet()->countOfTitles() == 5; }, 10000));
    showStep(1);
    ASSERT_EQ(delegate->currentStep(), 1);
    EXPECT_EQ(pageLabel()->text(), u"1/2"_s);
    EXPECT_EQ(ctrl()->backMusicView()->menuInstance()->audioPath(), sine(3));
    QTest::mouseClick(stepButton("nextBtn"), Qt::LeftButton);
    QTest::mouseClick(stepButton("lastBtn"), Qt::LeftButton);
    const fs::path saved = dir / (std::string(way) + ".oztproject");
    ASSERT_TRUE(mgr().saveProjectFile(frametest::qpath(saved)));
    EXPECT_EQ(dump(saved), before);
    // The moved button stays where it was put.
    QString error;
    auto reread = ZTDVDVideoMgr::projectWithData(QByteArray::fromStdString(dwtest::readFile(saved)), &error);
    ASSERT_NE(reread, nullptr) << error.toStdString();
    EXPECT_EQ(reread->titleSet()->menus().at(0)->menuTemp()->buttonAtIndex(0)->frame(), moved);
  }
}

// A project cut from template 2: titles deleted in step 0 and a button
// deleted in step 1 keep that template on every page.
TEST_F(MenuStep, OpenedProjectKeepsItsTemplateThroughDeletions) {
  const fs::path dir = dwtest::makeTempDir("cinema");
  const fs::path file = dir / "cinema.oztproject";
  std::vector<std::string> argv{DW_PROBE_PATH,           "project",    "new", "--package",
                                DW_DEFAULT_PACKAGE_PATH, "--template", "2",   "--add"};
  for (int i = 0; i < 7; ++i)
    argv.push_back(frametest::clipCopy(dir / ("c" + std::to_string(i) + ".mp4")).toStdString());
  argv.insert(argv.end(), {"--save", file.string()});
  const auto made = dwtest::run(argv);
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const char *const name = editor()->package()->categoryAtIndex(0)->templateAtIndex(2)->name();
  ASSERT_STREQ(name, "Cinema");
  // The chosen template of this process is another one.
  pagesOf(2, 0);
  ASSERT_STRNE(ctrl()->selectTemp()->name(), name);

  showStep(0);
  delegate->applicationOpenFile(frametest::qpath(file));
  ASSERT_TRUE(QTest::qWaitFor([&] { return mgr().titleSet()->countOfTitles() == 7; }, 10000));
  ASSERT_EQ(buttonCounts(), (std::vector<int>{3, 3, 1}));
  // Delete in the titles grid.
  ZTTitlesViewCtrl *titles = ZTTitlesViewCtrl::sharedInstance();
  ASSERT_TRUE(QTest::qWaitFor([&] { return titles->itemAt(0) != nullptr; }, 5000));
  titles->collectView()->setFocus();
  QTest::mouseClick(titles->itemAt(0)->trackView(), Qt::LeftButton, {}, QPoint(30, 30));
  QTest::keyClick(titles->collectView(), Qt::Key_Delete);
  ASSERT_EQ(mgr().titleSet()->countOfTitles(), 6);
  EXPECT_EQ(buttonCounts(), (std::vector<int>{3, 3}));

  showStep(1);
  clickButton(0);
  QTest::keyClick(canvas(), Qt::Key_Delete);
  EXPECT_EQ(buttonCounts(), (std::vector<int>{2, 3, 1}));
  for (const auto &page : pages()) EXPECT_STREQ(page->menuTemp()->name(), name);
}

TEST_F(MenuStep, EditMenuFollowsTheCanvas) {
  pagesOf(10, kFourButtons);
  const char *const aligns[] = {"actionAlignLeft", "actionAlignRight", "actionAlignTop", "actionAlignBottom"};
  EXPECT_FALSE(enabled("actionUndo"));
  EXPECT_FALSE(enabled("actionRedo"));
  EXPECT_TRUE(enabled("actionDelete"));
  EXPECT_EQ(action("actionAlignLeft")->text(), u"Align Left Edges"_s);

  // One item: no alignment; two: all four.
  clickButton(0);
  for (const char *align : aligns) EXPECT_FALSE(enabled(align)) << align;
  clickButton(3, Qt::ControlModifier);
  for (const char *align : aligns) EXPECT_TRUE(enabled(align)) << align;
  ZTMenuTemplate *page = editor()->editTemplate();
  action("actionAlignLeft")->trigger();
  EXPECT_EQ(page->buttonAtIndex(3)->frame().x, page->buttonAtIndex(0)->frame().x);
  EXPECT_TRUE(enabled("actionUndo"));
  QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_NE(page->buttonAtIndex(3)->frame().x, page->buttonAtIndex(0)->frame().x);

  // A move, then Ctrl+Z on the canvas puts it back.
  clickButton(2);
  const scenebase::ZTMenuRect before = page->buttonAtIndex(2)->frame();
  dragButton(2, QPoint(40, 0));
  ASSERT_NE(page->buttonAtIndex(2)->frame(), before);
  ASSERT_TRUE(enabled("actionUndo"));
  QTest::keyClick(canvas(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(page->buttonAtIndex(2)->frame(), before);
  EXPECT_TRUE(enabled("actionRedo"));

  // Outside step 1 the editor's items are off; Delete still works in step 0.
  showStep(0);
  for (const char *name : {"actionUndo", "actionRedo", "actionAlignLeft", "actionAlignBottom"})
    EXPECT_FALSE(enabled(name)) << name;
  EXPECT_TRUE(enabled("actionDelete"));
  ZTTitlesViewCtrl *titles = ZTTitlesViewCtrl::sharedInstance();
  titles->collectView()->setFocus();
  QTest::mouseClick(titles->itemAt(1)->trackView(), Qt::LeftButton, {}, QPoint(30, 30));
  QTest::mouseClick(titles->itemAt(2)->trackView(), Qt::LeftButton, Qt::ControlModifier, QPoint(30, 30));
  QTest::keyClick(titles->collectView(), Qt::Key_Delete);
  EXPECT_EQ(titleNames(), (Strings{"t0", "t3", "t4", "t5", "t6", "t7", "t8", "t9"}));
  showStep(3);
  ASSERT_EQ(delegate->currentStep(), 3);
  EXPECT_FALSE(enabled("actionDelete"));
}

// Without the shipped package the editor gets none: no pages, steps 2 and 3
// stay shut, and a console line says why.
class MenuStepWithoutPackage : public frametest::FrameTest {
 public:
  using FrameTest::addTitles;
  using FrameTest::delegate;
  using FrameTest::launch;
};

QStringList &loggedLines() {
  static QStringList lines;
  return lines;
}

// Launches over a resources folder whose package is `package` (none when
// empty) and checks the step as a user meets it.
void launchWithoutPackage(MenuStepWithoutPackage &test, const std::string &package, const QString &reason) {
  const fs::path resources = dwtest::makeTempDir("resources");
  if (!package.empty()) dwtest::writeFile(resources / "DiscwrightSource.package", package);
  qputenv("DISCWRIGHT_RESOURCES", QByteArray::fromStdString(resources.string()));
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext &, const QString &line) { loggedLines() << line; });
  test.launch();
  qInstallMessageHandler(previous);
  EXPECT_EQ(editor()->package(), nullptr);
  EXPECT_EQ(loggedLines().filter(u"DiscwrightSource.package"_s).filter(reason).size(), 1)
      << loggedLines().join(u'\n').toStdString();
  test.addTitles(3);
  AppDelegate *delegate = test.delegate.get();
  QTest::mouseClick(delegate->menuBtn(), Qt::LeftButton);
  EXPECT_EQ(delegate->currentStep(), 1);
  EXPECT_TRUE(ZTDVDVideoMgr::sharedInstance().titleSet()->menus().empty());
  QTest::mouseClick(delegate->previewBtn(), Qt::LeftButton);
  QTest::mouseClick(delegate->burnBtn(), Qt::LeftButton);
  EXPECT_EQ(delegate->currentStep(), 1);
  // The step's commands do nothing without pages.
  QTest::mouseClick(ctrl()->view()->findChild<QPushButton *>(u"addTitleBtn"_s), Qt::LeftButton);
  delegate->saveMenuItem()->trigger();
  QTest::mouseClick(ctrl()->view()->findChild<QToolButton *>(u"nextBtn"_s), Qt::LeftButton);
  EXPECT_EQ(ctrl()->currentSelectIndex(), QString());
  EXPECT_TRUE(ZTDVDVideoMgr::sharedInstance().titleSet()->menus().empty());
}

TEST_F(MenuStepWithoutPackage, MissingPackage) {
  if (dwtest::runInFreshProcess()) return;
  launchWithoutPackage(*this, {}, u"is missing"_s);
}

TEST_F(MenuStepWithoutPackage, CorruptPackage) {
  if (dwtest::runInFreshProcess()) return;
  launchWithoutPackage(*this, "PK\x03\x04 not really an archive", u"could not be installed"_s);
}

}  // namespace
