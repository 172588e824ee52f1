// Editing texts and labels in place on the canvas, and their write-back into
// the model.
#include "element_test_support.h"

#include "ZTMUITexEditCtr.h"
#include "ZTMUITextChangeCounter.h"
#include "ZTMUTextInspCtr.h"

#include <QClipboard>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMimeData>
#include <QSignalSpy>

using namespace elementtest;
using namespace canvastest;

namespace {

// Shared by the text, the measured frames and the expected runs, so a change here also changes the
// "DejaVu Sans" and 20 point checks below.
const QTextCharFormat kFormat = format(QStringLiteral("DejaVu Sans"), 20, Qt::red);

RPPtr<ZTMenuTextInfo> richText(const QString &text, const QTextCharFormat &f = kFormat) {
  const ZTMUITextStoragePtr document = storage(text, f);
  return textInfoWithTextStorage(*document);
}

// A 16:9 page on a 1000 by 600 canvas (scale about 1.17).
class TextEdit : public testing::Test {
 protected:
  void SetUp() override {
    // The undo manager is one shared object, so actions left by an earlier test would otherwise be
    // undone here.
    undo()->removeAllActions();
    page = rpMake<ZTMenuTemplate>();
    page->setAspect(DVDMenuAspect169);
    canvas.resize(1000, 600);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    canvas.setDelegate(&host);
  }
  void TearDown() override {
    // The host is detached before the turn finishes, so nothing still pending is reported to it;
    // as a member declared after the canvas it is also destroyed before it.
    canvas.setDelegate(nullptr);
    finishTurn();
    // Cleared after finishTurn, so that actions registered by work completed there go as well.
    undo()->removeAllActions();
    // This count outlives the fixture, and a value other than zero would keep the next test's
    // edits from growing frames and reporting titles.
    s_changeColor = 0;
  }
  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }

  // A text element whose frame fits its text exactly.
  ZTMenuText *addText(const QPointF &origin, const QString &text) {
    auto element = rpMake<ZTMenuText>();
    const QSizeF size = measured(text, kFormat);
    // The height is exactly the measured one, so one more line of text cannot fit without the
    // frame growing.
    element->setFrame(menuRect({origin, QSizeF(size.width() + 4, size.height())}));
    element->setTextInfo(richText(text).get());
    page->addText(element.get());
    // The local reference ends here, so the returned pointer is usable only as long as the page
    // keeps the element.
    return element.get();
  }
  ZTMenuButton *addLabelButton(const QPointF &origin, const QString &label,
                               int style = ZTMenuButtonStyleLabel) {
    auto button = rpMake<ZTMenuButton>();
    button->setButtonStyle(ZTMenuButtonStyle(style));
    const QSizeF size = measured(label, kFormat);
    button->setFrame(menuRect({origin, QSizeF(size.width() + 4, size.height())}));
    button->setLabe(richText(label).get());
    page->addButton(button.get());
    return button.get();
  }
  void show() {
    canvas.setEditTemplate(page.get());
    // Loading the page must not leave undo steps, so that a later undo reverts the edit and not
    // the setup.
    undo()->removeAllActions();
  }
  ZTMUIEditViewItemControl *itemOf(ZTMenuElement *element) { return canvas.itemForElement(element); }
  // Needs show() first, because the position comes from the item the canvas made for the element.
  void doubleClick(ZTMenuElement *element) {
    const QPoint p = centreOf(canvas, itemOf(element)->objectFrame());
    hover(&canvas, p);
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, p);
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, p);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, p);
  }
  // Keys go to the editor's inner view; sent to the canvas they would act on items instead of on
  // text.
  QGraphicsView *view() { return canvas.textEditCtr()->textView(); }
  void type(const QString &text) { QTest::keyClicks(view(), text); }

  RPPtr<ZTMenuTemplate> page;
  ZTMUITemplateEditorView canvas;
  RecordingHost host;
};

}  // namespace

TEST_F(TextEdit, TypingALineGrowsTheFrameDownwardAndOneUndoRestoresIt) {
  ZTMenuText *text = addText({300, 300}, QStringLiteral("Menu"));
  show();
  const QRectF before = qrect(text->frame());
  doubleClick(text);
  ZTMUIEditViewItemControl *item = itemOf(text);
  ASSERT_EQ(canvas.editItem(), item);
  // The editor draws the text during the edit, so a visible item would show it twice.
  EXPECT_TRUE(item->hidden());
  EXPECT_TRUE(canvas.textEditCtr()->isVisible());
  EXPECT_EQ(canvas.cursor().shape(), Qt::ArrowCursor);

  QTest::keyClick(view(), Qt::Key_End);
  QTest::keyClick(view(), Qt::Key_Return);
  type(QStringLiteral("Hi"));
  const double line = measured(QStringLiteral("Hi"), kFormat).height();
  // Half a line is a threshold that rounding cannot reach but one added line clearly passes.
  QTRY_VERIFY(qrect(text->frame()).height() > before.height() + line / 2);
  QTRY_COMPARE(plainOf(text->textInfo()), QStringLiteral("Menu\nHi"));
  const QRectF grown = qrect(text->frame());
  // The y of a frame is its lower edge, with y counted upward, so y plus height is the top. A
  // frame at y 300 with height 30 that doubles to 60 moves to y 270, and the top stays at 330.
  EXPECT_NEAR(grown.y() + grown.height(), before.y() + before.height(), 0.01);  // the top stays
  EXPECT_NEAR(grown.height(), 2 * before.height(), 1);
  // The editor follows the grown item.
  const QRectF view = item->textFrameOfView();
  EXPECT_NEAR(canvas.textEditCtr()->height(), view.height(), 1);
  // The typed characters keep the text's format.
  const auto rich = textStorageForTextInfo(text->textInfo());
  ASSERT_TRUE(rich && rich->firstRun());
  for (const ZTMenuRichText::Run &run : rich->runs()) {
    EXPECT_EQ(run.fontFamily, "DejaVu Sans");
    EXPECT_EQ(run.pointSize, 20);
  }

  // Deleting never shrinks the frame.
  for (int i = 0; i < 3; ++i) QTest::keyClick(this->view(), Qt::Key_Backspace);
  // The three backspaces remove "i", "H" and the line break, which leaves the original word.
  QTRY_COMPARE(plainOf(text->textInfo()), QStringLiteral("Menu"));
  EXPECT_EQ(qrect(text->frame()), grown);
  EXPECT_EQ(page->countOfTextList(), 1);  // the key went to the editor, not to the canvas

  // The turn has to finish before the undo; the single undo then takes back the whole growth and
  // not just the last keystroke.
  ASSERT_TRUE(finishTurn());
  undo()->undo();
  EXPECT_EQ(qrect(text->frame()), before);

  // A click beside it ends the edit; the item draws its text again.
  click(&canvas, pixelOf(canvas, {50, 50}));
  EXPECT_EQ(canvas.editItem(), nullptr);
  EXPECT_FALSE(item->hidden());
}

TEST_F(TextEdit, LabelsEditOnlyWhereTheyShowAndATypedTitleReachesTheHost) {
  ZTMenuButton *label = addLabelButton({100, 300}, QStringLiteral("Old"));
  ZTMenuButton *frame = addLabelButton({300, 300}, QStringLiteral("Frame"), ZTMenuButtonStyleFrame);
  ZTMenuButton *icon = addLabelButton({500, 300}, QStringLiteral("Icon"), ZTMenuButtonStyleIcon);
  ZTMenuButton *broken = addLabelButton({100, 100}, QStringLiteral("Bad"));
  const char garbage[] = "ZTRT\x01 not rich text";
  auto info = rpMake<ZTMenuTextInfo>();
  // The size includes the terminating zero of the literal. These bytes yield no text storage, so
  // this button is refused for its data although its style is the label style.
  info->setTextData(garbage, sizeof garbage);
  broken->setLabe(info.get());
  show();

  // The frame and icon buttons carry valid label text, so it is their style alone that keeps them
  // from being edited.
  for (ZTMenuButton *button : {frame, icon, broken}) {
    EXPECT_FALSE(itemOf(button)->hasTextStorage());
    doubleClick(button);
    EXPECT_EQ(canvas.editItem(), nullptr);
  }
  EXPECT_FALSE(canvas.grab().isNull());  // the broken label draws nothing and paints

  doubleClick(label);
  ASSERT_EQ(canvas.editItem(), itemOf(label));
  QTest::keyClick(view(), Qt::Key_End);
  type(QStringLiteral("er"));
  // Reports may come while the word is still incomplete, such as "Olde", so only the latest one is
  // compared, and the emptiness check guards back().
  QTRY_VERIFY(!host.titles.empty() && host.titles.back().second == QStringLiteral("Older"));
  EXPECT_EQ(host.titles.back().first, label);
  EXPECT_STREQ(label->labeString(), "Older");
}

TEST_F(TextEdit, TheEditorKeepsOneFormatAndFollowsItsItem) {
  ZTMenuText *first = addText({300, 300}, QStringLiteral("First"));
  ZTMenuText *second = addText({300, 100}, QStringLiteral("Second"));
  show();
  ZTMUITexEditCtr *editor = canvas.textEditCtr();

  editor->setFrame({30, 40, 0, 0});
  // A zero size is raised to 100 by 20, and y is counted from the bottom of the 600 pixel canvas,
  // so the top edge lands at 600 - 40 - 20 = 540.
  EXPECT_EQ(editor->geometry(), QRect(30, 600 - 40 - 20, 100, 20));

  doubleClick(first);
  ZTMUIEditViewItemControl *item = itemOf(first);
  ASSERT_EQ(canvas.editItem(), item);
  // The spy is attached after the edit has begun, so changes made while opening the editor are not
  // counted.
  QSignalSpy changes(item->textStorage(), &QTextDocument::contentsChange);
  auto *mime = new QMimeData;
  mime->setHtml(
      QStringLiteral("<span style=\"font-family:'DejaVu Serif'; font-size:40pt; color:#00ff00\">"
                     "pasted</span>"));
  // The clipboard takes ownership of the mime data, so it is not deleted here.
  QGuiApplication::clipboard()->setMimeData(mime);
  QTest::keyClick(view(), Qt::Key_End);
  QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
  QTRY_COMPARE(plainOf(first->textInfo()), QStringLiteral("Firstpasted"));
  // Re-applying the format changes the document too, so a handler that answered its own change
  // would keep adding to the count during this wait.
  QTest::qWait(50);               // no further changes follow
  EXPECT_EQ(changes.count(), 2);  // the paste and one re-apply
  const auto rich = textStorageForTextInfo(first->textInfo());
  ASSERT_TRUE(rich);
  // The pasted font, size and colour are gone, so the text is one run of 11 characters: 5 from
  // "First" and 6 from "pasted".
  ASSERT_EQ(rich->runs().size(), 1u);
  EXPECT_EQ(rich->runs()[0].fontFamily, "DejaVu Sans");
  EXPECT_EQ(rich->runs()[0].pointSize, 20);
  EXPECT_EQ(rich->runs()[0].length, 11);
  QGuiApplication::clipboard()->clear();

  // It grows with its item.
  const QRectF frame = item->objectFrame();
  // Lowering y by 30 while adding 30 to the height keeps the top edge in place, as growth by
  // typing does.
  item->setObjectFrame({frame.x(), frame.y() - 30, frame.width() + 20, frame.height() + 30});
  EXPECT_EQ(editor->geometry(), canvas.widgetRectFromView(item->textFrameOfView()).toAlignedRect());

  // A second item attached without ending the edit: the first draws again.
  ZTMUIEditViewItemControl *other = itemOf(second);
  // The editor is handed a shared pointer, so the item must already be owned by one for
  // shared_from_this to work.
  editor->setEditItem(other->shared_from_this());
  EXPECT_FALSE(item->hidden());
  EXPECT_TRUE(other->hidden());

  editor->setEdit(false);
  EXPECT_EQ(editor->editItem(), nullptr);
  EXPECT_FALSE(other->hidden());
  // Ending an edit twice must change nothing: the second call finds no item and leaves the last
  // one visible.
  editor->setEdit(false);
  EXPECT_FALSE(editor->edit());
  EXPECT_FALSE(other->hidden());

  // The item's text rebuilt from the model while it is edited: the edit ends.
  canvas.editItem(canvas.indexOfObjectAtItemCtrList(other));
  ASSERT_EQ(canvas.editItem(), other);
  // The rebuild replaces the text the editor is working on, so the editor has to let go of it, and
  // it ends up with an empty document.
  other->setNeedUpdateTitle();
  EXPECT_FALSE(editor->edit());
  EXPECT_EQ(canvas.editItem(), nullptr);
  EXPECT_FALSE(other->hidden());
  EXPECT_EQ(editor->textItem()->document()->toPlainText(), QString());
}

TEST_F(TextEdit, InspectorRestylesNeitherGrowNorReport) {
  ZTMenuButton *a = addLabelButton({100, 300}, QStringLiteral("One"));
  ZTMenuButton *b = addLabelButton({300, 300}, QStringLiteral("Two"));
  ZTMenuButton *c = addLabelButton({500, 300}, QStringLiteral("Six"));
  show();
  const std::vector<QRectF> frames = {qrect(a->frame()), qrect(b->frame()), qrect(c->frame())};
  std::unique_ptr<ZTMUTextInspectionCtr> inspector(ZTMUTextInspectionCtr::textInspectionCtr());
  inspector->setSelectTextArray(
      {itemOf(a)->textStorage(), itemOf(b)->textStorage(), itemOf(c)->textStorage()});
  inspector->setFontSize(40);
  // The restyle adds one to the count for each of the three storages at once. The write-backs
  // follow in the event loop and bring it back to zero, and while it is positive they neither grow
  // a frame nor report a title.
  EXPECT_EQ(s_changeColor, 3);
  QTRY_COMPARE(s_changeColor, 0LL);
  for (ZTMenuButton *button : {a, b, c}) {
    const auto rich = textStorageForTextInfo(button->labe());
    ASSERT_TRUE(rich && rich->firstRun());
    EXPECT_EQ(rich->firstRun()->pointSize, 40);
  }
  // Text at 40 points no longer fits frames measured for 20 points, so unchanged frames show that
  // growing was really skipped.
  EXPECT_EQ((std::vector<QRectF>{qrect(a->frame()), qrect(b->frame()), qrect(c->frame())}), frames);
  EXPECT_TRUE(host.titles.empty());

  // The next typed change grows and reports again.
  doubleClick(a);
  QTest::keyClick(view(), Qt::Key_End);
  type(QStringLiteral("s"));
  QTRY_VERIFY(!host.titles.empty());
  EXPECT_EQ(host.titles.back().second, QStringLiteral("Ones"));
  // The height catches up only now, because this typed change is written back with the count at
  // zero.
  EXPECT_GT(qrect(a->frame()).height(), frames[0].height());

  // A negative count is reset by the next write-back, which neither grows nor reports.
  const size_t reports = host.titles.size();
  s_changeColor = -2;
  // The text goes straight into the storage without an editor, and its second line would normally
  // make the frame grow.
  QTextCursor cursor(itemOf(b)->textStorage());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(QStringLiteral("\nmore"));
  QTRY_COMPARE(plainOf(b->labe()), QStringLiteral("Two\nmore"));
  // Checked without waiting: the count must already be zero once the new text is in the model,
  // reset from -2 in one step and not counted up.
  EXPECT_EQ(s_changeColor, 0);
  EXPECT_EQ(qrect(b->frame()), frames[1]);
  EXPECT_EQ(host.titles.size(), reports);
}
