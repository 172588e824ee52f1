/*
 * These tests exercise the watermark feature end to end: the overlay box dragged over the video,
 * the panel that picks a text or a picture, the rendering of text to an image, and the blending
 * into decoded frames. Two fixtures carry most cases: Overlay puts a view over a settings item and
 * Panel puts the controls over one, and some tests bind both to a single item to see a change in
 * the panel move the box. The item reports its changes to a Recorder, whose list is compared with
 * the exact codes expected. Boxes are in y-up points, while the item stores whole pixels measured
 * from the top.
 */
#include "RPConvertStringToImg.h"
#include "RPDemuxerSource.h"
#include "RPUIConventions.h"
#include "RPUserDefaults.h"
#include "RPVideoEditorContext.h"
#include "RPWaterMarkView.h"
#include "RPWatermarkViewItem.h"
#include "ZTMainBundle.h"
#include "clipdesk_ui_support.h"
#include "rpcodecs_fixtures.h"

#include "guisupport.h"
#include "testsupport.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

using namespace clipdesk;

namespace {

// The change code the item reports for a watermark change; tests compare whole lists of it, so a
// missing or extra report fails as surely as a wrong one.
constexpr int kWaterMark = 16;

// Stands in for the edit context: records every change code of its items.
struct Recorder : RPVideoSettingsItemDelegate {
  // Codes stay in order of arrival with repeats kept; tests clear the list just before the step
  // they measure, so codes from the setup do not count.
  std::vector<int> codes;
  bool videoNeedUpdateGraph(bool, RPVideoSettingType type) override {
    codes.push_back(int(type));
    return true;
  }
};

// An overlay of W by H points over an item, as the editor places it.
struct Overlay {
  // The delegate goes in before the view is bound, so the item has somewhere to report from the
  // start. An item passed in loses the delegate it had; a test that shares one with a Panel must
  // set the Panel's recorder again afterwards.
  Overlay(double W, double H, double pixRatio, double scale, RPPtr<RPVideoSettingWartMark> markItem = nullptr)
      : item(markItem ? markItem : RPVideoSettingWartMark::init()) {
    item->setDelegate(&recorder);
    view.resize(int(W), int(H));
    view.setPixRatio(pixRatio);
    view.setCropScal(scale);
    view.setMarkVob(item.get());
  }
  QRectF box() const { return view.waterMarkView().frame; }
  // Widget coordinates of a y-up point.
  QPointF at(QPointF yUp) const { return RPPointFromWidget(yUp, view.height()); }
  // The drag goes by way of its midpoint, so a view that added up offsets measured from the press
  // would overshoot: for an offset of 30 the moves stand at 15 and 30, and the result must be 30,
  // not 45. The release repeats the last position and adds no movement.
  void dragBy(QPointF fromYUp, QPointF offset) {
    cliptest::press(&view, at(fromYUp));
    cliptest::drag(&view, at(fromYUp + offset / 2));
    cliptest::drag(&view, at(fromYUp + offset));
    cliptest::release(&view, at(fromYUp + offset));
  }
  // The item's own pixels, with y counted down from the top of the video, unlike box(), which is
  // y-up.
  std::array<int64_t, 4> stored() const {
    return {item->imagex(), item->imagey(), item->imageWidth(), item->imageHeight()};
  }
  // Declaration order matters: members are destroyed from the last to the first, so the view goes
  // before the item it was given by plain pointer, and this fixture's hold on the item goes before
  // the recorder.
  Recorder recorder;
  RPPtr<RPVideoSettingWartMark> item;
  RPWaterMarkView view;
};

// Writes a solid picture of the given size and returns its path. The folder is made once and
// shared by all calls, so a name used twice overwrites the earlier file; callers pick distinct
// names.
std::filesystem::path picture(const std::string &name, int w, int h, const char *format = "PNG") {
  static const auto dir = dwtest::makeTempDir("marks");
  const auto path = dir / name;
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(QColor(0, 128, 255));
  EXPECT_TRUE(image.save(QString::fromStdString(path.string()), format));
  return path;
}

QString qpath(const std::filesystem::path &p) {
  return QString::fromStdString(p.string());
}

// The tolerance of 0.01 covers expected values written with three decimals, such as 59.259 for
// 59.2592..., and rounding on the way back to pixels.
bool near(const QRectF &a, const QRectF &b) {
  auto eq = [](double x, double y) { return std::abs(x - y) < 0.01; };
  return eq(a.x(), b.x()) && eq(a.y(), b.y()) && eq(a.width(), b.width()) && eq(a.height(), b.height());
}

std::string text(const QRectF &r) {
  return QStringLiteral("(%1, %2, %3, %4)")
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .toStdString();
}

// A Watermark panel over an item, shown as the editor shows it.
struct Panel {
  // Follows the order the editor needs: bind the item, show the view, then announce it with
  // viewWillAppear, which is called by hand since nothing else does so here. Loading can already
  // change the item, as a text mark is rendered at this point.
  explicit Panel(RPPtr<RPVideoSettingWartMark> markItem = nullptr)
      : item(markItem ? markItem : RPVideoSettingWartMark::init()) {
    item->setDelegate(&recorder);
    // Despite its name this hands out a separate panel on each call, owned by the caller; tests
    // hold several at once with different state. Only the colour and font dialogs are shared.
    panel = RPWatermarkViewItem::sharedInstance();
    panel->setRepresentedObject(item.get());
    panel->view()->show();
    panel->viewWillAppear();
  }
  // Replaces the field's text with real key events and ends with Return, which is what commits the
  // text and renders it. The field is disabled unless Text is chosen, so callers click that radio
  // first.
  void type(const QString &t) {
    QLineEdit *field = panel->stringField();
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, t);
    QTest::keyClick(field, Qt::Key_Return);
  }
  Recorder recorder;
  RPPtr<RPVideoSettingWartMark> item;
  // Declared last so that the panel is destroyed before the item it was given by plain pointer.
  std::unique_ptr<RPWatermarkViewItem> panel;
};

// Keeps the shared colour panel's colour as a test found it.
struct ColourGuard {
  // Read when the guard is constructed, so the guard has to be declared before anything changes
  // the colour. The colour outlives a single panel, and without the restore a later test would not
  // start from white.
  QColor saved = RPWatermarkViewItem::sharedColor();
  ~ColourGuard() { RPWatermarkViewItem::setSharedColor(saved); }
};

// Gives an empty array when the file cannot be opened, so a missing file shows up as a failed
// comparison in the test.
QByteArray bytesOf(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Checks the mapping in both directions. The pixel ratio stretches only x and width, the scale
// applies to both axes, and y is flipped against the overlay's height. In the first row the height
// is 30 * 0.5 = 15, with no ratio in it.
TEST(WaterMarkOverlay, PlacesTheBoxAndStoresItBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double pixRatio, scale;
    int64_t x, y, w, h;
    QRectF box;  // y-up, overlay of 320 by 240
  } rows[] = {
      // 100 * 0.5 * 32/27 and 138 * 0.5 * 32/27; bottom 240 - (200 + 30) * 0.5
      {32.0 / 27.0, 0.5, 100, 200, 138, 30, {59.259, 125, 81.778, 15}},
      // imagey 0: the box's top is the overlay's top
      {1, 0.5, 10, 0, 100, 40, {5, 220, 50, 20}},
      // unknown, negative and NaN ratios count as 1
      {0, 1, 100, 50, 138, 30, {100, 160, 138, 30}},
      {-1, 1, 100, 50, 138, 30, {100, 160, 138, 30}},
      {nan, 1, 100, 50, 138, 30, {100, 160, 138, 30}},
  };
  for (const auto &row : rows) {
    auto item = RPVideoSettingWartMark::init();
    item->imageFrameChange(QRectF(row.x, row.y, row.w, row.h));
    Overlay o(320, 240, row.pixRatio, row.scale, item);
    EXPECT_TRUE(near(o.box(), row.box)) << text(o.box());
    EXPECT_TRUE(near(o.view.convertRectToPlayerRect(o.box()), QRectF(row.x, row.y, row.w, row.h)))
        << text(o.view.convertRectToPlayerRect(o.box()));
    // A click without movement stores the box again: one code 16.
    o.item->setEnableWaterMark(true);
    // Drops whatever the setup and the switch above reported, so that the list holds the click
    // alone.
    o.recorder.codes.clear();
    const QPointF inside = o.box().center();
    cliptest::press(&o.view, o.at(inside));
    cliptest::release(&o.view, o.at(inside));
    EXPECT_EQ(o.recorder.codes, std::vector<int>{kWaterMark});
    // Compared exactly, without a tolerance: the trip through points may land a hair under 100,
    // and the item must still get 100, or each click would shift the mark.
    EXPECT_EQ(o.stored(), (std::array<int64_t, 4>{row.x, row.y, row.w, row.h})) << row.pixRatio;
  }
}

// Tests the geometry alone, without a widget. An edge drag keeps the opposite edge in place, stays
// inside the overlay and leaves at least 10 points; a centre drag keeps the size.
TEST(WaterMarkOverlay, DragRules) {
  // Box (50, 50, 100, 40) in an overlay of 320 by 240, y up.
  const QRectF box(50, 50, 100, 40);
  // Worked limits: the centre stops at x 320 - 100 = 220 and y 240 - 40 = 200. A left drag of 200
  // stops at 150 - 10 = 140, and one of -80 would reach -30, so x becomes 0 and the width 100 + 50
  // = 150. The bottom dragged up by 500 stops at 90 - 10 = 80. A positive dy moves up.
  const struct {
    int type;
    double dx, dy;
    QRectF out;
  } rows[] = {
      {RPWaterMarkDragCenter, 20, -10, {70, 40, 100, 40}},
      {RPWaterMarkDragCenter, 500, 500, {220, 200, 100, 40}},  // flush right and top
      {RPWaterMarkDragCenter, -500, -500, {0, 0, 100, 40}},
      {RPWaterMarkDragLeft, 200, 0, {140, 50, 10, 40}},  // stops 10 wide, right edge kept
      {RPWaterMarkDragLeft, -80, 0, {0, 50, 150, 40}},   // left 0, width grown by the old left
      {RPWaterMarkDragRight, 30, 0, {50, 50, 130, 40}},
      {RPWaterMarkDragRight, 500, 0, {50, 50, 270, 40}},
      {RPWaterMarkDragRight, -500, 0, {50, 50, 10, 40}},
      {RPWaterMarkDragTop, 0, 500, {50, 50, 100, 190}},  // exactly to the top
      {RPWaterMarkDragTop, 0, -100, {50, 50, 100, 10}},
      {RPWaterMarkDragBottom, 0, -20, {50, 30, 100, 60}},
      {RPWaterMarkDragBottom, 0, -500, {50, 0, 100, 90}},
      {RPWaterMarkDragBottom, 0, 500, {50, 80, 100, 10}},
      {RPWaterMarkDragNone, 30, 30, {50, 50, 100, 40}},
  };
  for (const auto &row : rows) {
    const QRectF out = RPWaterMarkView::moveWaterMarkRect(row.dx, row.dy, row.type, box, 320, 240);
    EXPECT_TRUE(near(out, row.out)) << row.type << " " << row.dx << "," << row.dy << " " << text(out);
  }
}

TEST(WaterMarkOverlay, ImageMarksResizeByHandlesTextMarksOnlyMove) {
  // Scale 1, square pixels, overlay 320 by 240: the item's pixels are points.
  Overlay o(320, 240, 1, 1);
  o.item->imageFrameChange(QRectF(100, 100, 80, 40));
  // Bound again so that the box is placed from the frame just set. The bottom is 240 - (100 + 40)
  // = 100, so y happens to be 100 in both systems.
  o.view.setMarkVob(o.item.get());  // box (100, 100, 80, 40) y-up
  o.item->setImageWaterMark(RPWaterMarkKindImage);
  o.item->setEnableWaterMark(true);
  // The right handle (174..180, 117..123) drags the right edge.
  o.dragBy({177, 120}, {30, 0});
  // Only the width grows, 80 + 30 = 110; the right edge is now at 210 and its handle at 204 to
  // 210, which is why the next moves aim at x 207.
  EXPECT_EQ(o.stored(), (std::array<int64_t, 4>{100, 100, 110, 40}));
  QTest::mouseMove(&o.view, o.at({177 + 30, 120}).toPoint());
  cliptest::drag(&o.view, o.at({207, 120}));
  EXPECT_EQ(o.view.cursor().shape(), Qt::SizeHorCursor);
  cliptest::drag(&o.view, o.at({155, 137}));  // the top handle
  EXPECT_EQ(o.view.cursor().shape(), Qt::SizeVerCursor);

  // A text mark has no handles: a press on a handle's place moves the box.
  o.item->setImageWaterMark(RPWaterMarkKindText);
  cliptest::drag(&o.view, o.at({155, 137}));
  EXPECT_EQ(o.view.cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(o.view.accessibleName(), RPLocalizedString("Edit_Watermark"));
  o.dragBy({207, 120}, {-20, 10});
  // The same spot that resized the picture now moves the box: x is 100 - 20 = 80. Ten points up
  // puts the bottom at 110, so the stored y is 240 - (110 + 40) = 90, and the width stays 110.
  EXPECT_EQ(o.stored(), (std::array<int64_t, 4>{80, 90, 110, 40}));
  o.view.show();
  const QImage shot = o.view.grab().toImage();
  // Outline at the box's left edge (x 80), no filled handle inside the box.
  const QPoint leftEdge = o.at({80, 110}).toPoint(), handle = o.at({82, 130}).toPoint();
  // The scan takes 13 rows around the box's lower left corner, so the test does not depend on any
  // one pixel of the outline being painted.
  bool red = false;
  for (int y = leftEdge.y() - 6; y <= leftEdge.y() + 6; ++y)
    red = red || shot.pixelColor(leftEdge.x(), y) == QColor(255, 0, 0);
  EXPECT_TRUE(red);
  // This point lies 2 points inside the left edge at half the box's height, where a picture mark
  // would have its left handle.
  EXPECT_NE(shot.pixelColor(handle), QColor(255, 0, 0));

  // Off, or pressed outside the box: nothing is stored.
  o.recorder.codes.clear();
  // The first press is at (10, 10), outside a box that starts at (80, 110); the second is on the
  // box, but the mark has been switched off by then.
  o.dragBy({10, 10}, {40, 40});
  o.item->setEnableWaterMark(false);
  o.dragBy({100, 110}, {40, 40});
  EXPECT_TRUE(o.recorder.codes.empty());
  EXPECT_TRUE(o.view.waterMarkView().hidden);
  EXPECT_EQ(o.stored(), (std::array<int64_t, 4>{80, 90, 110, 40}));
}

// Shows the size a box takes from a new picture. In these rows a picture with both sides over 200
// is shrunk until the longer is 200, so 400 by 300 gives 200 by 150. One long side is not enough:
// 1000 by 200 is kept, even though from x 100 it runs past the 720-point overlay.
TEST(WaterMarkOverlay, NewPicturesSizeTheBox) {
  const auto garbage = dwtest::makeTempDir("garbage") / "broken.png";
  dwtest::writeFile(garbage, "not a picture at all");
  const auto fifo = garbage.parent_path() / "pipe.png";
  // Opening a pipe for reading waits until somebody opens it for writing, so code that does not
  // check the kind of file first would hang here instead of failing.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    std::filesystem::path file;
    QSizeF box;
  } rows[] = {
      {picture("a.png", 201, 201), {200, 200}},
      {picture("b.png", 1000, 200), {1000, 200}},
      {picture("c.jpg", 400, 300, "JPEG"), {200, 150}},
      {picture("d.png", 300, 150), {300, 150}},
      // a file that cannot be read, and one that is missing, keep the box
      {garbage, {138, 30}},
      {fifo, {138, 30}},  // never opened: it would block
      {"/nonexistent/mark.png", {138, 30}},
  };
  for (const auto &row : rows) {
    Overlay o(720, 480, 1, 1);
    o.item->setImageWaterMark(RPWaterMarkKindImage);
    // Setting the kind comes before this, so its own report is not counted among the two codes
    // expected below.
    o.recorder.codes.clear();
    o.item->setImagePath(qpath(row.file));
    EXPECT_EQ(o.box().size(), row.box) << row.file;
    // Bottom-left kept: 480 - (200 + 30); the box stored in the item.
    EXPECT_EQ(o.box().topLeft(), QPointF(100, 250)) << row.file;
    EXPECT_EQ(o.item->imageWidth(), int64_t(row.box.width())) << row.file;
    EXPECT_EQ(o.item->imageHeight(), int64_t(row.box.height())) << row.file;
    // Two codes are expected in every row, also for files that give no picture: the box is stored
    // again even when its size stays at 138 by 30.
    EXPECT_EQ(o.recorder.codes, (std::vector<int>{kWaterMark, kWaterMark})) << "the path, then the box";
  }
}

// The view listens to one item at a time, and binding another must drop the first. Otherwise a
// change to the old item would resize the box and write that size into the new one.
TEST(WaterMarkOverlay, FollowsOneItemAtATime) {
  Overlay o(320, 240, 1, 1);
  auto second = RPVideoSettingWartMark::init();
  Recorder secondCodes;
  second->setDelegate(&secondCodes);
  // A second item without waterRemoveObserver: the first is no longer heard.
  o.view.setMarkVob(second.get());
  const QRectF placed = o.box();
  o.item->setImagePath(qpath(picture("e.png", 40, 40)));
  o.item->setEnableWaterMark(true);
  EXPECT_EQ(o.box(), placed);
  EXPECT_TRUE(secondCodes.codes.empty());
  EXPECT_EQ(o.item->imageWidth(), 138);
  second->setTransparency(30);
  // The item holds a percentage and the view a fraction: 30 becomes 0.3.
  EXPECT_DOUBLE_EQ(o.view.waterMarkView().opacity, 0.3);
  EXPECT_TRUE(o.view.addAbserver());
  o.view.waterRemoveObserver();
  // Called twice on purpose: removing an observer that is already gone must do no harm.
  o.view.waterRemoveObserver();
  EXPECT_FALSE(o.view.addAbserver());
  second->setTransparency(80);
  // Still 0.3 and not 0.8, since the view no longer hears the item.
  EXPECT_DOUBLE_EQ(o.view.waterMarkView().opacity, 0.3);
}

TEST(TextPicture, SeventyTwoDotsPerInch) {
  QFont font = QFont(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(20);
  const QImage small = dwcommon::RPConvertStringToImg::convertString("Wg", font, Qt::white);
  font.setPointSizeF(40);
  const QImage large = dwcommon::RPConvertStringToImg::convertString("Wg", font, Qt::white);
  ASSERT_FALSE(small.isNull());
  // 20 points are 20 pixels of font: a line of 20 to 30 pixels.
  EXPECT_GE(small.height(), 20);
  EXPECT_LE(small.height(), 30);
  // Twice the points must give about twice the height; the margin is there because line heights
  // are rounded to whole pixels.
  EXPECT_NEAR(double(large.height()) / small.height(), 2.0, 0.15);
  EXPECT_EQ(small.format(), QImage::Format_ARGB32_Premultiplied);
  // 72 dots per inch is 72 / 0.0254 = 2834.6 dots per metre, stored as 2835. At that density one
  // point is one pixel, whatever screen the test runs on.
  EXPECT_EQ(small.dotsPerMeterX(), 2835);
  EXPECT_EQ(small.pixelColor(0, 0).alpha(), 0);
  // Counts only fully opaque white pixels; the softened edges of the letters have a lower alpha
  // and do not match.
  int white = 0;
  for (int y = 0; y < small.height(); ++y)
    for (int x = 0; x < small.width(); ++x) white += small.pixelColor(x, y) == QColor(255, 255, 255);
  EXPECT_GT(white, 10);
  EXPECT_TRUE(dwcommon::RPConvertStringToImg::convertString("", font, Qt::white).isNull());
}

// The long-lived panel must change its widths on the language notice, while a fresh one must have
// them from the start.
TEST(WatermarkPanel, WidthsInEveryLanguage) {
  cliptest::LanguageGuard guard;
  const struct {
    const char *language;  // a display name, or a bare code stored as the user's choice
    bool code;
    int text, apply;
  } rows[] = {
      {"Deutsch", false, 70, 114},    {"Français", false, 105, 104}, {"Español", false, 110, 104},
      {"Português", false, 115, 104}, {"English", false, 90, 104},   {"日本語", false, 85, 104},
      {"Italiano", false, 117, 104},  {"中文", false, 90, 104},      {"xx", true, 90, 104},
  };
  Panel p;
  for (const auto &row : rows) {
    if (row.code) {
      // Written straight to the stored setting, bypassing the manager, which takes display names.
      // A code with no translation must end at the same widths as English.
      RPUserDefaultsSetValue(QString::fromLatin1(ZTUserLanguageKey), QString::fromLatin1(row.language));
      ZTNotificationCenter::postLanguageDidChange();
    } else {
      cliptest::LanguageGuard::use(QString::fromUtf8(row.language));
    }
    EXPECT_EQ(p.panel->transparencyLabel()->width(), row.text) << row.language;
    EXPECT_EQ(p.panel->applyButton()->width(), row.apply) << row.language;
    // A panel made in that language starts at its widths.
    Panel fresh;
    EXPECT_EQ(fresh.panel->transparencyLabel()->minimumWidth(), row.text) << row.language;
  }
  cliptest::LanguageGuard::use(ZTLanguageFrench);
  EXPECT_EQ(p.panel->textBtn()->text(), "Texte");
  EXPECT_EQ(p.panel->transparencyLabel()->text(), "Transparence :");
}

// Walks through the three radios and checks that the item's kind, its on/off flag, the panel's
// index and the enabled controls change together.
TEST(WatermarkPanel, RadiosSetTheKind) {
  Panel p;
  const QString oldPicture = p.item->textImagePath();
  EXPECT_TRUE(p.panel->noneBtn()->isChecked());
  EXPECT_FALSE(p.panel->stringField()->isEnabled());
  // Text with an empty field: a text mark, shown, but nothing rendered.
  p.panel->stringField()->clear();
  // Emptying the field and binding the item are setup; the click that follows must report a single
  // code, although it changes both the kind and the flag.
  p.recorder.codes.clear();
  QTest::mouseClick(p.panel->textBtn(), Qt::LeftButton);
  EXPECT_EQ(p.item->imageWaterMark(), RPWaterMarkKindText);
  EXPECT_TRUE(p.item->enableWaterMark());
  EXPECT_EQ(p.item->textImagePath(), oldPicture);
  EXPECT_EQ(p.recorder.codes, std::vector<int>{kWaterMark});
  EXPECT_TRUE(p.panel->showText());
  EXPECT_TRUE(p.panel->stringField()->isEnabled());
  EXPECT_FALSE(p.panel->imageFileButton()->isEnabled());

  QTest::mouseClick(p.panel->imgBtn(), Qt::LeftButton);
  EXPECT_EQ(p.item->imageWaterMark(), RPWaterMarkKindImage);
  EXPECT_TRUE(p.item->enableWaterMark());
  EXPECT_EQ(p.panel->selectIndex(), 2);
  EXPECT_TRUE(p.panel->imageFileButton()->isEnabled());
  EXPECT_FALSE(p.panel->fontButton()->isEnabled());
  EXPECT_TRUE(p.panel->imgBtn()->isChecked());
  EXPECT_FALSE(p.panel->textBtn()->isChecked());

  QTest::mouseClick(p.panel->noneBtn(), Qt::LeftButton);
  EXPECT_EQ(p.item->imageWaterMark(), RPWaterMarkKindNone);
  EXPECT_FALSE(p.item->enableWaterMark());
  EXPECT_EQ(p.panel->selectIndex(), 0);

  // The opacity control sets the item's percent; the item's changes show.
  p.recorder.codes.clear();
  p.panel->transparencySlider()->setFocus();
  QTest::keyClick(p.panel->transparencySlider(), Qt::Key_PageUp);
  EXPECT_EQ(p.item->transparency(), 60);
  EXPECT_EQ(p.recorder.codes, std::vector<int>{kWaterMark});
  // The other direction: a change made on the item must reach the slider and the label beside it.
  p.item->setTransparency(25);
  EXPECT_EQ(p.panel->transparencySlider()->value(), 25);
  EXPECT_EQ(p.panel->view()->findChild<QLabel *>("transparencyValue")->text(), "25%");
}

TEST(WatermarkPanel, TextIsRenderedToItsOwnPicture) {
  Panel p;
  Overlay o(720, 480, 1, 1, p.item);
  // The Overlay's constructor took over the item's delegate; it goes back to the panel's recorder,
  // which outlives the overlay.
  p.item->setDelegate(&p.recorder);
  QTest::mouseClick(p.panel->textBtn(), Qt::LeftButton);
  p.type("Hello, Disc");
  const QString path = p.item->textImagePath();
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" +
                         dwcommon::ZTMainBundleIdentifier();
  EXPECT_TRUE(
      QRegularExpression("^" + QRegularExpression::escape(folder) + "/waterMarkImg-[0-9a-f]{40}\\.png$")
          .match(path)
          .hasMatch())
      << path.toStdString();
  EXPECT_EQ(p.item->textString(), "Hello, Disc");
  EXPECT_EQ(p.item->imageWaterMark(), RPWaterMarkKindText);
  const QByteArray bytes = bytesOf(path);
  // The file is a TIFF despite its .png name: both byte orders of the TIFF signature are accepted.
  // The length is passed because the signature contains a zero byte, which would end a plain C
  // string.
  EXPECT_TRUE(bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)));
  QImageReader reader(path);
  // Without this the reader would go by the suffix and look for a PNG.
  reader.setDecideFormatFromContent(true);
  const QImage back = reader.read();
  ASSERT_FALSE(back.isNull());
  EXPECT_NEAR(back.dotsPerMeterX(), 2835, 1);
  EXPECT_EQ(QSizeF(back.size()), o.box().size());
  EXPECT_EQ(o.item->imageWidth(), back.width());

  // A second title's text gets a picture of its own; the first keeps its.
  Panel other;
  QTest::mouseClick(other.panel->textBtn(), Qt::LeftButton);
  other.type("Second title");
  EXPECT_NE(other.item->textImagePath(), path);
  // Files are named per text, so rendering the second title must leave the first one's bytes
  // untouched; with one shared name both titles would show the last text.
  EXPECT_EQ(bytesOf(path), bytes);
  EXPECT_EQ(p.item->waterMarkImg().size(), back.size());
  EXPECT_NE(other.item->waterMarkImg().size(), back.size());

  // While Image is on the text controls are off; an end of editing that
  // still arrives renders and makes the item a text mark, radios unchanged.
  QTest::mouseClick(p.panel->imgBtn(), Qt::LeftButton);
  EXPECT_FALSE(p.panel->stringField()->isEnabled());
  // Called directly, since a disabled field takes no typing. The item follows the text while the
  // panel's index and radio stay on Image.
  p.panel->textInputEndAction();
  EXPECT_EQ(p.item->imageWaterMark(), RPWaterMarkKindText);
  EXPECT_EQ(p.panel->selectIndex(), 2);
  EXPECT_TRUE(p.panel->imgBtn()->isChecked());
}

TEST(WatermarkPanel, AFailedWriteLeavesTheItem) {
  // A regular file where the pictures' folder must be: nothing can be written.
  const QString folder = RPWatermarkViewItem::waterImageFolder();
  const QString aside = folder + ".aside";
  // The existing folder is moved aside rather than deleted and is put back at the end, so pictures
  // already there survive the test.
  ASSERT_TRUE(!QFileInfo::exists(folder) || QDir().rename(folder, aside));
  dwtest::writeFile(folder.toStdString(), "in the way");
  {
    Panel p;
    const QString before = p.item->textImagePath();
    QTest::mouseClick(p.panel->textBtn(), Qt::LeftButton);
    // Cleared after the radio click, which changes the kind; the typed text that cannot be saved
    // must then report nothing and leave both path and text as they were.
    p.recorder.codes.clear();
    p.type("Cannot be written");
    EXPECT_EQ(p.item->textImagePath(), before);
    EXPECT_EQ(p.item->textString(), "Sample Text");
    EXPECT_TRUE(p.recorder.codes.empty());
  }
  QFile::remove(folder);
  ASSERT_TRUE(!QFileInfo::exists(aside) || QDir().rename(aside, folder));
}

// One colour dialog and one font dialog serve all panels, and a change goes to the panel that
// opened the dialog last.
TEST(WatermarkPanel, FontAndColourPanelsServeTheLastPanel) {
  ColourGuard colour;
  // These two checks have to come before the first Panel, while nothing has yet made the dialog or
  // changed the colour.
  EXPECT_EQ(RPWatermarkViewItem::sharedColor(), QColor(Qt::white)) << "white at first";
  EXPECT_EQ(RPWatermarkViewItem::sharedColorPanel(), nullptr) << "no panel, no colour panel";
  Panel a, b;
  for (Panel *p : {&a, &b}) {
    QTest::mouseClick(p->panel->textBtn(), Qt::LeftButton);
    p->type("Colour");
  }
  const QString before = b.item->textImagePath();
  QTest::mouseClick(a.panel->colorButton(), Qt::LeftButton);
  QTest::mouseClick(b.panel->colorButton(), Qt::LeftButton);
  QColorDialog *colours = RPWatermarkViewItem::sharedColorPanel();
  ASSERT_TRUE(colours->isVisible());
  EXPECT_TRUE(colours->testOption(QColorDialog::NoButtons));
  // Taken after both clicks and before the colour changes, so any new path in a would mean that
  // the dialog still served it.
  const QString aBefore = a.item->textImagePath();
  // The dialog has no buttons, so a change of the current colour has to apply at once, with no
  // accept step.
  colours->setCurrentColor(QColor(255, 0, 0));
  EXPECT_NE(b.item->textImagePath(), before) << "b opened it last";
  EXPECT_EQ(a.item->textImagePath(), aBefore);
  EXPECT_EQ(b.panel->fontColor(), QColor(255, 0, 0));
  const QImage red = b.item->waterMarkImg();
  bool anyRed = false;
  for (int y = 0; y < red.height() && !anyRed; ++y)
    for (int x = 0; x < red.width() && !anyRed; ++x) anyRed = red.pixelColor(x, y) == QColor(255, 0, 0);
  EXPECT_TRUE(anyRed);

  // The font panel: a 40-point font renders a taller picture.
  QTest::mouseClick(a.panel->fontButton(), Qt::LeftButton);
  QFontDialog *fonts = RPWatermarkViewItem::sharedFontPanel();
  ASSERT_TRUE(fonts->isVisible());
  EXPECT_EQ(fonts->currentFont().pointSizeF(), 20);
  const int height = a.item->waterMarkImg().height();
  QFont big = fonts->currentFont();
  big.setPointSizeF(40);
  fonts->setCurrentFont(big);
  // Doubling the points should about double the height; asking for one and a half times leaves
  // room for rounding.
  EXPECT_GT(a.item->waterMarkImg().height(), height * 3 / 2);
  // A panel loaded later starts from the colour panel's colour.
  Panel c;
  EXPECT_EQ(c.panel->fontColor(), QColor(255, 0, 0));
  // The font does not carry over as the colour does: the dialog now stands at 40 points, yet a new
  // panel starts at 20.
  EXPECT_EQ(c.panel->textFont().pointSizeF(), 20);
}

TEST(WatermarkPanel, ChoosingAPictureFile) {
  Panel p;
  Overlay o(720, 480, 1, 1, p.item);
  p.item->setDelegate(&p.recorder);
  QTest::mouseClick(p.panel->imgBtn(), Qt::LeftButton);
  // The name is full of characters that a filter or a path parser could treat as special; it has
  // to arrive in the item unchanged.
  const auto odd = picture("logo \"one\", v2: [final] (copy).png", 64, 32);
  // Cancelling comes first, while the item has no picture yet, so an empty path afterwards proves
  // that reject stored nothing.
  for (bool accept : {false, true}) {
    QTest::mouseClick(p.panel->imageFileButton(), Qt::LeftButton);
    QFileDialog *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (QFileDialog *d : p.panel->view()->findChildren<QFileDialog *>())
            if (d->isVisible()) dialog = d;
          return dialog != nullptr;
        },
        2000));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_TRUE(dialog->nameFilters().join(' ').contains("*.jpeg"));
    if (!accept) {
      dialog->reject();
      EXPECT_TRUE(p.item->imagePath().isEmpty());
      continue;
    }
    // Picked in the list, as a user clicks it (a typed name with quotes reads
    // as several names in the toolkit's dialog).
    dialog->setDirectory(qpath(odd.parent_path()));
    auto *list = dialog->findChild<QListView *>("listView");
    ASSERT_TRUE(list);
    const QString name = QString::fromStdString(odd.filename().string());
    QModelIndex row;
    // The dialog fills its list in the background, so the file's row may appear some time after
    // the folder is set.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          const QModelIndex root = list->rootIndex();
          for (int i = 0; i < list->model()->rowCount(root); ++i)
            if (list->model()->index(i, 0, root).data().toString() == name)
              row = list->model()->index(i, 0, root);
          return row.isValid();
        },
        5000));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
    ASSERT_TRUE(list->selectionModel()->isSelected(row));
    // The dialog's accept is protected in C++, but as a slot it can be invoked by name.
    QMetaObject::invokeMethod(dialog, "accept");
  }
  EXPECT_EQ(p.item->imagePath(), qpath(odd));
  EXPECT_EQ(o.box().size(), QSizeF(64, 32));
  EXPECT_EQ(p.item->imageWaterMark(), RPWaterMarkKindImage);
}

// Loading restores the radios from the item's kind. A text mark with a text is rendered right
// away, so its file exists before anyone types; one with an empty text gets no file and leaves the
// panel at index 0.
TEST(WatermarkPanel, LoadingShowsTheItem) {
  // Kind 2: Image; kind 1 with a text: rendered anew; kind 1 without: nothing.
  auto image = RPVideoSettingWartMark::init();
  image->setImageWaterMark(RPWaterMarkKindImage);
  Panel pi(image);
  EXPECT_TRUE(pi.panel->imgBtn()->isChecked());
  EXPECT_EQ(pi.panel->selectIndex(), 2);
  EXPECT_EQ(pi.panel->stringField()->text(), "Sample Text");

  auto text = RPVideoSettingWartMark::init();
  text->setImageWaterMark(RPWaterMarkKindText);
  Panel pt(text);
  EXPECT_TRUE(pt.panel->textBtn()->isChecked());
  EXPECT_TRUE(QFileInfo(text->textImagePath()).isFile());

  auto empty = RPVideoSettingWartMark::init();
  empty->setImageWaterMark(RPWaterMarkKindText);
  empty->setTextString(QStringLiteral(""));
  Panel pe(empty);
  EXPECT_TRUE(empty->textImagePath().isEmpty());
  EXPECT_EQ(pe.panel->selectIndex(), 0);
  EXPECT_FALSE(pe.panel->textBtn()->isChecked());

  // An old project's shared "waterMarkImg.png" still reads.
  const auto old = dwtest::makeTempDir("old") / "waterMarkImg.png";
  const QImage rendered = dwcommon::RPConvertStringToImg::convertString("Old", QFont(), Qt::white);
  dwtest::writeFile(old, dwcommon::RPConvertStringToImg::TIFFRepresentation(rendered).toStdString());
  auto legacy = RPVideoSettingWartMark::init();
  Overlay o(720, 480, 1, 1, legacy);
  // Set after the overlay is bound, because it is the change of path that makes the box take the
  // picture's size.
  legacy->setTextImagePath(qpath(old));
  EXPECT_EQ(o.box().size(), QSizeF(rendered.size()));
  EXPECT_EQ(legacy->waterMarkImg().size(), rendered.size());
}

TEST(WatermarkPanel, ApplyToAll) {
  Panel p;
  QTest::mouseClick(p.panel->applyButton(), Qt::LeftButton);  // no callback: nothing
  int runs = 0;
  p.panel->setApplyToAllCallBack([&] { ++runs; });
  QTest::mouseClick(p.panel->applyButton(), Qt::LeftButton);
  EXPECT_EQ(runs, 1);
  // Without an item the controls do nothing to anything.
  auto unbound = RPWatermarkViewItem::sharedInstance();
  unbound->view()->show();
  QTest::mouseClick(unbound->textBtn(), Qt::LeftButton);
  QTest::keyClicks(unbound->stringField(), "x");
  QTest::keyClick(unbound->stringField(), Qt::Key_Return);
  EXPECT_EQ(unbound->waterMarkVob(), nullptr);
}

// Runs real decoded frames through the context. The first frame goes through before the mark has
// any text, so the second shows that a later change reaches a context already in use.
TEST(WatermarkPanel, TheMediaLayerOverlaysTheText) {
  auto context = rpMake<RPVideoEditorContext>();
  auto mark = RPVideoSettingWartMark::init();
  context->addSettingItem(mark);
  auto src = rpMake<RPDemuxerSource>(fixtures::quadrant().c_str());
  ASSERT_EQ(src->openIOSource(true), 0);
  auto first = src->sourceNextVideoFrame(), second = src->sourceNextVideoFrame();
  ASSERT_TRUE(first && second);
  // A copy goes in, here and below, so that the decoded frame stays as it was and can serve as the
  // reference.
  ASSERT_EQ(context->graghVideoFrameWith(first->copy()).get() != nullptr, true);
  auto panel = RPWatermarkViewItem::sharedInstance();
  panel->setRepresentedObject(mark.get());
  panel->view()->show();
  mark->imageFrameChange(QRectF(400, 300, 138, 30));  // on the blue part
  mark->setTransparency(100);
  QTest::mouseClick(panel->textBtn(), Qt::LeftButton);
  panel->stringField()->setText("WWWW");
  panel->textInputEndAction();
  ASSERT_TRUE(QFileInfo(mark->textImagePath()).isFile());
  auto out = context->graghVideoFrameWith(second->copy());
  ASSERT_TRUE(out);
  EXPECT_GT(fixtures::differingLuma(*out, *second), 20);
  // Counts bright pixels in the left 60 columns of the mark, where the text starts; blue has a low
  // luma, so values over 150 come from the white letters.
  int brighter = 0;
  for (int y = 300; y < 330; ++y)
    for (int x = 400; x < 460; ++x) brighter += fixtures::lumaAt(*out, x, y) > 150;
  EXPECT_GT(brighter, 20) << "white text on blue";
  // The point (700, 470) lies outside the mark, which ends at x 538 and y 330, so it must keep its
  // exact value.
  EXPECT_EQ(fixtures::lumaAt(*out, 700, 470), fixtures::lumaAt(*second, 700, 470));
}

TEST(WatermarkPanel, Screenshot) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(ZTLanguageEnglish);
  auto item = RPVideoSettingWartMark::init();
  item->setImageWaterMark(RPWaterMarkKindText);
  Panel p(item);
  p.panel->applyButton()->show();
  const QImage shot = dwtest::saveScreenshot(p.panel->view(), "watermark_panel");
  EXPECT_EQ(shot.size(), QSize(360, 190));
  EXPECT_EQ(p.panel->stringField()->text(), "Sample Text");
  // The enabled text field shows its white base.
  QLineEdit *field = p.panel->stringField();
  // Four pixels in from the right end, at half height: inside the frame and clear of the short
  // text at the left.
  const QPoint inside = field->mapTo(p.panel->view(), QPoint(field->width() - 4, field->height() / 2));
  EXPECT_EQ(shot.pixelColor(inside), field->palette().color(QPalette::Base));
}

TEST(WaterMarkOverlay, Screenshot) {
  Overlay o(320, 240, 1, 1);
  o.item->imageFrameChange(QRectF(100, 60, 120, 60));
  o.view.setMarkVob(o.item.get());
  o.item->setImageWaterMark(RPWaterMarkKindImage);
  o.item->setEnableWaterMark(true);
  QWidget frame;
  frame.resize(320, 240);
  frame.setStyleSheet("background: black");
  o.view.setParent(&frame);
  frame.show();
  const QImage shot = dwtest::saveScreenshot(&frame, "watermark_overlay");
  ASSERT_EQ(shot.size(), QSize(320, 240));
  // The right handle, filled red, at (214..220, 87..93) in widget pixels.
  EXPECT_EQ(shot.pixelColor(217, 90), QColor(255, 0, 0));
  EXPECT_EQ(shot.pixelColor(160, 90), QColor(0, 0, 0)) << "nothing drawn inside the box";
  // The frame is destroyed before the overlay and would delete its children, but the view is a
  // member of the overlay and not a heap object, so it has to be detached first.
  o.view.setParent(nullptr);
}
