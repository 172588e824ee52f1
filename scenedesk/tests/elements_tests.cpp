// Adding, restyling and deleting canvas elements, inside the application
// (DW_AUTHORING_MODE unset) and inside the template authoring tool.
#include "element_test_support.h"
#include "host_mode_support.h"

#include "ZTMUBaseFunction.h"

#include <QKeyEvent>

using namespace elementtest;
using namespace canvastest;

namespace {

using hostmode::kAuthoring;

// Labels handed to the canvas and the sizes expected of them both use this format, so a font
// substituted on the test machine changes both sides equally.
const QTextCharFormat kLabelFormat = format(QStringLiteral("DejaVu Sans"), 18);

// An empty 16:9 page of its own package on a canvas at scale 1.
class Elements : public testing::Test {
 protected:
  // The canvas is as large as the 852 by 480 page, so page coordinates equal canvas pixels and the
  // page centre is (426, 240), the origin of most expected frames below. The undo stack is shared
  // by the process, so it is emptied before the page exists.
  void SetUp() override {
    ASSERT_EQ(ZTMUBaseFunction::shareObject()->isTemplateCreateApp(), kAuthoring);
    ASSERT_NE(package.get(), nullptr);
    undo()->removeAllActions();
    page = rpMake<ZTMenuTemplate>();
    page->setAspect(DVDMenuAspect169);
    page->setPackageID(package.get()->ID());
    canvas.resize(852, 480);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.setEditTemplate(page.get());
    canvas.setDelegate(&host);
  }
  // The delegate is detached first because host is declared after canvas and is therefore
  // destroyed before it. The turn is then ended and the shared undo stack emptied, so that no step
  // recorded here outlives the page and canvas it belongs to.
  void TearDown() override {
    canvas.setDelegate(nullptr);
    finishTurn();
    undo()->removeAllActions();
  }
  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }
  // Gives a copy, with a null index set read as an empty selection, so tests can compare it
  // directly.
  std::set<int> selection() { return canvas.selectIndexSet() ? *canvas.selectIndexSet() : std::set<int>(); }
  // Sends a real key press, so deletion runs through the canvas's own key handling; the focus is
  // set first.
  void backspace() {
    canvas.setFocus();
    QTest::keyClick(&canvas, Qt::Key_Backspace);
  }
  // A button already on the page, with an item.
  ZTMUIEditViewItemControl *placeButton(const QRectF &frame, int style, const std::string &resource,
                                        int type = ZTMenuButtonTypeTitle) {
    // Builds the button completely before its item joins the canvas. Adding the item also puts the
    // button into the page's button list. The raw pointer returned stays usable while the canvas
    // keeps the item, so callers look the item up again once it has been removed.
    auto button = rpMake<ZTMenuButton>();
    button->setButtonType(ZTMenuButtonType(type));
    button->setButtonStyle(ZTMenuButtonStyle(style));
    if (!resource.empty()) button->setResourceID(resource.c_str());
    button->setFrame(menuRect(frame));
    ZTMUIEditViewItemPtr item = canvas.createEditItem();
    item->setElement(button.get());
    canvas.addItemCtr(item, canvas.countOfItemCtrList());
    return item.get();
  }

  // Members are destroyed in reverse order: host, canvas, page, then package. The package folder
  // is thus removed after the canvas and page that use its resources.
  ScratchPackage package;
  RPPtr<ZTMenuTemplate> page;
  ZTMUITemplateEditorView canvas;
  RecordingHost host;
};

}  // namespace

// Covers the three shapes a new button can take: picture with label, picture area alone and label
// alone. Each is centred on (426, 240), and the sizes come from the resource and from a separate
// measurement of the label.
TEST_F(Elements, NewTitleButtonsTakeTheirPictureAndLabelSizeCentredOnThePage) {
  const std::string frame = package.addFrame(solid(158, 118, Qt::red));
  const double L = measured(QStringLiteral("Label"), kLabelFormat, true).height();
  // Guards the frame check below: with a label height near zero it would pass even if no room were
  // made for the label.
  ASSERT_GT(L, 10);

  auto label = storage(QStringLiteral("Label"), kLabelFormat);
  canvas.addButtonWithID(frame.c_str(), label.get(), ZTMenuButtonStyleFrameLabel, ZTMenuButtonTypeTitle);
  ASSERT_TRUE(finishTurn());
  ASSERT_EQ(page->countOfButtonList(), 1);
  ZTMenuButton *button = page->buttonAtIndex(0);
  // The picture is 158 wide, so x is 426 - 79 = 347. The label height is added to the 118 of the
  // picture and the sum is centred: with L = 28 the height is 146 and y is 240 - 73 = 167.
  expectNear(qrect(button->frame()), {347, 240 - (118 + L) / 2, 158, 118 + L});
  EXPECT_EQ(canvas.itemForElement(button), canvas.objectInItemCtrListAtIndex(0));
  if (kAuthoring) {
    EXPECT_EQ(host.asked, 0);
    EXPECT_STREQ(button->labeString(), "Label");
    EXPECT_TRUE(button->thumbnailBytes().empty());
  } else {
    // The host's label replaces the characters and keeps the look.
    EXPECT_EQ(host.asked, 1);
    // Text and look come from different places: the characters are the host's title, while the 18
    // points asserted below are those of the label storage passed in.
    EXPECT_STREQ(button->labeString(), "Title 1");
    const auto rich = textStorageForTextInfo(button->labe());
    ASSERT_TRUE(rich && rich->firstRun());
    EXPECT_EQ(rich->firstRun()->pointSize, 18);
    const QImage thumbnail = ZTMUITemplateEditorView::imageWithBytes(
        reinterpret_cast<const char *>(button->thumbnailBytes().data()),
        (long long)button->thumbnailBytes().size());
    // 32 by 18 is the size of the recording host's picture, so the stored bytes decode to what the
    // host answered.
    EXPECT_EQ(thumbnail.size(), QSize(32, 18));
  }

  // A resource without a picture: a 50 by 50 picture area.
  canvas.addButtonWithID("btn_missing", nullptr, ZTMenuButtonStyleFrame, ZTMenuButtonTypeTitle);
  // Ending the turn between additions keeps them in separate undo steps, which the single undo at
  // the end relies on.
  ASSERT_TRUE(finishTurn());
  // Centred like the others: 426 - 25 = 401 and 240 - 25 = 215.
  expectNear(qrect(page->buttonAtIndex(1)->frame()), {401, 215, 50, 50});

  // Label only: as wide as its text and 4 more.
  auto only = storage(QStringLiteral("Only"), kLabelFormat);
  const QSizeF text = measured(QStringLiteral("Only"), kLabelFormat, true);
  canvas.addButtonWithID(nullptr, only.get(), ZTMenuButtonStyleLabel, ZTMenuButtonTypeTitle);
  const QRectF labelOnly = qrect(page->buttonAtIndex(2)->frame());
  EXPECT_NEAR(labelOnly.width(), text.width() + 4, 0.01);
  // Shows that the text itself has width; with an unmeasurable text, the comparison above would
  // hold for the bare extra 4.
  EXPECT_GT(labelOnly.width(), 4);
  EXPECT_NEAR(labelOnly.height(), text.height(), 0.01);

  // One undo step per addition.
  ASSERT_TRUE(finishTurn());
  ASSERT_EQ(page->countOfButtonList(), 3);
  // One undo takes back just the label-only button, and the model list and the canvas's item list
  // must shrink together from 3 to 2.
  undo()->undo();
  EXPECT_EQ(page->countOfButtonList(), 2);
  EXPECT_EQ(canvas.countOfItemCtrList(), 2);
}

// Each restyle has its own anchor: the centre when a label is added or a clip is replaced, the old
// frame when a picture of other proportions is fitted, and the unchanged old frame when the new
// place would overlap a neighbour.
TEST_F(Elements, RestylesKeepTheirPlace) {
  const std::string frame = package.addFrame(solid(158, 118, Qt::red));
  const std::string wide = package.addFrame(solid(200, 100, Qt::blue));
  const std::string small = package.addClip(solid(60, 40, Qt::green));
  const std::string big = package.addClip(solid(100, 80, Qt::green));
  const double L = measured(QStringLiteral("Label"), kLabelFormat, true).height();

  // Frame only to frame and label: the width stays and the label height is added about the centre.
  ZTMUIEditViewItemControl *a = placeButton({100, 200, 158, 118}, ZTMenuButtonStyleFrame, frame);
  auto label = storage(QStringLiteral("Label"), kLabelFormat);
  canvas.updateButtonItem(a->shared_from_this(), frame.c_str(), ZTMenuButtonStyleFrameLabel, label.get());
  // The old centre is at y = 200 + 59 = 259. Half of the added label height goes above it, so the
  // top moves from 200 to 200 - L / 2.
  expectNear(a->objectFrame(), {100, 200 - L / 2, 158, 118 + L});
  EXPECT_TRUE(a->hasTextStorage());
  ASSERT_TRUE(finishTurn());
  undo()->undo();
  EXPECT_EQ(static_cast<ZTMenuButton *>(a->element())->buttonStyle(), ZTMenuButtonStyleFrame);
  expectNear(a->objectFrame(), {100, 200, 158, 118}, 0.5);

  // The same style with another picture: fitted into the old frame.
  ZTMUIEditViewItemControl *b = placeButton({400, 200, 158, 118}, ZTMenuButtonStyleFrame, frame);
  canvas.updateButtonItem(b->shared_from_this(), wide.c_str(), ZTMenuButtonStyleFrame, nullptr);
  // A 200 by 100 picture fits 158 by 118 at the smaller ratio, 158 / 200 = 0.79, giving 158 by 79.
  // The spare height of 39 is split evenly, so y is 200 + 19.5.
  expectNear(b->objectFrame(), {400, 219.5, 158, 79});

  // To label only onto another button: the margin rule pushes it right, onto
  // its neighbour, so its old frame comes back.
  ZTMUIEditViewItemControl *c = placeButton({5, 30, 100, 60}, ZTMenuButtonStyleFrame, frame);
  // The neighbour starts at x = 108, just 3 beyond the right edge of the first button at 105, so a
  // small push to the right is enough to collide.
  placeButton({108, 30, 100, 60}, ZTMenuButtonStyleFrame, frame);
  canvas.updateButtonItem(c->shared_from_this(), nullptr, ZTMenuButtonStyleLabel, label.get());
  EXPECT_EQ(c->objectFrame(), QRectF(5, 30, 100, 60));

  // An art clip's new picture keeps its centre.
  canvas.addArtclipWithID(small.c_str());
  // The new clip was appended, so it is the last item of the canvas list.
  ZTMUIEditViewItemControl *clip = canvas.objectInItemCtrListAtIndex(canvas.countOfItemCtrList() - 1);
  EXPECT_EQ(clip->objectFrame(), QRectF(396, 220, 60, 40));
  canvas.updateArtclipItem(clip->shared_from_this(), big.c_str());
  // The clip's centre stays at (426, 240): 426 - 50 = 376 and 240 - 40 = 200.
  EXPECT_EQ(clip->objectFrame(), QRectF(376, 200, 100, 80));
  EXPECT_EQ(clip->elementImage().size(), QSize(100, 80));
}

// Follows one play button through showing, restyling, hiding, undo and showing again. The page
// keeps the same button object throughout, while its canvas item is absent as long as it is
// hidden.
TEST_F(Elements, PlayButtonShownRestyledHiddenAndBackByUndo) {
  const std::string icons = package.addIconSet(solid(40, 40, Qt::yellow));
  const double L = measured(QStringLiteral("Play"), kLabelFormat, true).height();
  canvas.changeShowMenuButton(icons.c_str(), nullptr, ZTMenuButtonStyleIcon, true, ZTMenuButtonTypePlay);
  ZTMenuButton *play = page->playButton();
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(page->playBtnShow());
  ZTMUIEditViewItemControl *item = canvas.editItemWithMenuButtonType(ZTMenuButtonTypePlay);
  ASSERT_NE(item, nullptr);
  // The 40 by 40 icon is centred on the page: 426 - 20 = 406 and 240 - 20 = 220.
  EXPECT_EQ(item->objectFrame(), QRectF(406, 220, 40, 40));

  auto label = storage(QStringLiteral("anything"), kLabelFormat);
  canvas.changeShowMenuButton(icons.c_str(), label.get(), ZTMenuButtonStyleIconLabel, true,
                              ZTMenuButtonTypePlay);
  // A button already on show is restyled in place, so its item is the same object as before.
  EXPECT_EQ(canvas.editItemWithMenuButtonType(ZTMenuButtonTypePlay), item);
  EXPECT_STREQ(play->labeString(), "Play");  // the default label of its type
  expectNear(item->objectFrame(), {406, 220 - L / 2, 40, 40 + L});
  const QRectF restyled = item->objectFrame();
  // Closes the restyle's undo step here, so that the undo further down reverses the hiding alone
  // and the restyled frame is what returns.
  ASSERT_TRUE(finishTurn());

  // Selects the button before hiding it, to show that its index does not linger in the selection
  // once the item is gone.
  canvas.setSelect(canvas.indexOfObjectAtItemCtrList(item));
  canvas.changeShowMenuButton(nullptr, nullptr, 0, false, ZTMenuButtonTypePlay);
  EXPECT_EQ(canvas.editItemWithMenuButtonType(ZTMenuButtonTypePlay), nullptr);
  EXPECT_EQ(page->playButton(), play);  // kept in its slot
  EXPECT_FALSE(page->playBtnShow());
  EXPECT_TRUE(selection().empty());
  ASSERT_TRUE(finishTurn());

  undo()->undo();
  EXPECT_TRUE(page->playBtnShow());
  ASSERT_NE(canvas.editItemWithMenuButtonType(ZTMenuButtonTypePlay), nullptr);
  // The item is looked up afresh, since the earlier pointer belonged to the item taken off the
  // canvas when the button was hidden.
  EXPECT_EQ(canvas.editItemWithMenuButtonType(ZTMenuButtonTypePlay)->objectFrame(), restyled);

  // Hidden and shown again: back as it was, whatever the panel asks.
  canvas.changeShowMenuButton(nullptr, nullptr, 0, false, ZTMenuButtonTypePlay);
  canvas.changeShowMenuButton(icons.c_str(), nullptr, ZTMenuButtonStyleIcon, true, ZTMenuButtonTypePlay);
  // The call above asked for the icon style without a label, yet the kept button returns with its
  // icon and label style and its earlier frame.
  EXPECT_EQ(play->buttonStyle(), ZTMenuButtonStyleIconLabel);
  EXPECT_EQ(canvas.editItemWithMenuButtonType(ZTMenuButtonTypePlay)->objectFrame(), restyled);
}

TEST_F(Elements, NewTextIsCentredAndFourWiderThanItsText) {
  const QTextCharFormat f = format(QStringLiteral("DejaVu Sans"), 20, Qt::red);
  auto text = storage(QStringLiteral("Hello"), f);
  // Measured without centring, unlike the button labels, because this text goes in with its own
  // paragraph alignment.
  const QSizeF size = measured(QStringLiteral("Hello"), f);
  canvas.addTextWithTextStorage(text.get());
  ASSERT_EQ(page->countOfTextList(), 1);
  // The model stores frames as floats, so the expected values are rounded the same way. A text 50
  // wide gives a frame 54 wide starting at 426 - 27 = 399.
  const float tw = float(size.width()), th = float(size.height());
  expectNear(qrect(page->textAtIndex(0)->frame()), {426 - (tw + 4) / 2, 240 - th / 2, tw + 4, th});
  EXPECT_EQ(plainOf(page->textAtIndex(0)->textInfo()), QStringLiteral("Hello"));
  EXPECT_EQ(text->toPlainText(), QStringLiteral("Hello"));  // the panel's storage is not changed
}

// Positions beyond the end of the item list are tolerated: an insertion is moved to the end, and
// an index without an item is dropped from a selection.
TEST_F(Elements, BoundsOfOldUndoStepsAreKept) {
  ZTMUIEditViewItemControl *a = placeButton({100, 100, 50, 50}, ZTMenuButtonStyleFrame, "");
  ZTMUIEditViewItemPtr extra = canvas.createEditItem();
  auto clip = rpMake<ZTMenuArtClip>();
  extra->setElement(clip.get());
  canvas.addItemCtr(extra, 99);
  // Position 99 was asked for with one item in the list, so the clip lands at index 1.
  EXPECT_EQ(canvas.indexOfObjectAtItemCtrList(extra.get()), 1);
  canvas.setSelectIndexSet(ZTMUIMakeIndexSet({0, 7}));
  // The list holds indexes 0 and 1, so 7 is dropped and 0 remains.
  EXPECT_EQ(selection(), std::set<int>{0});
  EXPECT_EQ(canvas.selectItemArray(), std::vector<ZTMUIEditViewItemControl *>{a});
}

#ifndef DW_AUTHORING_MODE
namespace {

// One row of the deletion table. Button positions count title buttons alone; the test shifts them
// by one when an art clip occupies the first canvas item. The told list holds the counts the host
// must receive, and is empty when no title button goes.
struct DeletionCase {
  const char *what;
  int buttons;
  bool clip;                   // an art clip first on the page, selected too
  std::vector<int> selected;   // title-button model positions
  std::vector<int> survivors;  // the original buttons left, in order
  std::vector<long long> told;
  bool keptSelected;  // the first title button ends selected
};

}  // namespace

// At least one title button must remain. Deleting all five keeps the first and reports 4; deleting
// a lone button removes and reports nothing. Survivors keep their frames, while labels and
// thumbnails close up: after deleting the second and fourth of five, the buttons at x = 20, 340
// and 660 carry labels 1, 2 and 3.
TEST_F(Elements, ApplicationDeletesTitleButtonsByTheHostsRule) {
  const DeletionCase cases[] = {
      {"two of five", 5, false, {1, 3}, {0, 2, 4}, {2}, false},
      {"all five", 5, false, {0, 1, 2, 3, 4}, {0}, {4}, true},
      {"the only one", 1, false, {0}, {0}, {}, true},
      {"the only one beside an art clip", 1, true, {0}, {0}, {}, true},
  };
  const QColor thumbs[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta};
  for (const DeletionCase &c : cases) {
    SCOPED_TRACE(c.what);
    // A page for each case, so that button counts and labels start from a known state.
    RPPtr<ZTMenuTemplate> p = rpMake<ZTMenuTemplate>();
    p->setAspect(DVDMenuAspect169);
    if (c.clip) {
      auto clip = rpMake<ZTMenuArtClip>();
      clip->setFrame({600, 300, 50, 50});
      p->addArtclip(clip.get());
    }
    std::vector<ZTMenuButton *> buttons;
    for (int i = 0; i < c.buttons; ++i) {
      auto b = rpMake<ZTMenuButton>();
      // Buttons are 160 apart and 150 wide, so the fifth runs from 660 to 810 and still fits the
      // 852 page.
      b->setFrame({float(20 + 160 * i), 100, 150, 100});
      b->setLabeString(std::to_string(i + 1).c_str());
      const ZTBytes t = tiff(solid(8, 8, thumbs[i]));
      b->setThumbnailData(reinterpret_cast<const char *>(t.data()), (long long)t.size());
      p->addButton(b.get());
      buttons.push_back(b.get());
    }
    canvas.setEditTemplate(p.get());
    // Older steps: a move of the last button and a selection of it.
    const int offset = c.clip ? 1 : 0;
    // Moves the last button down by 20 and keeps its x, so the x checks below still identify the
    // original buttons. It leaves an older undo step whose target may be gone after the deletion.
    canvas.objectInItemCtrListAtIndex(offset + c.buttons - 1)
        ->setObjectFrame({20 + 160.0 * (c.buttons - 1), 120, 150, 100});
    canvas.setSelect(offset + c.buttons - 1);
    ASSERT_TRUE(finishTurn());
    std::set<int> positions;
    // Turns title-button positions into canvas indexes: beside an art clip, button 0 is item 1,
    // and the clip itself is item 0.
    for (int i : c.selected) positions.insert(offset + i);
    if (c.clip) positions.insert(0);
    canvas.setSelectIndexSet(ZTMUIMakeIndexSet(positions));
    ASSERT_TRUE(finishTurn());
    host.deleted.clear();

    backspace();
    ASSERT_EQ(p->countOfButtonList(), int(c.survivors.size()));
    for (size_t i = 0; i < c.survivors.size(); ++i) {
      ZTMenuButton *b = p->buttonAtIndex(int(i));
      EXPECT_EQ(b, buttons[size_t(c.survivors[i])]) << i;
      EXPECT_EQ(b->frame().x, float(20 + 160 * c.survivors[i])) << i;
      EXPECT_STREQ(b->labeString(), std::to_string(i + 1).c_str()) << i;  // labels move up
      const QImage thumbnail = ZTMUITemplateEditorView::imageWithBytes(
          reinterpret_cast<const char *>(b->thumbnailBytes().data()), (long long)b->thumbnailBytes().size());
      // Thumbnails are solid colours in the order of the original positions, so one pixel tells
      // whose picture the survivor now carries.
      EXPECT_EQ(thumbnail.pixelColor(0, 0), thumbs[i]) << i;
    }
    EXPECT_EQ(host.deleted, c.told);
    EXPECT_EQ(canvas.countOfItemCtrList(), int(c.survivors.size()));
    if (c.keptSelected)
      EXPECT_EQ(canvas.selectItemArray(),
                std::vector<ZTMUIEditViewItemControl *>{canvas.itemForElement(buttons[0])});
    else
      EXPECT_TRUE(selection().empty());
    // The selected art clip is deleted even when the last title button beside it is kept.
    EXPECT_EQ(p->countOfArtclipsList(), 0);

    // Undo and redo stay inside the shortened list.
    ASSERT_TRUE(finishTurn());
    while (undo()->canUndo()) undo()->undo();
    while (undo()->canRedo()) undo()->redo();
    while (undo()->canUndo()) undo()->undo();
    // The set is sorted, so its last entry is the highest index, and checking that one covers the
    // rest.
    EXPECT_TRUE(selection().empty() || *selection().rbegin() < canvas.countOfItemCtrList());
    // Undoing everything does not bring the removed title buttons back.
    EXPECT_EQ(p->countOfButtonList(), int(c.survivors.size()));
    EXPECT_EQ(p->countOfArtclipsList(), c.clip ? 1 : 0);  // the art clip comes back
    // The canvas returns to the fixture's page before this case's page is released, and the undo
    // stack is emptied so that the next case starts without its steps.
    canvas.setEditTemplate(page.get());
    undo()->removeAllActions();
  }
}
#else
// No title button is held back here and the host is not told. Undo restores the canvas item order
// but not the order of the page's button list.
TEST_F(Elements, AuthoringDeletesTitleButtonsLikeAnyElementAndUndoPutsThemOnTop) {
  placeButton({100, 100, 100, 60}, ZTMenuButtonStyleFrame, "");
  placeButton({300, 100, 100, 60}, ZTMenuButtonStyleFrame, "");
  ZTMenuButton *first = page->buttonAtIndex(0);
  ZTMenuButton *second = page->buttonAtIndex(1);
  canvas.addArtclipWithID(nullptr);
  // Indexes 0 and 1 are the two buttons; the art clip added after them is item 2 and stays.
  canvas.setSelectIndexSet(ZTMUIMakeIndexSet({0, 1}));
  ASSERT_TRUE(finishTurn());
  backspace();
  EXPECT_EQ(page->countOfButtonList(), 0);
  EXPECT_EQ(canvas.countOfItemCtrList(), 1);
  EXPECT_TRUE(selection().empty());
  EXPECT_TRUE(host.deleted.empty());
  ASSERT_TRUE(finishTurn());
  undo()->undo();
  ASSERT_EQ(page->countOfButtonList(), 2);
  EXPECT_EQ(page->buttonAtIndex(0), second);  // model lists append
  EXPECT_EQ(page->buttonAtIndex(1), first);
  // The canvas list puts the first button back at index 0, although the page's list now has it
  // second.
  EXPECT_EQ(canvas.objectInItemCtrListAtIndex(0)->element(), first);
  const auto order = canvas.drawingOrder();
  ASSERT_EQ(order.size(), 3u);
  // Put back by undo, the buttons draw above the art clip.
  EXPECT_EQ(order[0]->element()->type(), ZTMenuElementTypeArtClip);
  EXPECT_EQ(order[1]->element()->type(), ZTMenuElementTypeButton);
  EXPECT_EQ(order[2]->element()->type(), ZTMenuElementTypeButton);
}
#endif

// At 2000 points both texts are larger than the page, so their frames must be limited to 852 by
// 480 instead of following the measured size.
TEST_F(Elements, OversizedLabelsAndTextsStayWithinThePage) {
  const QTextCharFormat huge = format(QStringLiteral("DejaVu Sans"), 2000);
  auto label = storage(QStringLiteral("Huge"), huge);
  canvas.addButtonWithID(nullptr, label.get(), ZTMenuButtonStyleLabel, ZTMenuButtonTypeTitle);
  auto text = storage(QStringLiteral("Huge"), huge);
  canvas.addTextWithTextStorage(text.get());
  for (const ZTMenuRect &frame : {page->buttonAtIndex(0)->frame(), page->textAtIndex(0)->frame()}) {
    EXPECT_LE(frame.width, 852);
    EXPECT_LE(frame.height, 480);
  }
  // Grabbing renders the canvas at once, so the oversized text is really drawn during the test.
  EXPECT_FALSE(canvas.grab().isNull());  // drawn within bounded pictures
}
