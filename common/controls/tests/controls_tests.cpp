/*
 * Renders controls into images and checks single pixels, counts of coloured pixels and reactions
 * to clicks. Most tests build a widget with make() and read it back through grabbed(), without
 * showing it. The tab strip test shows its window, because waking on first show and real mouse
 * clicks are what it checks.
 */
#include "ZTColorWell.h"
#include "ZTControlDrawing.h"
#include "ZTEditMenuView.h"
#include "ZTLevelIndicatorCell.h"
#include "ZTMatrixButtonCell.h"
#include "ZTProgressIndicator.h"
#include "ZTRadioButtonCell.h"
#include "ZTSegmentedCell.h"
#include "ZTSliderCell.h"
#include "ZTView.h"

#include "guisupport.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace dwcommon;

// A colour "near" another: antialiasing and alpha blending move the channels a little.
bool near(QColor a, QColor b, int tolerance = 12) {
  // The limit holds for each channel by itself: at 12, (243, 140, 12) still counts as near (255,
  // 128, 0).
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

bool isOrange(QColor c) {
  // Accepts blended shades around (255, 128, 0). White and a 210 grey fail on green being too
  // high, magenta on green being too low.
  return c.red() > 200 && c.green() > 60 && c.green() < 200 && c.blue() < 110;
}

// Widgets grabbed over a magenta background, so whatever a control leaves
// undrawn is plain to see.
const QColor kBackground(255, 0, 255);

template <class W>
std::unique_ptr<W> make(QSize size) {
  auto widget = std::make_unique<W>();
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, kBackground);
  // Set along with Window because a style may paint button-like widgets in the Button role.
  palette.setColor(QPalette::Button, kBackground);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
  widget->resize(size);
  return widget;
}

QImage grabbed(QWidget &widget) {
  // grab() also renders a widget that was never shown. The image is in device pixels, so the
  // probes' coordinates assume a pixel ratio of 1.
  return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// One row of the pixel table. Each call of draw makes a fresh widget, so rows share no state.
struct PixelCase {
  const char *name;
  std::function<QImage()> draw;
  QPoint probe;
  QColor expected;
};

TEST(Controls, PixelsUsersSee) {
  auto view = [](double r, double g, double b) {
    // Captures by value, since the closure runs long after the helper's parameters are gone.
    return [=] {
      auto widget = make<ZTView>(QSize(40, 30));
      widget->setRedColor(r);
      // The second component goes in through setBlackColor(), so the row "view 0,1,0 is green"
      // pins this field as the green channel.
      widget->setBlackColor(g);
      widget->setGreenColor(b);
      return grabbed(*widget);
    };
  };
  auto level = [](int value) {
    return [=] {
      auto widget = make<ZTLevelIndicatorCell>(QSize(100, 12));
      widget->setRange(0, 100);
      widget->setValue(value);
      return grabbed(*widget);
    };
  };
  auto segments = [](int selected) {
    return [=] {
      auto widget = make<ZTSegmentedCell>(QSize(160, 24));
      widget->addTab(QStringLiteral("a"));
      widget->addTab(QStringLiteral("b"));
      widget->setCurrentIndex(selected);
      widget->resize(160, 24);
      return grabbed(*widget);
    };
  };
  auto matrix = [](bool on) {
    return [=] {
      auto widget = make<ZTMatrixButtonCell>(QSize(60, 30));
      widget->setChecked(on);
      return grabbed(*widget);
    };
  };
  auto radio = [](bool on) {
    return [=] {
      auto widget = make<ZTRadioButtonCell>(QSize(80, 24));
      widget->setChecked(on);
      return grabbed(*widget);
    };
  };
  auto progress = [](int value) {
    return [=] {
      auto widget = make<ZTProgressIndicator>(QSize(100, 22));
      widget->setRange(0, 100);
      widget->setValue(value);
      return grabbed(*widget);
    };
  };

  const QColor red(255, 0, 0), green(0, 255, 0), levelGreen(65, 255, 26), levelYellow(255, 240, 1),
      levelRed(255, 20, 19), white(255, 255, 255), ring(255, 124, 53), orange(255, 128, 0),
      track(210, 210, 210);
  // Rows come in pairs around a limit: 79 and 80 straddle the level bar's 80 %, and row 28 of the
  // matrix button lies in the 3 px that only the on state paints. A selected segment expects 51 *
  // 0.9 + 255 * 0.1 = 71 in red and blue, and 51 * 0.9 = 46 in green, where magenta adds nothing.
  const std::vector<PixelCase> cases = {
      {"view 1,0,0 is red", view(1, 0, 0), {20, 15}, red},
      {"view 0,1,0 is green", view(0, 1, 0), {20, 15}, green},
      {"level 79 of 100 is green", level(79), {40, 6}, levelGreen},
      {"level 79 of 100 leaves white", level(79), {90, 6}, white},
      {"level 80 of 100 is yellow", level(80), {40, 6}, levelYellow},
      {"level 100 of 100 is red", level(100), {95, 6}, levelRed},
      // The selected segment is 0.2 grey at 0.9 alpha over the magenta background.
      {"selected segment 0 is dark", segments(0), {3, 3}, QColor(71, 46, 71)},
      {"unselected segment 1 is pale", segments(0), {83, 3}, QColor(228, 126, 228)},
      {"selected segment 1 is dark", segments(1), {83, 3}, QColor(71, 46, 71)},
      {"matrix on fills its last rows", matrix(true), {30, 28}, white},
      {"matrix off leaves them", matrix(false), {30, 28}, kBackground},
      {"matrix off is light grey", matrix(false), {30, 12}, QColor(243, 243, 243)},
      {"radio on has a white centre", radio(true), {9, 12}, white},
      {"radio on has an orange ring", radio(true), {4, 12}, ring},
      {"progress half is orange", progress(50), {25, 11}, orange},
      {"progress half leaves the track", progress(50), {75, 11}, track},
  };
  for (const PixelCase &c : cases) {
    const QImage image = c.draw();
    // EXPECT lets the remaining rows run after a mismatch, and the message names the row and the
    // colour found.
    EXPECT_TRUE(near(image.pixelColor(c.probe), c.expected))
        << c.name << ": " << image.pixelColor(c.probe).name().toStdString();
  }
}

// The segments' texts show in the text colour of their state.
TEST(Controls, SegmentTextsTakeTheStateColour) {
  auto widget = make<ZTSegmentedCell>(QSize(160, 24));
  widget->addTab(QStringLiteral("a"));
  widget->addTab(QStringLiteral("b"));
  widget->setCurrentIndex(0);
  widget->resize(160, 24);
  const QImage image = grabbed(*widget);
  auto count = [&](int x0, int x1, auto pred) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = x0; x < x1; ++x) n += pred(image.pixelColor(x, y));
    return n;
  };
  // Counting pixels instead of probing one keeps the test free of glyph shapes. The dark ground of
  // segment 0 is never that light, so the matches are its white text. The pale ground of segment 1
  // has a lightness of about 177, so matches below 60 are black text.
  EXPECT_GT(count(0, 80, [](QColor c) { return c.lightness() > 230 && c.saturation() < 40; }), 5);
  EXPECT_GT(count(80, 160, [](QColor c) { return c.lightness() < 60; }), 5);
}

// The on state paints 3 px more of the widget than the off state, from the same top.
TEST(Controls, MatrixOnStateIsThreePixelsTaller) {
  for (bool on : {false, true}) {
    auto widget = make<ZTMatrixButtonCell>(QSize(60, 30));
    widget->setChecked(on);
    const QImage image = grabbed(*widget);
    int top = -1, rows = 0;
    for (int y = 0; y < image.height(); ++y) {
      // The tolerance is tight so that a row only partly blended with the background still counts
      // as painted.
      if (near(image.pixelColor(30, y), kBackground, 2)) continue;
      if (top < 0) top = y;
      ++rows;
    }
    EXPECT_EQ(top, 0) << on;
    // 27 is the height of cellFrame() here, 30 less 3.
    EXPECT_EQ(rows, on ? 30 : 27) << on;
  }
}

TEST(Controls, SliderValuePart) {
  // At its minimum the slider shows no value part at all.
  auto slider = make<ZTSliderCell>(QSize(200, 20));
  slider->setRange(0, 50);
  slider->setValue(0);
  QImage image = grabbed(*slider);
  int orange = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) orange += isOrange(image.pixelColor(x, y));
  EXPECT_EQ(orange, 0);

  // At its maximum the value part runs to the knob.
  slider->setValue(50);
  image = grabbed(*slider);
  const QPointF knob = slider->getCenter();
  EXPECT_TRUE(isOrange(image.pixelColor(3, slider->barRect().y() + 2)));
  // 8 px left of the knob's centre the probe must already be clear of the white knob.
  EXPECT_TRUE(isOrange(image.pixelColor(int(knob.x()) - 8, slider->barRect().y() + 2)));

  // Drawn alone, the value part at the maximum is the view's width less 12.
  const struct {
    double fraction;
    int viewWidth;
    // The fraction scales the shortened width, not the full one: 0.5 of 200 gives (200 - 12) / 2 =
    // 94, not 100.
    int expected;
  } bars[] = {{0.0, 200, 0}, {1.0, 200, 188}, {1.0, 100, 88}, {0.5, 200, 94}};
  for (const auto &bar : bars) {
    QImage drawn(bar.viewWidth, 8, QImage::Format_RGB32);
    // A new QImage holds undefined pixels. White fails isOrange(), so the count below sees only
    // what the bar drew.
    drawn.fill(Qt::white);
    {
      // The inner block ends the painter before the pixels are read.
      QPainter painter(&drawn);
      ZTDrawSliderBar(painter, QRectF(0, 0, bar.viewWidth, 6), bar.fraction, bar.viewWidth);
    }
    int run = 0;
    for (int x = 0; x < drawn.width(); ++x) run += isOrange(drawn.pixelColor(x, 3));
    EXPECT_EQ(run, bar.expected) << bar.fraction << " of " << bar.viewWidth;
  }
}

// Keeps the indices in the order of the calls, so a test sees how often the view reported as well
// as what.
struct RecordingDelegate : ZTEditMenuViewDelegate {
  std::vector<int64_t> heard;
  void editMenuViewSelectIndex(int64_t index) override { heard.push_back(index); }
};

TEST(Controls, EditMenuTabs) {
  ZTEditMenuView strip;
  strip.resize(8 * 60, 40);
  std::vector<QPushButton *> buttons;
  for (int tag = 0; tag < ZTEditMenuView::kButtonCount; ++tag) {
    auto *button = new QPushButton(QString::number(tag), &strip);
    // Tag and geometry must be set before show(): the strip then wakes, finds its buttons by tag
    // and takes their height.
    button->setProperty("tag", tag);
    button->setGeometry(tag * 60, 0, 58, 30);
    buttons.push_back(button);
  }
  RecordingDelegate delegate;
  strip.setDelegate(&delegate);
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  // Nothing here calls awakeFromNib(), so a height of 30 shows that the first show did.
  EXPECT_EQ(strip.btnHeight(), 30);

  strip.selectIndex(5);
  EXPECT_TRUE(buttons[5]->isChecked());
  // Selecting from code checks the tab but does not tell the delegate; the clicks below do.
  EXPECT_TRUE(delegate.heard.empty());

  QTest::mouseClick(buttons[3], Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_EQ(delegate.heard, std::vector<int64_t>{3});
  for (int tag = 0; tag < ZTEditMenuView::kButtonCount; ++tag) {
    // The chosen tab is 30 + 2 px high. Tab 5, selected before, must be unchecked again.
    EXPECT_EQ(buttons[tag]->height(), tag == 3 ? 32 : 30) << tag;
    EXPECT_EQ(buttons[tag]->isChecked(), tag == 3) << tag;
  }
  // A second click on the chosen tab keeps it on.
  QTest::mouseClick(buttons[3], Qt::LeftButton, {}, QPoint(20, 10));
  EXPECT_TRUE(buttons[3]->isChecked());
  // A click on the tab already chosen is reported again, not swallowed.
  EXPECT_EQ(delegate.heard, (std::vector<int64_t>{3, 3}));
  // The delegate is declared after the strip and so destroyed before it; clearing it leaves the
  // strip no dangling pointer.
  strip.setDelegate(nullptr);
}

TEST(Controls, ColorWellShowsItsColourInsideTheFrame) {
  auto well = make<ZTColorWell>(QSize(40, 30));
  QImage frame(40, 30, QImage::Format_ARGB32);
  frame.fill(QColor(0, 0, 255));
  well->setBackImg(frame);
  well->setColor(QColor(0, 200, 0));
  const QImage image = grabbed(*well);
  // Blue near the corner and green in the middle show that the colour covers the frame image
  // without reaching its edge.
  EXPECT_TRUE(near(image.pixelColor(2, 2), QColor(0, 0, 255)));
  EXPECT_TRUE(near(image.pixelColor(20, 15), QColor(0, 200, 0)));
}

// One panel of the controls, kept as a screenshot.
TEST(Controls, Screenshot) {
  ZTView panel;
  panel.setRedColor(0.95);
  panel.setBlackColor(0.95);
  panel.setGreenColor(0.95);
  panel.resize(320, 200);
  // The panel is the parent of these controls and deletes them, so the test does not.
  auto *level = new ZTLevelIndicatorCell(&panel);
  level->setGeometry(10, 10, 300, 12);
  level->setValue(85);
  auto *segments = new ZTSegmentedCell(&panel);
  segments->addTab(QStringLiteral("a"));
  segments->addTab(QStringLiteral("b"));
  segments->setGeometry(10, 30, 160, 24);
  auto *slider = new ZTSliderCell(&panel);
  slider->setGeometry(10, 60, 300, 20);
  slider->setValue(40);
  auto *progress = new ZTProgressIndicator(&panel);
  progress->setGeometry(10, 90, 300, 22);
  progress->setValue(60);
  auto *radio = new ZTRadioButtonCell(&panel);
  radio->setText(QStringLiteral("Radio"));
  radio->setChecked(true);
  radio->setGeometry(10, 120, 100, 24);
  auto *matrix = new ZTMatrixButtonCell(&panel);
  matrix->setText(QStringLiteral("Tab"));
  matrix->setChecked(true);
  matrix->setGeometry(10, 150, 80, 30);
  const QImage shot = dwtest::saveScreenshot(&panel, QStringLiteral("shell_controls"));
  EXPECT_EQ(shot.size(), QSize(320, 200));
  // The point lies at (10, 6) inside the level bar, whose 85 of the default maximum 100 falls in
  // the yellow range.
  EXPECT_TRUE(near(shot.pixelColor(20, 16), QColor(255, 240, 1)));
}

}  // namespace
