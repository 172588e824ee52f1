// The frame and icon-set chooser and the two customize sheets on their own.
#define QTEST_QPA_MOUSE_HANDLING

#include "ZTInternationalizationMgr.h"
#include "buttons_test_support.h"
#include "guisupport.h"

#include <QScrollBar>
#include <QSignalSpy>

using namespace buttontest;

namespace {

// Checks, mostly through real clicks and keys, which of the chooser's two lists answers for the
// selection, how rows are sized and painted, and what reaches a delegate. Handing over a frame
// array or an icon array makes that list the active one, and the selection calls then follow it.
// Pictures are flat colours, so a sampled pixel tells which image it came from. The sheet tests
// build their own windows and record what their delegates are sent. The language is shared by the
// whole process, so the test that changes it must put it back.
ZTMUIImageObjectList frameRows(int count) {
  ZTMUIImageObjectList rows;
  for (int i = 0; i < count; ++i) {
    auto row = ZTMUIImageObject::imageObject();
    // Red grows by 40 a row: 0, 40, 80. QColor takes components up to 255, so seven rows (red 240)
    // are the limit.
    row->setImage(solid(160, 120, QColor(40 * i, 100, 100)));
    rows.append(row);
  }
  return rows;
}

// Each set is red, green and blue for previous, play and next, so the order across a painted row
// can be read from its pixels.
ZTMUIMenuButtonArray iconSets(int count) {
  auto sets = std::make_shared<QList<ZTMUIMenuButtonObjectPtr>>();
  for (int i = 0; i < count; ++i) {
    auto set = ZTMUIMenuButtonObject::menuButtonObject();
    set->setPrev(solid(40, 40, Qt::red));
    set->setPlay(solid(40, 40, Qt::green));
    set->setNext(solid(40, 40, Qt::blue));
    sets->append(set);
  }
  return sets;
}

// The language is read when the guard is constructed, so declare it before changing the language.
// The destructor also runs when an ASSERT leaves the test early.
struct LanguageGuard {
  QString saved = ZTInternationalizationMgr::sharedObject()->language();
  ~LanguageGuard() {
    ZTInternationalizationMgr::sharedObject()->setLanguage(saved);
    // Posted after the old value is back, so that a listener reading the language finds the
    // restored one.
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  }
};

class Chooser : public testing::Test {
 protected:
  QWidget window;
  ZTMUImageListInspectionCtr *chooser = nullptr;

  void SetUp() override {
    window.resize(220, 400);
    chooser = ZTMUImageListInspectionCtr::imageListInspectionCtr(&window);
    chooser->setGeometry(window.rect());
    window.show();
    // Row rectangles and clicks need a window that is really shown. A fatal failure here keeps the
    // test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QTableView *icons() { return chooser->tableView(); }
  GYTableView *frames() { return chooser->imageListControl()->tableView(); }
};

TEST_F(Chooser, TheSelectionIsThatOfTheActiveList) {
  EXPECT_FALSE(chooser->isFrame());
  chooser->setFrameArray(frameRows(3));
  chooser->setSelectSet({2});
  EXPECT_EQ(chooser->imageListControl()->selectSet(), ZTIndexSet{2});

  chooser->setIconArray(iconSets(3));
  // The icon list is active now and has no selection of its own; row 2 stays with the frame list.
  EXPECT_TRUE(chooser->selectSet().isEmpty());
  QSignalSpy changes(chooser, &ZTMUImageListInspectionCtr::selectSetChanged);
  QTest::mouseClick(icons()->viewport(), Qt::LeftButton, {},
                    icons()->visualRect(icons()->model()->index(1, 0)).center());
  EXPECT_EQ(chooser->selectSet(), ZTIndexSet{1});
  EXPECT_EQ(changes.count(), 1);

  // Going back to frames drops the icon array but neither selection: {1} is still held for icons
  // and {2} for frames.
  chooser->setFrameArray(frameRows(3));
  EXPECT_EQ(chooser->iconTableSelectSet(), ZTIndexSet{1});
  EXPECT_EQ(chooser->selectSet(), ZTIndexSet{2});
  EXPECT_FALSE(chooser->iconArray());
}

TEST_F(Chooser, IconTableScrollsToItsSelectionButNotToNone) {
  chooser->setIsFrame(false);
  // Twenty rows of 60 make 1200 pixels in a window 400 high. Row 15 starts at 900, so it cannot be
  // seen without scrolling.
  chooser->setIconArray(iconSets(20));
  QScrollBar *bar = icons()->verticalScrollBar();
  ASSERT_EQ(bar->value(), 0);
  chooser->setSelectSet({15});
  const int scrolled = bar->value();
  EXPECT_GT(scrolled, 0);
  chooser->setSelectSet({});
  EXPECT_TRUE(chooser->iconTableSelectSet().isEmpty());
  EXPECT_FALSE(icons()->selectionModel()->hasSelection());
  EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(Chooser, IconRowsShowThreeIconsAndARoundedSelection) {
  chooser->setIconArray(iconSets(2));
  chooser->setSelectSet({1});
  ASSERT_EQ(icons()->rowHeight(1), 60);
  const QImage shot = dwtest::saveScreenshot(icons()->viewport(), "scenedesk_icon_sets");
  const QRect row = icons()->visualRect(icons()->model()->index(1, 0));
  // The three icons share the row less 6 pixels at each side. In a row 220 wide a third is (220 -
  // 12) / 3 = 69, and the samples fall at 40, 109 and 178.
  const int third = (row.width() - 12) / 3;
  const QColor expected[] = {Qt::red, Qt::green, Qt::blue};
  for (int i = 0; i < 3; ++i)
    EXPECT_COLOR(shot.pixelColor(row.x() + 6 + third * i + third / 2, row.center().y()), expected[i]) << i;
  const QColor orange(252, 156, 104);
  // Four pixels in is left of the first icon's third, which starts at 6, so only the selection
  // colour can show there.
  EXPECT_COLOR(shot.pixelColor(row.x() + 4, row.center().y()), orange);
  // Rounded and inset: the row's corner and edge keep the table's white.
  EXPECT_COLOR(shot.pixelColor(row.x(), row.center().y()), QColor(Qt::white));
  EXPECT_FALSE(sameColor(shot.pixelColor(row.x() + 3, row.y() + 3), orange));
  const QRect unselected = icons()->visualRect(icons()->model()->index(0, 0));
  // The same spot in the other row shows that the orange comes from the selection and not from
  // every row.
  EXPECT_FALSE(sameColor(shot.pixelColor(unselected.x() + 4, unselected.center().y()), orange));
}

TEST_F(Chooser, FrameRowsFollowTheModeUntilTheLanguageChanges) {
  LanguageGuard guard;
  chooser->setIsFrame(true);
  chooser->setFrameArray(frameRows(2));
  EXPECT_EQ(chooser->imageListControl()->rowHeight(), 120);
  EXPECT_EQ(frames()->rowHeight(1), 120);
  // The mode alone resizes rows that are already there; no new array is handed over.
  chooser->setIsFrame(false);
  EXPECT_EQ(frames()->rowHeight(1), 60);
  ZTInternationalizationMgr::sharedObject()->setLanguage(QStringLiteral("English"));
  dwcommon::ZTNotificationCenter::postLanguageDidChange();
  // The mode is still icons, yet the height is 108 and not 60: the language change replaces the
  // height that the mode gave.
  EXPECT_EQ(frames()->rowHeight(1), 108);
}

TEST_F(Chooser, DeleteRequestsAreIgnoredAndTheAddRowReachesTheDelegate) {
  struct : ZTMUImageListInspectionDelegate {
    int adds = 0;
    void ZTMUImageListInspectionDelegate_AddClickAction() override { ++adds; }
  } owner;
  chooser->setDelegate(&owner);
  // Even an entry marked deletable stays when the user presses Backspace on it.
  ZTMUIImageObjectList rows = frameRows(2);
  rows[0]->setCanDelete(true);
  chooser->setFrameArray(rows);
  // Without a selected row Backspace would have nothing to act on, and the checks below would
  // prove nothing.
  chooser->setSelectSet({0});
  frames()->setFocus();
  QTest::keyClick(frames(), Qt::Key_Backspace);
  EXPECT_EQ(chooser->frameArray(), rows);
  EXPECT_EQ(frames()->model()->rowCount(), 2);
  chooser->imageListControl()->addClick();
  EXPECT_EQ(owner.adds, 1);
}

struct FrameSheetOwner : ZTMUIFrameCustomizeViewCtrDelegate {
  int applies = 0, cancels = 0;
  QImage frame, mask, thumbnail;
  QRectF insert;
  void ZTMUIFrameCustomizeViewCtrDelegateApply(const QImage &f, const QImage &m, const QImage &t,
                                               const QRectF &r, ZTMUIFrameCustomizeViewCtr *) override {
    ++applies, frame = f, mask = m, thumbnail = t, insert = r;
  }
  void ZTMUIFrameCustomizeViewCtrDelegateCancel(ZTMUIFrameCustomizeViewCtr *) override { ++cancels; }
};

TEST(CustomizeSheets, ApplyAfterResetSendsNoPicturesAndTheDefaultRectangle) {
  QWidget window;
  window.resize(220, 560);
  auto *sheet = ZTMUIFrameCustomizeViewCtr::frameCustomizeViewCtr(&window);
  sheet->setGeometry(window.rect());
  FrameSheetOwner owner;
  sheet->setDelegate(&owner);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  sheet->setOrginImage(solid(10, 10, Qt::red));
  sheet->setX(3);
  sheet->setH(7);
  // Only x and height were set, so y 10 and width 100 show the defaults that reset must bring back
  // for the other two as well.
  EXPECT_EQ(sheet->insertFrame(), QRectF(3, 10, 100, 7));
  sheet->reset();
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
  // The recorded images start out null, so the null checks below mean something only once an apply
  // has been counted.
  ASSERT_EQ(owner.applies, 1);
  EXPECT_TRUE(owner.frame.isNull());
  EXPECT_TRUE(owner.mask.isNull());
  EXPECT_TRUE(owner.thumbnail.isNull());
  EXPECT_EQ(owner.insert, QRectF(10, 10, 100, 100));
  // The sheet never hides itself.
  EXPECT_TRUE(sheet->isVisible());
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
  EXPECT_EQ(owner.cancels, 1);
  EXPECT_TRUE(sheet->isVisible());
}

TEST(CustomizeSheets, IconSheetSendsThePicturesItHas) {
  QWidget window;
  window.resize(220, 560);
  auto *sheet = ZTMUIIconButtonCustomizeViewCtr::iconCustomizeViewCtr(&window);
  sheet->setGeometry(window.rect());
  struct : ZTMUIIconButtonCustomizeDelegate {
    int applies = 0;
    QImage previous, play, next;
    void ZTMUIIconButtonCustomizeDelegateApply(const QImage &a, const QImage &b, const QImage &c,
                                               ZTMUIIconButtonCustomizeViewCtr *) override {
      ++applies, previous = a, play = b, next = c;
    }
    void ZTMUIIconButtonCustomizeDelegateCancel(ZTMUIIconButtonCustomizeViewCtr *) override {}
  } owner;
  sheet->setDelegate(&owner);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QString next = writePicture("next.png", solid(20, 20, Qt::blue));
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("nextButton")), Qt::LeftButton);
  answerOpenPanel(sheet->openPanel(), {next});
  // The picture arrives some time after the panel is answered; applying before that would send
  // three null images.
  ASSERT_TRUE(waitFor([&] { return !sheet->next().isNull(); }));
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("applyButton")), Qt::LeftButton);
  ASSERT_EQ(owner.applies, 1);
  // One picture is enough to apply. The places left empty arrive as null images.
  EXPECT_TRUE(owner.previous.isNull());
  EXPECT_TRUE(owner.play.isNull());
  EXPECT_EQ(owner.next.pixelColor(10, 10), QColor(Qt::blue));
  sheet->reset();
  EXPECT_TRUE(sheet->next().isNull());
}

}  // namespace
