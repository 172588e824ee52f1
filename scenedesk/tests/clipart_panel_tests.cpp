// The clip-art panel inside the application, over a package made in code.
#define QTEST_QPA_MOUSE_HANDLING  // mouse events reach what lies under the pointer

#include "GYTableView.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUClipArtListViewControl.h"
#include "ZTMUIUndoManager.h"
#include "ZTMUImageListViewControl.h"
#include "guisupport.h"
#include "panel_test_support.h"

#include <QBuffer>
#include <QSignalSpy>

using namespace scenedesk;
using namespace paneltest;

namespace {

// Drives the panel with clicks, keys and file choices, then compares the package's clip manager,
// the panel's image list and the ids a recording delegate received. The row number ties the three
// together, so a row must keep the manager's index even when its picture cannot be shown. Tests
// that add clips straight to the manager reload the panel by hand, while an import through the
// panel reloads it by itself. The undo manager is shared by the process, so its change flag is
// cleared before and after each test.
struct RecordingDelegate : ZTMUIArtclipLisDelegate {
  std::vector<std::string> selected, added;
  void ZTMUIArtclipLisDelegateSelectArtclip(const char *id) override { selected.emplace_back(id); }
  void ZTMUIArtclipLisDelegateAddArtclip(const char *id) override { added.emplace_back(id); }
};

std::string pngBytes(QColor color) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The format is named because a buffer has no file suffix to take it from. The string returned
  // below carries its length, so zero bytes inside the PNG do not cut it short.
  solid(40, 30, color).save(&buffer, "PNG");
  return bytes.toStdString();
}

class ClipArtPanel : public testing::Test {
 protected:
  QWidget window;
  ZTMUClipArtListViewControl *panel = nullptr;
  RPPtr<scenebase::ZTMenuTemplatePackage> package;
  RecordingDelegate delegate;

  void SetUp() override {
    // Keeping shipped clips from deletion is tested as a rule of the application, so the run must
    // not pass for the authoring tool.
    ASSERT_FALSE(ZTMUBaseFunction::shareObject()->isTemplateCreateApp());
    undo()->setChange(false);
    // One clip shipped with the package.
    package =
        makePackage(testing::UnitTest::GetInstance()->current_test_info()->name(), {}, {pngBytes(Qt::red)});
    window.resize(240, 800);
    panel = ZTMUClipArtListViewControl::clipArtListViewControl(&window);
    panel->setGeometry(window.rect());
    panel->setDelegate(&delegate);
    panel->setArtclipManager(clips());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override { undo()->setChange(false); }
  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }
  scenebase::ZTMenuIconResourceMgr *clips() { return package->artclipResManger(); }
  GYTableView *table() { return panel->tableView()->tableView(); }
  void clickRow(int row) {
    // The point is 40 pixels below the row's top in viewport coordinates, so the row must be
    // scrolled into view for the click to hit it.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, {30, table()->rowViewportPosition(row) + 40});
  }
  QPushButton *button(const char *name) { return panel->findChild<QPushButton *>(QString::fromLatin1(name)); }
  // Returned as a string of its own, so an id can still be compared after its clip has been
  // deleted.
  std::string idAt(int index) { return clips()->itemIDWithIndex(index); }
};

TEST_F(ClipArtPanel, ImportingThreeFilesAddsThreeDefaultClipsAndReloadsOnce) {
  ASSERT_EQ(panel->iconArray().size(), 1);
  QSignalSpy reloads(table()->model(), &QAbstractItemModel::modelReset);

  // Cancel: nothing, and no reload.
  QTest::mouseClick(button("importButton"), Qt::LeftButton);
  answerOpenPanel(panel->openPanel(), {});
  // Gives queued work a chance to run, so that a late reload would be counted too.
  QApplication::processEvents();
  EXPECT_EQ(reloads.count(), 0);
  EXPECT_FALSE(undo()->change());

  const QColor colors[] = {Qt::green, Qt::blue, Qt::yellow};
  QStringList files;
  for (int i = 0; i < 3; ++i)
    files << writePicture("clip" + std::to_string(i) + ".png", solid(50, 40, colors[i]));
  QTest::mouseClick(button("importButton"), Qt::LeftButton);
  answerOpenPanel(panel->openPanel(), files);
  // One shipped clip and three imports make four.
  ASSERT_TRUE(waitFor([&] { return clips()->numberOfItemList() == 4; }));
  // The spy has watched since before the cancelled import, so one reset in total means one for the
  // whole batch and not one for each file.
  EXPECT_EQ(reloads.count(), 1);
  EXPECT_TRUE(undo()->change());
  ASSERT_EQ(panel->iconArray().size(), 4);
  for (int i = 0; i < 3; ++i) {
    // Index 0 is the shipped clip, so import i sits at i + 1. Its name is the fixed one, not that
    // of its file.
    EXPECT_STREQ(clips()->itemAtIndex(i + 1)->name(), "default");
    EXPECT_TRUE(sameColor(panel->iconArray()[i + 1].pixelColor(5, 5), colors[i]))
        << i;  // in the panel's order
  }
  const QImage shot = dwtest::saveScreenshot(panel, "scenedesk_clipart_panel");
  EXPECT_TRUE(sameColor(shot.pixelColor(shot.width() / 2, table()->rowViewportPosition(1) + 60), Qt::green));
}

TEST_F(ClipArtPanel, RowClickSendsItsIdAndInsertNeedsASelection) {
  const std::string second = pngBytes(Qt::blue);
  clips()->addIconItemWithData(second.data(), long(second.size()), "mine");
  panel->reloadIconImageArray();

  // Nothing selected: no insert, no delete.
  QTest::mouseClick(button("insertButton"), Qt::LeftButton);
  // Called directly as well, because a disabled button swallows the click and would hide whether
  // the action itself checks the selection.
  panel->clickAddArtclip();
  panel->clickDeleteClipSource();
  EXPECT_TRUE(delegate.added.empty());
  EXPECT_EQ(clips()->numberOfItemList(), 2);

  clickRow(1);
  EXPECT_EQ(delegate.selected, std::vector<std::string>{idAt(1)});
  QTest::mouseClick(button("insertButton"), Qt::LeftButton);
  EXPECT_EQ(delegate.added, std::vector<std::string>{idAt(1)});
  // Clearing the selection sends nothing.
  panel->setSelectSet({});
  // Still the one entry from the row click above.
  EXPECT_EQ(delegate.selected.size(), 1u);
  EXPECT_FALSE(button("insertButton")->isEnabled());
}

TEST_F(ClipArtPanel, RowsStayTheManagersIndexesPastAnUndecodableClip) {
  // User-made clips: an undecodable one, then two pictures.
  const std::string junk = "not a picture", green = pngBytes(Qt::green), blue = pngBytes(Qt::blue);
  clips()->addIconItemWithData(junk.data(), long(junk.size()), "broken");
  clips()->addIconItemWithData(green.data(), long(green.size()), "green");
  clips()->addIconItemWithData(blue.data(), long(blue.size()), "blue");
  panel->reloadIconImageArray();
  ASSERT_EQ(panel->iconArray().size(), 4);
  EXPECT_TRUE(panel->iconArray()[1].isNull());  // an empty row keeps its place

  // Both ids are read before the deletion, because it moves the indexes: blue goes from 3 to 2.
  const std::string greenID = idAt(2), blueID = idAt(3);
  // Were the undecodable clip left out of the list, row 2 would be blue and the wrong clip would
  // be sent and deleted.
  clickRow(2);
  EXPECT_EQ(delegate.selected.back(), greenID);
  QTest::mouseClick(button("deleteButton"), Qt::LeftButton);
  ASSERT_EQ(clips()->numberOfItemList(), 3);
  EXPECT_EQ(clips()->indexOfItemID(greenID.c_str()), -1);
  EXPECT_EQ(idAt(2), blueID);
  EXPECT_TRUE(undo()->change());
}

TEST_F(ClipArtPanel, AShippedClipStaysInTheApplication) {
  clickRow(0);
  // A selection must exist here, or the deletions below would be refused merely for want of one.
  ASSERT_EQ(panel->selectSet(), ZTIndexSet{0});
  EXPECT_FALSE(button("deleteButton")->isEnabled());
  panel->clickDeleteClipSource();
  table()->setFocus();
  QTest::keyClick(table(), Qt::Key_Backspace);
  EXPECT_EQ(clips()->numberOfItemList(), 1);
  EXPECT_FALSE(undo()->change());
  // A stale row past the end reaches no manager.
  panel->setSelectSet({5});
  panel->clickAddArtclip();
  panel->clickDeleteClipSource();
  EXPECT_TRUE(delegate.added.empty());
  EXPECT_EQ(clips()->numberOfItemList(), 1);
  // No manager: an empty list.
  panel->setArtclipManager(nullptr);
  EXPECT_TRUE(panel->iconArray().isEmpty());
}

}  // namespace
