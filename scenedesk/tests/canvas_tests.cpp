// The editing canvas on a 16:9 page built in code: two title buttons, a text
// and an art clip, in a 1000 by 600 canvas.
#include "canvas_support.h"

#include "RPUserDefaults.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTextInfoTools.h"
#include "ZTNotificationCenter.h"
#include "guisupport.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace scenebase;
using namespace scenedesk;
using namespace canvastest;

namespace {

// 1000/852 rounded to single precision: the 16:9 page's scale at 1000 by 600.
constexpr double kScale = 1.17370892;

// Frames are in template units on an 852 by 480 page with y running upward, so a frame's y is its
// bottom edge. Button 1 ends at x 200 and button 2 starts at 300: the drag tests depend on this
// gap of 100.
const QRectF kClip{600, 100, 80, 80};
const QRectF kButton1{100, 100, 100, 60};
const QRectF kButton2{300, 100, 100, 60};
const QRectF kText{500, 300, 120, 40};

// Narrows to float. The whole numbers used for the fixture's frames survive this unchanged, which
// is why untouched frames can be compared exactly.
ZTMenuRect menuRect(const QRectF &r) {
  return {float(r.x()), float(r.y()), float(r.width()), float(r.height())};
}

QRectF qrect(const ZTMenuRect &r) {
  return {r.x, r.y, r.width, r.height};
}

// A single colour stays the same however the canvas scales the picture, so one probed pixel is
// enough to tell what was drawn there.
QImage solid(QSize size, QColor color) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// A package for one test's backgrounds, in the private test home; removed
// again with its folder when the test ends.
class ScratchPackage {
 public:
  // The result may be null, and the destructor allows for that. Tests assert get() before calling
  // addBackground, which uses the pointer unchecked.
  ScratchPackage() : package_(ZTMenuPackageMgr::shareObject()->newPackageByName("CanvasTest")) {}
  ~ScratchPackage() {
    if (package_) ZTMenuPackageMgr::shareObject()->removePackage(package_);
  }
  ZTMenuTemplatePackage *get() const { return package_; }
  const char *addBackground(const QImage &picture, ZTMenuStretchMode mode, ZTMenuRGBA pad) const {
    // The encoded picture is passed for both data arguments of addBgItem. The string that comes
    // back is the ID to hand to the page's setBackgroundID.
    const ZTBytes bytes = dataWithImage(picture);
    const char *data = reinterpret_cast<const char *>(bytes.data());
    return package_->backgroundResManger()->addBgItem(data, (long long)bytes.size(), data,
                                                      (long long)bytes.size(), mode, pad, "test");
  }

 private:
  ZTMenuTemplatePackage *package_;
};

// Gives every test a fresh page and canvas, while the undo manager is one shared object that
// outlives them. Its history is therefore cleared before and after each test.
class Canvas : public testing::Test {
 protected:
  void SetUp() override {
    // Steps left by an earlier test go first, then the event loop runs until no group is open.
    // Otherwise this test's first step could join a group it did not start.
    undo()->removeAllActions();
    ASSERT_TRUE(finishTurn());
    page = rpMake<ZTMenuTemplate>();
    page->setAspect(DVDMenuAspect169);
    auto clip = rpMake<ZTMenuArtClip>();
    clip->setFrame(menuRect(kClip));
    page->addArtclip(clip.get());
    for (const QRectF &frame : {kButton1, kButton2}) {
      auto button = rpMake<ZTMenuButton>();
      button->setFrame(menuRect(frame));
      page->addButton(button.get());
    }
    auto text = rpMake<ZTMenuText>();
    text->setFrame(menuRect(kText));
    // The adopting pointer is a temporary that lasts to the end of this statement, so it still
    // holds the text info while setTextInfo runs.
    text->setTextInfo(
        RPPtr<ZTMenuTextInfo>::adopt(ZTMenuTextInfoTools::createTextInfoWithString("Menu")).get());
    page->addText(text.get());

    // This size fixes the scale at kScale; the pixel distances in the tests are worked out for it.
    canvas.resize(1000, 600);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.setEditTemplate(page.get());
    // Opening the page is setup, so anything it recorded is dropped and the first undo in a test
    // meets the test's own steps.
    undo()->removeAllActions();
  }
  // Lets an open group close before clearing. Recorded steps can keep item controls alive, so they
  // must not stay in the shared history after the canvas is gone.
  void TearDown() override {
    finishTurn();
    undo()->removeAllActions();
  }

  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }
  ZTMUIEditViewItemControl *item(int i) { return canvas.objectInItemCtrListAtIndex(i); }
  // Reads the frame stored in the page's element, not one cached by the control, so the assertions
  // show what the page itself now holds.
  QRectF frameOf(int i) { return qrect(item(i)->element()->frame()); }
  // The canvas may have no index set at all; the tests treat that the same as an empty one.
  std::set<int> selection() { return canvas.selectIndexSet() ? *canvas.selectIndexSet() : std::set<int>(); }
  // The item list after a rebuild: art clip, title buttons, text.
  enum { kClipItem = 0, kButton1Item = 1, kButton2Item = 2, kTextItem = 3 };

  // Declared before the canvas and so destroyed after it: the canvas was given a plain pointer to
  // this page.
  RPPtr<ZTMenuTemplate> page;
  ZTMUITemplateEditorView canvas;
};

// The tolerance covers float storage and expected values written with two decimals, for example
// 18.31 for 18.3099.
void expectNear(const QRectF &got, const QRectF &want, double tolerance = 0.01) {
  EXPECT_NEAR(got.x(), want.x(), tolerance);
  EXPECT_NEAR(got.y(), want.y(), tolerance);
  EXPECT_NEAR(got.width(), want.width(), tolerance);
  EXPECT_NEAR(got.height(), want.height(), tolerance);
}

}  // namespace

TEST_F(Canvas, GeometryScalesAndCentresThePage) {
  // The width is the limit here: 480 * 1000 / 852 = 563.38 high, and the remaining 36.62 is split
  // into two margins of 18.31.
  expectNear(canvas.validRect(), {0, 18.31, 1000, 563.38});
  EXPECT_NEAR(canvas.viewAndTemplateSizeRate().width(), kScale, 1e-6);

  // Now the height is the limit: 600 * 4 / 3 = 800 wide with 100 on either side. No update call
  // comes between, so validRect has to read the page's aspect when asked.
  page->setAspect(DVDMenuAspect43);
  expectNear(canvas.validRect(), {100, 0, 800, 600});
  page->setAspect(DVDMenuAspect169);

  // Exactly half of 852 by 480, so there are no margins and the factor 0.5 has no rounding error.
  // That allows exact comparison from here on.
  canvas.resize(426, 240);
  EXPECT_EQ(canvas.validRect(), QRectF(0, 0, 426, 240));
  EXPECT_EQ(canvas.viewAndTemplateSizeRate(), QSizeF(0.5, 0.5));
  EXPECT_EQ(canvas.convertPointFromTemplate({100, 50}), QPointF(50, 25));
  EXPECT_EQ(canvas.convertPointToTemplate({50, 25}), QPointF(100, 50));
  EXPECT_EQ(canvas.convertRectFromTemplate({100, 50, 20, 10}), QRectF(50, 25, 10, 5));
  // The limit is in template units and so does not shrink with the view: 10 inside each edge of
  // 852 by 480, leaving 832 by 460.
  EXPECT_EQ(canvas.dragConstraintRect(), QRectF(10, 10, 832, 460));

  // Without a page the size is 0 but the rate is 1, so code that divides by the rate still gets
  // finite numbers.
  ZTMUITemplateEditorView empty;
  EXPECT_EQ(empty.templateSize(), QSizeF(0, 0));
  EXPECT_EQ(empty.viewAndTemplateSizeRate(), QSizeF(1, 1));
}

TEST_F(Canvas, RebuildOrderIsClipsButtonsTextsThenShownNavigation) {
  auto prev = rpMake<ZTMenuButton>();
  prev->setButtonType(ZTMenuButtonTypePrevious);
  auto next = rpMake<ZTMenuButton>();
  next->setButtonType(ZTMenuButtonTypeNext);
  auto play = rpMake<ZTMenuButton>();
  play->setButtonType(ZTMenuButtonTypePlay);
  // Next is set before previous on purpose of the check: the expected list has previous first, so
  // the order cannot come from the order of these calls.
  page->setNextButton(next.get());
  page->setPrevButton(prev.get());
  page->setPlayButton(play.get());
  page->setNextBtnShow(true);
  page->setPrevBtnShow(true);  // play stays hidden
  // The page was changed behind the canvas's back; the item list is rebuilt here, not by the
  // setters above.
  canvas.updateView();
  const std::vector<const ZTMenuElement *> want = {page->artclipAtIndex(0),
                                                   page->buttonAtIndex(0),
                                                   page->buttonAtIndex(1),
                                                   page->textAtIndex(0),
                                                   prev.get(),
                                                   next.get()};
  // Must stop the test on a mismatch, since the loop dereferences item(i) for each expected
  // position.
  ASSERT_EQ(canvas.countOfItemCtrList(), int(want.size()));
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(item(int(i))->element(), want[i]) << i;
  EXPECT_EQ(canvas.editItemWithMenuButtonType(ZTMenuButtonTypeNext)->element(), next.get());
  // A hidden button has no item at all, so looking it up gives null even though the page holds the
  // button.
  EXPECT_EQ(canvas.editItemWithMenuButtonType(ZTMenuButtonTypePlay), nullptr);
  EXPECT_TRUE(canvas.showPreviousButton());
  EXPECT_FALSE(canvas.showPlayButton());
}

TEST_F(Canvas, DraggingAButtonMovesItInTemplateUnitsAndOneUndoRestoresIt) {
  const QPoint start = centreOf(canvas, kButton1);
  click(&canvas, start);
  ASSERT_EQ(selection(), std::set<int>{kButton1Item});
  // Ends the undo group of the click. The undo after the drag must take back the move and leave
  // the selection as it is.
  ASSERT_TRUE(finishTurn());
  // 117 pixels are 99.68 template units, so button 1's right edge stops at 299.68, just short of
  // button 2 at 300. A slightly longer drag would count as an overlap and be returned.
  drag(&canvas, start, start + QPoint(117, 0));
  EXPECT_EQ(canvas.anchorType(), JXAnchorInside);
  EXPECT_NEAR(frameOf(kButton1Item).x(), kButton1.x() + 117 / kScale, 0.01);
  EXPECT_NEAR(frameOf(kButton1Item).y(), kButton1.y(), 0.01);
  undo()->undo();
  EXPECT_EQ(frameOf(kButton1Item), kButton1);
  EXPECT_EQ(selection(), std::set<int>{kButton1Item});  // the drag was one step of its own
  undo()->redo();
  EXPECT_NEAR(frameOf(kButton1Item).x(), kButton1.x() + 117 / kScale, 0.01);
}

TEST_F(Canvas, ButtonDraggedOntoAnotherReturnsAndRedoBringsTheOverlapBack) {
  const QPoint start = centreOf(canvas, kButton1);
  click(&canvas, start);
  ASSERT_TRUE(finishTurn());
  // 150 * 1.1737 rounds to 176 pixels, or 149.95 units. Button 1 would then span about 250 to 350
  // and cover half of button 2.
  const QPoint onto = start + QPoint(qRound(150 * kScale), 0);  // x 250: over button 2
  drag(&canvas, start, onto);
  EXPECT_EQ(frameOf(kButton1Item), kButton1);
  EXPECT_EQ(frameOf(kButton2Item), kButton2);
  // The return is made as an undo of the move, not as a second move, so the overlapping position
  // remains available to redo.
  EXPECT_TRUE(undo()->canRedo());
  undo()->redo();
  EXPECT_NEAR(frameOf(kButton1Item).x(), 250, 1);
  EXPECT_TRUE(QRectF(frameOf(kButton1Item)).intersects(kButton2));
}

TEST_F(Canvas, TextDraggedOverAButtonStays) {
  const QPoint start = centreOf(canvas, kText);
  click(&canvas, start);
  ASSERT_TRUE(finishTurn());
  const QPointF target = kButton2.center();
  drag(&canvas, start, pixelOf(canvas, target));
  // The overlap rule holds between buttons, not for a text. Start and target are both rounded to
  // whole pixels, which can cost up to 1 pixel or 0.85 units, hence the tolerance of 1.
  EXPECT_NEAR(frameOf(kTextItem).center().x(), target.x(), 1);
  EXPECT_NEAR(frameOf(kTextItem).center().y(), target.y(), 1);
}

TEST_F(Canvas, TwoSelectedMoveByOneDeltaEachStoppingTenInside) {
  click(&canvas, centreOf(canvas, kClip));
  click(&canvas, centreOf(canvas, kText), Qt::ControlModifier);
  ASSERT_EQ(selection(), (std::set<int>{kClipItem, kTextItem}));
  ASSERT_TRUE(finishTurn());
  const QPoint start = centreOf(canvas, kClip);
  // 50 pixels are 42.6 units, which puts the clip at x 557.4 and the text at 457.4. Neither
  // reaches a limit, so both move by the same amount.
  drag(&canvas, start, start + QPoint(-50, 0));  // both by -50 px
  EXPECT_NEAR(frameOf(kClipItem).x(), kClip.x() - 50 / kScale, 0.01);
  EXPECT_NEAR(frameOf(kTextItem).x(), kText.x() - 50 / kScale, 0.01);
  // Starts where the last drag left the clip. The 696 pixels to the left are 593 units, enough to
  // push both items past the left limit.
  drag(&canvas, start + QPoint(-50, 0), QPoint(5, start.y() - 700));  // far left and up
  EXPECT_EQ(frameOf(kClipItem).x(), 10);
  // Each item is stopped on its own: both end at x 10 although they were 100 apart, so the group's
  // spacing is not kept at the limit.
  EXPECT_EQ(frameOf(kTextItem).x(), 10);
  // The upper limit applies to an item's top edge: 480 - 10 = 470.
  EXPECT_EQ(frameOf(kClipItem).y() + frameOf(kClipItem).height(), 470);
  EXPECT_EQ(frameOf(kTextItem).y() + frameOf(kTextItem).height(), 470);
}

TEST_F(Canvas, CornerResizeOfThreeUsesOneDeltaAndOneHandle) {
  canvas.setSelectIndexSet(ZTMUIMakeIndexSet({kClipItem, kButton1Item, kTextItem}));
  // Keeps the selection out of the resize step, so that the undo at the end takes back the resize
  // alone.
  ASSERT_TRUE(finishTurn());
  // The right-bottom handle of the clip, the lowest selected position.
  const QPoint corner = pixelOf(canvas, {kClip.x() + kClip.width(), kClip.y()});
  drag(&canvas, corner, corner + QPoint(20, 20));  // right and down on screen
  EXPECT_EQ(canvas.anchorType(), JXAnchorRightBottom);
  // 17.04 units. Dragging this corner down lowers y by d and raises the height by d, so the top
  // edge stays put: for the clip, 82.96 + 97.04 = 180, as before. Button 1 grows to x 217.04 and
  // still clears button 2.
  const double d = 20 / kScale;
  expectNear(frameOf(kClipItem), {600, 100 - d, 80 + d, 80 + d});
  expectNear(frameOf(kButton1Item), {100, 100 - d, 100 + d, 60 + d});
  expectNear(frameOf(kTextItem), {500, 300 - d, 120 + d, 40 + d});
  undo()->undo();
  EXPECT_EQ(frameOf(kTextItem), kText);
}

TEST_F(Canvas, ClickSelectsAtReleaseNotAtPress) {
  const QPoint p = centreOf(canvas, kButton2);
  hover(&canvas, p);
  QTest::mousePress(&canvas, Qt::LeftButton, {}, p);
  // A press may turn out to be the start of a drag, so the selection has to wait until the release
  // settles which it was.
  EXPECT_TRUE(selection().empty());
  QTest::mouseRelease(&canvas, Qt::LeftButton, {}, p);
  EXPECT_EQ(selection(), std::set<int>{kButton2Item});
}

TEST_F(Canvas, ControlClicks) {
  const QPoint b1 = centreOf(canvas, kButton1), b2 = centreOf(canvas, kButton2);
  // Clear of every item: the clip and buttons end at y 180 or lower, and the text ends at x 620.
  const QPoint empty = pixelOf(canvas, {800, 420});
  const struct {
    const char *what;
    std::set<int> before;
    QPoint at;
    Qt::KeyboardModifiers mods;
    std::set<int> after;
  } cases[] = {
      {"ctrl on an unselected item adds it",
       {kButton1Item},
       b2,
       Qt::ControlModifier,
       {kButton1Item, kButton2Item}},
      {"ctrl on a selected item keeps it", {kButton1Item}, b1, Qt::ControlModifier, {kButton1Item}},
      {"ctrl on empty canvas keeps the selection",
       {kButton1Item},
       empty,
       Qt::ControlModifier,
       {kButton1Item}},
      {"a plain click on empty canvas clears it", {kButton1Item}, empty, {}, {}},
      {"a plain click selects one", {kButton1Item, kTextItem}, b2, {}, {kButton2Item}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Sets the starting selection directly, so no case depends on what the case before it left
    // selected.
    canvas.setSelectIndexSet(ZTMUIMakeIndexSet(c.before));
    click(&canvas, c.at, c.mods);
    EXPECT_EQ(selection(), c.after);
  }
}

TEST_F(Canvas, EverySelectionIsAnUndoStepAndARefreshIsNot) {
  QSignalSpy spy(&canvas, &ZTMUITemplateEditorView::selectItemArrayChanged);
  click(&canvas, centreOf(canvas, kButton1));
  ASSERT_TRUE(finishTurn());
  click(&canvas, centreOf(canvas, kButton1));  // the same item again: a new set, a new step
  ASSERT_TRUE(finishTurn());
  // This is the very set the canvas holds, not an equal copy. Handing the same object back is what
  // marks the call as a refresh.
  const ZTMUIIndexSet current = canvas.selectIndexSet();
  canvas.setSelectIndexSet(current);  // a refresh: told, not recorded
  // Two clicks and one refresh: the signal is sent for all three, though only the clicks were
  // recorded.
  EXPECT_EQ(spy.count(), 3);
  // The first undo goes back from the second click's set to the first click's, which looks the
  // same. The second goes back to no selection, and nothing is left, so the refresh added no step.
  undo()->undo();
  EXPECT_EQ(selection(), std::set<int>{kButton1Item});
  undo()->undo();
  EXPECT_TRUE(selection().empty());
  EXPECT_FALSE(undo()->canUndo());
}

TEST_F(Canvas, DragThatMovesNothingBesideAnOldOverlapUndoesNoEarlierStep) {
  // Button 2 already overlaps button 1 when the page is opened.
  page->buttonAtIndex(1)->setFrame(menuRect({150, 120, 100, 60}));
  canvas.updateView();
  click(&canvas, centreOf(canvas, kButton1));
  ASSERT_TRUE(finishTurn());
  // This step is the one at risk. Overlapping buttons are returned by an undo, so a drag that
  // recorded nothing must not trigger it, or this background change would be taken back instead.
  canvas.changeBackgroundWithID("bg_earlier");
  ASSERT_TRUE(finishTurn());
  // A press outside the selection: no handle, so the drag moves nothing.
  const QPoint outside = pixelOf(canvas, {700, 400});
  drag(&canvas, outside, outside + QPoint(30, 30));
  EXPECT_STREQ(page->backgroundID(), "bg_earlier");
  EXPECT_EQ(frameOf(kButton1Item), kButton1);
  EXPECT_TRUE(selection().empty());  // resolved as a click on empty canvas
}

TEST_F(Canvas, AlignmentMovesToTheExtremeAndOneUndoRestores) {
  // Sets the frame through the control; frameOf reads it back from the page's element. The items
  // differ in both position and size, so every alignment below has a different result to show.
  item(kButton1Item)->setObjectFrame({20, 300, 50, 50});
  item(kButton2Item)->setObjectFrame({40, 100, 80, 30});
  canvas.setSelect(kButton1Item);
  EXPECT_FALSE(canvas.canAlignSelection());
  // With one item selected the command has nothing to align to and must leave the frames alone.
  canvas.leftEdges();
  EXPECT_EQ(frameOf(kButton2Item).x(), 40);
  // Created after the first selection, so it counts just the change from not alignable to
  // alignable.
  QSignalSpy enabled(&canvas, &ZTMUITemplateEditorView::canAlignSelectionChanged);
  canvas.addSelect(kButton2Item);
  EXPECT_TRUE(canvas.canAlignSelection());
  ASSERT_EQ(enabled.count(), 1);
  // Closes the group of the selection changes, so that undo in the loop meets the alignment
  // command first.
  ASSERT_TRUE(finishTurn());

  // Worked from the starting frames: left is min(20, 40) = 20; right is max(70, 120) = 120, so the
  // 50 wide item goes to x 70; top is max(350, 130) = 350, so the 30 high item goes to y 320;
  // bottom is min(300, 100) = 100. The top and bottom cases leave the buttons overlapping, and
  // unlike a drag an alignment keeps that.
  const struct {
    void (ZTMUITemplateEditorView::*command)();
    QRectF first, second;
  } cases[] = {
      {&ZTMUITemplateEditorView::leftEdges, {20, 300, 50, 50}, {20, 100, 80, 30}},
      {&ZTMUITemplateEditorView::rightEdges, {70, 300, 50, 50}, {40, 100, 80, 30}},
      {&ZTMUITemplateEditorView::topEdges, {20, 300, 50, 50}, {40, 320, 80, 30}},
      {&ZTMUITemplateEditorView::bottomEdges, {20, 100, 50, 50}, {40, 100, 80, 30}},
  };
  for (const auto &c : cases) {
    (canvas.*c.command)();
    EXPECT_EQ(frameOf(kButton1Item), c.first);
    EXPECT_EQ(frameOf(kButton2Item), c.second);
    // Also puts back the starting layout that the next case is worked out from.
    undo()->undo();  // one command, one step
    EXPECT_EQ(frameOf(kButton1Item), QRectF(20, 300, 50, 50));
    EXPECT_EQ(frameOf(kButton2Item), QRectF(40, 100, 80, 30));
  }
}

TEST_F(Canvas, HitTests) {
  // Changes the element without updateView: hit testing has to use the element's current frame.
  // The clip now spans x -20 to 60, so -5 is inside its frame but off the page and must hit
  // nothing.
  page->artclipAtIndex(0)->setFrame(menuRect({-20, 100, 80, 80}));
  page->textAtIndex(0)->setFrame(menuRect({120, 110, 50, 30}));  // over button 1
  auto at = [&](QPointF t) { return canvas.itemControlAtPoint(canvas.convertPointFromTemplate(t)); };
  EXPECT_EQ(at({-5, 120}), nullptr);
  EXPECT_EQ(at({5, 120}), item(kClipItem));
  EXPECT_EQ(at({130, 120}), item(kTextItem));  // the later position wins
  EXPECT_EQ(at({105, 105}), item(kButton1Item));
  EXPECT_EQ(at({200, 105}), nullptr);             // the right edge is outside
  EXPECT_EQ(at({105, 100}), item(kButton1Item));  // the bottom edge is inside

  // Put back at position 0: drawn on top, yet hit last.
  const ZTMUIEditViewItemPtr text = canvas.itemCtrList()[kTextItem];
  // The shared pointer above keeps the control alive between removal and insertion.
  canvas.removeObjectFromItemCtrListAtIndex(kTextItem);
  canvas.insertObject(text, 0);
  // Drawing order and hit order are separate: a text is drawn above the buttons whatever its
  // position, while a hit goes to the highest position in the list.
  EXPECT_EQ(canvas.drawingOrder().back(), text.get());
  // Inserting at 0 moves the clip to 1 and button 1 to 2, so the button now comes after the text
  // and wins the hit.
  EXPECT_EQ(at({130, 120}), item(kButton1Item + 1));
  EXPECT_EQ(item(kButton1Item + 1)->element(), page->buttonAtIndex(0));
}

TEST_F(Canvas, BadGeometryHitsAndDrawsNothing) {
  // Comparisons with NaN are false, and arithmetic passes it on. The item can still be selected,
  // but it must offer no hit, no handle and nothing to paint.
  page->buttonAtIndex(0)->setFrame({std::nanf(""), 100, 100, 60});
  EXPECT_EQ(canvas.itemControlAtPoint(canvas.convertPointFromTemplate({150, 130})), nullptr);
  canvas.setSelect(kButton1Item);
  EXPECT_EQ(canvas.anchorTypeAtPointFromSelect(canvas.convertPointFromTemplate({150, 130})), JXAnchorNone);
  EXPECT_FALSE(canvas.grab().isNull());  // paints without the frame

  // A canvas of no size gives no usable scale for turning view distances into template units, so
  // hits and moves must come to nothing.
  canvas.resize(0, 0);
  EXPECT_EQ(canvas.itemControlAtPoint({0, 0}), nullptr);
  canvas.moveSelectItemsWithSize({10, 10});
  EXPECT_EQ(frameOf(kButton2Item), kButton2);

  ZTMUITemplateEditorView empty;
  empty.resize(100, 100);
  // There is no page and so no position 0. Selecting it, aligning and changing the background must
  // all pass without effect.
  empty.setSelect(0);
  empty.leftEdges();
  empty.changeBackgroundWithID("bg_x");
  EXPECT_EQ(empty.countOfItemCtrList(), 0);
  EXPECT_EQ(empty.itemControlAtPoint({50, 50}), nullptr);
  EXPECT_FALSE(empty.canAlignSelection());
}

TEST_F(Canvas, HandlesHitWithinTheirSquareAtHalfScale) {
  canvas.resize(426, 240);
  canvas.setSelect(kButton1Item);
  // In view units the corner is at (100, 50) and the button's frame reaches left and up from it.
  const QPointF corner = canvas.convertPointFromTemplate({200, 100});  // right-bottom, view units
  // The handle reaches 2.5 view units from the corner each way: 2.4 is within it even though this
  // point lies outside the button's frame.
  EXPECT_EQ(canvas.anchorTypeAtPointFromSelect(corner + QPointF(2.4, -2.4)), JXAnchorRightBottom);
  EXPECT_EQ(canvas.anchorTypeAtPointFromSelect(corner + QPointF(-2.5, 2.4)), JXAnchorRightBottom);
  // At 2.6 the handle is missed. To the right there is nothing beyond it, while to the upper left,
  // as in the next check, the point is still within the frame and counts as inside.
  EXPECT_EQ(canvas.anchorTypeAtPointFromSelect(corner + QPointF(2.6, 0)), JXAnchorNone);
  EXPECT_EQ(canvas.anchorTypeAtPointFromSelect(corner + QPointF(-2.6, 2.6)), JXAnchorInside);
}

TEST_F(Canvas, CursorFollowsTheHandleUnderThePointer) {
  canvas.setSelect(kButton1Item);
  // The points are template positions on button 1's frame, 100 to 200 by 100 to 160, and the last
  // one is on empty canvas. The anchors are written as plain numbers, so renumbering the enum
  // makes this test fail.
  const struct {
    QPointF at;
    Qt::CursorShape shape;
    int anchor;
  } cases[] = {
      {{100, 160}, Qt::BitmapCursor, 0},  {{200, 100}, Qt::BitmapCursor, 7},
      {{200, 160}, Qt::BitmapCursor, 2},  {{150, 160}, Qt::SizeVerCursor, 1},
      {{100, 130}, Qt::SizeHorCursor, 3}, {{150, 130}, Qt::OpenHandCursor, 9},
      {{400, 400}, Qt::ArrowCursor, 8},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.anchor);
    hover(&canvas, pixelOf(canvas, c.at));
    EXPECT_EQ(canvas.anchorType(), c.anchor);
    EXPECT_EQ(canvas.cursor().shape(), c.shape);
  }
  // The two diagonal cursors are different pictures with a centred hot spot.
  hover(&canvas, pixelOf(canvas, {100, 160}));
  // Both diagonals report Qt::BitmapCursor, so the shape cannot tell them apart; the pictures have
  // to be compared. The copy is needed because the next hover changes the canvas's cursor.
  const QCursor falling = canvas.cursor();
  hover(&canvas, pixelOf(canvas, {200, 160}));
  const QCursor rising = canvas.cursor();
  EXPECT_EQ(falling.hotSpot(), QPoint(falling.pixmap().width() / 2, falling.pixmap().height() / 2));
  EXPECT_NE(falling.pixmap().toImage(), rising.pixmap().toImage());

  // A button down freezes the handle type.
  const QPoint inside = pixelOf(canvas, {150, 130});
  hover(&canvas, inside);
  QTest::mousePress(&canvas, Qt::LeftButton, {}, inside);
  // Hovering at (400, 400) gave anchor 8 in the table above. With the button held the type from
  // before the press must stay, or a fast drag would lose its item.
  QTest::mouseMove(&canvas, pixelOf(canvas, {400, 400}));
  EXPECT_EQ(canvas.anchorType(), JXAnchorInside);
  QTest::mouseRelease(&canvas, Qt::LeftButton, {}, pixelOf(canvas, {400, 400}));
}

TEST_F(Canvas, DoubleClickSelectsAndTellsTheDelegate) {
  struct Recorder : ZTMUITemplateEditorViewDelegate {
    // These overrides are there because the interface needs them; doubleClickItem is the one that
    // records.
    QImage imageAndTitleForNewButton(QString *, ZTMUITemplateEditorView *) override { return {}; }
    void deleteTitleButton(long long, ZTMUITemplateEditorView *) override {}
    void doubleClickItem(ZTMUIEditViewItemControl *item) override { clicked.push_back(item); }
    void changeButtonTitle(ZTMenuButton *, const QString &) override {}
    std::vector<ZTMUIEditViewItemControl *> clicked;
  } recorder;
  canvas.setDelegate(&recorder);
  for (int i : {kClipItem, kTextItem}) {
    const QRectF frame = i == kClipItem ? kClip : kText;
    const QPoint p = centreOf(canvas, frame);
    hover(&canvas, p);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, p);
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, p);
    EXPECT_EQ(selection(), std::set<int>{i});
  }
  // One call for each double click, in order. The single clicks sent before them must not reach
  // the delegate.
  EXPECT_EQ(recorder.clicked, (std::vector<ZTMUIEditViewItemControl *>{item(kClipItem), item(kTextItem)}));
  // The recorder lives on this function's stack but the canvas belongs to the fixture and lives
  // longer, so the pointer is taken back here.
  canvas.setDelegate(nullptr);
}

TEST_F(Canvas, BackspaceDeletesAndForwardDeleteIsPassedOn) {
  canvas.setFocus();
  QKeyEvent forward(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&canvas, &forward);
  // A key event starts out accepted, so false shows that the canvas ignored it, which is what lets
  // Qt offer it to a parent widget.
  EXPECT_FALSE(forward.isAccepted());
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(QChar(127)));
  QApplication::sendEvent(&canvas, &back);
  // Nothing is selected here: Backspace counts as handled even when there is nothing to delete.
  EXPECT_TRUE(back.isAccepted());
}

TEST_F(Canvas, ChangeBackgroundWithTheSameIDRecordsNothing) {
  // Set on the page directly and not through the canvas, so it leaves no undo step and the check
  // two lines below starts from an empty history.
  page->setBackgroundID("bg_a");
  canvas.changeBackgroundWithID("bg_a");
  EXPECT_FALSE(undo()->canUndo());
  canvas.changeBackgroundWithID("bg_b");
  EXPECT_STREQ(page->backgroundID(), "bg_b");
  ASSERT_TRUE(finishTurn());
  undo()->undo();
  EXPECT_STREQ(page->backgroundID(), "bg_a");
}

TEST_F(Canvas, ItemImageAndLabelFrames) {
  auto *button = page->buttonAtIndex(0);
  button->setButtonStyle(ZTMenuButtonStyleFrameLabel);
  ZTMUIEditViewItemControl *b = item(kButton1Item);
  // With a height of 50 the label takes the lower 30, y 100 to 130, and the picture the remaining
  // 20 above it. The text goes into the label part.
  b->setObjectFrame({100, 100, 100, 50});
  b->updateElementImage();  // no frame resource: no picture
  ASSERT_TRUE(b->elementImage().isNull());
  EXPECT_EQ(b->buttonImageFrame(), QRectF(100, 130, 100, 20));
  EXPECT_EQ(b->buttonLabelFrame(), QRectF(100, 100, 100, 30));
  EXPECT_EQ(b->textFrame(), QRectF(100, 100, 100, 30));
  // A height of 15 has no room for the 30 high label: its height becomes 0 and the picture part
  // takes the whole frame.
  b->setObjectFrame({100, 100, 100, 15});
  EXPECT_EQ(b->buttonImageFrame(), QRectF(100, 100, 100, 15));
  EXPECT_EQ(b->buttonLabelFrame().height(), 0);
  EXPECT_TRUE(b->needTextCenter());
  // The plain frame style has no label part, so the text uses the whole frame.
  button->setButtonStyle(ZTMenuButtonStyleFrame);
  EXPECT_FALSE(b->needTextCenter());
  EXPECT_EQ(b->textFrame(), QRectF(100, 100, 100, 15));
  EXPECT_FALSE(b->hasTextStorage());
  EXPECT_TRUE(item(kTextItem)->hasTextStorage());

  // Undo of an item's frame keeps the item alive after it left the canvas.
  std::weak_ptr<ZTMUIEditViewItemControl> watch = canvas.itemCtrList()[kButton1Item];
  // The list gives up its pointer, yet the recorded steps still hold the control, since an undo
  // would need it. Clearing the history releases the last reference.
  canvas.removeObjectFromItemCtrListAtIndex(kButton1Item);
  EXPECT_FALSE(watch.expired());
  undo()->removeAllActions();
  EXPECT_TRUE(watch.expired());
}

TEST_F(Canvas, PaintsMarginColourBackgroundAndSelection) {
  page->setUseColorBg(true);
  page->setBgColor({1, 0, 0, 1});
  canvas.updateBackground();
  canvas.setSelect(kButton1Item);
  const QImage shot = dwtest::saveScreenshot(&canvas, "scenedesk_canvas");
  ASSERT_EQ(shot.size(), QSize(1000, 600));
  EXPECT_EQ(shot.pixelColor(500, 5), QColor(62, 62, 62));    // above the page
  EXPECT_EQ(shot.pixelColor(500, 595), QColor(62, 62, 62));  // below it
  EXPECT_EQ(shot.pixelColor(900, 100), QColor(255, 0, 0));   // the page colour

  // The selection: blue dashes along button 1's top edge, 5 on and 5 off.
  const QRectF view = canvas.convertRectFromTemplate(kButton1);
  // Flips the top edge into picture rows: 600 - 135.68 - 70.42 = 393.90, so row 394.
  const int top = qRound(600 - view.y() - view.height());
  int blue = 0, other = 0;
  // Staying 12 pixels clear of both corner handles leaves x 129 to 221, 93 pixels. Dashes of 5 on
  // and 5 off give roughly 46 of each kind, well above the 30 asked for; a solid line or a missing
  // one fails.
  for (int x = int(view.x()) + 12; x < int(view.x() + view.width()) - 12; ++x) {
    const QColor c = shot.pixelColor(x, top);
    (c.blue() > 200 && c.red() < 60 && c.green() < 60 ? blue : other)++;
  }
  EXPECT_GT(blue, 30);
  EXPECT_GT(other, 30);
  // A handle oval at the right-bottom corner.
  const QPoint corner = pixelOf(canvas, {200, 100});
  EXPECT_EQ(shot.pixelColor(corner), QColor(0, 0, 255));
}

TEST_F(Canvas, FillModeCoversTheMarginsAndFitModeShowsPadStrips) {
  const ScratchPackage package;
  ASSERT_NE(package.get(), nullptr);
  // Background IDs are looked up in the package the page names, so this has to be set before a
  // background is shown.
  page->setPackageID(package.get()->ID());

  // Fill on a 4:3 page (margins left and right): a wide picture spills over them.
  page->setAspect(DVDMenuAspect43);
  // Filling 800 by 600 takes a factor of max(2, 6) = 6, so the picture becomes 2400 by 600 and
  // runs far past the 100 pixel margins on both sides.
  page->setBackgroundID(package.addBackground(solid({400, 100}, QColor(0, 200, 0)), 2, {}));
  canvas.updateAspect();
  QImage shot = canvas.grab().toImage();
  EXPECT_EQ(shot.pixelColor(50, 300), QColor(0, 200, 0));
  EXPECT_EQ(shot.pixelColor(500, 300), QColor(0, 200, 0));

  // Fit on 16:9: a tall picture in the middle, pad colour beside it, grey margin above.
  page->setAspect(DVDMenuAspect169);
  // Fitting into 1000 by 563.38 takes a factor of 563.38 / 400 = 1.41, so the picture is about 141
  // wide, from x 430 to 570. The probes at 50 and 950 therefore fall on the yellow pad.
  page->setBackgroundID(package.addBackground(solid({100, 400}, QColor(0, 200, 0)), 1, {1, 1, 0, 1}));
  canvas.updateAspect();
  shot = canvas.grab().toImage();
  EXPECT_EQ(shot.pixelColor(500, 300), QColor(0, 200, 0));
  EXPECT_EQ(shot.pixelColor(50, 300), QColor(255, 255, 0));
  EXPECT_EQ(shot.pixelColor(950, 300), QColor(255, 255, 0));
  EXPECT_EQ(shot.pixelColor(50, 5), QColor(62, 62, 62));

  // Undecodable background bytes give no picture: the grey field only.
  const char garbage[] = "not a picture";
  page->setBackgroundID(package.get()->backgroundResManger()->addBgItem(garbage, sizeof garbage, garbage,
                                                                        sizeof garbage, 0, {}, "bad"));
  canvas.updateBackground();
  // The ID is valid and the item exists; it is the decoding that yields no picture, and painting
  // has to cope with a null image.
  EXPECT_TRUE(canvas.backgroundImage().isNull());
  // Row 500 is about 70 units above the page's bottom edge, below all the items, so nothing else
  // can colour this pixel.
  EXPECT_EQ(canvas.grab().toImage().pixelColor(500, 500), QColor(62, 62, 62));
}

TEST_F(Canvas, AccessibleNameFollowsTheLanguage) {
  // The language is a stored setting shared beyond this test, so its old value is kept for the
  // end. The checks use EXPECT, not ASSERT, so a failed one still reaches the restoring lines.
  const QVariant before = RPUserDefaultsValue(QStringLiteral("ZTUserLanguageKey"));
  RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), QStringLiteral("en"));
  // Storing the value does not rename anything by itself; the canvas changes its name on this
  // notification. The check follows with no event loop run, so the notification must be delivered
  // at once.
  dwcommon::ZTNotificationCenter::postLanguageDidChange();
  EXPECT_EQ(canvas.accessibleName(), QStringLiteral("Menu page"));
  RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), QStringLiteral("de"));
  dwcommon::ZTNotificationCenter::postLanguageDidChange();
  EXPECT_EQ(canvas.accessibleName(), QString::fromUtf8("Menüseite"));
  // If the key was not set before, it is removed again, not written back with an invalid value.
  if (before.isValid())
    RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), before);
  else
    RPUserDefaultsRemove(QStringLiteral("ZTUserLanguageKey"));
  // Listeners that switched to German must hear of the restored language too.
  dwcommon::ZTNotificationCenter::postLanguageDidChange();
}
