// The template manager over packages made in code. Built twice: in the
// application (DW_AUTHORING_MODE unset) and in the template authoring tool.
#define QTEST_QPA_MOUSE_HANDLING

#include "HNSetStringWindowCtr.h"
#include "RPUserDefaults.h"
#include "ZTMUBaseFunction.h"
#include "ZTMUITemplateMgrControl.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuTemplate.h"
#include "ZTMenuTemplateCategory.h"
#include "ZTNotificationCenter.h"
#include "guisupport.h"
#include "host_mode_support.h"
#include "panel_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QToolButton>

using namespace scenedesk;
using namespace paneltest;
using scenebase::ZTMenuTemplate;
using scenebase::ZTMenuTemplateCategory;

namespace {

using hostmode::kAuthoring;
// Rows of the chooser before the package's own categories.
constexpr int kFirst = kAuthoring ? 0 : 1;

struct Page {
  const char *name;  // null: unnamed
  scenebase::ZTMenuSourceType source = scenebase::ZTMenuSourceTypeShipped;
  bool badThumbnail = false;
};
struct Category {
  const char *name;
  std::vector<Page> pages;
};

// A package folder with these categories and pages, written and read back.
RPPtr<ZTMenuTemplatePackage> makeTemplatePackage(const std::string &name,
                                                 const std::vector<Category> &categories) {
  const std::string folder = (dwtest::makeTempDir("packages") / name).string();
  std::filesystem::create_directories(folder);
  {
    auto package = rpMake<ZTMenuTemplatePackage>(folder.c_str());
    const char garbage[] = "not a picture";
    const std::string badID = package->thumbnaiResMgr()->addIconItemWithData(garbage, sizeof garbage, "bad");
    for (size_t c = 0; c < categories.size(); ++c) {
      ZTMenuTemplateCategory *category =
          c == 0 ? package->categoryAtIndex(0) : package->addCateGoryByName(categories[c].name);
      category->setName(categories[c].name);
      for (const Page &spec : categories[c].pages) {
        auto page = rpMake<ZTMenuTemplate>();
        category->addTemplate(page.get());
        // The application names added pages itself: the stored name is set after.
        page->setName(spec.name);
        page->setSourceType(spec.source);
        if (spec.badThumbnail) page->setThumbnailID(badID.c_str());
      }
    }
    EXPECT_TRUE(package->saveData());
  }
  return rpMake<ZTMenuTemplatePackage>(folder.c_str());
}

QStringList rowNames(const ZTMUITemplateMgrControl &manager) {
  QStringList names;
  for (const auto &row : manager.templateObjectList()) names << row->name();
  return names;
}

QStringList pageNames(const ZTMenuTemplateCategory *category) {
  QStringList names;
  for (int i = 0; i < category->numberOfTemplateList(); ++i)
    names << QString::fromUtf8(category->templateAtIndex(i)->name());
  return names;
}

class LanguageScope {
 public:
  explicit LanguageScope(const QString &code)
      : before_(RPUserDefaultsValue(QStringLiteral("ZTUserLanguageKey"))) {
    RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), code);
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  }
  ~LanguageScope() {
    if (before_.isValid())
      RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), before_);
    else
      RPUserDefaultsRemove(QStringLiteral("ZTUserLanguageKey"));
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  }

 private:
  QVariant before_;
};

const std::vector<Category> kThreeCategories = {
    {"Classic", {{"Spring"}, {"Summer"}, {nullptr, scenebase::ZTMenuSourceTypeShipped, true}}},
    {"Christmas Holiday", {{"Winter"}}},
    {"Travel", {}},
};

class TemplateMgr : public testing::Test {
 protected:
  QWidget window;
  ZTMUITemplateMgrControl *manager = nullptr;
  RPPtr<ZTMenuTemplatePackage> package;

  void SetUp() override {
    ASSERT_EQ(ZTMUBaseFunction::shareObject()->isTemplateCreateApp(), kAuthoring);
    undo()->setChange(false);
    window.resize(240, 700);
    manager = ZTMUITemplateMgrControl::templateMgrControl(&window);
    manager->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  void TearDown() override {
    QApplication::processEvents();
    undo()->removeAllActions();
    undo()->setChange(false);
  }
  static ZTMUIUndoManager *undo() { return ZTMUIUndoManager::shareObject(); }
  void open(const std::vector<Category> &categories) {
    package = makeTemplatePackage(testing::UnitTest::GetInstance()->current_test_info()->name(), categories);
    manager->setPackage(package.get());
  }
  // The alert on show: its texts, then dismissed.
  QString takeAlert(QString *title = nullptr) {
    QMessageBox *box = nullptr;
    if (!waitFor([&] { return (box = manager->alert()) != nullptr; })) return QStringLiteral("(no alert)");
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->text(), QStringLiteral("Warning"));
    const QString informative = box->informativeText();
    if (title) *title = box->windowTitle();
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return manager->alert() == nullptr; }));
    return informative;
  }
  // Answers the name sheet as a user: checks its caption, types and presses OK.
  void answerSheet(const QString &caption, const QString &expectedStart, const QString &typed) {
    HNSetStringWindowCtr *sheet = HNSetStringWindowCtr::shareObject();
    ASSERT_TRUE(waitFor([&] { return sheet->window()->isVisible(); }));
    EXPECT_EQ(sheet->window()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), caption);
    auto *field = sheet->window()->findChild<QLineEdit *>(QStringLiteral("stringField"));
    EXPECT_EQ(field->text(), expectedStart);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    QTest::mouseClick(sheet->window()->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !sheet->window()->isVisible(); }));
    QApplication::processEvents();  // the completion comes one turn later
  }
  QImage rowPixels(int row) {
    const QRect rect = manager->tableView()->visualRect(manager->listModel()->index(row, 0));
    return manager->tableView()->viewport()->grab(rect).toImage();
  }
};

}  // namespace

TEST_F(TemplateMgr, CategoryRowsNamesAndThumbnails) {
  const LanguageScope german(QStringLiteral("de"));
  QSignalSpy selections(manager, &ZTMUITemplateMgrControl::selectIndexSetChanged);
  open(kThreeCategories);
  // Hand-made: the German table's texts.
  const QStringList expected = kAuthoring ? QStringList{"Klassisch", "Christmas Feiertage", "Reisen"}
                                          : QStringList{"Alle", "Klassisch", "Christmas Feiertage", "Reisen"};
  EXPECT_EQ(manager->categoryNameList(), expected);
  QStringList shown;
  for (int i = 0; i < manager->categoryChooser()->count(); ++i)
    shown << manager->categoryChooser()->itemText(i);
  EXPECT_EQ(shown, expected);
  // A new package chooses category row 0 and its first template, once.
  EXPECT_EQ(selections.count(), 1);
  EXPECT_EQ(manager->selectIndexSet(), ZTIndexSet{0});
  EXPECT_STREQ(manager->selectTemplate()->name(), "Spring");
  const QStringList firstRows = kAuthoring ? QStringList{"Frühling", "Sommer", "no name"}
                                           : QStringList{"Frühling", "Sommer", "no name", "Winter"};
  EXPECT_EQ(rowNames(*manager), firstRows);
  // The chosen first row is drawn in the selection orange, at its left edge.
  const QImage shot =
      dwtest::saveScreenshot(&window, kAuthoring ? "templatemgr_authoring" : "templatemgr_app");
  const QPoint rowEdge = manager->tableView()->viewport()->mapTo(
      &window, manager->tableView()->visualRect(manager->listModel()->index(0, 0)).topLeft() + QPoint(2, 2));
  EXPECT_EQ(shot.pixelColor(rowEdge * shot.devicePixelRatio()), QColor(252, 156, 104));
  // The same package again selects nothing.
  manager->setPackage(package.get());
  EXPECT_EQ(selections.count(), 1);

  // Unreadable or missing thumbnail bytes show the stand-in card: its grey middle.
  const scenebase::ZTBytes garbage = {'n', 'o', 'p', 'e'};
  for (const auto &bytes :
       {std::optional<scenebase::ZTBytes>(garbage), std::optional<scenebase::ZTBytes>()}) {
    const QImage card = ZTMUITemplateMgrControl::thumbnailWithData(bytes);
    EXPECT_EQ(card.size(), QSize(200, 113));
    EXPECT_EQ(card.pixelColor(20, 100), QColor(92, 92, 92));
  }
  EXPECT_FALSE(manager->templateObjectList()[2]->thumbnail().isNull());

  // The user picks the chooser's row of "Christmas Holiday".
  QComboBox *chooser = manager->categoryChooser();
  QTest::mouseClick(chooser, Qt::LeftButton);
  QAbstractItemView *popup = chooser->view();
  ASSERT_TRUE(waitFor([&] { return popup->isVisible(); }));
  const QModelIndex item = popup->model()->index(kFirst + 1, 0);
  QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, popup->visualRect(item).center());
  ASSERT_TRUE(waitFor([&] { return manager->selectCategoryIndex() == kFirst + 1; }));
  EXPECT_EQ(manager->selectCategory(), package->categoryAtIndex(1));
  EXPECT_EQ(rowNames(*manager), QStringList{"Winter"});
  EXPECT_EQ(manager->selectIndexSet(), ZTIndexSet{0});

  // An empty category leaves nothing selected.
  manager->setSelectCategoryIndex(kFirst + 2);
  EXPECT_TRUE(manager->selectIndexSet().isEmpty());
  EXPECT_EQ(manager->selectTemplate(), nullptr);
  // Past the end: no category, no rows.
  manager->setSelectCategoryIndex(9);
  EXPECT_EQ(manager->selectCategory(), nullptr);
  EXPECT_TRUE(manager->templateObjectList().isEmpty());
}

// The manager's own controls, the name sheet it opens on a double click and the
// refusal that follows an empty name (its alert is English in every language),
// in three interface languages.
TEST_F(TemplateMgr, TextsAndSheetFollowTheLanguage) {
  open({{"Classic", {{"Mine", scenebase::ZTMenuSourceTypeUser}}}});
  HNSetStringWindowCtr *sheet = HNSetStringWindowCtr::shareObject();
  const auto button = [&](const char *name) {
    return manager->findChild<QToolButton *>(QString::fromLatin1(name));
  };
  const struct {
    const char *code, *rename, *renameTip, *add, *addTip, *copyTip, *caption, *ok, *cancel, *warning;
  } cases[] = {
      {"de", "Umbenennen", "Kategorie umbenennen", "Hinzufügen", "Vorlage hinzufügen", "Vorlage kopieren",
       "Vorlagenname:", "OK", "Abbrechen", "Warning"},
      {"ja", "名前を変更", "カテゴリ名を変更", "追加", "テンプレートを追加", "テンプレートをコピー",
       "テンプレート名：", "OK", "キャンセル", "Warning"},
      {"en", "Rename", "Rename Category", "Add", "Add Template", "Copy Template", "Template Name:", "OK",
       "Cancel", "Warning"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.code);
    const LanguageScope language(QString::fromLatin1(c.code));
    EXPECT_EQ(button("renameCategoryButton")->text(), QString::fromUtf8(c.rename));
    EXPECT_EQ(button("renameCategoryButton")->toolTip(), QString::fromUtf8(c.renameTip));
    EXPECT_EQ(button("addTemplateButton")->text(), QString::fromUtf8(c.add));
    EXPECT_EQ(button("addTemplateButton")->toolTip(), QString::fromUtf8(c.addTip));
    EXPECT_EQ(button("copyTemplateButton")->accessibleName(), QString::fromUtf8(c.copyTip));

    // The user's own template takes a new name in both modes.
    QWidget *viewport = manager->tableView()->viewport();
    const QPoint row = manager->tableView()->visualRect(manager->listModel()->index(0, 0)).center();
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, row);
    ASSERT_TRUE(waitFor([&] { return sheet->window()->isVisible(); }));
    EXPECT_EQ(sheet->window()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(),
              QString::fromUtf8(c.caption));
    auto *ok = sheet->window()->findChild<QPushButton *>(QStringLiteral("okButton"));
    EXPECT_EQ(ok->text(), QString::fromUtf8(c.ok));
    EXPECT_EQ(sheet->window()->findChild<QPushButton *>(QStringLiteral("cancelButton"))->text(),
              QString::fromUtf8(c.cancel));
    auto *field = sheet->window()->findChild<QLineEdit *>(QStringLiteral("stringField"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::mouseClick(ok, Qt::LeftButton);

    QMessageBox *box = nullptr;
    ASSERT_TRUE(waitFor([&] { return (box = manager->alert()) != nullptr; }));
    EXPECT_EQ(box->text(), QString::fromUtf8(c.warning));
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return manager->alert() == nullptr; }));
    EXPECT_EQ(rowNames(*manager), QStringList{"Mine"});
  }
  sheet->setStringValue(QString());
  sheet->setTitle(QString());
}

TEST_F(TemplateMgr, SelectionByIdClickAndReplace) {
  open(kThreeCategories);
  QSignalSpy selections(manager, &ZTMUITemplateMgrControl::selectIndexSetChanged);
  // A click on row 1 reports the new row.
  QTest::mouseClick(manager->tableView()->viewport(), Qt::LeftButton, {},
                    manager->tableView()->visualRect(manager->listModel()->index(1, 0)).center());
  ASSERT_EQ(selections.count(), 1);
  EXPECT_EQ(manager->selectIndexSet(), ZTIndexSet{1});
  EXPECT_STREQ(manager->selectTemplate()->name(), "Summer");
  // The selected row is drawn in the selection orange.
  EXPECT_EQ(rowPixels(1).pixelColor(3, 3), QColor(252, 156, 104));

  struct Case {
    const char *label;
    const char *id;
    bool found;
  };
  manager->setSelectCategoryIndex(kFirst + 1);
  const std::string winterID = package->categoryAtIndex(1)->templateAtIndex(0)->ID();
  // Winter lies in category row 0 only inside the application ("All").
  for (const Case &c : {Case{"unknown", "tm_nothing", false}, Case{"null", nullptr, false},
                        Case{"winter", winterID.c_str(), !kAuthoring}}) {
    SCOPED_TRACE(c.label);
    ZTMenuTemplate *result = manager->setCurSelectTemplateWithID(c.id);
    EXPECT_EQ(result != nullptr, c.found);
    EXPECT_FALSE(manager->selectTempIDSetting());
    if (c.found) {
      EXPECT_EQ(manager->selectCategoryIndex(), 0);
      EXPECT_EQ(manager->selectTemplate(), result);
      EXPECT_EQ(manager->selectIndexSet(), ZTIndexSet{3});
    }
  }

  // Replacing the shown template keeps the row and flags the re-selection.
  manager->setSelectCategoryIndex(kFirst);
  manager->setSelectIndexSet({1});
  ZTMenuTemplate *old = manager->selectTemplate();
  auto replacement = rpMake<ZTMenuTemplate>(*old);
  replacement->setName("Summer 2");
  std::vector<bool> flagged;
  const auto watch = QObject::connect(manager, &ZTMUITemplateMgrControl::selectIndexSetChanged, manager,
                                      [&] { flagged.push_back(manager->ignoreIndexsetChange()); });
  manager->replaceTemplate(old, replacement.get());
  QObject::disconnect(watch);
  EXPECT_EQ(flagged, std::vector<bool>{true});
  EXPECT_FALSE(manager->ignoreIndexsetChange());
  EXPECT_EQ(manager->selectIndexSet(), ZTIndexSet{1});
  EXPECT_EQ(manager->selectTemplate(), replacement.get());
}

TEST_F(TemplateMgr, CopyNamesAndCategoryAlerts) {
  open({{"Seasons", {{"Spring"}, {"Spring 2"}}}});
  undo()->setChange(false);
  manager->setSelectCategoryIndex(kFirst);
  manager->setSelectIndexSet({0});
  EXPECT_EQ(manager->standNewTemplateName("Spring"), "Spring 3");
  EXPECT_EQ(manager->standNewTemplateName("Autumn"), "Autumn");
  manager->clickCopyTemplate();
  ZTMenuTemplateCategory *seasons = package->categoryAtIndex(0);
  ASSERT_EQ(seasons->numberOfTemplateList(), 3);
  // Inside the application the category names an added page by its custom rule.
  if (kAuthoring) {
    EXPECT_STREQ(seasons->templateAtIndex(2)->name(), "Spring 3");
  }
  EXPECT_EQ(manager->selectIndexSet(), ZTIndexSet{2});
  EXPECT_TRUE(undo()->change());

  // The last category stays, with its alert.
  QString title;
  manager->clickDeleteCategory();
  EXPECT_EQ(takeAlert(&title), QString::fromUtf8("必须 至少保留一个类别!"));
  EXPECT_EQ(title, QStringLiteral("Warning"));
  EXPECT_EQ(package->numberOfCategoryList(), 1);

  struct Case {
    const char *name;
    const char *alert;  // null: accepted
  };
  for (const Case &c :
       {Case{"", "名字不能为空"}, Case{"Seasons", "已经存在相同的名字了!"}, Case{"Party", nullptr}}) {
    SCOPED_TRACE(c.name);
    const bool added = manager->newCategoryWithName(QString::fromUtf8(c.name));
    EXPECT_EQ(added, c.alert == nullptr);
    if (c.alert) {
      EXPECT_EQ(takeAlert(), QString::fromUtf8(c.alert));
    }
  }
  ASSERT_EQ(package->numberOfCategoryList(), 2);
  EXPECT_EQ(manager->selectCategoryIndex(), kFirst + 1);
  EXPECT_EQ(manager->categoryChooser()->currentText(), QStringLiteral("Party"));
  // Renaming to its own name: nothing, no alert.
  EXPECT_FALSE(manager->changeCategoryNameWithString("Party"));
  QApplication::processEvents();
  EXPECT_EQ(manager->alert(), nullptr);
  EXPECT_FALSE(manager->changeCategoryNameWithString("Seasons"));
  EXPECT_EQ(takeAlert(), QString::fromUtf8("已经存在相同的名字了!"));

  // Through the real sheet: the rename takes the typed name.
  manager->clickSettingCcategoryName();
  answerSheet(QStringLiteral("Category Name:"), QStringLiteral("Party"), QStringLiteral("Festa"));
  ASSERT_TRUE(waitFor([&] { return QString::fromUtf8(package->categoryAtIndex(1)->name()) == "Festa"; }));
  EXPECT_EQ(manager->categoryNameList().last(), QStringLiteral("Festa"));

  // Deleting a category that is not the last one.
  manager->clickDeleteCategory();
  EXPECT_EQ(package->numberOfCategoryList(), 1);
  EXPECT_EQ(manager->selectCategoryIndex(), kFirst);
}

TEST_F(TemplateMgr, DeletingTemplates) {
  using scenebase::ZTMenuSourceTypeUser;
  open({{"Classic",
         {{"A", ZTMenuSourceTypeUser}, {"B", ZTMenuSourceTypeUser}, {"C"}, {"D", ZTMenuSourceTypeUser}}},
        {scenebase::ZTMenuCustomName, {{"Mine", ZTMenuSourceTypeUser}}}});
  manager->setSelectCategoryIndex(kFirst);
  ZTMenuTemplateCategory *classic = package->categoryAtIndex(0);

  // Shipped templates resist inside the application: no hover button, no deletion.
  EXPECT_EQ(manager->tableViewCanDeleteAtRow(manager->tableView(), 2), kAuthoring);
  EXPECT_FALSE(manager->tableViewCanDeleteAtRow(manager->tableView(), 4));
  EXPECT_FALSE(manager->tableViewCanDeleteAtRow(manager->tableView(), -1));

  // Selections after deletes: (selected row, deleted row) to the new selection.
  struct Case {
    int selected, deleted;
    ZTIndexSet after;
    QStringList left;
  };
  for (const Case &c :
       {Case{3, 1, {2}, {"A", "C", "D"}}, Case{0, 0, {0}, {"C", "D"}}, Case{0, 1, {0}, {"C"}}}) {
    SCOPED_TRACE(c.deleted);
    manager->setSelectIndexSet({c.selected});
    // The row's own first: in the application the shipped C stays.
    const QString name = QString::fromUtf8(classic->templateAtIndex(c.deleted)->name());
    if (!kAuthoring && name == "C") continue;
    manager->deleteTemplateAtRow(c.deleted);
    EXPECT_EQ(manager->selectIndexSet(), c.after);
    EXPECT_EQ(pageNames(classic), c.left);
  }

  // The custom category's last template takes the category along.
  manager->setSelectCategoryIndex(kFirst + 1);
  ASSERT_EQ(rowNames(*manager), QStringList{"Mine"});
  manager->tableView()->setFocus();
  QTest::keyClick(manager->tableView(), Qt::Key_Backspace);
  EXPECT_EQ(package->numberOfCategoryList(), 1);
  EXPECT_EQ(manager->selectCategoryIndex(), 0);
  EXPECT_EQ(manager->categoryNameList().size(), kFirst + 1);
  EXPECT_TRUE(undo()->change());
}

#ifndef DW_AUTHORING_MODE
TEST_F(TemplateMgr, DeletedUnderAllStaysDeletedOnDisk) {
  using scenebase::ZTMenuSourceTypeUser;
  open({{"Classic", {{"Spring"}}},
        {scenebase::ZTMenuCustomName, {{"Mine", ZTMenuSourceTypeUser}, {"Ours", ZTMenuSourceTypeUser}}}});
  ASSERT_EQ(rowNames(*manager), (QStringList{"Spring", "Mine", "Ours"}));
  // The hover delete button over the user's row, clicked.
  GYTableView *table = manager->tableView();
  const QRect row = table->visualRect(manager->listModel()->index(1, 0));
  // Two moves inside the row: a pointer already resting on the centre (an
  // earlier case's double click) would send no move for the first alone.
  QTest::mouseMove(table->viewport(), row.center() - QPoint(0, 1));
  QTest::mouseMove(table->viewport(), row.center());
  ASSERT_TRUE(waitFor([&] { return table->deleteButton()->isVisible(); }));
  QTest::mouseClick(table->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(rowNames(*manager), (QStringList{"Spring", "Ours"}));
  EXPECT_EQ(pageNames(package->categoryAtIndex(1)), QStringList{"Ours"});
  // Saved at once: the package read again from disk has lost it too.
  EXPECT_EQ(pageNames(reopen(package.get())->categoryAtIndex(1)), QStringList{"Ours"});

  // Deleted in its own category, it leaves All as well.
  manager->setSelectCategoryIndex(2);
  manager->deleteTemplateAtRow(0);
  EXPECT_EQ(package->numberOfCategoryList(), 1);
  EXPECT_EQ(manager->selectCategoryIndex(), 0);
  EXPECT_EQ(rowNames(*manager), QStringList{"Spring"});
  EXPECT_EQ(reopen(package.get())->numberOfCategoryList(), 1);
  // Shipped rows take no new name: no sheet opens.
  manager->tableViewDoubleClickforRow(table, 0);
  QApplication::processEvents();
  EXPECT_FALSE(HNSetStringWindowCtr::shareObject()->window()->isVisible());
}
#else
TEST_F(TemplateMgr, DragReorderBetweenRowsOnly) {
  open({{"Classic", {{"A"}, {"B"}, {"C"}, {"D"}}}});
  undo()->setChange(false);
  QAbstractItemModel *model = manager->listModel();
  ZTMenuTemplateCategory *classic = package->categoryAtIndex(0);
  struct Case {
    int from, dropRow;
    bool ontoRow, moved;
    QStringList after;
    int selected;
  };
  for (const Case &c :
       {Case{0, 2, true, false, {"A", "B", "C", "D"}, 0}, Case{0, 2, false, true, {"B", "A", "C", "D"}, 1},
        Case{3, 0, false, true, {"D", "B", "A", "C"}, 0}, Case{1, 4, false, true, {"D", "A", "C", "B"}, 3}}) {
    SCOPED_TRACE(c.dropRow);
    const std::unique_ptr<QMimeData> data(model->mimeData({model->index(c.from, 0)}));
    ASSERT_TRUE(data && data->hasFormat(ZTMUITemplateMgrControl::kRowMimeType));
    // Onto a row: Qt gives row -1 and the row as parent.
    const int row = c.ontoRow ? -1 : c.dropRow;
    const QModelIndex parent = c.ontoRow ? model->index(c.dropRow, 0) : QModelIndex();
    EXPECT_EQ(model->canDropMimeData(data.get(), Qt::MoveAction, row, 0, parent), c.moved);
    manager->setSelectIndexSet({0});
    QSignalSpy selections(manager, &ZTMUITemplateMgrControl::selectIndexSetChanged);
    EXPECT_EQ(model->dropMimeData(data.get(), Qt::MoveAction, row, 0, parent), c.moved);
    EXPECT_EQ(pageNames(classic), c.after);
    if (c.moved) {
      ASSERT_EQ(selections.count(), 1);
      EXPECT_EQ(manager->selectIndexSet(), ZTIndexSet{c.selected});
    }
  }
  EXPECT_FALSE(undo()->change());
  // Foreign data is refused.
  QMimeData text;
  text.setText("0");
  EXPECT_FALSE(model->canDropMimeData(&text, Qt::MoveAction, 1, 0, {}));

  // A template added through the sheet keeps the typed name here.
  manager->clickAddTemplate();
  answerSheet(QStringLiteral("Template Name:"), QString(), QStringLiteral("Extra"));
  ASSERT_TRUE(waitFor([&] { return classic->numberOfTemplateList() == 5; }));
  EXPECT_EQ(rowNames(*manager).last(), QStringLiteral("Extra"));
  EXPECT_EQ(manager->selectIndexSet(), ZTIndexSet{4});
  EXPECT_TRUE(undo()->change());
}
#endif
