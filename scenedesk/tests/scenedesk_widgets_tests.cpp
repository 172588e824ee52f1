// The side panels' shared widgets, driven as a user would: the image list and
// its table, the custom-drawn controls, the name sheet and the preview cell.
// Mouse events go through the window, so they reach whatever widget lies under
// the pointer, with enter and leave, as a user's would.
#define QTEST_QPA_MOUSE_HANDLING

#include "GYTableView.h"
#include "HNSetStringWindowCtr.h"
#include "ZTInternationalizationMgrBase.h"
#include "ZTMUClipArtListViewControl.h"
#include "ZTMUIColorWell.h"
#include "ZTMUIComboBoxCell.h"
#include "ZTMUIFrameCustomizeViewCtr.h"
#include "ZTMUIIconButtonCustomizeViewCtr.h"
#include "ZTMUIImageCell.h"
#include "ZTMUIImageOpenPanel.h"
#include "ZTMUIPopUpButtonCell.h"
#include "ZTMUIShadeView.h"
#include "ZTMUImageListViewControl.h"
#include "ZTMenuBgCustomizeViewCtrl.h"
#include "ZTNotificationCenter.h"
#include "guisupport.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QColorDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include <sys/stat.h>

using namespace scenedesk;

namespace {

using Localization = dwcommon::ZTInternationalizationMgrInstance<dwcommon::ZTScenedeskLocalization>;

// Compares red, green and blue separately and leaves alpha out. The tolerance is inclusive, so 127
// against 129 passes and 127 against 130 fails; it absorbs the rounding of blended or halved
// colours.
bool sameColor(QColor a, QColor b, int tolerance = 2) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// The actual colour is evaluated once for the check and again only when the message is built, so
// pass an expression without side effects. It must already be a QColor, while the expected one may
// be a constant such as Qt::white.
#define EXPECT_COLOR(actual, expected)     \
  EXPECT_TRUE(sameColor(actual, expected)) \
      << "got " << (actual).name().toStdString() << " expected " << QColor(expected).name().toStdString()

QImage solid(int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  return image;
}

// It only records calls and removes nothing from the list. Rows and indexes therefore stay as
// filled after a delete request, and a case can go on using the same row numbers.
struct RecordingListDelegate : ZTMUImageListDelegate {
  QList<int> deleted;
  int addClicks = 0;
  void ZTMUImageListDelegate_deleteAtIndex(int index) override { deleted.append(index); }
  void ZTMUImageListDelegate_AddClickAction() override { ++addClicks; }
};

// Makes one picture entry for each flag, in order, so the flag's position is the row number. With
// {true, false, true} only row 1 refuses deletion.
ZTMUIImageObjectList entries(std::initializer_list<bool> canDelete) {
  ZTMUIImageObjectList list;
  int i = 0;
  for (bool can : canDelete) {
    auto entry = ZTMUIImageObject::imageObject();
    // Hues step by 90 degrees (0, 90, 180, 270) and wrap at 360 to stay in the range fromHsv
    // takes. Neighbouring rows thus differ, and none of these colours comes near the selection
    // orange.
    entry->setImage(solid(200, 113, QColor::fromHsv((i++ * 90) % 360, 200, 200)));
    entry->setCanDelete(can);
    list.append(entry);
  }
  return list;
}

// A list of 200 by 400 at the left of a wider window, so the pointer can leave it.
struct ListFixture : ::testing::Test {
  QWidget window;
  ZTMUImageListViewControl *list = nullptr;
  RecordingListDelegate delegate;

  // The window has to be exposed before a case sends mouse events, because they are delivered
  // through it. A failed assertion here makes the test framework skip the body of the case.
  void SetUp() override {
    window.resize(300, 400);
    list = ZTMUImageListViewControl::imageListViewControl(&window);
    list->setGeometry(0, 0, 200, 400);
    list->setDelegate(&delegate);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  GYTableView *table() { return list->tableView(); }
  QWidget *viewport() { return table()->viewport(); }
  // isVisible also needs the button's parents to be visible, so this answers whether the user
  // could see the button, not just whether it was told to show.
  bool buttonShown() { return table()->deleteButton()->isVisible(); }
};

TEST_F(ListFixture, HoverButtonFollowsDeletableRowsAndLeaves) {
  list->setImageList(entries({true, false, true}));
  // Rows of 108: 0 to 107, 108 to 215, 216 to 323; the viewport is 200 wide.
  struct Case {
    QPoint at;
    bool shown;
    QPoint buttonAt;
  };
  // The expected position is the row's top right corner moved in by 5 and down by 10 for an
  // 18-pixel button. For row 2 that gives x = 200 - 18 - 5 = 177 and y = 216 + 10 = 226.
  const Case cases[] = {
      {{50, 50}, true, {200 - 18 - 5, 0 + 10}},
      {{50, 150}, false, {}},
      {{50, 250}, true, {200 - 18 - 5, 216 + 10}},
      {{50, 360}, false, {}},  // below the rows
  };
  for (const Case &c : cases) {
    QTest::mouseMove(viewport(), c.at);
    // Shown and hidden cases alternate, so from the second case on the wait must see the state
    // change and cannot pass on what the previous case left. Keep that alternation when adding
    // cases.
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttonShown() == c.shown; }, 2000));
    if (c.shown) {
      EXPECT_EQ(table()->deleteButton()->pos(), c.buttonAt);
      EXPECT_EQ(table()->deleteButton()->size(), QSize(18, 18));
      EXPECT_FALSE(table()->deleteButton()->accessibleName().isEmpty());
    }
  }
  // Leaving the table hides it.
  QTest::mouseMove(viewport(), {50, 50});
  ASSERT_TRUE(QTest::qWaitFor([&] { return buttonShown(); }, 2000));
  // x = 260 is right of the 200-pixel list but still inside the 300-pixel window, so the table
  // gets a real leave event.
  QTest::mouseMove(&window, {260, 50});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !buttonShown(); }, 2000));

  // Without the hover button at all, never.
  table()->setHasDeleteButton(false);
  // Both points lie in row 0, which is deletable and would show the button otherwise. The second
  // move stays within the row, so moves after entering are covered as well as the entry.
  QTest::mouseMove(viewport(), {50, 40});
  QTest::mouseMove(viewport(), {50, 60});
  // There is no change to wait for when nothing should appear, so the pending events are run
  // before the state is read.
  QApplication::processEvents();
  EXPECT_FALSE(buttonShown());
  EXPECT_TRUE(delegate.deleted.isEmpty());
}

// y = 260 falls in row 2 (216 to 323), so the delegate must get 2. The button has to be visible
// first because the click is aimed at its centre through the window. It hides again without the
// pointer moving away.
TEST_F(ListFixture, HoverButtonClickSendsItsRow) {
  list->setImageList(entries({true, false, true}));
  QTest::mouseMove(viewport(), {60, 260});
  ASSERT_TRUE(QTest::qWaitFor([&] { return buttonShown(); }, 2000));
  QTest::mouseClick(table()->deleteButton(), Qt::LeftButton);
  EXPECT_EQ(delegate.deleted, QList<int>{2});
  EXPECT_FALSE(buttonShown());
}

TEST_F(ListFixture, DeleteKeyAndCellButtonOnlyForDeletableEntries) {
  list->setImageList(entries({true, false, true}));
  table()->setFocus();
  // No selection: nothing.
  QTest::keyClick(table(), Qt::Key_Backspace);
  EXPECT_TRUE(delegate.deleted.isEmpty());
  // A shipped entry selected by a click: nothing.
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, {50, 150});
  // Fatal on purpose: if the click had selected nothing, the following key press would be ignored
  // for the wrong reason and the check would prove nothing.
  ASSERT_EQ(list->selectSet(), ZTIndexSet{1});
  QTest::keyClick(table(), Qt::Key_Backspace);
  EXPECT_TRUE(delegate.deleted.isEmpty());
  // A deletable one: its index.
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, {50, 250});
  ASSERT_EQ(list->selectSet(), ZTIndexSet{2});
  QTest::keyClick(table(), Qt::Key_Backspace);
  EXPECT_EQ(delegate.deleted, QList<int>{2});
  // Forward delete is not the delete key.
  QTest::keyClick(table(), Qt::Key_Delete);
  // The list still holds just the earlier 2. Row 2 is still selected and deletable, so a reaction
  // to this key would have appended a second entry.
  EXPECT_EQ(delegate.deleted, QList<int>{2});

  // The cell's own button asks the entry too.
  delegate.deleted.clear();
  // click() triggers the button directly, without a pointer and without the hover state. The
  // refusal for row 1 must therefore come from the entry's own flag, not from the button being out
  // of reach.
  list->cellAtRow(1)->deleteButton()->click();
  EXPECT_TRUE(delegate.deleted.isEmpty());
  list->cellAtRow(0)->deleteButton()->click();
  EXPECT_EQ(delegate.deleted, QList<int>{0});
}

// Switching the add button on does not touch the rows already there. The next fill appends one
// extra entry, so two pictures give three entries and the add row has index 2. Code that walks
// imageList() has to expect that last entry.
TEST_F(ListFixture, AddRowIsNeverSelectedAndMustBeSetBeforeFilling) {
  list->setImageList(entries({true, true}));
  EXPECT_EQ(list->imageList().size(), 2);
  list->setShowAddButton(true);
  EXPECT_EQ(list->imageList().size(), 2);  // waits for the next fill
  EXPECT_EQ(table()->model()->rowCount(), 2);
  list->setImageList(entries({true, true}));
  ASSERT_EQ(list->imageList().size(), 3);
  EXPECT_EQ(table()->model()->rowCount(), 3);
  EXPECT_TRUE(list->imageList().last()->isAddObject());

  QSignalSpy selections(list, &ZTMUImageListViewControl::selectSetChanged);
  // The add row starts at 216, so y = 221 is near its top edge and x = 20 near its left. The click
  // is meant for the row itself, to show that it cannot be selected like a picture.
  QTest::mouseClick(viewport(), Qt::LeftButton, {}, {20, 216 + 5});
  EXPECT_TRUE(list->selectSet().isEmpty());
  // Its button asks the owner to add.
  ZTMUTableCellView *addCell = list->cellAtRow(2);
  ASSERT_TRUE(addCell && addCell->addButton());
  // Pressing the button reports to the delegate once and still leaves the selection empty; the
  // owner decides what adding means.
  QTest::mouseClick(addCell->addButton(), Qt::LeftButton);
  EXPECT_EQ(delegate.addClicks, 1);
  EXPECT_TRUE(list->selectSet().isEmpty());
}

// The second fill brings new entry objects, so what survives is the index 1 and not a particular
// entry. The pixels are read after that refill, which shows that the kept selection is also
// painted.
TEST_F(ListFixture, SelectionSurvivesReloadAndPaintsOrange) {
  list->setImageList(entries({true, false, true}));
  list->setSelectSet({1});
  list->setImageList(entries({true, false, true}));
  EXPECT_EQ(list->selectSet(), ZTIndexSet{1});
  const QImage shot = dwtest::saveScreenshot(list, "scenedesk_image_list");
  // The row's margin around its picture shows the selection.
  EXPECT_COLOR(shot.pixelColor(1, 108 + 1), QColor(252, 156, 104));
  // Row 0 is not selected, so the same margin spot there must not be orange. Without this check a
  // list painted orange all over would pass.
  EXPECT_FALSE(sameColor(shot.pixelColor(1, 1), QColor(252, 156, 104)));
  EXPECT_FALSE(sameColor(shot.pixelColor(100, 108 + 54), QColor(252, 156, 104)));  // the picture
}

// Restores the interface language a case changed.
struct LanguageGuard {
  // The language is read when the guard is made, so create it before the first change. On leaving
  // the scope the old language is set and announced again, which lets widgets that are still
  // alive, including shared ones, relabel for later cases.
  QString saved = Localization::sharedObject()->language();
  ~LanguageGuard() {
    Localization::sharedObject()->setLanguage(saved);
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  }
};

TEST_F(ListFixture, RowHeightFollowsTheLanguage) {
  LanguageGuard guard;
  ZTMUImageListViewControl *other = ZTMUImageListViewControl::imageListViewControl(&window);
  // A height set by hand holds through the fill but not through a language change: this list goes
  // from 60 to 120 with Japanese and then to 108, never back to 60.
  other->setRowHeight(60);
  list->setImageList(entries({true, true}));
  other->setImageList(entries({true, true}));
  EXPECT_EQ(table()->rowHeight(0), 108);
  EXPECT_EQ(other->tableView()->rowHeight(1), 60);
  const struct {
    QString language;
    int height;
  } cases[] = {
      {QStringLiteral("日本語"), 120}, {QStringLiteral("English"), 108}, {QStringLiteral("Deutsch"), 108}};
  for (const auto &c : cases) {
    Localization::sharedObject()->setLanguage(c.language);
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
    // Both lists must follow the one notification, and both the stored height and the height of a
    // real row are checked, since the rows were laid out before the language changed.
    for (ZTMUImageListViewControl *l : {list, other}) {
      EXPECT_EQ(l->rowHeight(), c.height) << c.language.toStdString();
      EXPECT_EQ(l->tableView()->rowHeight(1), c.height) << c.language.toStdString();
    }
  }
}

struct RecordingTableDelegate : GYTableViewDelegate {
  QList<int> doubleClicks;
  void tableViewDoubleClickforRow(GYTableView *, int row) override { doubleClicks.append(row); }
};

TEST(GYTableViewTest, DoubleClickReportsRowsThenReachesTheTable) {
  GYTableView table;
  QStandardItemModel model(2, 1);
  table.setModel(&model);
  RecordingTableDelegate delegate;
  table.setTableDelegate(&delegate);
  table.resize(200, 300);
  table.verticalHeader()->setDefaultSectionSize(40);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  // With sections of 40, row 1 covers y 40 to 79, so this is 45. The two rows end at 80, which
  // puts the later double click at y = 250 in the empty area.
  const int rowY = table.rowViewportPosition(1) + 5;
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, {20, rowY});
  EXPECT_EQ(delegate.doubleClicks, QList<int>{1});
  EXPECT_EQ(table.currentIndex().row(), 1);  // the table's own handling selected it
  QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, {20, 250});  // below the rows
  // Still one entry: a double click below the rows is not passed on as row -1, so a delegate need
  // not check for it on this path.
  EXPECT_EQ(delegate.doubleClicks, QList<int>{1});
  EXPECT_EQ(table.buttonSpaceSize(), QSizeF(5, 10));
  EXPECT_FALSE(table.hasDeleteButton());
}

TEST(ColorWellTest, WhiteBoxWithTheColourInside) {
  ZTMUIColorWell well;
  well.resize(44, 24);
  const struct {
    QColor color;
    QColor centre;
  } cases[] = {
      {QColor(0, 0, 255), QColor(0, 0, 255)},
      {QColor(255, 0, 0, 128), QColor(255, 127, 127)},  // blends with the white box
  };
  // The points run inwards from the edge: x = 1 and 2 are still the white box, x = 3 is already
  // the colour. For red with alpha 128 over white, green and blue become 255 * 127 / 255 = 127.
  for (const auto &c : cases) {
    well.setColor(c.color);
    const QImage shot = well.grab().toImage();
    EXPECT_COLOR(shot.pixelColor(1, 1), Qt::white);
    EXPECT_COLOR(shot.pixelColor(2, 12), Qt::white);
    EXPECT_COLOR(shot.pixelColor(3, 12), c.centre);
    EXPECT_COLOR(shot.pixelColor(22, 12), c.centre);
    EXPECT_COLOR(shot.pixelColor(40, 20), c.centre);
  }
}

// The well takes over the colour while the dialog is still open: setCurrentColor alone changes it
// and sends one signal, without OK. After the dialog is rejected, colorDialog() becomes null a
// little later, hence the wait.
TEST(ColorWellTest, ClickOpensTheColourDialogOnItsWindow) {
  QWidget window;
  auto *well = new ZTMUIColorWell(&window);
  well->setGeometry(10, 10, 44, 24);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy picked(well, &ZTMUIColorWell::colorChanged);
  QTest::mouseClick(well, Qt::LeftButton);
  QColorDialog *dialog = well->colorDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isVisible(); }, 2000));
  // The dialog has to be Qt's own so that it is an ordinary widget here, whose visibility and
  // current colour the case can read and set.
  EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
  EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
  dialog->setCurrentColor(QColor(10, 200, 30));
  ASSERT_EQ(picked.count(), 1);
  EXPECT_EQ(well->color(), QColor(10, 200, 30));
  dialog->reject();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !well->colorDialog(); }, 2000));
}

// Arrow pixels in a frame at the origin, from the arrow shape: the wide row is
// 8 pixels, the point 2 pixels in the middle.
TEST(CellTest, ArrowsWhereTheUserSeesThem) {
  const QColor ink(72, 72, 72);
  struct Probe {
    QPoint at;
    bool inked;
  };
  {
    ZTMUIPopUpButtonCell cell;
    cell.resize(120, 25);
    // With one arrow it is centred in the height: 8 pixels wide from x = 104 to 111, five rows
    // from y = 10 to 14, with the point at x = 107 and 108. The probe at (109, 13) lies where the
    // two-arrow layout has the wide row of its down arrow, so it must stay clear.
    cell.setOnlyDown(true);
    const QImage shot = dwtest::saveScreenshot(&cell, "scenedesk_popup_cell");
    // One down arrow at (120 - 16, (25 - 5) / 2) = (104, 10).
    const Probe probes[] = {{{104, 10}, true}, {{111, 10}, true}, {{104, 14}, false},
                            {{107, 14}, true}, {{109, 7}, false}, {{109, 13}, false}};
    for (const Probe &p : probes)
      EXPECT_EQ(sameColor(shot.pixelColor(p.at), ink), p.inked) << p.at.x() << "," << p.at.y();
    EXPECT_COLOR(shot.pixelColor(0, 0), QColor(153, 153, 153));
    EXPECT_COLOR(shot.pixelColor(2, 2), Qt::white);
  }
  // Both cells must draw the same pair of arrows around the middle, y = 12. The up arrow has its
  // point at y = 6 and its wide row at 10; the down arrow has its wide row at 13 and its point at
  // 17. Both span x = 109 to 116.
  for (bool combo : {false, true}) {
    std::unique_ptr<QComboBox> box;
    if (combo) {
      // The fill is set through the concrete type before the box takes ownership as a plain
      // QComboBox, which does not have these setters.
      auto *cell = new ZTMUIComboBoxCell;
      cell->setBlackColor(0);
      cell->setGreenColor(0);  // red fill
      box.reset(cell);
    } else {
      box = std::make_unique<ZTMUIPopUpButtonCell>();
    }
    box->resize(120, 24);
    const QImage shot = box->grab().toImage();
    // Up arrow at (109, 12 - 6), down arrow at (109, 12 + 1); the full width, no narrower bezel.
    const Probe probes[] = {{{109, 10}, true}, {{116, 10}, true}, {{109, 6}, false},  {{112, 6}, true},
                            {{109, 13}, true}, {{116, 13}, true}, {{109, 17}, false}, {{112, 17}, true}};
    for (const Probe &p : probes)
      EXPECT_EQ(sameColor(shot.pixelColor(p.at), ink), p.inked)
          << combo << " " << p.at.x() << "," << p.at.y();
    // The last pixel of the 120 by 24 widget carries the border grey, so the frame reaches the
    // full size.
    EXPECT_COLOR(shot.pixelColor(119, 23), QColor(153, 153, 153));
    if (combo) {
      EXPECT_COLOR(shot.pixelColor(100, 3), QColor(255, 0, 0));  // its own button area
    }
  }
}

// Returning false lets the event continue, so the recorder does not alter what it observes.
// Installed on the window, it sees a key sent to the shade only if the shade ignores it and Qt
// passes it on to the parent.
struct KeyRecorder : QObject {
  int keys = 0;
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) ++keys;
    return false;
  }
};

TEST(ShadeViewTest, SwallowsClicksButNotKeys) {
  QWidget window;
  window.resize(200, 100);
  auto *button = new QPushButton(QStringLiteral("under"), &window);
  button->setGeometry(10, 10, 100, 40);
  // Created after the button, so it is stacked above it and covers the whole window. The later
  // click at (50, 30) is inside the button's rectangle and would reach the button if the shade let
  // it through.
  auto *shade = new ZTMUIShadeView(&window);
  shade->setGeometry(window.rect());
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QSignalSpy clicks(button, &QPushButton::clicked);
  QTest::mouseClick(&window, Qt::LeftButton, {}, {50, 30});
  EXPECT_EQ(clicks.count(), 0);
  KeyRecorder recorder;
  window.installEventFilter(&recorder);
  QTest::keyClick(shade, Qt::Key_A);
  EXPECT_EQ(recorder.keys, 1);
  // Half-transparent black over the window.
  const QImage shot = window.grab().toImage();
  const QColor under = window.palette().color(QPalette::Window);
  // The point is clear of the button, so it shows only the window's background under the shade.
  // Half black halves each channel: 240 becomes 120, with odd values covered by the tolerance.
  EXPECT_COLOR(shot.pixelColor(190, 90), QColor(under.red() / 2, under.green() / 2, under.blue() / 2));
}

// The shared sheet, left with an empty text and caption.
struct NameSheetFixture : ::testing::Test {
  QWidget window;
  // One sheet is shared by all users in the process, so text and caption would carry over from
  // case to case. That is why they are emptied both before and after each case.
  HNSetStringWindowCtr *sheet = HNSetStringWindowCtr::shareObject();
  // Empty until the sheet's completion has run, which distinguishes no answer yet from an answer
  // of false, meaning OK.
  std::optional<bool> result;

  void SetUp() override {
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    sheet->setStringValue(QString());
    sheet->setTitle(QString());
  }
  // A case may end with the sheet open, as the line break case does. It is cancelled here and the
  // events are run while the fixture still exists, because the completion writes to a member of
  // this object.
  void TearDown() override {
    if (sheet->window()->isVisible()) sheet->clickCancelAction();
    QApplication::processEvents();
    sheet->setStringValue(QString());
    sheet->setTitle(QString());
  }
  void begin() {
    sheet->beginSheetModalForWindow(&window, [this](bool cancelled) { result = cancelled; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->window()->isVisible(); }, 2000));
  }
  QLineEdit *field() { return sheet->window()->findChild<QLineEdit *>(QStringLiteral("stringField")); }
  QPushButton *button(const char *name) {
    return sheet->window()->findChild<QPushButton *>(QString::fromLatin1(name));
  }
};

// The fixture left the title empty, so the sheet falls back to its default caption. OK reports
// false because the flag means cancelled, and the text is read from the sheet, not from the
// completion.
TEST_F(NameSheetFixture, OkHandsBackTheTypedTextWithTheDefaultCaption) {
  begin();
  EXPECT_EQ(sheet->window()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(sheet->window()->parentWidget(), &window);
  auto *caption = sheet->window()->findChild<QLabel *>(QStringLiteral("titleLabel"));
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), QStringLiteral("name"));
  QTest::keyClicks(field(), QStringLiteral("Spring"));
  QTest::mouseClick(button("okButton"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2000));
  EXPECT_FALSE(*result);
  EXPECT_EQ(sheet->stringValue(), QStringLiteral("Spring"));
  EXPECT_FALSE(sheet->window()->isVisible());
}

TEST_F(NameSheetFixture, CancelGivesYesAndACaptionSetBeforeStays) {
  // Set before the sheet opens: a title that is not empty is kept, and only an empty one gets the
  // default caption.
  sheet->setTitle(QStringLiteral("Template Name:"));
  sheet->setStringValue(QStringLiteral("Old"));
  begin();
  EXPECT_EQ(field()->text(), QStringLiteral("Old"));
  QTest::keyClicks(field(), QStringLiteral("er"));
  QTest::mouseClick(button("cancelButton"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 2000));
  EXPECT_TRUE(*result);
  EXPECT_EQ(sheet->window()->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(),
            QStringLiteral("Template Name:"));
}

// The text is set while the sheet is open. The field first holds it unchanged, and the breaks go
// when the event loop runs, so \"a\\nb\\r\" becomes \"ab\". Code that reads the value straight
// after setting it still gets the breaks.
TEST_F(NameSheetFixture, LineBreaksDropOneTurnLater) {
  begin();
  sheet->setStringValue(QStringLiteral("a\nb\r"));
  EXPECT_EQ(field()->text(), QStringLiteral("a\nb\r"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->stringValue() == QStringLiteral("ab"); }, 2000));
  EXPECT_EQ(field()->text(), QStringLiteral("ab"));
}

// A 100 by 50 red picture in a 200 by 200 preview. The plain drawing fits it
// into (2, 2, 196, 196) at y 51 to 149; the stretch modes draw into (5, 5, 190, 190).
TEST(ImageCellTest, StretchModesOverThePlainDrawing) {
  const QColor plain = ZTMUIImageCell::plainBackgroundColor(), red(255, 0, 0), pad(0, 0, 255);
  // The point (100, 30) tells the modes apart: it lies above the plain picture, which starts at y
  // = 51, so only a stretched picture or a pad can colour it. In mode 1 the fitted picture is 190
  // by 95, from y = 52 or so to 147, and leaves it free too.
  const struct {
    int mode;
    bool withPad;
    QPoint at;
    QColor expected;
  } cases[] = {
      {0, false, {100, 30}, red},    // stretched over the inset
      {0, false, {3, 30}, plain},    // the border keeps the plain drawing
      {1, false, {100, 30}, plain},  // around the fitted picture, the plain drawing
      {1, false, {100, 100}, red},  {1, true, {100, 30}, pad},  // a pad leaves only the 5-pixel border plain
      {1, true, {6, 30}, pad},      {1, true, {3, 30}, plain}, {1, true, {1, 100}, plain},
      {2, false, {1, 100}, red},     // 380 wide from x -90: past the inset, not clipped
      {2, false, {100, 30}, red},    // 190 high: the whole inset's height
      {3, false, {100, 30}, plain},  // plain only
      {3, false, {100, 100}, red},
  };
  ZTMUIImageCell cell;
  cell.resize(200, 200);
  cell.setImage(solid(100, 50, red));
  for (const auto &c : cases) {
    cell.setStreachMode(c.mode);
    // An invalid QColor stands for no pad. Mode and pad are both set for each case because one
    // cell serves them all and would otherwise keep the previous values.
    cell.setPadColor(c.withPad ? pad : QColor());
    const QImage shot = cell.grab().toImage();
    EXPECT_COLOR(shot.pixelColor(c.at), c.expected)
        << "mode " << c.mode << " pad " << c.withPad << " at " << c.at.x() << "," << c.at.y();
  }
}

TEST(BgCustomizeSheetTest, ResetAndTheStretchRadioGroup) {
  std::unique_ptr<ZTMenuBgCustomizeViewCtrl> sheet(ZTMenuBgCustomizeViewCtrl::bgCustomizeViewCtr());
  sheet->setImage169(solid(16, 9, Qt::red));
  // Values other than the defaults are set first, so the checks after the reset show that
  // something was put back.
  sheet->setStretchMode(2);
  sheet->resetValue();
  EXPECT_TRUE(sheet->image169().isNull());
  EXPECT_TRUE(sheet->image43().isNull());
  EXPECT_TRUE(sheet->stretchAny());
  EXPECT_FALSE(sheet->stretchShort());
  EXPECT_FALSE(sheet->stretchLong());
  EXPECT_EQ(sheet->padColor(), QColor::fromRgbF(0.5f, 0.4f, 0.6f, 1.0f));
  // These setters choose their radio button whatever the argument is: false still selects, giving
  // mode 2 for the long one and mode 1 for the short one. The other buttons of the group follow
  // from the single mode.
  sheet->setStretchLong(false);
  EXPECT_EQ(sheet->stretchMode(), 2);
  sheet->setStretchShort(false);
  EXPECT_EQ(sheet->stretchMode(), 1);
  // Both previews follow.
  for (ZTMUIImageCell *cell : {sheet->cell169(), sheet->cell43()}) {
    EXPECT_EQ(cell->streachMode(), 1);
    EXPECT_EQ(cell->padColor(), QColor::fromRgbF(0.5f, 0.4f, 0.6f, 1.0f));
  }
  // Apply hides the sheet and hands over its values, also without a picture.
  sheet->show();
  int calls = 0;
  // The block holds references to locals and runs inside the click, so the count can be checked
  // right after it. With no picture chosen it gets two null images, and a receiver has to expect
  // them.
  sheet->setAddBackgroudBlock([&](const QImage &a, const QImage &b, const QColor &color, int mode) {
    ++calls;
    EXPECT_TRUE(a.isNull() && b.isNull());
    EXPECT_EQ(color, QColor::fromRgbF(0.5f, 0.4f, 0.6f, 1.0f));
    EXPECT_EQ(mode, 1);
  });
  sheet->clickApplyButton();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(sheet->isHidden());
}

// A PNG whose header claims 20000 by 20000 pixels (1.6 GB as 32-bit pixels).
std::string hugePngHeader() {
  // The bitwise CRC-32 that PNG uses. The checksums have to be right so that a decoder gets as far
  // as the claimed size instead of rejecting the file as damaged.
  auto crc32 = [](const std::string &bytes) {
    uint32_t crc = 0xffffffffu;
    for (unsigned char c : bytes) {
      crc ^= c;
      // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
      // mixed in only when a 1 is shifted out.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
  };
  // PNG stores numbers with the highest byte first: 20000 is 0x4E20 and becomes the bytes 00 00 4E
  // 20.
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // The length counts the data alone, while the checksum covers type and data. An empty IEND
  // therefore has length 0 but still a checksum over its four letters.
  auto chunk = [&](const std::string &type, const std::string &data) {
    return be32(uint32_t(data.size())) + type + data + be32(crc32(type + data));
  };
  const std::string ihdr = be32(20000) + be32(20000) + std::string{8, 6, 0, 0, 0};
  // The byte counts are given explicitly because the image data contains zero bytes, at which a
  // plain C string would end.
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) +
         chunk("IDAT", std::string("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + chunk("IEND", "");
}

TEST(PictureFileTest, OnlyPicturesQtCanDecodeWithinItsLimitCount) {
  const auto dir = dwtest::makeTempDir("picture-files");
  QImage good(30, 20, QImage::Format_ARGB32);
  good.fill(Qt::green);
  ASSERT_TRUE(good.save(QString::fromStdString((dir / "good.png").string())));
  dwtest::writeFile(dir / "broken.png", "\x89PNG not really");
  dwtest::writeFile(dir / "huge.png", hugePngHeader());
  dwtest::writeFile(dir / "empty.jpg", "");
  // A default QSize is invalid and marks the files that must give a null image. Damaged,
  // oversized, empty and absent files all end the same way, so a caller needs only the isNull
  // check.
  const struct {
    const char *name;
    QSize size;
  } cases[] = {
      {"good.png", {30, 20}}, {"broken.png", {}}, {"huge.png", {}}, {"empty.jpg", {}}, {"missing.png", {}}};
  for (const auto &c : cases) {
    const QImage image = ZTMUIImageOpenPanel::imageWithFile(QString::fromStdString((dir / c.name).string()));
    EXPECT_EQ(image.isNull(), !c.size.isValid()) << c.name;
    if (c.size.isValid()) {
      EXPECT_EQ(image.size(), c.size) << c.name;
    }
  }
}

TEST(ImageOpenPanelTest, OnlyRegularFilesAreReadAsPictures) {
  const std::filesystem::path dir = dwtest::makeTempDir("pictures");
  // The pipe gets a picture's file ending, so it cannot be turned away by its name alone.
  const std::filesystem::path png = dir / "red.png", fifo = dir / "fifo.png";
  ASSERT_TRUE(solid(16, 9, Qt::red).save(QString::fromStdString(png.string()), "PNG"));
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ZTMUIImageOpenPanel::imageWithFile(QString::fromStdString(png.string())).size(), QSize(16, 9));
  // A pipe would block the window in open, a device would be read without end.
  for (const std::string &special : {fifo.string(), std::string("/dev/zero"), dir.string()})
    EXPECT_TRUE(ZTMUIImageOpenPanel::imageWithFile(QString::fromStdString(special)).isNull()) << special;
}

}  // namespace

// The sheets and notices a user of the application meets, in three interface
// languages: the widgets are made once and relabel on every change.
TEST(EditorTexts, SheetsAndNoticesFollowTheLanguage) {
  // Declared first and so destroyed last: the language is restored after the window and its panels
  // are gone.
  LanguageGuard guard;
  QWidget window;
  window.resize(1000, 700);
  auto *clipArt = ZTMUClipArtListViewControl::clipArtListViewControl(&window);
  clipArt->setGeometry(0, 0, 240, 700);
  auto *background = ZTMenuBgCustomizeViewCtrl::bgCustomizeViewCtr(&window);
  background->setGeometry(240, 0, 260, 700);
  auto *frame = ZTMUIFrameCustomizeViewCtr::frameCustomizeViewCtr(&window);
  frame->setGeometry(500, 0, 260, 700);
  auto *icons = ZTMUIIconButtonCustomizeViewCtr::iconCustomizeViewCtr(&window);
  icons->setGeometry(760, 0, 240, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The sheet is opened once and stays open through all languages, which shows that it relabels
  // while visible and not just when it is opened.
  HNSetStringWindowCtr *sheet = HNSetStringWindowCtr::shareObject();
  sheet->beginSheetModalForWindow(&window, [](bool) {});
  ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->window()->isVisible(); }, 2000));

  // A missing button yields a text such as \"(no okButton)\", so the comparison fails with a
  // readable message instead of reading through a null pointer.
  const auto text = [](QWidget *in, const char *name) {
    auto *button = in->findChild<QAbstractButton *>(QString::fromLatin1(name));
    return button ? button->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
  };
  const struct {
    const char *language, *addToMenu, *apply, *cancel, *stretch, *padColour, *chooseFrame, *choosePlay, *ok,
        *warning, *notice, *filterStart;
  } cases[] = {
      {"Deutsch", "Zum Menü hinzufügen", "Anwenden", "Abbrechen", "Strecken", "Randfarbe", "Rahmen…",
       "Abspielen…", "OK", "Warnung", "„broken.png“ ist kein Bild, das gelesen werden kann.", "Bilder (*."},
      {"日本語", "メニューに追加", "適用", "キャンセル", "引き伸ばす", "余白の色", "フレーム…", "再生…", "OK",
       "警告", "「broken.png」は読み込める画像ではありません。", "画像 (*."},
      {"English", "Add to Menu", "Apply", "Cancel", "Stretch", "Pad colour", "Frame…", "Play…", "OK",
       "Warning", "“broken.png” is not a picture that can be read.", "Images (*."},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.language);
    Localization::sharedObject()->setLanguage(QString::fromUtf8(c.language));
    dwcommon::ZTNotificationCenter::postLanguageDidChange();

    EXPECT_EQ(text(clipArt, "insertButton"), QString::fromUtf8(c.addToMenu));
    for (QWidget *sheetView :
         {static_cast<QWidget *>(background), static_cast<QWidget *>(frame), static_cast<QWidget *>(icons)}) {
      EXPECT_EQ(text(sheetView, "applyButton"), QString::fromUtf8(c.apply));
      EXPECT_EQ(text(sheetView, "cancelButton"), QString::fromUtf8(c.cancel));
    }
    EXPECT_EQ(text(background, "stretchAnyRadio"), QString::fromUtf8(c.stretch));
    EXPECT_EQ(background->findChild<QLabel *>(QStringLiteral("padLabel"))->text(),
              QString::fromUtf8(c.padColour));
    EXPECT_EQ(background->findChild<ZTMUIColorWell *>()->accessibleName(), QString::fromUtf8(c.padColour));
    EXPECT_EQ(text(frame, "orginButton"), QString::fromUtf8(c.chooseFrame));
    EXPECT_EQ(text(icons, "playButton"), QString::fromUtf8(c.choosePlay));
    // The string_view makes this a comparison of the characters; two const char pointers would
    // compare addresses.
    if (c.language == std::string_view("Deutsch")) {
      // German runs longest: the relabelled sheets as a user sees them.
      const QImage shot = dwtest::saveScreenshot(&window, "scenedesk_sheets_de");
      // The screenshot is in device pixels. Divided by the ratio it is in window units again, so a
      // 2000 by 1400 image at ratio 2 matches the 1000 by 700 window.
      EXPECT_EQ(shot.size() / shot.devicePixelRatio(), window.size());
    }
    EXPECT_EQ(text(sheet->window(), "okButton"), QString::fromUtf8(c.ok));
    EXPECT_EQ(text(sheet->window(), "cancelButton"), QString::fromUtf8(c.cancel));
    // Only the start is compared, since the rest lists file endings that depend on the image
    // formats Qt has available.
    EXPECT_TRUE(ZTMUIImageOpenPanel::imageNameFilter().startsWith(QString::fromUtf8(c.filterStart)))
        << ZTMUIImageOpenPanel::imageNameFilter().left(40).toStdString();

    // The file need not exist, as only its path is used here. The expected texts contain
    // \"broken.png\" without the folder.
    ZTMUIImageOpenPanel::showUnreadableNotice(clipArt, QStringLiteral("/nowhere/broken.png"));
    QMessageBox *notice = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          notice = window.findChild<QMessageBox *>(QStringLiteral("unreadablePictureNotice"));
          return notice && notice->isVisible();
        },
        2000));
    EXPECT_EQ(notice->windowTitle(), QString::fromUtf8(c.warning));
    EXPECT_EQ(notice->text(), QString::fromUtf8(c.notice));
    QTest::mouseClick(notice->button(QMessageBox::Ok), Qt::LeftButton);
    // The old notice must be gone before the next language, or findChild could return it again
    // with the previous texts.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !window.findChild<QMessageBox *>(QStringLiteral("unreadablePictureNotice")); }, 2000));
  }
  // The shared sheet is closed before its window goes out of scope, so that it is no longer on
  // show when another case uses it.
  QTest::mouseClick(sheet->window()->findChild<QPushButton *>(QStringLiteral("cancelButton")),
                    Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->window()->isVisible(); }, 2000));
}
