// A page of the built default package on a real X server, two items selected.
#include "canvas_support.h"

#include "ZTMenuPackageMgr.h"
#include "guisupport.h"

#include <gtest/gtest.h>

using namespace scenebase;
using namespace scenedesk;
using namespace canvastest;

namespace {

// Blue pixels along a frame's top and bottom edges in the picture.
int bluePixelsOnEdges(const QImage &shot, const ZTMUITemplateEditorView &canvas, const QRectF &frame) {
  const QRectF view = canvas.convertRectFromTemplate(frame);
  int blue = 0;
  for (double edgeY : {view.y(), view.y() + view.height()}) {
    const int y = qRound(canvas.height() - edgeY);
    for (int x = qRound(view.x()) + 8; x < qRound(view.x() + view.width()) - 8; ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++blue;
    }
  }
  return blue;
}

}  // namespace

TEST(CanvasScreenshot, DefaultPackagePageWithTwoItemsSelected) {
  ZTMenuTemplatePackage *package = ZTMenuPackageMgr::shareObject()->loadPackageFile(DW_DEFAULT_PACKAGE, true);
  ASSERT_NE(package, nullptr) << ZTMenuPackageMgr::shareObject()->lastError();
  ZTMenuTemplate *page = nullptr;
  for (int c = 0; c < package->numberOfCategoryList() && !page; ++c)
    for (int t = 0; t < package->categoryAtIndex(c)->numberOfTemplateList() && !page; ++t)
      if (package->categoryAtIndex(c)->templateAtIndex(t)->countOfButtonList() >= 2)
        page = package->categoryAtIndex(c)->templateAtIndex(t);
  ASSERT_NE(page, nullptr);

  ZTMUITemplateEditorView canvas;
  canvas.resize(1000, 600);
  canvas.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
  canvas.setEditTemplate(page);
  ZTMUIUndoManager::shareObject()->removeAllActions();
  const int first = canvas.itemIndexForElement(page->buttonAtIndex(0));
  const int second = canvas.itemIndexForElement(page->buttonAtIndex(1));
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // The user's way: a click, then a Control-click.
  click(&canvas, centreOf(canvas, canvas.objectInItemCtrListAtIndex(first)->objectFrame()));
  click(&canvas, centreOf(canvas, canvas.objectInItemCtrListAtIndex(second)->objectFrame()),
        Qt::ControlModifier);
  ASSERT_EQ(*canvas.selectIndexSet(), (std::set<int>{first, second}));

  const QImage shot = dwtest::saveScreenshot(&canvas, "scenedesk_canvas_default_package");
  ASSERT_EQ(shot.size(), QSize(1000, 600));
  for (int i : {first, second}) {
    SCOPED_TRACE(i);
    EXPECT_GT(bluePixelsOnEdges(shot, canvas, canvas.objectInItemCtrListAtIndex(i)->objectFrame()), 20);
  }
  // The page's background is drawn: the centre is not the grey field.
  EXPECT_NE(shot.pixelColor(500, 300), QColor(62, 62, 62));
  EXPECT_EQ(shot.pixelColor(500, 2), QColor(62, 62, 62));
  finishTurn();
  ZTMUIUndoManager::shareObject()->removeAllActions();
}
