// The whole editor inside the template authoring tool: a template choice makes
// an edit copy, and a changed copy asks whether to save before the next one.
#include "canvas_support.h"
#include "host_mode_support.h"

#include "ZTMUITemplateEditorView.h"
#include "ZTMUITemplateMgrControl.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuPackageMgr.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateBaseFunction.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTMenuTemplateEditorViewCtrl.h"
#include "ZTMenuTemplatePackage.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace scenedesk;
using namespace canvastest;
using scenebase::ZTMenuPackageMgr;
using scenebase::ZTMenuTemplate;

namespace {

// Walks one scenario from loading a package to saving an edited copy back into it, with the
// process running as the authoring tool. The identity is registered during static initialisation,
// before any test starts, because the first check already depends on it. Choosing another template
// is the turning point: after a change it opens a prompt and waits for an answer, otherwise it
// goes straight through. Addresses of the original and the copy are kept, so that a replaced
// template can be told by its new pointer. The undo and package managers are shared, so the test
// clears them at its end.
const testing::Environment *const identity = hostmode::registerToolIdentity();

// Returns null while no prompt is open, so it can be polled. Hidden boxes are passed over, since
// one that was answered may still be among the children.
QMessageBox *savePrompt(QWidget *root) {
  for (QMessageBox *box : root->findChildren<QMessageBox *>(QStringLiteral("templateSavePrompt")))
    if (box->isVisible()) return box;
  return nullptr;
}

}  // namespace

TEST(EditorAuthoring, ChoiceMakesACopyAndAChangedCopyAsksToSave) {
  ASSERT_TRUE(scenebase::ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp());
  ZTMUIUndoManager *undo = ZTMUIUndoManager::shareObject();
  undo->removeAllActions();
  scenebase::ZTMenuTemplatePackage *package =
      ZTMenuPackageMgr::shareObject()->loadPackageFile(DW_DEFAULT_PACKAGE, true);
  ASSERT_NE(package, nullptr) << ZTMenuPackageMgr::shareObject()->lastError();
  scenebase::ZTMenuTemplateCategory *first = package->categoryAtIndex(0);
  // Template 0 is the one changed and template 1 the one chosen next.
  ASSERT_GE(first->numberOfTemplateList(), 2);
  {
    // The inner block destroys the editor before the package it shows is removed.
    ZTMenuTemplateEditorViewCtrl editor;
    editor.view()->resize(1180, 640);
    editor.view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.view()));
    editor.setPackage(package);
    // The canvas edits a copy of the first template, never the package's own.
    ZTMenuTemplate *original = first->templateAtIndex(0);
    ZTMenuTemplate *copy = editor.editTemplate();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_STREQ(copy->name(), original->name());
    const int texts = original->countOfTextList();

    QTextDocument text;
    text.setPlainText(QStringLiteral("Added"));
    editor.editView()->addTextWithTextStorage(&text);
    ASSERT_TRUE(finishTurn());
    // This change is what makes the next choice ask, so the test stops here if it was not
    // recorded.
    ASSERT_TRUE(editor.canUndo());

    // Another template: the prompt, answered "保存".
    editor.templateMgrControl()->setSelectIndexSet({1});
    QMessageBox *prompt = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (prompt = savePrompt(editor.view())) != nullptr; }, 5000));
    EXPECT_EQ(prompt->windowModality(), Qt::WindowModal);
    EXPECT_EQ(prompt->text(), QStringLiteral("Warning"));
    EXPECT_EQ(prompt->informativeText(), QString::fromUtf8("你已更改，是否要保存？"));
    QStringList buttons;
    for (QAbstractButton *button : prompt->buttons()) buttons << button->text();
    // The order of a message box's buttons depends on the platform, so both lists are sorted
    // before they are compared.
    buttons.sort();
    QStringList expected{QString::fromUtf8("保存"), QString::fromUtf8("不保存")};
    expected.sort();
    EXPECT_EQ(buttons, expected);
    QPushButton *save = nullptr;
    for (QAbstractButton *button : prompt->buttons())
      if (button->text() == QString::fromUtf8("保存")) save = qobject_cast<QPushButton *>(button);
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    // The package's first template is now the saved copy, with the new text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first->templateAtIndex(0) != original; }, 5000));
    EXPECT_EQ(first->templateAtIndex(0)->countOfTextList(), texts + 1);
    // Saving the old copy and showing the next template are awaited separately, because the first
    // may be done before the second.
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor.editTemplate() != copy; }, 5000));
    EXPECT_STREQ(editor.editTemplate()->name(), first->templateAtIndex(1)->name());
    EXPECT_FALSE(editor.canUndo());
    EXPECT_FALSE(editor.needSave());

    // Without a change the next choice asks nothing.
    ZTMenuTemplate *second = editor.editTemplate();
    editor.templateMgrControl()->setSelectIndexSet({0});
    QApplication::processEvents();
    EXPECT_EQ(savePrompt(editor.view()), nullptr);
    // A new copy again, this time of the saved template, which is why it has the added text.
    EXPECT_NE(editor.editTemplate(), second);
    EXPECT_EQ(editor.editTemplate()->countOfTextList(), texts + 1);
  }
  QApplication::processEvents();
  undo->removeAllActions();
  undo->setChange(false);
  ZTMenuPackageMgr::shareObject()->removePackage(package);
}
