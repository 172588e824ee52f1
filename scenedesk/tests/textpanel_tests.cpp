// The text panel and its inspector over real canvas items.
#include "element_test_support.h"

#include "ZTMUIColorWell.h"
#include "ZTMUITextChangeCounter.h"
#include "ZTMUTextInspCtr.h"
#include "ZTMUTextListViewControl.h"
#include "guisupport.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QPushButton>

using namespace elementtest;
using namespace canvastest;

namespace {

// Differs from the inspector's default of AppleSymbols, 16 and blue in family, size and colour, so
// a test can tell a text's own formatting from the default.
const QTextCharFormat kFormat = format(QStringLiteral("DejaVu Sans"), 20, Qt::red);

// Stands in for the panel's owner by passing the text to the canvas. The canvas pointer is
// borrowed and must outlive this object.
struct AddToCanvas : ZTMUTextListDelegate {
  explicit AddToCanvas(ZTMUITemplateEditorView *c) : canvas(c) {}
  void ZTMUTextListDelegateAddText(QTextDocument *text) override { canvas->addTextWithTextStorage(text); }
  ZTMUITemplateEditorView *canvas;
};

class TextPanel : public testing::Test {
 protected:
  void SetUp() override {
    undo()->removeAllActions();
    page = rpMake<ZTMenuTemplate>();
    page->setAspect(DVDMenuAspect169);
    canvas.resize(852, 480);
    panel->resize(220, 220);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    canvas.setDelegate(&host);
  }
  void TearDown() override {
    // The host is declared after the canvas and so is destroyed before it; clearing the delegate
    // here leaves the canvas no dangling pointer.
    canvas.setDelegate(nullptr);
    finishTurn();
    undo()->removeAllActions();
    // The counter is shared by all tests in the process, so a count left by a failed test would
    // otherwise spoil the next one.
    s_changeColor = 0;
  }
  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }
  ZTMUTextInspectionCtr *inspector() { return panel->textInspectionCtr(); }
  // The local reference ends on return, so the pointer is good only while the page holds the
  // element.
  ZTMenuText *addText(const QRectF &frame, const ZTMUITextStoragePtr &text) {
    auto element = rpMake<ZTMenuText>();
    element->setFrame(menuRect(frame));
    element->setTextInfo(textInfoWithTextStorage(*text).get());
    page->addText(element.get());
    return element.get();
  }
  // The item is used unchecked: call this only after setEditTemplate has given the canvas an item
  // for the element.
  QTextDocument *storageOf(ZTMenuElement *element) { return canvas.itemForElement(element)->textStorage(); }

  RPPtr<ZTMenuTemplate> page;
  ZTMUITemplateEditorView canvas;
  RecordingHost host;
  std::unique_ptr<ZTMUTextListViewControl> panel{ZTMUTextListViewControl::textListViewControl()};
};

}  // namespace

TEST_F(TextPanel, ANewInspectorShowsItsDefaultAndAddPutsThatTextOnThePage) {
  auto *font = qobject_cast<QComboBox *>(inspector()->fontControl());
  auto *size = qobject_cast<QDoubleSpinBox *>(inspector()->sizeControl());
  ASSERT_TRUE(font && size);
  EXPECT_EQ(font->currentText(), QStringLiteral("AppleSymbols"));
  EXPECT_EQ(size->value(), 16);
  EXPECT_EQ(inspector()->colorControl()->color(), QColor(0, 0, 255));
  EXPECT_FALSE(inspector()->colorControl()->accessibleName().isEmpty());
  EXPECT_EQ(inspector()->textString(), QStringLiteral("Text"));
  const QImage shot = dwtest::saveScreenshot(panel.get(), "scenedesk_textpanel_offscreen");
  // The panel was resized to 220 by 220 in SetUp; a grab is measured in device pixels, so this
  // expects a pixel ratio of 1.
  EXPECT_EQ(shot.size(), QSize(220, 220));

  canvas.setEditTemplate(page.get());
  AddToCanvas forward(&canvas);
  QTest::mouseClick(panel->addTextButton(), Qt::LeftButton);  // no delegate: nothing
  EXPECT_EQ(page->countOfTextList(), 0);
  panel->setDelegate(&forward);
  QTest::mouseClick(panel->addTextButton(), Qt::LeftButton);
  ASSERT_EQ(page->countOfTextList(), 1);
  // Read back from the page's model, not from the document handed over, so the whole way from
  // button to page is covered.
  const auto rich = textStorageForTextInfo(page->textAtIndex(0)->textInfo());
  ASSERT_TRUE(rich && rich->firstRun());
  EXPECT_EQ(rich->text(), QStringLiteral("Text"));
  EXPECT_EQ(rich->firstRun()->fontFamily, "AppleSymbols");
  EXPECT_EQ(rich->firstRun()->pointSize, 16);
  EXPECT_EQ(rich->firstRun()->color, (ZTMenuRGBA{0, 0, 1, 1}));
  // The forwarder is a local and dies before the fixture's panel, so the panel must let go of it
  // first.
  panel->setDelegate(nullptr);
}

TEST_F(TextPanel, AnEmptySelectedLabelBecomesASpaceAndTheHostIsTold) {
  auto button = rpMake<ZTMenuButton>();
  button->setButtonStyle(ZTMenuButtonStyleLabel);
  button->setFrame({100, 100, 60, 30});
  button->setLabe(textInfoWithTextStorage(*storage(QString(), kFormat)).get());
  page->addButton(button.get());
  canvas.setEditTemplate(page.get());
  QTextDocument *label = storageOf(button.get());
  ASSERT_NE(label, nullptr);
  ASSERT_TRUE(label->isEmpty());
  // Selecting is the only action here: it alone has to turn the empty label into a space.
  panel->setSelectTextArray({label});
  EXPECT_EQ(label->toPlainText(), QStringLiteral(" "));
  // The host may hear of it in a later event turn, so this polls instead of checking at once.
  QTRY_VERIFY(!host.titles.empty());
  EXPECT_EQ(host.titles.back().second, QStringLiteral(" "));
  EXPECT_STREQ(button->labeString(), " ");
  // The space takes the default formatting, which the inspector shows.
  EXPECT_EQ(inspector()->fontName(), QStringLiteral("AppleSymbols"));
}

TEST_F(TextPanel, ASizeTypedForTwoTextsChangesBothWithoutGrowingThem) {
  ZTMenuText *a = addText({100, 100, 120, 30}, storage(QStringLiteral("Alpha"), kFormat));
  ZTMenuText *b = addText({300, 100, 120, 30}, storage(QStringLiteral("Beta"), kFormat));
  canvas.setEditTemplate(page.get());
  panel->setSelectTextArray({storageOf(a), storageOf(b)});
  auto *size = qobject_cast<QDoubleSpinBox *>(inspector()->sizeControl());
  EXPECT_EQ(size->value(), 20);  // the first text's formatting is shown
  size->setFocus();
  // Selects the 20 already in the box, so the typed digits replace it instead of joining it.
  QTest::keyClick(size, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(size, QStringLiteral("36"));
  QTest::keyClick(size, Qt::Key_Return);
  // One count for each of the two texts. It has to be read before the next line, whose wait runs
  // the event loop in which the count falls back to zero.
  EXPECT_EQ(s_changeColor, 2);
  QTRY_COMPARE(s_changeColor, 0LL);
  for (ZTMenuText *text : {a, b}) {
    const auto rich = textStorageForTextInfo(text->textInfo());
    ASSERT_TRUE(rich && rich->firstRun());
    EXPECT_EQ(rich->firstRun()->pointSize, 36);
    EXPECT_EQ(rich->firstRun()->fontFamily, "DejaVu Sans");  // only the size changed
    // The frame keeps its 30 although the type is now 36 points.
    EXPECT_EQ(text->frame().height, 30);
  }
  EXPECT_EQ(inspector()->fontSize(), 36);
}

TEST_F(TextPanel, MixedFontsBecomeTheFirstOnesWithTheChangeApplied) {
  auto mixed = storage(QStringLiteral("AB"), kFormat);
  QTextCursor cursor(mixed.get());
  // Positions lie between characters, so 1 to 2 selects only the B: A stays Sans 20 red while B
  // becomes Serif 30 green.
  cursor.setPosition(1);
  cursor.setPosition(2, QTextCursor::KeepAnchor);
  cursor.setCharFormat(format(QStringLiteral("DejaVu Serif"), 30, Qt::green));
  ZTMenuText *text = addText({100, 100, 120, 40}, mixed);
  canvas.setEditTemplate(page.get());
  panel->setSelectTextArray({storageOf(text)});

  // The colour picked in the real dialog.
  QTest::mouseClick(inspector()->colorControl(), Qt::LeftButton);
  // The click has already returned with the dialog open, so the test can drive it directly.
  QColorDialog *dialog = inspector()->colorControl()->colorDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
  dialog->setCurrentColor(QColor(0, 0, 255));
  dialog->accept();
  QTRY_COMPARE(s_changeColor, 0LL);
  const auto rich = textStorageForTextInfo(text->textInfo());
  ASSERT_TRUE(rich);
  // Both letters now share one format, A's family and size with the picked blue, so two runs have
  // merged into one of length 2.
  ASSERT_EQ(rich->runs().size(), 1u);
  EXPECT_EQ(rich->runs()[0].length, 2);
  EXPECT_EQ(rich->runs()[0].fontFamily, "DejaVu Sans");
  EXPECT_EQ(rich->runs()[0].pointSize, 20);
  EXPECT_EQ(rich->runs()[0].color, (ZTMenuRGBA{0, 0, 1, 1}));

  // Another face from the list: only the family changes.
  auto *font = qobject_cast<QComboBox *>(inspector()->fontControl());
  font->setFocus();
  const int from = font->currentIndex();
  // Steps down unless the current face is the last: with 10 entries and index 9, 9 + 1 < 10 fails
  // and Up is used.
  QTest::keyClick(font, from + 1 < font->count() ? Qt::Key_Down : Qt::Key_Up);
  const QString family = font->currentText();
  ASSERT_NE(family, QStringLiteral("DejaVu Sans"));
  QTRY_COMPARE(s_changeColor, 0LL);
  // Zero is also the counter's resting value, so the wait above proves little alone; this one
  // polls the model for the new family.
  QTRY_VERIFY(textStorageForTextInfo(text->textInfo())->firstRun()->fontFamily == family.toStdString());
  EXPECT_EQ(textStorageForTextInfo(text->textInfo())->firstRun()->pointSize, 20);
}

TEST(TextInspectorFonts, TheListLeavesOutHiddenFamiliesAndBaghdad) {
  const struct {
    const char *family;
    bool offered;
  } cases[] = {
      {".SF NS Text", false}, {".", false},          {"Baghdad", false},
      {"DejaVu Sans", true},  {"Baghdad Pro", true}, {"A.B", true},
  };
  // A dot hides a family only in first place, as A.B shows, and Baghdad must match in full, as
  // Baghdad Pro shows.
  for (const auto &c : cases)
    EXPECT_EQ(ZTMUTextInspectionCtr::isOfferedFontName(QString::fromUtf8(c.family)), c.offered) << c.family;
  const QStringList offered = ZTMUTextInspectionCtr::fontNameArray();
  EXPECT_TRUE(offered.contains(QStringLiteral("DejaVu Sans")));
  // Checks both directions for the installed families: hidden ones must be absent and the others
  // present.
  for (const QString &family : QFontDatabase::families())
    EXPECT_EQ(offered.contains(family), ZTMUTextInspectionCtr::isOfferedFontName(family))
        << family.toStdString();
}
