// A page of the built default package on a real X server, two items selected.
#include "canvas_support.h"

#include "ZTMenuPackageMgr.h"
#include "guisupport.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace scenebase;
using namespace scenedesk;
using namespace canvastest;

namespace {

// Blue pixels along a frame's top and bottom edges in the picture.
int bluePixelsOnEdges(const QImage &shot, const ZTMUITemplateEditorView &canvas, const QRectF &frame) {
  // View coordinates run upward from the canvas's bottom edge, as the flip two lines below shows,
  // so view.y() is the frame's bottom edge and view.y() plus the height its top.
  const QRectF view = canvas.convertRectFromTemplate(frame);
  int blue = 0;
  for (double edgeY : {view.y(), view.y() + view.height()}) {
    const int y = qRound(canvas.height() - edgeY);
    // Eight pixels are left out at each end, because the corner handles are painted in the same
    // blue and would add to the count even if the edge were missing.
    for (int x = qRound(view.x()) + 8; x < qRound(view.x() + view.width()) - 8; ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.blue() > 200 && c.red() < 60 && c.green() < 60) ++blue;
    }
  }
  return blue;
}

// Runs the event loop until the condition holds or five seconds pass.
template <typename Condition>
bool waitFor(Condition condition) {
  // The loop polls instead of sleeping: the pointer events come from the X server in their own
  // time, so nothing in the test can tell when they will arrive.
  QDeadlineTimer deadline(5000);
  while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more after the loop, so a condition met by the last batch of events still counts.
  // It runs many times and must have no side effects.
  return condition();
}

// Drives the real pointer through the X server.
void pointer(const std::vector<std::string> &args) {
  // One xdotool run can carry several chained commands, such as press, two moves and release,
  // which are then played in order.
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const dwtest::CommandResult result = dwtest::run(argv);
  // In a helper, ASSERT_EQ leaves only the helper. The failure is recorded, the calling test goes
  // on, and its next waitFor then runs out.
  ASSERT_EQ(result.exitCode, 0) << result.err;
}

// Takes the first match in category order, then page order. The page comes from inside the
// package, so use it only while the package is installed.
ZTMenuTemplate *pageWithTwoTitleButtons(ZTMenuTemplatePackage *package) {
  for (int c = 0; c < package->numberOfCategoryList(); ++c)
    for (int t = 0; t < package->categoryAtIndex(c)->numberOfTemplateList(); ++t)
      if (package->categoryAtIndex(c)->templateAtIndex(t)->countOfButtonList() >= 2)
        return package->categoryAtIndex(c)->templateAtIndex(t);
  return nullptr;
}

}  // namespace

TEST(CanvasScreenshot, RealPointerDragMovesAButtonAndOneUndoRestoresIt) {
  // Declared before the canvas so that it is destroyed after it: the package is removed once the
  // view showing its page is gone.
  const InstalledDefaultPackage package;
  ASSERT_NE(package.get(), nullptr) << ZTMenuPackageMgr::shareObject()->lastError();
  // Works on a copy, so the drag does not edit the installed package's own page.
  RPPtr<ZTMenuTemplate> page = rpMake<ZTMenuTemplate>(*pageWithTwoTitleButtons(package.get()));
  ZTMUITemplateEditorView canvas;
  canvas.resize(1000, 600);
  canvas.move(0, 0);
  canvas.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
  canvas.setEditTemplate(page.get());
  auto *undo = ZTMUIUndoManager::shareObject();
  undo->removeAllActions();
  ZTMenuButton *button = page->buttonAtIndex(0);
  const ZTMenuRect before = button->frame();
  const int position = canvas.itemIndexForElement(button);
  // xdotool's mousemove takes screen coordinates, hence mapToGlobal on top of the widget pixel.
  const QPoint centre =
      canvas.mapToGlobal(centreOf(canvas, canvas.objectInItemCtrListAtIndex(position)->objectFrame()));
  const std::string x = std::to_string(centre.x()), y = std::to_string(centre.y());

  pointer({"mousemove", x, y, "click", "1"});
  ASSERT_TRUE(waitFor(
      [&] { return canvas.selectIndexSet() && *canvas.selectIndexSet() == std::set<int>{position}; }));
  // Closes the click's undo group. Without it the selection and the drag could fall into one step,
  // and the undo below would clear the selection too.
  ASSERT_TRUE(finishTurn());
  // Far enough from the click that the press is not a double click.
  pointer({"mousemove", std::to_string(centre.x() + 20), y});
  ASSERT_TRUE(waitFor([&] { return canvas.anchorType() == JXAnchorInside; }));
  EXPECT_EQ(canvas.cursor().shape(), Qt::OpenHandCursor);
  // 60 pixels: the button stays clear of its neighbour.
  pointer({"mousedown", "1", "mousemove", std::to_string(centre.x() + 40), y, "mousemove",
           std::to_string(centre.x() + 80), y, "mouseup", "1"});
  // The first move already changes x, so the test also waits for isDrag() to turn false, which
  // shows that the release has been handled.
  ASSERT_TRUE(waitFor([&] { return button->frame().x != before.x && !canvas.isDrag(); }));
  ASSERT_TRUE(finishTurn());
  // The press was at +20 and the release at +80, so the pointer travelled 60 pixels: 60 /
  // 1.17370892 = 51.12 template units on a 16:9 page.
  EXPECT_NEAR(button->frame().x, before.x + 60 / 1.17370892, 0.01);
  EXPECT_EQ(button->frame().y, before.y);
  undo->undo();
  EXPECT_EQ(button->frame(), before);
  EXPECT_EQ(*canvas.selectIndexSet(), std::set<int>{position});
  undo->removeAllActions();
}

TEST(CanvasScreenshot, DefaultPackagePageWithTwoItemsSelected) {
  const InstalledDefaultPackage package;
  ASSERT_NE(package.get(), nullptr) << ZTMenuPackageMgr::shareObject()->lastError();
  ZTMenuTemplate *page = pageWithTwoTitleButtons(package.get());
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
  // Equal sizes mean one picture pixel per view unit, which the pixel probes below rely on.
  ASSERT_EQ(shot.size(), QSize(1000, 600));
  for (int i : {first, second}) {
    SCOPED_TRACE(i);
    EXPECT_GT(bluePixelsOnEdges(shot, canvas, canvas.objectInItemCtrListAtIndex(i)->objectFrame()), 20);
  }
  // The page's background is drawn: the centre is not the grey field.
  EXPECT_NE(shot.pixelColor(500, 300), QColor(62, 62, 62));
  // A 16:9 page leaves about 18 pixels free above and below in this canvas, so y 2 lies in the
  // grey margin.
  EXPECT_EQ(shot.pixelColor(500, 2), QColor(62, 62, 62));
  finishTurn();
  ZTMUIUndoManager::shareObject()->removeAllActions();
}
