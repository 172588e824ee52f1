/*
 * Checks the tab bar's button frames, selection, delegate messages, titles and painting. The
 * TabBar fixture adds its buttons and then calls selectIndex(), which is the step that lays them
 * out; adding or resizing alone is not enough. A mouse click goes the same way and also tells the
 * delegate, while a call to selectIndex() stays silent. Titles follow the language without
 * touching the frames.
 */
#include "RPEditMenuView.h"
#include "RPMatrixButtonCell.h"
#include "clipdesk_ui_support.h"

#include "guisupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace clipdesk;

namespace {

class Heard : public QObject, public RPEditMenuViewDelegate {
 public:
  void editMenuViewSelectIndex(int64_t index) override { indexes.push_back(index); }
  std::vector<int64_t> indexes;
};

const char *const kTabs[] = {"Trim",    "Crop",     "Rotate",  "Watermark",
                             "Effects", "Subtitle", "Chapter", "Volume"};

// The listener is declared before the bar and so outlives it. It is attached before the first
// selectIndex(), which lets the tests see that set-up sends no message.
struct TabBar {
  explicit TabBar(int w = 640, int h = 30, int count = 8) {
    bar.resize(w, h);
    bar.setDelegate(&heard);
    for (int i = 0; i < count; ++i) bar.addItemWith(QString::fromLatin1(kTabs[i % 8]));
    bar.selectIndex(0);
  }
  std::vector<QRect> frames() const {
    std::vector<QRect> out;
    for (int i = 0; i < bar.buttonCount(); ++i) out.push_back(bar.btnFrame(i));
    return out;
  }
  Heard heard;
  RPEditMenuView bar;
};

}  // namespace

TEST(TabBarLayout, FramesOfTheButtons) {
  // Widget frames (y down): the bar is 30 high, buttons 25 and the chosen 27.
  const std::vector<QRect> expected = {{0, 3, 82, 27},   {81, 5, 82, 25},  {162, 5, 82, 25},
                                       {243, 5, 82, 25}, {324, 5, 82, 25}, {405, 5, 82, 25},
                                       {486, 5, 82, 25}, {567, 5, 73, 25}};
  // With n the bar's width divided by the count and cut to a whole number, buttons are n + 2 wide
  // at steps of n + 1, so neighbours overlap by one pixel. 640 / 8 = 80 gives width 82 and step
  // 81; the last button starts at 567 and is cut to 73. The chosen button is 3 lower than the bar,
  // the others 5.
  TabBar t;
  EXPECT_EQ(t.frames(), expected);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.bar.getOrigXWith(i), 81 * i);
  EXPECT_TRUE(t.heard.indexes.empty());
  const struct {
    int w, h, count;
    std::vector<QRect> frames;
  } rows[] = {
      {640, 30, 1, {{0, 3, 640, 27}}},
      // 100/3 = 33.3: width 35, step 34; the third is cut to 32
      {100, 20, 3, {{0, 3, 35, 17}, {34, 5, 35, 15}, {68, 5, 32, 15}}},
      // 10/4 = 2.5: width 4, step 3; the last one cut at the edge
      {10, 10, 4, {{0, 3, 4, 7}, {3, 5, 4, 5}, {6, 5, 4, 5}, {9, 5, 1, 5}}},
  };
  for (const auto &row : rows) {
    TabBar r(row.w, row.h, row.count);
    EXPECT_EQ(r.frames(), row.frames) << row.w << "x" << row.h << " " << row.count;
  }
}

TEST(TabBarLayout, AResizeLaysNothingOutUntilTheNextChoice) {
  TabBar t;
  const auto before = t.frames();
  t.bar.resize(800, 30);
  EXPECT_EQ(t.frames(), before);
  // 800 / 8 = 100 gives step 101 and width 102. Button 2 is now the chosen one, so it gets the
  // taller frame in the same pass.
  t.bar.selectIndex(2);
  EXPECT_EQ(t.frames()[1], QRect(101, 5, 102, 25));
  EXPECT_EQ(t.frames()[2], QRect(202, 3, 102, 27));
}

TEST(TabBarClicks, TheUserClickNotifiesAndSelectIndexDoesNot) {
  TabBar t;
  t.bar.show();
  // The second click lands on a button that is already chosen: it stays chosen and the delegate is
  // told again.
  for (int i = 0; i < 2; ++i) QTest::mouseClick(t.bar.button(5), Qt::LeftButton);
  EXPECT_EQ(t.heard.indexes, (std::vector<int64_t>{5, 5}));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(t.bar.button(i)->state(), i == 5 ? 1 : 0);
    EXPECT_EQ(t.bar.btnFrame(i).height(), i == 5 ? 27 : 25);
  }
  t.bar.selectIndex(3);
  EXPECT_EQ(t.heard.indexes.size(), 2u);
  EXPECT_EQ(t.bar.button(3)->state(), 1);
  EXPECT_EQ(t.bar.button(5)->state(), 0);
  // A delegate that went away hears nothing, and nothing breaks.
  {
    Heard gone;
    t.bar.setDelegate(&gone);
  }
  QTest::mouseClick(t.bar.button(1), Qt::LeftButton);
  EXPECT_EQ(t.bar.selectedIndex(), 1);
}

TEST(TabBarTitles, NamesLanguagesAndRelabelling) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(ZTLanguageEnglish);
  RPEditMenuView bar;
  bar.resize(640, 30);
  // Names are matched exactly, so "Sound", "trim" in lower case and the empty name match no title
  // and get the one for Volume. The blank after "Chapter" belongs to the expected text.
  for (const char *name : {"Trim", "Chapter", "Volume", "Sound", "trim", ""})
    bar.addItemWith(QString::fromLatin1(name));
  bar.selectIndex(1);
  const QStringList english = {"Trim", "Chapter ", "Volume", "Volume", "Volume", "Volume"};
  std::vector<QRect> frames;
  for (int i = 0; i < bar.buttonCount(); ++i) {
    EXPECT_EQ(bar.button(i)->text(), english[i]) << i;
    frames.push_back(bar.btnFrame(i));
  }
  cliptest::LanguageGuard::use(ZTLanguageGerman);
  const QStringList german = {"Zuschneiden", "Kapitel ",   "Lautstärke",
                              "Lautstärke",  "Lautstärke", "Lautstärke"};
  // A language change replaces texts and accessible names alone; longer German words must not move
  // a frame or the selection.
  for (int i = 0; i < bar.buttonCount(); ++i) {
    EXPECT_EQ(bar.button(i)->text(), german[i]) << i;
    EXPECT_EQ(bar.button(i)->accessibleName(), german[i]) << i;
    EXPECT_EQ(bar.btnFrame(i), frames[size_t(i)]) << i;
  }
  EXPECT_EQ(bar.selectedIndex(), 1);
}

TEST(TabBarPixels, SelectedWhiteAndOpenBelowOthersGreyAndOutlined) {
  TabBar t;
  t.bar.show();
  QTest::mouseClick(t.bar.button(5), Qt::LeftButton);
  const QImage shot = dwtest::saveScreenshot(&t.bar, "tabbar");
  ASSERT_EQ(shot.size(), QSize(640, 30));
  const QColor white(255, 255, 255), off(243, 243, 243), outline(191, 191, 191);
  // Button 5 (x 405..487, y 3..30): white to the bar's bottom row, where its
  // outline would be cut off; outlined at its sides and top.
  EXPECT_EQ(shot.pixelColor(410, 28), white);
  EXPECT_EQ(shot.pixelColor(440, 29), white);
  // The left outline lies on the button's first column, x 405, which it shares with button 4 (324
  // + 82 - 1 = 405).
  EXPECT_EQ(shot.pixelColor(405, 15), outline);
  EXPECT_EQ(shot.pixelColor(440, 3), outline);
  // Button 1 (x 81..163, y 5..30): grey with its outline all round.
  EXPECT_EQ(shot.pixelColor(90, 27), off);
  EXPECT_EQ(shot.pixelColor(100, 29), outline);
  EXPECT_EQ(shot.pixelColor(100, 5), outline);
  EXPECT_EQ(shot.pixelColor(81, 15), outline);
  // Above the buttons the bar is clear.
  EXPECT_NE(shot.pixelColor(100, 2), off);
  EXPECT_NE(shot.pixelColor(440, 1), white);
}

TEST(TabBarTitles, LongTitlesFitTheirButtons) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(ZTLanguageGerman);
  TabBar t;
  for (int i = 0; i < t.bar.buttonCount(); ++i) {
    RPMatrixButtonCell *b = t.bar.button(i);
    // The 4 pixels keep the text off the button's outline. The last button is the tightest, with
    // 73 - 4 = 69 to fill.
    EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), t.bar.btnFrame(i).width() - 4)
        << b->text().toStdString();
  }
  // The font shrinks button by button: the long title of button 3 gets a smaller one, while button
  // 6 keeps the bar's size.
  EXPECT_LT(t.bar.button(3)->font().pointSizeF(), t.bar.font().pointSizeF());
  EXPECT_EQ(t.bar.button(6)->font().pointSizeF(), t.bar.font().pointSizeF());
}
