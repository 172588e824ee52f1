// Typing into a text of the built default package on a real X server, and
// the text panel beside it; both pictures are kept under build/test/screenshots.
#include "element_test_support.h"

#include "ZTMUIColorWell.h"
#include "ZTMUITexEditCtr.h"
#include "ZTMUTextInspCtr.h"
#include "ZTMUTextListViewControl.h"
#include "guisupport.h"

#include <QGraphicsTextItem>
#include <QGraphicsView>

using namespace elementtest;
using namespace canvastest;

namespace {

// Skips categories that hold no templates and returns null when none of them has one, so the
// result has to be checked before it is dereferenced.
ZTMenuTemplate *firstPage(ZTMenuTemplatePackage *package) {
  for (int c = 0; c < package->numberOfCategoryList(); ++c)
    if (package->categoryAtIndex(c)->numberOfTemplateList() > 0)
      return package->categoryAtIndex(c)->templateAtIndex(0);
  return nullptr;
}

}  // namespace

TEST(TextEditScreenshot, TypedWordsChangeOnlyTheEditedItemThenTheTextPanel) {
  const InstalledDefaultPackage package;
  ASSERT_NE(package.get(), nullptr) << ZTMenuPackageMgr::shareObject()->lastError();
  ASSERT_NE(firstPage(package.get()), nullptr);
  // The page is constructed as a copy, so the aspect change below is made on the copy and not on
  // the package's own object.
  RPPtr<ZTMenuTemplate> page = rpMake<ZTMenuTemplate>(*firstPage(package.get()));
  page->setAspect(DVDMenuAspect169);
  ZTMUITemplateEditorView canvas;
  canvas.resize(1000, 600);
  canvas.move(0, 0);
  canvas.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
  canvas.setEditTemplate(page.get());
  auto text = storage(QStringLiteral("Menu"), format(QStringLiteral("DejaVu Sans"), 28, Qt::white));
  canvas.addTextWithTextStorage(text.get());
  // The added text is expected at the end of the item list, and the unchecked cast below depends
  // on that item holding a text element.
  ZTMUIEditViewItemControl *item = canvas.objectInItemCtrListAtIndex(canvas.countOfItemCtrList() - 1);
  ZTMenuText *element = static_cast<ZTMenuText *>(item->element());

  const QPoint p = centreOf(canvas, item->objectFrame());
  hover(&canvas, p);
  QTest::mouseClick(&canvas, Qt::LeftButton, {}, p);
  QTest::mouseDClick(&canvas, Qt::LeftButton, {}, p);
  QTest::mouseRelease(&canvas, Qt::LeftButton, {}, p);
  ASSERT_EQ(canvas.editItem(), item);
  QGraphicsView *view = canvas.textEditCtr()->textView();
  // Puts the caret behind "Menu", so the words typed later are appended instead of landing inside
  // it.
  QTest::keyClick(view, Qt::Key_End);
  // No caret in either picture, so only the text itself differs.
  canvas.textEditCtr()->textItem()->setTextInteractionFlags(Qt::TextEditable);
  // Lets pending repaints finish before the grab, because a late paint would later count as a
  // changed pixel.
  QTest::qWait(50);
  const QImage before = canvas.grab().toImage();

  QTest::keyClicks(view, QStringLiteral(" typed words"));
  // The typed text reaches the element through the event loop, not within keyClicks, so the model
  // is polled.
  QTRY_COMPARE(plainOf(element->textInfo()), QStringLiteral("Menu typed words"));
  // The frame is settled before the second picture is taken, and toAlignedRect rounds outward to
  // whole pixels as the editor's geometry does.
  QTRY_VERIFY(canvas.textEditCtr()->geometry() ==
              canvas.widgetRectFromView(item->textFrameOfView()).toAlignedRect());
  QTest::qWait(50);
  const QImage after = dwtest::saveScreenshot(&canvas, "scenedesk_textedit");
  // The loop below indexes both images with the size of the second one, so a mismatch has to stop
  // the test here.
  ASSERT_EQ(after.size(), before.size());
  // Inside the grown frame, with the selection marks around it.
  const QRect inside = canvas.widgetRectFromView(canvas.convertRectFromTemplate(item->objectFrame()))
                           .toAlignedRect()
                           .adjusted(-8, -8, 8, 8);
  // Each pixel that differs goes into exactly one of the two counters, depending on whether it
  // lies in the widened frame.
  int changedInside = 0, changedOutside = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x)
      if (after.pixel(x, y) != before.pixel(x, y)) ++(inside.contains(x, y) ? changedInside : changedOutside);
  EXPECT_GT(changedInside, 100);
  // A single differing pixel elsewhere fails the test, so typing must not disturb how the rest of
  // the page is drawn.
  EXPECT_EQ(changedOutside, 0);

  std::unique_ptr<ZTMUTextListViewControl> panel(ZTMUTextListViewControl::textListViewControl());
  panel->resize(220, 200);
  // The canvas covers x 0 to 999, so the panel starts 10 pixels to its right.
  panel->move(1010, 0);
  panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  const QImage shot = dwtest::saveScreenshot(panel.get(), "scenedesk_textpanel");
  EXPECT_EQ(shot.size(), QSize(220, 200));
  ZTMUIColorWell *well = panel->textInspectionCtr()->colorControl();
  // The screenshot is in panel coordinates, so the centre of the well is mapped to the panel
  // before the pixel is read.
  const QPoint centre = well->mapTo(panel.get(), well->rect().center());
  EXPECT_EQ(shot.pixelColor(centre), QColor(0, 0, 255));  // the default text's blue
  // Locals are destroyed in reverse order, text before canvas and canvas before page, so the edit
  // is closed while all of them still exist.
  canvas.endTextEditing();
}
