// The buttons panel's frame and icon-set lists, the imports through the real
// sheets and open panels, and removals, inside the application
// (DW_AUTHORING_MODE unset) and inside the template authoring tool.
#define QTEST_QPA_MOUSE_HANDLING

#include "ZTMenuTemplateBaseFunction.h"
#include "buttons_test_support.h"
#include "guisupport.h"
#include "host_mode_support.h"

#include <QDoubleSpinBox>

using namespace buttontest;

namespace {

using hostmode::kAuthoring;

// The stand-in icon's middle, as drawn by the image tool.
const QColor kEmptyIconFill(235, 235, 235);

// Samples the pixel at half the width and height, (24, 24) in a 48x48 icon, well away from edges
// that scaling may blend. A null image gives an invalid colour, so the comparison fails.
QColor middle(const QImage &image) {
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The member pointer chooses which stored picture of the item to read: frame, mask or thumbnail.
// When the manager returns no bytes the result is a null image, which then fails the caller's size
// or colour check.
QImage decodedFrame(
    scenebase::ZTMenuButtonResourceMgr *manager, int index,
    std::optional<scenebase::ZTBytes> (scenebase::ZTMenuButtonResourceMgr::*read)(const char *) const) {
  const auto bytes = (manager->*read)(manager->itemIDWithIndex(index));
  return bytes ? scenebase::imageWithBytes(*bytes) : QImage();
}

using ButtonResources = ButtonPanelFixture;

TEST_F(ButtonResources, ListsFollowTheManagers) {
  const ZTMUIImageObjectList &frames = panel->frameList();
  // The fixture's red and green frames, plus the empty frame that the manager lists after them.
  ASSERT_EQ(frames.size(), 3);
  EXPECT_COLOR(middle(frames[0]->image()), QColor(Qt::red));
  EXPECT_COLOR(middle(frames[1]->image()), QColor(Qt::green));
  // The empty frame comes last, with its thumbnail picture.
  EXPECT_STREQ(frameMgr()->itemIDWithIndex(2), frameMgr()->emptyFrameBtnID());
  const auto empty = scenebase::ZTMenuTemplateBaseFunction::shareObject()->emptyFrameThumbnailData();
  ASSERT_TRUE(empty);
  EXPECT_EQ(frames[2]->image().size(), scenebase::imageWithBytes(*empty).size());
  EXPECT_EQ(chooser()->frameArray().size(), 3);

  // A play-only set shows the stand-in icon for previous and next.
  ASSERT_TRUE(panel->iconList());
  const auto &sets = *panel->iconList();
  ASSERT_EQ(sets.size(), 2);
  EXPECT_COLOR(middle(sets[0]->prev()), QColor(Qt::red));
  EXPECT_COLOR(middle(sets[0]->next()), QColor(Qt::blue));
  EXPECT_COLOR(middle(sets[1]->play()), QColor(Qt::yellow));
  const QImage stand_in(QStringLiteral(":/scenedesk/images/pic_emptyIcon.png"));
  ASSERT_FALSE(stand_in.isNull());
  for (const QImage &icon : {sets[1]->prev(), sets[1]->next()}) {
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_COLOR(middle(icon), kEmptyIconFill);
    // QImage's comparison treats images of different formats as unequal, so both sides are
    // converted to one format before their pixels are compared.
    EXPECT_EQ(icon.convertToFormat(QImage::Format_ARGB32), stand_in.convertToFormat(QImage::Format_ARGB32));
  }
  EXPECT_EQ(ZTMUIButtonListViewControl::iconImageWithID(setMgr()->itemIDWithIndex(0), 7, setMgr()).size(),
            QSize(48, 48));

  // Without a package: no frames and no icon-set list.
  panel->setPackage(nullptr);
  EXPECT_TRUE(panel->frameList().isEmpty());
  // The icon sets have no list at all here, whereas the frames have an empty one. Code that reads
  // iconList() must test it before use.
  EXPECT_FALSE(panel->iconList());
  EXPECT_FALSE(control("addSourceButton")->isEnabled());
}

TEST_F(ButtonResources, AFrameImportedThroughTheSheet) {
  // Frame, mask and thumbnail get different colours, so a picture stored in the wrong place shows
  // up in the checks after the import.
  const QString frame = writePicture("frame.png", solid(200, 150, QColor(30, 60, 200)));
  const QString mask = writePicture("mask.png", solid(200, 150, Qt::white));
  const QString thumb = writePicture("thumb.png", solid(120, 90, QColor(250, 200, 0)));

  QTest::mouseClick(control("addSourceButton"), Qt::LeftButton);
  ZTMUIFrameCustomizeViewCtr *sheet = panel->customizeViewCtr();
  ASSERT_TRUE(sheet->isVisible());
  EXPECT_FALSE(panel->showView()->isVisible());
  EXPECT_EQ(sheet->geometry(), panel->rect());
  // The sheet opens with this default rectangle; the typed width below replaces one of its four
  // values.
  EXPECT_EQ(sheet->insertFrame(), QRectF(10, 10, 100, 100));

  const struct {
    const char *button;
    QString file;
  } picks[] = {{"orginButton", frame}, {"maskButton", mask}, {"thumbnailButton", thumb}};
  for (const auto &pick : picks) {
    QTest::mouseClick(sheet->findChild<QPushButton *>(QString::fromLatin1(pick.button)), Qt::LeftButton);
    // The click opens the sheet's file panel, which is answered before the next button is pressed.
    answerOpenPanel(sheet->openPanel(), {pick.file});
  }
  // A picked picture may arrive only after the panel has been answered. The thumbnail is the last
  // pick, so the test waits for it before going on.
  ASSERT_TRUE(waitFor([&] { return !sheet->thumbnailImage().isNull(); }));

  // The width typed as a user would: the other three stay.
  auto *width = sheet->findChild<QDoubleSpinBox *>(QStringLiteral("wField"));
  width->setFocus();
  // Selecting the old text makes the typed 80 replace it rather than join it. The Tab afterwards
  // leaves the field and so ends the edit.
  width->selectAll();
  QTest::keyClicks(width, QStringLiteral("80"));
  QTest::keyClick(width, Qt::Key_Tab);
  EXPECT_EQ(sheet->insertFrame(), QRectF(10, 10, 80, 100));

  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_TRUE(panel->showView()->isVisible());
  // The new frame goes in before the empty one: red 0, green 1, the import 2, and the empty frame
  // moves from 2 to 3.
  ASSERT_EQ(frameMgr()->numberOfItemList(), 4);
  ASSERT_EQ(panel->frameList().size(), 4);
  EXPECT_EQ(chooser()->frameArray().size(), 4);
  EXPECT_STREQ(frameMgr()->itemIDWithIndex(3), frameMgr()->emptyFrameBtnID());
  EXPECT_TRUE(undo()->change());
  // The list row shows the frame picture's blue, not the yellow of the imported thumbnail, which
  // is stored separately and checked below.
  EXPECT_COLOR(middle(panel->frameList()[2]->image()), QColor(30, 60, 200));
  const QImage storedFrame =
      decodedFrame(frameMgr(), 2, &scenebase::ZTMenuButtonResourceMgr::frameIconDataWithID);
  // The stored frame keeps the size of the picked file.
  EXPECT_EQ(storedFrame.size(), QSize(200, 150));
  EXPECT_COLOR(middle(decodedFrame(frameMgr(), 2, &scenebase::ZTMenuButtonResourceMgr::maskIconDataWithID)),
               QColor(Qt::white));
  EXPECT_COLOR(middle(decodedFrame(frameMgr(), 2, &scenebase::ZTMenuButtonResourceMgr::thumbnailDataWithID)),
               QColor(250, 200, 0));
  const scenebase::ZTMenuRect insert = frameMgr()->insertFrameWithID(frameMgr()->itemIDWithIndex(2));
  // The typed width reaches the manager, with the sheet's defaults for the other three values.
  EXPECT_EQ(insert, (scenebase::ZTMenuRect{10, 10, 80, 100}));
  // Imported inside the application, the frame is the user's own.
  if (!kAuthoring) {
    EXPECT_EQ(frameMgr()->itemSourceTypeAtIndex(2), scenebase::ZTMenuSourceTypeUser);
  }
}

TEST_F(ButtonResources, AnUndecodablePickIsNoPicture) {
  // The name ends in .png but the content is plain text, so the failure comes from decoding it.
  const QString broken = writeBytes("broken.png", "not a picture");
  panel->clickAddSourceButton();
  ZTMUIFrameCustomizeViewCtr *sheet = panel->customizeViewCtr();
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("orginButton")), Qt::LeftButton);
  answerOpenPanel(sheet->openPanel(), {broken});
  // The notice tells the user; the sheet keeps no picture.
  QWidget *notice = nullptr;
  ASSERT_TRUE(waitFor([&] {
    // The notice may not exist yet when the wait begins, so it is looked up again on each poll.
    // The pointer is kept outside the lambda to close the notice afterwards.
    notice = window.findChild<QWidget *>(QStringLiteral("unreadablePictureNotice"));
    return notice && notice->isVisible();
  }));
  notice->close();
  EXPECT_TRUE(sheet->orginImage().isNull());
  // With no frame picture in the sheet, applying adds no item and leaves the change flag clear:
  // the count stays at two frames plus the empty one.
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
  EXPECT_EQ(frameMgr()->numberOfItemList(), 3);
  EXPECT_FALSE(undo()->change());
}

TEST_F(ButtonResources, ApplyingWithoutPicturesAndRemovingTheEmptyFrame) {
  // The frame sheet without a frame: nothing, and the flag stays.
  panel->clickAddSourceButton();
  QTest::mouseClick(panel->customizeViewCtr()->findChild<QPushButton *>(QStringLiteral("applyButton")),
                    Qt::LeftButton);
  EXPECT_EQ(frameMgr()->numberOfItemList(), 3);
  EXPECT_FALSE(undo()->change());

  // The icon sheet without pictures: nothing added, the flag set all the same.
  navigation(2);
  // The same button opens a different sheet according to the type: navigation(2) moved the panel
  // to type 1, so the icon sheet comes up and the frame sheet stays hidden.
  panel->clickAddSourceButton();
  ZTMUIIconButtonCustomizeViewCtr *iconSheet = panel->customizeIconViewCtr();
  ASSERT_TRUE(iconSheet->isVisible());
  EXPECT_FALSE(panel->customizeViewCtr()->isVisible());
  QTest::mouseClick(iconSheet->findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
  EXPECT_FALSE(iconSheet->isVisible());
  EXPECT_EQ(setMgr()->numberOfItemList(), 2);
  EXPECT_EQ(panel->iconList()->size(), 2);
  EXPECT_TRUE(undo()->change());

  // An icon set with a play picture only.
  undo()->setChange(false);
  const QString play = writePicture("play.png", solid(30, 30, Qt::magenta));
  panel->clickAddSourceButton();
  QTest::mouseClick(iconSheet->findChild<QPushButton *>(QStringLiteral("playButton")), Qt::LeftButton);
  answerOpenPanel(iconSheet->openPanel(), {play});
  // Applying before the picture has arrived would be the case above, a sheet without pictures, and
  // would add no set.
  ASSERT_TRUE(waitFor([&] { return !iconSheet->play().isNull(); }));
  QTest::mouseClick(iconSheet->findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
  ASSERT_EQ(setMgr()->numberOfItemList(), 3);
  ASSERT_EQ(chooser()->iconArray()->size(), 3);
  EXPECT_COLOR(middle(chooser()->iconArray()->at(2)->play()), QColor(Qt::magenta));
  EXPECT_COLOR(middle(chooser()->iconArray()->at(2)->prev()), kEmptyIconFill);
  EXPECT_TRUE(undo()->change());

  // Cancel only closes.
  undo()->setChange(false);
  panel->clickAddSourceButton();
  QTest::mouseClick(iconSheet->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
  EXPECT_FALSE(iconSheet->isVisible());
  EXPECT_TRUE(panel->showView()->isVisible());
  EXPECT_EQ(setMgr()->numberOfItemList(), 3);
  EXPECT_FALSE(undo()->change());

  // The empty frame's row: the list stays, the flag is set.
  panel->setButtonType(0);
  // Type 0 with style 0 brings the frame list back, so that clickChooserRow() clicks the frame
  // table. Row 2 there is the empty frame.
  panel->setButtonStyle(0);
  clickChooserRow(2);
  ASSERT_EQ(chooser()->selectSet(), ZTIndexSet{2});
  QTest::mouseClick(control("removeSourceButton"), Qt::LeftButton);
  EXPECT_EQ(frameMgr()->numberOfItemList(), 3);
  EXPECT_EQ(panel->frameList().size(), 3);
  EXPECT_TRUE(undo()->change());
}

// Ships one red frame and no icon sets, so the items a test adds get known rows: its frames start
// at row 1 and its sets at row 0.
class ButtonResourcesUserMade : public ButtonPanelFixture {
 protected:
  std::vector<QColor> frames() override { return {Qt::red}; }
  std::vector<IconSet> sets() override { return {}; }
};

TEST_F(ButtonResourcesUserMade, RowsStayTheManagersIndexes) {
  // Added inside the application: user-made. The second does not decode.
  const std::string garbage = "no picture here";
  const auto green = tiff(solid(160, 120, Qt::green));
  const std::string broken =
      frameMgr()->addButtonItem(garbage.data(), long(garbage.size()), nullptr, 0, nullptr, 0, {}, nullptr);
  // The IDs are copied into strings so that they can still be looked up after the item has been
  // removed.
  const std::string good =
      frameMgr()->addButtonItem(green.data(), long(green.size()), nullptr, 0, nullptr, 0, {}, nullptr);
  // Two sets with a previous picture only: cyan at index 0 and blue at index 1.
  for (const QColor &color : {QColor(Qt::cyan), QColor(Qt::blue)}) {
    const auto bytes = tiff(solid(40, 40, color));
    setMgr()->addMenuButtonItem(bytes.data(), long(bytes.size()), nullptr, 0, nullptr, 0, nullptr);
  }
  // The fixture handed over the package before these items were added. Setting it again makes the
  // panel rebuild its lists from the managers.
  panel->setPackage(package.get());

  // red, a placeholder, green, the empty frame.
  ASSERT_EQ(panel->frameList().size(), 4);
  // The undecodable frame must keep its row. If it were skipped, green would move to row 1 and a
  // removal by row number would hit the wrong item.
  EXPECT_COLOR(middle(panel->frameList()[1]->image()), kEmptyIconFill);
  EXPECT_COLOR(middle(panel->frameList()[2]->image()), QColor(Qt::green));

  clickChooserRow(2);
  EXPECT_TRUE(control("removeSourceButton")->isEnabled());
  QTest::mouseClick(control("removeSourceButton"), Qt::LeftButton);
  ASSERT_EQ(frameMgr()->numberOfItemList(), 3);
  // Row 2 removed exactly the green frame: its ID is gone, and the undecodable one is still at
  // index 1.
  EXPECT_EQ(frameMgr()->indexOfItemID(good.c_str()), -1);
  EXPECT_EQ(frameMgr()->indexOfItemID(broken.c_str()), 1);
  EXPECT_TRUE(undo()->change());

  // A shipped frame stays inside the application; the authoring tool removes it.
  undo()->setChange(false);
  ASSERT_EQ(panel->isTemplateCreateApp(), kAuthoring);
  clickChooserRow(0);
  EXPECT_EQ(control("removeSourceButton")->isEnabled(), kAuthoring);
  // Calls the handler directly, past the button that is disabled inside the application, so the
  // handler must refuse a shipped frame itself. Red, the undecodable frame and the empty one make
  // 3, or 2 once the authoring tool has removed red.
  panel->clickRemoveSource();
  EXPECT_EQ(frameMgr()->numberOfItemList(), kAuthoring ? 2 : 3);
  EXPECT_EQ(undo()->change(), kAuthoring);

  // A stale icon-table selection past the end after a removal does nothing.
  navigation(2);
  clickChooserRow(1);
  ASSERT_EQ(chooser()->selectSet(), ZTIndexSet{1});
  delegate.messages.clear();
  // Removing set 1 of two leaves only index 0, while the chooser's selection still says 1. The
  // calls below all run with that stale index.
  panel->clickRemoveSource();
  ASSERT_EQ(setMgr()->numberOfItemList(), 1);
  ASSERT_EQ(chooser()->selectSet(), ZTIndexSet{1});
  undo()->setChange(false);
  panel->clickRemoveSource();
  panel->clickAddBtneButton();
  panel->setShowNext(true);
  EXPECT_EQ(setMgr()->numberOfItemList(), 1);
  EXPECT_FALSE(undo()->change());
  EXPECT_EQ(panel->selectResourceID(), nullptr);
  // The record was cleared before the first removal, so neither the removals nor the add call sent
  // a message; the single one comes from setShowNext().
  ASSERT_EQ(delegate.messages.size(), 1u);  // the show box, with no set
  EXPECT_FALSE(delegate.messages[0].id);
}

}  // namespace
