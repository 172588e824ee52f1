// The background panel over a package made in code. Built twice: in the
// application (DW_AUTHORING_MODE unset) and in the template authoring tool.
#define QTEST_QPA_MOUSE_HANDLING  // mouse events reach what lies under the pointer

#include "GYTableView.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUIBackgroundEditViewControl.h"
#include "ZTMUIImageCell.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuBgCustomizeViewCtrl.h"
#include "ZTMenuTemplate.h"
#include "guisupport.h"
#include "host_mode_support.h"
#include "panel_test_support.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QRadioButton>
#include <QToolButton>

using namespace scenedesk;
using namespace paneltest;
using scenebase::ZTMenuTemplate;

namespace {

using hostmode::kAuthoring;

// Stands in for the controller that owns the panel: it acts on nothing and only records the
// callbacks. The counters let a test tell a redraw from an aspect change, and the order of chosen
// makes back() the latest choice, while an unchanged size() shows that a step reported no choice.
struct RecordingDelegate : ZTMUIBackgroundListDelegate {
  int updates = 0, aspectChanges = 0;
  std::vector<std::string> chosen;
  void ZTMUIBackgroundListDelegateUpdateBackground(ZTMUIBackgroundEditViewControl *) override { ++updates; }
  void ZTMUIBackgroundListDelegateAspectChange(ZTMUIBackgroundEditViewControl *) override { ++aspectChanges; }
  void ZTMUIBackgroundListDelegateBackgroundChangeWithID(const char *id,
                                                         ZTMUIBackgroundEditViewControl *) override {
    // The characters are copied into a string here, so a test can compare the ID later, even after
    // the background it named has been deleted.
    chosen.emplace_back(id);
  }
};

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255);

// Each test gets its own window, package and page, with the panel as a child of the window. The
// undo manager is shared by the whole process, so its actions and its change flag are cleared both
// before and after each test; otherwise one test's edits would show up in the next one's checks.
class BackgroundPanel : public testing::Test {
 protected:
  QWidget window;
  ZTMUIBackgroundEditViewControl *panel = nullptr;
  RPPtr<scenebase::ZTMenuTemplatePackage> package;
  RPPtr<ZTMenuTemplate> page = rpMake<ZTMenuTemplate>();
  RecordingDelegate delegate;

  void SetUp() override {
    // Expected values are picked with the compile-time kAuthoring, while the code under test can
    // ask for the mode at run time. If the two disagreed, the later checks would compare against
    // the wrong mode, so the test stops here.
    ASSERT_EQ(ZTMUBaseFunction::shareObject()->isTemplateCreateApp(), kAuthoring);
    undo()->removeAllActions();
    // Starting from false lets a later true be put down to the step under test.
    undo()->setChange(false);
    package =
        makePackage(testing::UnitTest::GetInstance()->current_test_info()->name(), {kRed, kGreen, kBlue});
    window.resize(240, 800);
    panel = ZTMUIBackgroundEditViewControl::backgroundEditViewControl(&window);
    panel->setGeometry(window.rect());
    panel->setDelegate(&delegate);
    panel->setPackage(package.get());
    panel->setEditTemplate(page.get());
    window.show();
    // The tests click at row positions inside the table, so the window has to be on screen before
    // a test body runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    // The shared undo history as it was found.
    QApplication::processEvents();
    // Comes after processEvents, so that actions added by events still in the queue are removed as
    // well.
    undo()->removeAllActions();
    undo()->setChange(false);
  }
  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }
  scenebase::ZTMenuBgResourceMgr *backgrounds() { return package->backgroundResManger(); }
  GYTableView *table() { return panel->imageListControl()->tableView(); }
  // A point in viewport coordinates, 30 from the left and 50 below the top of the row. It is
  // worked out at each call because scrolling or a changed list moves the rows.
  QPoint rowPoint(int row) { return {30, table()->rowViewportPosition(row) + 50}; }
  void clickRow(int row) { QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rowPoint(row)); }
  template <typename T>
  T *child(const char *name) {
    // Searches by object name and type together, and gives null when no child matches both;
    // callers use the result without a check, so a renamed widget crashes the test.
    return panel->findChild<T *>(QString::fromLatin1(name));
  }
  std::string idAt(int index) { return backgrounds()->itemIDWithIndex(index); }
  QImage thumbnailOfRow(int row) { return panel->imageListControl()->imageList().at(row)->image(); }
  // Leaves out the add row, so that the same number holds in both builds: three backgrounds count
  // as 3 although the authoring tool lists four rows.
  int resourceRows() {
    const auto &list = panel->imageListControl()->imageList();
    return int(std::count_if(list.begin(), list.end(), [](const auto &e) { return !e->isAddObject(); }));
  }
};

TEST_F(BackgroundPanel, OneRowPerBackgroundAndEachMissingThumbnailStoredOnce) {
  const auto &list = panel->imageListControl()->imageList();
  ASSERT_EQ(list.size(), kAuthoring ? 4 : 3);
  EXPECT_EQ(list.last()->isAddObject(), kAuthoring);
  const QColor expected[] = {kRed, kGreen, kBlue};
  for (int row = 0; row < 3; ++row) {
    // With a size of 200 by 113, the pixel (100, 56) read below is the middle of the thumbnail,
    // away from any edge or border.
    EXPECT_EQ(thumbnailOfRow(row).size(), QSize(200, 113));
    EXPECT_TRUE(sameColor(thumbnailOfRow(row).pixelColor(100, 56), expected[row])) << row;
    EXPECT_EQ(list[row]->canDelete(), kAuthoring);  // the package's own backgrounds
  }
  // Made once and kept: listing again, or after reopening, adds no thumbnail.
  EXPECT_EQ(package->thumbnaiResMgr()->numberOfItemList(), 3);
  panel->reloadImageList();
  EXPECT_EQ(package->thumbnaiResMgr()->numberOfItemList(), 3);

  // A background whose picture does not decode gets an empty thumbnail, also stored once.
  const std::string junk = "not a picture";
  backgrounds()->addBgItem(nullptr, 0, junk.data(), long(junk.size()), 1, {0, 0, 1, 1}, nullptr);
  // The first reload has to make the missing thumbnail and the second has to find it. One item is
  // added to the 3 already stored, giving 4; a thumbnail made again at each listing would give 5.
  panel->reloadImageList();
  panel->reloadImageList();
  EXPECT_EQ(package->thumbnaiResMgr()->numberOfItemList(), 4);
  EXPECT_TRUE(sameColor(thumbnailOfRow(3).pixelColor(100, 56), kBlue));  // only mode 1's pad

  // Without a package: an empty list.
  panel->setPackage(nullptr);
  // Counted without the add row, so the check does not depend on whether that row stays when there
  // is no package.
  EXPECT_EQ(resourceRows(), 0);
  EXPECT_EQ(panel->bgResManager(), nullptr);
}

TEST_F(BackgroundPanel, RowClickChoosesTheBackgroundUnlessTheColourIsUsed) {
  clickRow(1);
  EXPECT_EQ(panel->selectIndexset(), ZTIndexSet{1});
  ASSERT_EQ(delegate.chosen, std::vector<std::string>{idAt(1)});
  // The controller's own choice selects the row and reports it too; an unknown ID selects nothing.
  panel->setSelectBkID(backgrounds()->itemIDWithIndex(2));
  EXPECT_EQ(panel->selectIndexset(), ZTIndexSet{2});
  EXPECT_EQ(delegate.chosen.back(), idAt(2));
  panel->setSelectBkID("bg_unknown");
  EXPECT_TRUE(panel->selectIndexset().isEmpty());
  panel->setSelectBkID(nullptr);
  // The two entries are the row click and the choice of the third background. Neither the unknown
  // ID nor the null one was reported to the delegate.
  EXPECT_EQ(delegate.chosen.size(), 2u);

  // The colour background on: a row click changes nothing.
  auto *useColor = child<QCheckBox>("useColorCheck");
  // Clicks near the left end, where a check box draws its indicator. The middle of a wide check
  // box can lie outside the part that reacts to the mouse.
  QTest::mouseClick(useColor, Qt::LeftButton, {}, {8, useColor->height() / 2});
  EXPECT_TRUE(page->useColorBg());
  EXPECT_EQ(delegate.updates, 1);
  clickRow(0);
  EXPECT_EQ(delegate.chosen.size(), 2u);

  // Undo restores the flag, redraws and shows it.
  undo()->undo();
  EXPECT_FALSE(page->useColorBg());
  // One update came from switching the colour on and the second from the undo, so undoing has to
  // tell the delegate as well as reset the flag.
  EXPECT_EQ(delegate.updates, 2);
  EXPECT_FALSE(useColor->isChecked());

  // The colour: stored only while unused, redrawn while used.
  panel->setBgColor(QColor(0, 128, 0));
  // The comparison is exact, so the expected green is divided as a double and then narrowed to
  // float, the precision the page stores.
  EXPECT_EQ(page->bgColor(), (scenebase::ZTMenuRGBA{0, float(128 / 255.0), 0, 1}));
  EXPECT_EQ(delegate.updates, 2);
  panel->setUseColor(true);
  panel->setBgColor(QColor(0, 0, 128));
  // Two updates so far; switching the colour on makes 3 and changing it while in use makes 4. The
  // earlier colour change, made while the colour was off, added none.
  EXPECT_EQ(delegate.updates, 4);
}

TEST_F(BackgroundPanel, AspectSwitchWithAndWithoutATemplate) {
  auto *radio43 = child<QRadioButton>("aspect43Radio");
  QTest::mouseClick(radio43, Qt::LeftButton, {}, {8, radio43->height() / 2});
  EXPECT_EQ(page->aspect(), scenebase::DVDMenuAspect43);
  EXPECT_EQ(delegate.aspectChanges, 1);
  EXPECT_FALSE(panel->use169());
  // With no template attached, the panel keeps the aspect itself: setUse169 changes the radio
  // buttons but reaches neither the page nor the delegate, whose count stays at 1.
  panel->setEditTemplate(nullptr);
  panel->setUse169(true);
  EXPECT_TRUE(panel->use169());
  EXPECT_EQ(delegate.aspectChanges, 1);
  EXPECT_TRUE(child<QRadioButton>("aspect169Radio")->isChecked());
  panel->setEditTemplate(page.get());
  // The page still holds the 4:3 set by the first click, so attaching it again overrides the true
  // set in between.
  EXPECT_FALSE(panel->use169());  // follows the template again
}

TEST_F(BackgroundPanel, SheetWithOnlyA43PictureAddsItsThumbnail) {
  // Each build has its own way to the sheet. In the authoring tool the three backgrounds fill rows
  // 0 to 2, which makes row 3 the add row.
  if (kAuthoring) {
    // The add row opens the sheet here.
    ZTMUTableCellView *addRow = panel->imageListControl()->cellAtRow(3);
    ASSERT_TRUE(addRow && addRow->addButton());
    QTest::mouseClick(addRow->addButton(), Qt::LeftButton);
  } else {
    QTest::mouseClick(child<QPushButton>("settingButton"), Qt::LeftButton);
  }
  ZTMenuBgCustomizeViewCtrl *sheet = panel->customizeCtr();
  ASSERT_TRUE(waitFor([&] { return sheet->isVisible(); }));
  EXPECT_TRUE(panel->showSetting());
  EXPECT_FALSE(child<QWidget>("showView")->isVisible());
  // The sheet's geometry is relative to its parent, so matching the panel's own rect means that it
  // covers the whole panel.
  EXPECT_EQ(sheet->geometry(), panel->rect());
  EXPECT_TRUE(sheet->stretchAny());

  // Two files chosen: the first one counts.
  const QString blue = writePicture("blue43.png", solid(400, 300, kBlue));
  const QString red = writePicture("red43.png", solid(400, 300, kRed));
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("add43Button")), Qt::LeftButton);
  answerOpenPanel(sheet->openPanel(), {blue, red});
  ASSERT_FALSE(sheet->image43().isNull());
  EXPECT_TRUE(sameColor(sheet->image43().pixelColor(10, 10), kBlue));
  EXPECT_TRUE(sameColor(sheet->cell43()->grab().toImage().pixelColor(66, 50), kBlue));

  // Read before the click because applying sets the flag; without this value, the true seen
  // afterwards could come from opening the sheet or choosing a picture.
  const bool changeBefore = undo()->change();
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(panel->showSetting());
  EXPECT_FALSE(changeBefore);
  EXPECT_TRUE(undo()->change());
  ASSERT_TRUE(waitFor([&] { return resourceRows() == 4; }));
  EXPECT_EQ(panel->selectIndexset(), ZTIndexSet{3});
  EXPECT_EQ(delegate.chosen.back(), idAt(3));
  EXPECT_TRUE(sameColor(thumbnailOfRow(3).pixelColor(100, 56), kBlue));
  // Only a 4:3 picture was given, so nothing may be stored for 16:9, and the blue thumbnail
  // checked above has to come from the 4:3 data.
  EXPECT_FALSE(backgrounds()->iconDataFor169WithID(idAt(3).c_str()).has_value());
  // The sheet was applied with stretchAny still on, and that is stored as mode 0; the import test
  // below expects mode 1 for a picture added directly.
  EXPECT_EQ(backgrounds()->streatchModeWithID(idAt(3).c_str()), 0);

  // Cancel adds nothing.
  panel->clickSettingButton();
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(resourceRows(), 4);
  EXPECT_FALSE(panel->showSetting());
}

TEST_F(BackgroundPanel, ImportOnePictureThroughTheOpenPanel) {
  // Cancel changes nothing.
  panel->addNewCustomBackground();
  // An empty list of files is how these tests answer the open panel with a cancel.
  answerOpenPanel(panel->openPanel(), {});
  QApplication::processEvents();
  EXPECT_EQ(backgrounds()->numberOfItemList(), 3);

  // A file that does not decode adds nothing and says so.
  panel->addNewCustomBackground();
  answerOpenPanel(panel->openPanel(), {writeBytes("broken.png", "\x89PNG broken")});
  QMessageBox *notice = nullptr;
  // The notice may not exist yet when the wait begins, so it is looked up again on each pass and
  // has to be visible as well as found.
  ASSERT_TRUE(waitFor([&] {
    notice = window.findChild<QMessageBox *>(QStringLiteral("unreadablePictureNotice"));
    return notice && notice->isVisible();
  }));
  EXPECT_TRUE(notice->informativeText().isEmpty() ? notice->text().contains(QStringLiteral("broken.png"))
                                                  : true);
  notice->accept();
  EXPECT_EQ(backgrounds()->numberOfItemList(), 3);

  panel->addNewCustomBackground();
  answerOpenPanel(panel->openPanel(), {writePicture("wide.png", solid(640, 360, kGreen))});
  ASSERT_TRUE(waitFor([&] { return backgrounds()->numberOfItemList() == 4; }));
  const std::string id = idAt(3);
  // The 640 by 360 picture is 16:9 and is stored for that aspect alone, with mode 1 and an opaque
  // black pad.
  EXPECT_TRUE(backgrounds()->iconDataFor169WithID(id.c_str()).has_value());
  EXPECT_FALSE(backgrounds()->iconDataFor43WithID(id.c_str()).has_value());
  EXPECT_EQ(backgrounds()->streatchModeWithID(id.c_str()), 1);
  EXPECT_EQ(backgrounds()->padColorWithID(id.c_str()), (scenebase::ZTMenuRGBA{0, 0, 0, 1}));
  EXPECT_EQ(panel->selectIndexset(), ZTIndexSet{3});
  EXPECT_EQ(delegate.chosen.back(), id);
  // The same import is recorded as shipped in the authoring tool and as the user's in the
  // application, where only the latter can be deleted afterwards.
  EXPECT_EQ(backgrounds()->itemSourceTypeAtIndex(3),
            kAuthoring ? scenebase::ZTMenuSourceTypeShipped : scenebase::ZTMenuSourceTypeUser);
  // Saved: there after reading the package from disk again.
  auto reread = reopen(package.get());
  ASSERT_EQ(reread->backgroundResManger()->numberOfItemList(), 4);
  EXPECT_EQ(std::string(reread->backgroundResManger()->itemIDWithIndex(3)), id);
}

#ifndef DW_AUTHORING_MODE
// Tries each way to delete a shipped background, by hover button, key, panel button and the cell's
// own handler, and expects the count to stay at 3. A user's background then goes through the hover
// button, and the package is read back from disk.
TEST_F(BackgroundPanel, ShippedBackgroundsStayAndAUserOneIsDeletedAndSaved) {
  auto *deleteButton = child<QPushButton>("deleteButton");
  clickRow(0);
  EXPECT_FALSE(deleteButton->isEnabled());
  QTest::mouseMove(table()->viewport(), rowPoint(0));
  // A second, slightly different point makes sure that the pointer really moves, even if it
  // already stood on the first one.
  QTest::mouseMove(table()->viewport(), rowPoint(0) + QPoint(2, 2));
  QApplication::processEvents();
  EXPECT_FALSE(table()->deleteButton()->isVisible());
  table()->setFocus();
  QTest::keyClick(table(), Qt::Key_Backspace);
  QTest::mouseClick(deleteButton, Qt::LeftButton);
  // Calls the cell's handler directly, past the hidden hover button, so the refusal cannot rest on
  // the button being out of sight.
  panel->imageListControl()->cellAtRow(0)->clickDelete();
  EXPECT_EQ(backgrounds()->numberOfItemList(), 3);

  // A user-made background: hover button, delete, saved at once.
  panel->addCustomBackgroundWithImage(solid(64, 36, kGreen));
  ASSERT_EQ(backgrounds()->numberOfItemList(), 4);
  EXPECT_TRUE(deleteButton->isEnabled());
  // Taken before the delete, since index 3 no longer exists afterwards; the ID is then looked up
  // in the reread package, where -1 means not found.
  const std::string userID = idAt(3);
  QTest::mouseMove(table()->viewport(), rowPoint(3));
  ASSERT_TRUE(waitFor([&] { return table()->deleteButton()->isVisible(); }));
  QTest::mouseClick(table()->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(backgrounds()->numberOfItemList(), 3);
  EXPECT_EQ(panel->selectIndexset(), ZTIndexSet{2});  // the row above
  auto reread = reopen(package.get());
  EXPECT_EQ(reread->backgroundResManger()->numberOfItemList(), 3);
  EXPECT_EQ(reread->backgroundResManger()->indexOfItemID(userID.c_str()), -1);
}
#else
TEST_F(BackgroundPanel, DeletingThroughTheListKeepsTheSelectionOnItsBackground) {
  // f: selected row, k: deleted row, then the selection after the delete.
  const struct {
    int selected, deleted;
    // For example, with row 2 selected and row 0 deleted, blue moves from 2 to 1 and the selection
    // follows to {1}. When the selected row itself goes, the selection moves to the row above, 2
    // to 1, or stays at 0 when the first row is deleted.
    ZTIndexSet after;
  } cases[] = {{2, 2, {1}}, {0, 0, {0}}, {2, 0, {1}}, {0, 2, {0}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "selected " << c.selected << " deleted " << c.deleted);
    package = makePackage("table", {kRed, kGreen, kBlue});
    // Every case needs all three rows again, because the one before it left only two.
    panel->setPackage(package.get());
    undo()->setChange(false);
    panel->setSelectIndexset({c.selected});
    // Left empty when the selected background is the one deleted, as there is then no ID to find
    // again and the check below is skipped.
    const std::string keptID = c.selected == c.deleted ? std::string() : idAt(c.selected);
    QTest::mouseMove(table()->viewport(), rowPoint(c.deleted));
    QTest::mouseMove(table()->viewport(), rowPoint(c.deleted) + QPoint(1, 1));
    ASSERT_TRUE(waitFor([&] { return table()->deleteButton()->isVisible(); }));
    QTest::mouseClick(table()->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(backgrounds()->numberOfItemList(), 2);
    EXPECT_EQ(panel->selectIndexset(), c.after);
    if (!keptID.empty()) {
      EXPECT_EQ(idAt(c.after.first()), keptID);
    }
    EXPECT_TRUE(undo()->change());  // saved with the package later
  }
  // The delete key takes the selected row too.
  panel->setSelectIndexset({1});
  table()->setFocus();
  QTest::keyClick(table(), Qt::Key_Backspace);
  // The last case left two backgrounds, so removing the second leaves one.
  EXPECT_EQ(backgrounds()->numberOfItemList(), 1);
}
#endif

// Unlike a delete through the list, the panel's button leaves the selected index as it was. In the
// authoring tool, deleting row 1 brings the background from row 2 under index 1; in the
// application, index 3 stays selected although the rows now end at 2.
TEST_F(BackgroundPanel, DeleteButtonKeepsTheSelectionIndexes) {
  // The application refuses to delete shipped backgrounds, so there a user's one is added first
  // and becomes the last row.
  if (!kAuthoring) panel->addCustomBackgroundWithImage(solid(64, 36, kGreen));
  const int last = backgrounds()->numberOfItemList() - 1;
  const std::string next = kAuthoring ? idAt(2) : std::string();
  panel->setSelectIndexset({kAuthoring ? 1 : last});
  // Cleared after the setup above, so that the true checked below has to come from the delete.
  undo()->setChange(false);
  QTest::mouseClick(child<QPushButton>("deleteButton"), Qt::LeftButton);
  // The old count less one is both the last index before the delete and the count after it: 2 in
  // the authoring tool, 3 in the application.
  EXPECT_EQ(backgrounds()->numberOfItemList(), last);
  EXPECT_EQ(panel->selectIndexset(), ZTIndexSet{kAuthoring ? 1 : last});
  EXPECT_TRUE(undo()->change());
  if (kAuthoring) {
    EXPECT_EQ(idAt(1), next);
  }
  // Not saved by this path.
  EXPECT_EQ(reopen(package.get())->backgroundResManger()->numberOfItemList(), last + 1);
}

}  // namespace
