// The whole editor inside the application, embedded the way the menu step
// embeds it, over the built default package and a host that answers as the
// menu step does: a template choice becomes a page of its own, shown at once.

#include "canvas_support.h"

#include "RPUserDefaults.h"
#include "ZTMUClipArtListViewControl.h"
#include "ZTMUIBackgroundEditViewControl.h"
#include "ZTMUIButtonListViewControl.h"
#include "ZTMUITemplateEditorView.h"
#include "ZTMUITemplateMgrControl.h"
#include "ZTMUIUndoManager.h"
#include "ZTMUImageListInspCtr.h"
#include "ZTMUImageListViewControl.h"
#include "ZTMUTextListViewControl.h"
#include "ZTMenuButton.h"
#include "ZTMenuButtonResourceMgr.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplateEditorViewCtrl.h"
#include "ZTMenuTemplatePackage.h"
#include "ZTMenuText.h"
#include "ZTNotificationCenter.h"
#include "guisupport.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace scenedesk;
using namespace canvastest;
using scenebase::ZTMenuButton;
using scenebase::ZTMenuPackageMgr;
using scenebase::ZTMenuTemplate;
using scenebase::ZTMenuTemplatePackage;

namespace {

// Answers as the menu step: the chosen template is copied into its own page,
// which the editor then shows.
struct MenuStepHost : ZTTemplateEditDelegate {
  // Must be set before the first template choice, which is answered by calling back into this
  // editor.
  ZTMenuTemplateEditorViewCtrl *editor = nullptr;
  // The package's own templates in the order they were chosen. Entry n here is the source of entry
  // n in pages, until a test clears the pages.
  std::vector<ZTMenuTemplate *> chosen;
  // Earlier pages stay here after a new choice. Clearing the list gives up only the host's own
  // references.
  std::vector<RPPtr<ZTMenuTemplate>> pages;
  bool allowAdd = true;
  int addAsked = 0;
  std::vector<long long> deleted;
  QImage thumbnail;
  QString title = QStringLiteral("Title 7");

  bool canAddButton(ZTMenuTemplate *, int, ZTMenuTemplateEditorViewCtrl *) override {
    // Counted whatever the answer, so a test can tell a refusal from a question that was never
    // asked.
    ++addAsked;
    return allowAdd;
  }
  // The picture is the return value and the title goes out through the pointer, which must not be
  // null.
  QImage imageAndTitleForAddTitleButton(ZTMenuTemplate *, QString *outTitle,
                                        ZTMenuTemplateEditorViewCtrl *) override {
    *outTitle = title;
    return thumbnail;
  }
  void deleteTitleButtonAction(ZTMenuTemplate *, long long count, ZTMenuTemplateEditorViewCtrl *) override {
    deleted.push_back(count);
  }
  void changeAspectAction(ZTMenuTemplate *, ZTMenuTemplateEditorViewCtrl *) override {}
  // The package's template is copied and the editor is given the copy, so edits leave the package
  // as it was. This happens inside the editor's own call, so the new page is already shown when
  // that call returns.
  bool changeTemplateSelectAction(ZTMenuTemplate *page, ZTMenuTemplateEditorViewCtrl *sender) override {
    EXPECT_EQ(sender, editor);
    chosen.push_back(page);
    // Stored before the editor is given the bare pointer, so the page has an owner by then.
    pages.push_back(rpMake<ZTMenuTemplate>(*page));
    editor->setEditTemplate(pages.back().get());
    return true;
  }
};

// Works on the stored preference itself, so a preference that was not set is removed again and not
// left behind as an empty value. The destructor also tells listeners, so widgets in later tests do
// not keep this test's language.
class LanguageScope {
 public:
  LanguageScope() : before_(RPUserDefaultsValue(QStringLiteral("ZTUserLanguageKey"))) {}
  ~LanguageScope() {
    if (before_.isValid())
      RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), before_);
    else
      RPUserDefaultsRemove(QStringLiteral("ZTUserLanguageKey"));
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  }
  void set(const QString &code) {
    // Stored before the notice goes out, so that listeners read the new code.
    RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), code);
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  }

 private:
  QVariant before_;
};

// Members are destroyed in reverse order, so the package and the language outlive the host and the
// editor. The tests call setPackage themselves, because the first template choice that it triggers
// is part of what they check.
class EditorHost : public testing::Test {
 protected:
  LanguageScope language;
  InstalledDefaultPackage package;
  std::unique_ptr<ZTMenuTemplateEditorViewCtrl> editor;
  MenuStepHost host;

  void SetUp() override {
    // Fixed to English before the editor exists, because the side panel's width and the names of
    // its buttons depend on the language.
    language.set(QStringLiteral("en"));
    ASSERT_NE(package.get(), nullptr) << ZTMenuPackageMgr::shareObject()->lastError();
    undo()->removeAllActions();
    // Clearing the actions does not stand in for this: the change flag can be set without any undo
    // step, and needSave follows it.
    undo()->setChange(false);
    editor.reset(ZTMenuTemplateEditorViewCtrl::menuTemplateEditorViewCtrl());
    host.editor = editor.get();
    editor->view()->resize(1180, 640);
    editor->view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor->view()));
    // Set before any package is given, so the very first choice already reaches the host.
    editor->setDelegate(&host);
  }
  void TearDown() override {
    // The editor goes first, while its host and package are still there. Then queued events run,
    // and only then is the shared undo manager emptied for the next test.
    editor.reset();
    QApplication::processEvents();
    undo()->removeAllActions();
    undo()->setChange(false);
  }
  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }
  ZTMUITemplateEditorView *canvas() { return editor->editView(); }
  // The package's templates in the order "All" lists them.
  std::vector<ZTMenuTemplate *> allTemplates() {
    // Goes through category after category, so entry 1 is the second template of the first
    // category, or the first of the next one if the first holds a single template.
    std::vector<ZTMenuTemplate *> all;
    for (int c = 0; c < package.get()->numberOfCategoryList(); ++c)
      for (int t = 0; t < package.get()->categoryAtIndex(c)->numberOfTemplateList(); ++t)
        all.push_back(package.get()->categoryAtIndex(c)->templateAtIndex(t));
    return all;
  }
  void doubleClick(scenebase::ZTMenuElement *element) {
    // The element's frame is looked up through its canvas item, so the element must already be
    // shown on the canvas.
    const QPoint p = centreOf(*canvas(), canvas()->itemForElement(element)->objectFrame());
    hover(canvas(), p);
    // A user's double click starts with a single click too, so the item also gets its ordinary
    // selection. The release at the end leaves no button held down.
    QTest::mouseClick(canvas(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(canvas(), Qt::LeftButton, {}, p);
    QTest::mouseRelease(canvas(), Qt::LeftButton, {}, p);
  }
};

}  // namespace

#ifdef DW_EDITOR_SCREENSHOT
// The whole editor on a real X server: a page of the default package on the
// canvas, the right panel open.
TEST_F(EditorHost, Screenshot) {
  editor->setPackage(package.get());
  ASSERT_NE(editor->editTemplate(), nullptr);
  QApplication::processEvents();
  const QImage shot = dwtest::saveScreenshot(editor->view(), "template_editor");
  QWidget *right = editor->view()->findChild<QWidget *>(QStringLiteral("rightView"));
  EXPECT_EQ(right->width(), 200);
  // The canvas is not blank: its middle differs from the grey field around the page.
  const QRect area(canvas()->mapTo(editor->view(), QPoint(0, 0)), canvas()->size());
  // Widget positions are in logical pixels and the picture is in device pixels. At a ratio of 2, a
  // canvas starting at 100 starts at pixel 200 of the picture.
  const QImage page =
      shot.copy(QRect(area.topLeft() * shot.devicePixelRatio(), area.size() * shot.devicePixelRatio()));
  int colours = 0;
  QColor last;
  // Samples every seventh pixel along the middle line, over the middle half of the width, and
  // counts colour changes. The invalid starting colour makes the first sample count, so a blank
  // area gives 1 and fails the test for more than 3.
  for (int x = page.width() / 4; x < page.width() * 3 / 4; x += 7) {
    const QColor c = page.pixelColor(x, page.height() / 2);
    if (c != last) ++colours;
    last = c;
  }
  EXPECT_GT(colours, 3);
  EXPECT_NE(page.pixelColor(page.width() / 2, page.height() / 2), QColor(62, 62, 62));
}
#else
TEST_F(EditorHost, EmbeddedInTheMenuStepsOrder) {
  QSignalSpy canUndo(editor.get(), &ZTMenuTemplateEditorViewCtrl::canUndoChanged);
  editor->setPackage(package.get());
  const std::vector<ZTMenuTemplate *> all = allTemplates();
  ASSERT_GE(all.size(), 2u);
  // One choice, the first template; the editor shows the host's own page.
  ASSERT_EQ(host.chosen.size(), 1u);
  EXPECT_EQ(host.chosen[0], all[0]);
  EXPECT_EQ(editor->editTemplate(), host.pages.back().get());
  EXPECT_FALSE(editor->canUndo());
  EXPECT_FALSE(editor->needSave());
  // The same package again sends nothing.
  editor->setPackage(package.get());
  EXPECT_EQ(host.chosen.size(), 1u);

  // A click on list row 2 sends template 2.
  ZTMUITemplateMgrControl *manager = editor->templateMgrControl();
  GYTableView *list = manager->tableView();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(manager->listModel()->index(1, 0)).center());
  ASSERT_EQ(host.chosen.size(), 2u);
  EXPECT_EQ(host.chosen[1], all[1]);
  EXPECT_EQ(editor->editTemplate(), host.pages.back().get());
  // Reloading the list must not pass for a choice, or the host would replace the page being
  // edited.
  editor->reloadCustomTemplate();
  EXPECT_EQ(host.chosen.size(), 2u);

  // The host frees its pages while the editor still shows one (every title deleted).
  ZTMenuTemplate *shown = editor->editTemplate();
  host.pages.clear();
  editor->updateTempLateView();
  EXPECT_EQ(editor->editTemplate(), shown);
  // Grabbing paints the canvas, so the page is really drawn after the host has let it go.
  EXPECT_GT(canvas()->grab().width(), 0);
}

TEST_F(EditorHost, TitleButtonsTheHostNamesAndUndo) {
  editor->setPackage(package.get());
  ZTMenuTemplate *page = editor->editTemplate();
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->countOfButtonList(), 1);
  ASSERT_NE(editor->templateButton(), nullptr);
  // The remembered model is a copy of the first title button.
  EXPECT_NE(editor->templateButton(), page->buttonAtIndex(0));
  // The copy has another address, so it is matched by its resource id.
  EXPECT_STREQ(editor->templateButton()->resourceID(), page->buttonAtIndex(0)->resourceID());

  // Watched only from here, so that signals from loading the package do not count.
  QSignalSpy canUndo(editor.get(), &ZTMenuTemplateEditorViewCtrl::canUndoChanged);
  const int before = page->countOfButtonList();
  editor->addNewTitleButton();
  ASSERT_TRUE(finishTurn());
  ASSERT_EQ(page->countOfButtonList(), before + 1);
  EXPECT_EQ(host.addAsked, 0);  // not asked for the host's own command
  // New buttons go to the end of the list, so the old count is the new button's index.
  ZTMenuButton *added = page->buttonAtIndex(before);
  EXPECT_STREQ(added->labeString(), "Title 7");
  EXPECT_TRUE(editor->canUndo());
  EXPECT_GE(canUndo.count(), 1);
  EXPECT_TRUE(canUndo.last().at(0).toBool());

  editor->undo();
  EXPECT_EQ(page->countOfButtonList(), before);
  EXPECT_TRUE(editor->canRedo());
  editor->redo();
  EXPECT_EQ(page->countOfButtonList(), before + 1);
}

// A title button picked on the canvas, then another frame in the buttons panel:
// the page's button takes it, as one undo step.
TEST_F(EditorHost, AFrameRowRestylesTheSelectedTitleButton) {
  editor->setPackage(package.get());
  ZTMenuTemplate *page = editor->editTemplate();
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->countOfButtonList(), 1);
  ZTMenuButton *button = page->buttonAtIndex(0);
  ASSERT_EQ(button->buttonType(), scenebase::ZTMenuButtonTypeTitle);
  // A string cannot be built from a null pointer, so a button without a resource counts as having
  // an empty id.
  const std::string before = button->resourceID() ? button->resourceID() : "";
  click(canvas(), centreOf(*canvas(), canvas()->itemForElement(button)->objectFrame()));
  ASSERT_TRUE(finishTurn());
  QTest::mouseClick(editor->view()->findChild<QToolButton *>(QStringLiteral("buttonTabButton")),
                    Qt::LeftButton);
  ZTMUIButtonListViewControl *panel = editor->buttonViewControl();
  ASSERT_TRUE(panel->isVisible());
  EXPECT_EQ(panel->buttonType(), 0);
  EXPECT_EQ(panel->buttonStyle(), int(button->buttonStyle()));
  // The panel is not ready at once after the selection, so the rows are used only when needSend
  // turns true.
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->needSend(); }, 5000));

  // The first frame row that is not the button's own.
  scenebase::ZTMenuButtonResourceMgr *frames = panel->frameBtnResManager();
  ASSERT_NE(frames, nullptr);
  // Choosing the frame the button already has would change nothing and leave no undo step to test.
  // If the button uses row 0, row 1 is taken.
  int row = 0;
  while (row < frames->numberOfItemList() && before == frames->itemIDWithIndex(row)) ++row;
  ASSERT_LT(row, frames->numberOfItemList());
  const std::string chosen = frames->itemIDWithIndex(row);
  GYTableView *table = panel->imageListInspectionCtr()->imageListControl()->tableView();
  const QModelIndex cell = table->model()->index(row, 0);
  // A row outside the viewport cannot be clicked, so it is scrolled into view before its rectangle
  // is read.
  table->scrollTo(cell);
  QSignalSpy canRedo(editor.get(), &ZTMenuTemplateEditorViewCtrl::canRedoChanged);
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
  ASSERT_TRUE(finishTurn());
  // Read through the page each time, so the check holds even if undo or redo puts another object
  // at index 0.
  EXPECT_EQ(std::string(page->buttonAtIndex(0)->resourceID()), chosen);
  EXPECT_TRUE(editor->canUndo());

  editor->undo();
  EXPECT_EQ(std::string(page->buttonAtIndex(0)->resourceID()), before);
  // Taking the last entry of an empty spy is not allowed, so the count is checked first.
  ASSERT_GE(canRedo.count(), 1);
  EXPECT_TRUE(canRedo.last().at(0).toBool());
  QSignalSpy canUndo(editor.get(), &ZTMenuTemplateEditorViewCtrl::canUndoChanged);
  editor->redo();
  EXPECT_EQ(std::string(page->buttonAtIndex(0)->resourceID()), chosen);
  EXPECT_TRUE(editor->canUndo());
  // The single undone step has been redone, so nothing is left to redo.
  EXPECT_FALSE(canRedo.last().at(0).toBool());
}

// Two buttons and a text: the first button sets the panel, both labels go to
// the buttons panel and the text to the text panel.
TEST_F(EditorHost, MixedSelectionFeedsBothPanels) {
  editor->setPackage(package.get());
  ZTMenuTemplate *page = editor->editTemplate();
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->countOfButtonList(), 2);
  QTextDocument text;
  text.setPlainText(QStringLiteral("Hello"));
  canvas()->addTextWithTextStorage(&text);
  ASSERT_TRUE(finishTurn());
  ZTMenuButton *first = page->buttonAtIndex(0);
  // The panel is expected to receive two labels. A button without one would make that count fail
  // for an unrelated reason.
  ASSERT_NE(canvas()->itemForElement(first)->textStorage(), nullptr) << "the first button shows no label";
  // The second button with another style, so that only the first can have set the panel.
  page->buttonAtIndex(1)->setButtonStyle(first->buttonStyle() == scenebase::ZTMenuButtonStyleLabel
                                             ? scenebase::ZTMenuButtonStyleFrameLabel
                                             : scenebase::ZTMenuButtonStyleLabel);
  // The style was set straight on the model, so the canvas is brought up to date before its items
  // are looked up.
  editor->updateTempLateView();
  const scenebase::ZTMenuElement *elements[] = {page->buttonAtIndex(0), page->buttonAtIndex(1),
                                                page->textAtIndex(page->countOfTextList() - 1)};
  // The plain click starts a new selection with the first button; the clicks with Control then add
  // to it. The order matters, because the first button sets the panel.
  click(canvas(), centreOf(*canvas(), canvas()->itemForElement(elements[0])->objectFrame()));
  for (int i = 1; i < 3; ++i)
    click(canvas(), centreOf(*canvas(), canvas()->itemForElement(elements[i])->objectFrame()),
          Qt::ControlModifier);
  ASSERT_TRUE(finishTurn());
  ASSERT_EQ(canvas()->selectItemArray().size(), 3u);
  ZTMUIButtonListViewControl *panel = editor->buttonViewControl();
  EXPECT_EQ(panel->buttonType(), int(first->buttonType()));
  EXPECT_EQ(panel->buttonStyle(), int(first->buttonStyle()));
  // Three items are split by kind: two button labels here and one text in the other panel. Neither
  // panel gets the whole selection.
  EXPECT_EQ(panel->selectTextArray().size(), 2);
  EXPECT_EQ(editor->textViewControl()->selectTextArray().size(), 1);
}

// The panel's add button asks the host; a refusal adds nothing and records nothing.
TEST_F(EditorHost, TheHostMayRefuseAButtonFromThePanel) {
  editor->setPackage(package.get());
  ZTMenuTemplate *page = editor->editTemplate();
  ASSERT_NE(page, nullptr);
  editor->changeTabFrom(editor->activeTab(), ZTMenuTemplateEditorViewCtrl::ButtonsTab);
  ZTMUIButtonListViewControl *panel = editor->buttonViewControl();
  ASSERT_TRUE(panel->isVisible());
  // A frame row chosen with nothing selected on the canvas.
  GYTableView *table = panel->imageListInspectionCtr()->imageListControl()->tableView();
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                    table->visualRect(table->model()->index(0, 0)).center());
  // With no frame chosen, the add button might do nothing for that reason alone, and the refusal
  // below would not be tested.
  ASSERT_FALSE(panel->imageListInspectionCtr()->selectSet().isEmpty());
  auto *add = panel->findChild<QPushButton *>(QStringLiteral("addButton"));
  ASSERT_NE(add, nullptr);
  const int before = page->countOfButtonList();
  host.allowAdd = false;
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_TRUE(finishTurn());
  // The host was asked and said no. Without this count, an unchanged page could also mean that the
  // click never arrived.
  EXPECT_EQ(host.addAsked, 1);
  EXPECT_EQ(page->countOfButtonList(), before);
  EXPECT_FALSE(editor->canUndo());
  host.allowAdd = true;
  // The frame row is not chosen again, so the refusal must have left the panel's selection in
  // place.
  QTest::mouseClick(add, Qt::LeftButton);
  ASSERT_TRUE(finishTurn());
  EXPECT_EQ(host.addAsked, 2);
  EXPECT_EQ(page->countOfButtonList(), before + 1);
  EXPECT_TRUE(editor->canUndo());
}

// The navigation buttons' enable and show properties and their signals.
TEST_F(EditorHost, NavigationButtonProperties) {
  editor->setPackage(package.get());
  ZTMenuTemplate *page = editor->editTemplate();
  ASSERT_NE(page, nullptr);
  ZTMUIButtonListViewControl *panel = editor->buttonViewControl();
  QSignalSpy enable(editor.get(), &ZTMenuTemplateEditorViewCtrl::enableButtonsChanged);
  QSignalSpy shown(editor.get(), &ZTMenuTemplateEditorViewCtrl::showButtonsChanged);
  QSignalSpy panelShown(panel, &ZTMUIButtonListViewControl::showButtonsChanged);
  EXPECT_TRUE(editor->enablePlay());
  editor->setEnablePlay(false);
  EXPECT_FALSE(editor->enablePlay());
  // The panel holds the opposite sense: play not enabled in the editor is play disabled in the
  // panel.
  EXPECT_TRUE(panel->disablePlay());
  // Changing play must leave the other buttons alone.
  EXPECT_TRUE(editor->enablePrevious());
  EXPECT_EQ(enable.count(), 1);
  editor->setEnablePlay(true);
  EXPECT_FALSE(panel->disablePlay());

  // Taken from the page and then inverted, so the test works whichever value the template came
  // with.
  const bool next = page->nextBtnShow();
  editor->setShowNextButton(!next);
  // One call has to reach the page, the editor's property and the panel, with one signal from the
  // editor and one from the panel.
  EXPECT_EQ(page->nextBtnShow(), !next);
  EXPECT_EQ(editor->showNextButton(), !next);
  EXPECT_EQ(panel->showNext(), !next);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(panelShown.count(), 1);
  editor->setShowNextButton(next);
  EXPECT_EQ(page->nextBtnShow(), next);
}

TEST_F(EditorHost, NeedSaveFollowsTheChangeFlag) {
  editor->setPackage(package.get());
  EXPECT_FALSE(editor->needSave());
  undo()->setChange(true);  // an import leaves no undo step
  EXPECT_TRUE(editor->needSave());
  editor->savePackage();
  EXPECT_FALSE(editor->needSave());
}

TEST_F(EditorHost, DoubleClickOnATextOpensTheTextTab) {
  editor->setPackage(package.get());
  ZTMenuTemplate *page = editor->editTemplate();
  ASSERT_NE(page, nullptr);
  QTextDocument text;
  text.setPlainText(QStringLiteral("Hello"));
  canvas()->addTextWithTextStorage(&text);
  ASSERT_TRUE(finishTurn());
  ASSERT_GE(page->countOfTextList(), 1);
  // Closed first, so that only the double click can have opened the panel again.
  editor->setShowRightView(false);
  ASSERT_EQ(editor->view()->findChild<QWidget *>(QStringLiteral("rightView"))->width(), 0);
  // A new text goes to the end of the list, so the last entry is the one added above.
  doubleClick(page->textAtIndex(page->countOfTextList() - 1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor->showRightView(); }, 5000));
  EXPECT_EQ(editor->activeTab(), ZTMenuTemplateEditorViewCtrl::TextTab);
  EXPECT_TRUE(editor->textViewControl()->isVisible());
  EXPECT_FALSE(editor->backgroundViewControl()->isVisible());
}

TEST_F(EditorHost, RightPanelWidthsAndTabs) {
  QWidget *right = editor->view()->findChild<QWidget *>(QStringLiteral("rightView"));
  auto *expand = editor->view()->findChild<QToolButton *>(QStringLiteral("expandButton"));
  // Both widgets are used without further checks, so a missing one ends the test here.
  ASSERT_TRUE(right && expand);
  EXPECT_TRUE(editor->showRightView());
  EXPECT_EQ(right->width(), 200);
  EXPECT_EQ(expand->text(), QStringLiteral(">"));
  // Picture-only tab buttons are named for assistive tools (English texts, hand-made).
  const struct {
    const char *button, *name;
  } names[] = {{"bgTabButton", "Background"},
               {"buttonTabButton", "Buttons"},
               {"textTabButton", "Text"},
               {"clipArtTabButton", "Clip Art"},
               {"accessoryTabButton", "Background Music"},
               {"expandButton", "Side panel"}};
  for (const auto &n : names)
    EXPECT_EQ(editor->view()->findChild<QToolButton *>(QString::fromLatin1(n.button))->accessibleName(),
              QString::fromLatin1(n.name));
  // Set to its own value: one signal, the same width.
  QSignalSpy shown(editor.get(), &ZTMenuTemplateEditorViewCtrl::showRightViewChanged);
  editor->setShowRightView(true);
  // The signal is sent even though the value did not change, so a listener must not take it as
  // proof of a change.
  EXPECT_EQ(shown.count(), 1);
  EXPECT_EQ(right->width(), 200);

  // Width by language, open and closed: (code, open width), hand-made.
  const struct {
    const char *code;
    int open;
  } widths[] = {{"it", 240}, {"en", 200}, {"zh-Hans", 200}, {"ja", 228}, {"fr", 237}};
  // Each round starts open, shows the width for its code, closes, switches to German while closed
  // and opens at 236. The next round then starts from an open German panel, so going on to "en"
  // must narrow it from 236 to 200.
  for (const auto &w : widths) {
    SCOPED_TRACE(w.code);
    language.set(QString::fromLatin1(w.code));
    EXPECT_EQ(right->width(), w.open);
    QTest::mouseClick(expand, Qt::LeftButton);
    EXPECT_FALSE(editor->showRightView());
    EXPECT_EQ(expand->text(), QStringLiteral("<"));
    // Changed while the panel is closed: the width on opening must come from the language in force
    // then, not from the one at closing.
    language.set(QStringLiteral("de"));
    EXPECT_EQ(right->width(), 0);  // a closed panel stays closed
    QTest::mouseClick(expand, Qt::LeftButton);
    EXPECT_EQ(right->width(), 236);
  }

  // The accessory view: shown on tab 4 only, taken out again with nothing.
  auto *music = new QLabel(QStringLiteral("Background Music"));
  editor->setAccessoryView(music);
  // Handing the view over does not show it, since another tab is still active.
  EXPECT_FALSE(music->isVisible());
  auto *accessoryTab = editor->view()->findChild<QToolButton *>(QStringLiteral("accessoryTabButton"));
  QTest::mouseClick(accessoryTab, Qt::LeftButton);
  EXPECT_EQ(editor->activeTab(), 4);
  EXPECT_TRUE(music->isVisible());
  editor->setAccessoryView(nullptr);
  // Taking the view out leaves it without a parent, so the test owns it again and deletes it.
  EXPECT_EQ(music->parent(), nullptr);
  EXPECT_FALSE(music->isVisible());
  delete music;
  // The same tab changes nothing and makes no panel.
  editor->changeTabFrom(1, 1);
  // Panels are made on first use. Asking this way makes none, so tab 3 has no panel until its
  // button is clicked below.
  EXPECT_FALSE(editor->hasPanelForTab(1));
  EXPECT_FALSE(editor->hasPanelForTab(3));
  EXPECT_EQ(editor->activeTab(), 4);
  QTest::mouseClick(editor->view()->findChild<QToolButton *>(QStringLiteral("clipArtTabButton")),
                    Qt::LeftButton);
  EXPECT_TRUE(editor->hasPanelForTab(3));
  EXPECT_TRUE(editor->clipArtViewControl()->isVisible());
}

// The menu step puts the editor's view into a container of its own, which may
// be destroyed before the editor.
TEST(EditorHostContainer, TheContainerMayGoFirst) {
  InstalledDefaultPackage package;
  ASSERT_NE(package.get(), nullptr);
  MenuStepHost host;
  auto editor = std::make_unique<ZTMenuTemplateEditorViewCtrl>();
  host.editor = editor.get();
  editor->setDelegate(&host);
  auto container = std::make_unique<QWidget>();
  auto *layout = new QVBoxLayout(container.get());
  // The layout makes the container the view's parent, so destroying the container deletes the view
  // as well.
  layout->addWidget(editor->view());
  container->resize(1180, 640);
  container->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(container.get()));
  editor->setPackage(package.get());
  ASSERT_EQ(host.chosen.size(), 1u);
  container.reset();
  // The editor must notice that its view is gone and report null, not a pointer to a deleted
  // widget.
  EXPECT_EQ(editor->view(), nullptr);
  // Destroying the editor now must cope with the missing view and not delete it a second time.
  editor.reset();
  QApplication::processEvents();
  // This test has no fixture, so it empties the shared undo manager itself.
  ZTMUIUndoManager::shareObject()->removeAllActions();
  ZTMUIUndoManager::shareObject()->setChange(false);
}
#endif
