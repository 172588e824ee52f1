#pragma once

#include "FrameSupport.h"
#include "ZTDVDTitleset.h"
#include "ZTMenuButton.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplateEditorViewCtrl.h"
#include "ZTMenuTemplatePackage.h"
#include "ZTMenusViewCtrl.h"
#include "ZTTitlesViewCtrl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

namespace menutest {

using discwright::ZTMenusViewCtrl;
using scenebase::ZTMenuTemplate;
using scenedesk::ZTMenuTemplateEditorViewCtrl;

inline ZTMenusViewCtrl *ctrl() {
  return ZTMenusViewCtrl::sharedInstance();
}
inline ZTMenuTemplateEditorViewCtrl *editor() {
  return ctrl()->menuUI();
}

// The launched window with the menu step's editor over the installed default package.
class MenuTest : public frametest::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    launch();
    ASSERT_NE(editor()->package(), nullptr) << "the default package is not installed";
  }

  QWidget *canvas() { return editor()->view()->findChild<QWidget *>(QStringLiteral("editView")); }
  QAbstractItemView *templateList() {
    return editor()->view()->findChild<QAbstractItemView *>(QStringLiteral("tableView"));
  }
  QLabel *pageLabel() { return ctrl()->view()->findChild<QLabel *>(QStringLiteral("pageLabel")); }
  QToolButton *stepButton(const char *name) {
    return ctrl()->view()->findChild<QToolButton *>(QLatin1String(name));
  }

  // Clicks row `row` of the template list; another row first when it is the
  // chosen one already, so that the pages are cut again.
  void chooseTemplate(int row) {
    QAbstractItemView *list = templateList();
    ASSERT_NE(list, nullptr);
    auto click = [list](int r) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualRect(list->model()->index(r, 0)).center());
    };
    // A click on the row already chosen reports nothing: choose another first.
    if (list->selectionModel()->isRowSelected(row, QModelIndex())) click(row == 0 ? 1 : 0);
    click(row);
  }

  void showStep(int step) {
    QToolButton *buttons[] = {delegate->sourceBtn(), delegate->menuBtn(), delegate->previewBtn(),
                              delegate->burnBtn()};
    QTest::mouseClick(buttons[step], Qt::LeftButton);
  }

  const discwright::ZTDVDTitleset::MenuList &pages() { return mgr().titleSet()->menus(); }
  std::vector<int> buttonCounts() {
    std::vector<int> counts;
    for (const auto &page : pages()) counts.push_back(page->menuTemp()->countOfButtonList());
    return counts;
  }
  std::vector<std::string> labels(size_t page) {
    std::vector<std::string> out;
    ZTMenuTemplate *temp = pages().at(page)->menuTemp();
    for (int k = 0; k < temp->countOfButtonList(); ++k) {
      const char *label = temp->buttonAtIndex(k)->labeString();
      out.emplace_back(label ? label : "");
    }
    return out;
  }
  std::vector<std::string> titleNames() {
    std::vector<std::string> out;
    for (const auto &title : mgr().titleSet()->titles()) out.push_back(title->name().toStdString());
    return out;
  }

  // The canvas pixel at the middle of an element of the shown page: the page
  // is scaled uniformly (single-precision ratios) and centred, y upwards.
  QPoint pointOf(ZTMenuTemplate *page, scenebase::ZTMenuElement *element) {
    QWidget *view = canvas();
    const scenebase::ZTMenuSize t = page->templateSize();
    const double bw = view->width(), bh = view->height();
    const double s = std::min(double(float(bw / t.width)), double(float(bh / t.height)));
    const double ox = (bw - t.width * s) / 2, oy = (bh - t.height * s) / 2;
    const scenebase::ZTMenuRect r = page->elementDisplayFrame(element);
    const double x = ox + (r.x + r.width / 2) * s, y = oy + (r.y + r.height / 2) * s;
    return QPoint(int(x), int(bh - y));
  }
  // The pointer moving with no button down, as mouse tracking reports it.
  static void hover(QWidget *widget, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
  }
  QPoint buttonPoint(int index) {
    ZTMenuTemplate *page = editor()->editTemplate();
    return pointOf(page, page->buttonAtIndex(index));
  }
  void clickButton(int index, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint p = buttonPoint(index);
    hover(canvas(), p);
    QTest::mouseClick(canvas(), Qt::LeftButton, modifiers, p);
  }
  // Hover, press, move in steps, release: one press.
  void dragButton(int index, QPoint by) {
    const QPoint from = buttonPoint(index);
    hover(canvas(), from);
    QTest::mousePress(canvas(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(canvas(), from + by * i / 4);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, from + by);
  }
};

}  // namespace menutest
