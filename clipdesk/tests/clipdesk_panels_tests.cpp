/*
 * Drives the crop overlay and the edit panels with synthetic mouse and keyboard input and checks
 * the item behind them. Input reaches a widget, the widget calls the item's setters, the item
 * reports a code to its context, and overlay and fields then show what the item kept, which can
 * differ from what was asked. The recording context keeps those codes, so tests clear the list
 * just before the action they measure. Overlay points count y upwards and are scaled source
 * pixels; widget points count y downwards.
 */
#include "RPCropView.h"
#include "RPCropViewItem.h"
#include "RPEffectsViewItem.h"
#include "RPRotateViewItem.h"
#include "RPTimebase.h"
#include "RPUserDefaults.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingCrop.h"
#include "RPVideoSettingEffect.h"
#include "RPVideoSettingRatota.h"
#include "RPVideoSettingsVolume.h"
#include "RPVolumeViewItem.h"
#include "clipdesk_ui_support.h"

#include "guisupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

using namespace clipdesk;

namespace {

// A real edit context that also keeps the change codes its items report.
class RecordingContext : public RPVideoEditorContext {
 public:
  // Records and then forwards, so the real context still does its work and gives its own answer.
  bool videoNeedUpdateGraph(bool video, RPVideoSettingType type) override {
    codes.push_back(int(type));
    return RPVideoEditorContext::videoNeedUpdateGraph(video, type);
  }
  // Plain integers in order of arrival, repeats included; the values are those of
  // RPVideoSettingType.
  std::vector<int> codes;
};

using Codes = std::vector<int>;

template <typename T>
T *child(RPBaseItem &panel, const char *name) {
  // Finds widgets by object name, so renaming one breaks these tests. EXPECT does not stop the
  // test: after a missing name the caller gets null.
  T *w = panel.view()->findChild<T *>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

// The crop overlay as the editor lays it: 1280x720 fitted into 640x360 at
// scale 0.5, over a black picture.
struct Overlay {
  Overlay() {
    // Adding the item makes the context its delegate; without this no codes would be recorded.
    context->addSettingItem(crop);
    crop->setEnableCrop(true);
    // A filled black background gives pixels outside the rectangle a known colour.
    QPalette palette = picture.palette();
    palette.setColor(QPalette::Window, Qt::black);
    picture.setPalette(palette);
    picture.setAutoFillBackground(true);
    picture.resize(640, 360);
    view = new RPCropView(&picture);
    view->setGeometry(0, 0, 640, 360);
    // Widget points per source pixel: 640 / 1280 = 0.5. A drag of 100 points therefore changes the
    // item by 200 pixels.
    view->setCropScal(0.5);
    view->setCropVob(crop.get());
    picture.show();
    // Forgets the codes sent during set-up, so each test starts from an empty list.
    context->codes.clear();
  }
  // Widget coordinates of a y-up overlay point.
  QPointF at(double x, double yUp) const { return QPointF(x, view->height() - yUp); }
  // A drag by a y-up offset.
  void dragBy(QPointF from, QPointF yUpBy) {
    // Flips the sign of y: an upward offset of 50 becomes -50 in widget coordinates.
    const QPointF by(yUpBy.x(), -yUpBy.y());
    cliptest::press(view, from);
    // Moves half way first, then to the end. The result has to match the full offset alone, not
    // the sum of both moves.
    cliptest::drag(view, from + by / 2);
    cliptest::drag(view, from + by);
    cliptest::release(view, from + by);
  }
  QRect itemRect() const {
    return QRect(int(crop->frameLeft()), int(crop->frameTop()), int(crop->frameWidth()),
                 int(crop->frameHeight()));
  }
  RPPtr<RecordingContext> context = rpMake<RecordingContext>();
  RPPtr<RPVideoSettingCrop> crop = RPVideoSettingCrop::initWith(1280, 720);
  // Declared after the item and so destroyed before it. It is also the view's Qt parent and
  // deletes it, which means the view goes while its item still exists.
  QWidget picture;
  RPCropView *view;
};

// Counts exact matches only, so pixels blended by antialiasing are left out.
int countColor(const QImage &image, QColor color) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == color) ++n;
  return n;
}

}  // namespace

TEST(CropOverlay, DragsWriteThroughTheItem) {
  {
    // The right handle by -100 points under the source lock.
    Overlay o;
    // Under the source lock the ratio is the source size itself, not reduced to 16:9.
    EXPECT_EQ(o.view->widthRatio(), 1280);
    EXPECT_EQ(o.view->heightRatio(), 720);
    // -100 points are -200 pixels, so the width is 1080. The height would be 1080 * 720 / 1280 =
    // 607.5; the item keeps 607, and the overlay shows 303.5.
    o.dragBy(o.at(637, 180), QPointF(-100, 0));
    EXPECT_EQ(o.itemRect(), QRect(0, 0, 1080, 607));
    EXPECT_EQ(o.view->cropRect(), QRectF(0, 0, 540, 303.5)) << "the overlay shows what the item kept";
  }
  {
    // A click writes the rectangle back: four crop changes.
    Overlay o;
    cliptest::press(o.view, o.at(320, 180));
    cliptest::release(o.view, o.at(320, 180));
    EXPECT_EQ(o.context->codes, (Codes{7, 7, 7, 7}));
    EXPECT_EQ(o.itemRect(), QRect(0, 0, 1280, 720));
  }
  {
    // On a free 640x360 rectangle: the strips along the left and bottom edges
    // belong to no zone, those along the right and top move the rectangle.
    Overlay o;
    // Ratio 3 is the free one, so width and height can be set one after the other without changing
    // each other. The overlay rectangle is then 320x180.
    o.crop->setCropRatio(3);
    o.crop->setFrameWidth(640);
    o.crop->setFrameHeight(360);
    o.context->codes.clear();
    // Three points from the left edge but far from the middle of that side, so no handle is hit.
    // The next drag does the same at the bottom.
    o.dragBy(o.at(3, 20), QPointF(100, 50));
    o.dragBy(o.at(100, 3), QPointF(100, 50));
    EXPECT_EQ(o.context->codes, Codes{});
    EXPECT_EQ(o.itemRect(), QRect(0, 0, 640, 360));
    // The matching strip at the right edge counts as the centre: 100 points move the rectangle by
    // 200 pixels and keep its size.
    o.dragBy(o.at(317, 20), QPointF(100, 0));
    EXPECT_EQ(o.itemRect(), QRect(200, 0, 640, 360));
    o.dragBy(o.at(150, 177), QPointF(0, 50));
    EXPECT_EQ(o.itemRect(), QRect(200, 100, 640, 360));
    // Shrinking stops at 50 points, whatever the drag.
    o.dragBy(o.at(100 + 317, 50 + 90), QPointF(-500, 0));
    // The rectangle now starts at overlay (100, 50), so the right handle is found at that offset.
    // 320 - 500 would be negative; the limit of 50 points is 100 pixels.
    EXPECT_EQ(o.itemRect(), QRect(200, 100, 100, 360));
  }
  {
    // 16:9: a top drag whose width would pass the right side is refused.
    Overlay o;
    // Under 16:9 a width of 800 brings the height to 450. The left edge is set last, because 400
    // would not fit while the width is still 1280.
    o.crop->setCropRatio(1);
    o.crop->setFrameWidth(800);
    o.crop->setFrameLeft(400);
    ASSERT_EQ(o.itemRect(), QRect(400, 0, 800, 450));
    EXPECT_EQ(o.view->widthRatio(), 16);
    // The height would be 225 + 100 = 325 points and the width 325 * 16 / 9, about 578. From x =
    // 200 that ends near 778, beyond 640, so nothing changes at all.
    o.dragBy(o.at(400, 222), QPointF(0, 100));
    EXPECT_EQ(o.itemRect(), QRect(400, 0, 800, 450));
    // Downwards it shrinks both sides.
    o.dragBy(o.at(400, 222), QPointF(0, -45));
    // 225 - 45 = 180 points is 360 pixels, and 16:9 makes the width 640.
    EXPECT_EQ(o.itemRect(), QRect(400, 0, 640, 360));
  }
}

TEST(CropOverlay, HitZonesAndCandidates) {
  Overlay o;
  // The size is reduced before the rectangle is moved, since the full frame leaves no room for an
  // offset. 16 pixels become 8 points, small enough for the handles to cover each other.
  o.crop->setCropRatio(3);
  o.crop->setFrameWidth(16);
  o.crop->setFrameHeight(16);
  o.crop->setFrameLeft(200);
  o.crop->setFrameTop(200);
  ASSERT_EQ(o.view->cropRect(), QRectF(100, 100, 8, 8));
  // On a tiny rectangle the handles overlap and the top wins.
  EXPECT_EQ(o.view->cropTypeAtDownPoint({104, 104}), RPCropDragTop);
  EXPECT_EQ(o.view->cropTypeAtDownPoint({102, 100.5}), RPCropDragBottom);
  EXPECT_EQ(o.view->cropTypeAtDownPoint({100, 101}), RPCropDragLeft);
  // One point left of the rectangle is already outside, even this close to a handle.
  EXPECT_EQ(o.view->cropTypeAtDownPoint({99, 104}), RPCropDragNone);
  // These methods take a drag offset and a starting rectangle and return the result limited to the
  // 640x360 view, y upwards. To the right, 200 + 500 is cut to 640 - 100 = 540; to the left, the
  // edge stops at 0 while the right side stays at 300.
  const QRectF r0(100, 50, 200, 100);
  EXPECT_EQ(o.view->getRightRect(500, 0, r0), QRectF(100, 50, 540, 100));
  EXPECT_EQ(o.view->getLeftRect(-300, 0, r0), QRectF(0, 50, 300, 100));
  // The bottom stops at 0 and the upper side stays at 150. The top can grow to 360 - 50 = 310.
  EXPECT_EQ(o.view->getBottomRect(0, -80, r0), QRectF(100, 0, 200, 150));
  EXPECT_EQ(o.view->getTopRect(0, 500, r0), QRectF(100, 50, 200, 310));
  // Moving keeps the size, so x ends at 640 - 200 = 440 and y at 0.
  EXPECT_EQ(o.view->getCenterRect(1000, -1000, r0), QRectF(440, 0, 200, 100));
}

TEST(CropOverlay, CursorsAndName) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(QStringLiteral("English"));
  Overlay o;
  EXPECT_EQ(o.view->accessibleName(), "Crop");
  cliptest::LanguageGuard::use(QStringLiteral("Français"));
  // The same view must pick up the new language; it is not created again.
  EXPECT_EQ(o.view->accessibleName(), "Rogner");
  o.crop->setCropRatio(3);
  o.crop->setFrameWidth(640);
  o.crop->setFrameHeight(360);
  o.context->codes.clear();
  // Over (0, 0, 320, 180): the handles, the centre, outside.
  const struct {
    // The last point, (3, 20), lies in the left strip that belongs to no zone, so it shows the
    // arrow just as a drag there does nothing.
    double x, yUp;
    Qt::CursorShape shape;
  } rows[] = {{160, 177, Qt::SizeVerCursor}, {160, 2, Qt::SizeVerCursor},    {2, 90, Qt::SizeHorCursor},
              {317, 90, Qt::SizeHorCursor},  {100, 100, Qt::OpenHandCursor}, {500, 300, Qt::ArrowCursor},
              {3, 20, Qt::ArrowCursor}};
  for (const auto &row : rows) {
    // Built by hand without a button and sent straight to the view, so the result does not depend
    // on the real pointer.
    QMouseEvent hover(QEvent::MouseMove, o.at(row.x, row.yUp), o.view->mapToGlobal(o.at(row.x, row.yUp)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(o.view, &hover);
    EXPECT_EQ(o.view->cursor().shape(), row.shape) << row.x << "," << row.yUp;
  }
  EXPECT_EQ(o.context->codes, Codes{}) << "hovering writes nothing";
}

TEST(CropOverlay, DrawsTheItemsRectangle) {
  Overlay o;
  o.crop->setCropRatio(3);
  o.crop->setFrameWidth(640);
  o.crop->setFrameHeight(360);
  o.crop->setFrameLeft(200);
  o.crop->setFrameTop(100);
  // y-up (100, 50, 320, 180): widget rows 130 to 309.
  const QImage shot = dwtest::saveScreenshot(&o.picture, QStringLiteral("crop_overlay"));
  // The upper edge is at widget row 360 - (50 + 180) = 130 and the columns run from 100 to 419.
  // Handles sit in the middle of the sides, around row 220 and column 260, which is where the
  // samples below are taken.
  const QColor red(255, 0, 0), square(255, 64, 89);
  EXPECT_EQ(shot.pixelColor(101, 130), red) << "the dash starts at the corner";
  EXPECT_EQ(shot.pixelColor(104, 130), red);
  EXPECT_EQ(shot.pixelColor(100, 309), red);
  EXPECT_EQ(shot.pixelColor(419, 309), red);
  EXPECT_EQ(shot.pixelColor(50, 50), QColor(0, 0, 0)) << "outside: the picture";
  EXPECT_EQ(shot.pixelColor(102, 222), square) << "left handle";
  EXPECT_EQ(shot.pixelColor(417, 222), square) << "right handle";
  EXPECT_EQ(shot.pixelColor(260, 306), square) << "bottom handle";
  EXPECT_EQ(shot.pixelColor(260, 133), square) << "top handle";
  // The outline is about 2 * (320 + 180) = 1000 pixels long; 600 leaves room for the gaps between
  // dashes and for the handles.
  EXPECT_GT(countColor(shot, red), 600);

  // A resize (a new fit) reads the item again, never the bounds.
  o.view->setCropScal(0.25);
  // At 0.25 the item's (200, 100, 640, 360) becomes (50, 25, 160, 90). Going back to 0.5 must
  // restore the first rectangle exactly, so no rounding from the small size may reach the item.
  o.view->resize(320, 180);
  o.picture.resize(320, 180);
  EXPECT_EQ(o.view->cropRect(), QRectF(50, 25, 160, 90));
  o.view->setCropScal(0.5);
  o.picture.resize(640, 360);
  o.view->resize(640, 360);
  EXPECT_EQ(o.view->cropRect(), QRectF(100, 50, 320, 180));
  EXPECT_EQ(o.picture.grab().toImage().pixelColor(101, 130), red);
  EXPECT_EQ(o.view->cropRect(), QRectF(100, 50, 320, 180)) << "a display pass keeps the item's rectangle";

  o.crop->setEnableCrop(false);
  const QImage hidden = o.picture.grab().toImage();
  // Switching the crop off removes outline and handles from the picture, while the item keeps its
  // values.
  EXPECT_EQ(countColor(hidden, red), 0);
  EXPECT_EQ(countColor(hidden, square), 0);
  // Switched off, it still edits: the editor decides when it may.
  o.context->codes.clear();
  cliptest::press(o.view, o.at(200, 100));
  cliptest::release(o.view, o.at(200, 100));
  EXPECT_EQ(o.context->codes.size(), 4u);
}

TEST(CropOverlay, FollowsANewItemOnly) {
  Overlay o;
  // Not added to the context: the overlay needs only the item itself.
  auto other = RPVideoSettingCrop::initWith(720, 480);
  o.view->setCropVob(other.get());
  EXPECT_EQ(o.view->widthRatio(), 720);
  // Changes the old item after the switch. The overlay must go on showing 720x480 at 0.5, that is
  // 360x240.
  o.crop->setFrameWidth(640);
  EXPECT_EQ(o.view->cropRect(), QRectF(0, 0, 360, 240)) << "the old item is no longer observed";
  // Ratio 2 is 4:3. The height of 480 stays and the width becomes 480 * 4 / 3 = 640, shown as
  // 320x240.
  other->setCropRatio(2);
  EXPECT_EQ(o.view->widthRatio(), 4);
  EXPECT_EQ(o.view->cropRect(), QRectF(0, 0, 320, 240));
  // Without an item nothing is drawn or written.
  RPCropView bare;
  bare.resize(100, 100);
  EXPECT_EQ(bare.widthRatio(), 2);
  // A press and release without an item must do nothing, and the rectangle stays null.
  cliptest::press(&bare, {50, 50});
  cliptest::release(&bare, {50, 50});
  EXPECT_EQ(bare.cropRect(), QRectF());
}

TEST(CropPanel, FieldsRatioAndReset) {
  auto context = rpMake<RecordingContext>();
  auto crop = RPVideoSettingCrop::initWith(1280, 720);
  context->addSettingItem(crop);
  auto panel = RPCropViewItem::sharedInstance();
  panel->setRepresentedObject(crop.get());
  // The panel is bound although this returns null, unlike the rotate panel, so callers cannot get
  // the item back this way.
  EXPECT_EQ(panel->representedObject(), nullptr);
  panel->view()->show();
  // A second observer of the same item, to show that edits made in the panel reach the overlay
  // without any link between the two.
  RPCropView overlay;
  overlay.resize(640, 360);
  overlay.setCropScal(0.5);
  overlay.setCropVob(crop.get());

  auto *ratio = child<QComboBox>(*panel, "ratioPopUp");
  auto *width = child<QLineEdit>(*panel, "widthField");
  auto *left = child<QLineEdit>(*panel, "leftField");
  EXPECT_EQ(child<QLabel>(*panel, "sizeLabel")->text(), "1280x720");
  EXPECT_EQ(width->text(), "1280");
  // The 4:3 lock, chosen with the keyboard.
  ratio->setFocus();
  // Two steps down from the source lock reach entry 2, whose index is also the item's ratio value.
  // The height stays 720 and the width becomes 720 * 4 / 3 = 960.
  QTest::keyClick(ratio, Qt::Key_Down);
  QTest::keyClick(ratio, Qt::Key_Down);
  EXPECT_EQ(crop->cropRatio(), 2);
  EXPECT_EQ(child<QLineEdit>(*panel, "heightField")->text(), "720");
  EXPECT_EQ(width->text(), "960");
  EXPECT_EQ(overlay.widthRatio(), 4);
  // Typed values go through the item's rules; an emptied field changes nothing.
  width->selectAll();
  // The x is not taken, so 400 is entered, and the 4:3 lock makes the height 300.
  QTest::keyClicks(width, "400x");
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_EQ(crop->frameWidth(), 400);
  EXPECT_EQ(crop->frameHeight(), 300);
  left->selectAll();
  // 1000 + 400 exceeds the 1280 of the source, so the item keeps 0 and the field returns to the
  // kept value.
  QTest::keyClicks(left, "1000");
  QTest::keyClick(left, Qt::Key_Return);
  EXPECT_EQ(crop->frameLeft(), 0) << "it would not fit";
  EXPECT_EQ(left->text(), "0");
  context->codes.clear();
  width->selectAll();
  // Return on an empty field must neither write a zero nor send a code; the field fills again with
  // the item's width.
  QTest::keyClick(width, Qt::Key_Backspace);
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_EQ(context->codes, Codes{});
  EXPECT_EQ(width->text(), "400");

  // Reset returns to the source lock as well as the full frame. Pop-up and overlay have to follow
  // the item.
  QTest::mouseClick(child<QPushButton>(*panel, "resetButton"), Qt::LeftButton);
  EXPECT_EQ(crop->cropRatio(), 0);
  EXPECT_EQ(
      QRect(int(crop->frameLeft()), int(crop->frameTop()), int(crop->frameWidth()), int(crop->frameHeight())),
      QRect(0, 0, 1280, 720));
  EXPECT_EQ(ratio->currentIndex(), 0);
  EXPECT_EQ(overlay.cropRect(), QRectF(0, 0, 640, 360));
  EXPECT_EQ(overlay.widthRatio(), 1280);
  const QImage shot = dwtest::saveScreenshot(panel->view(), QStringLiteral("crop_panel"));
  EXPECT_EQ(shot.size(), panel->view()->size());
  EXPECT_GE(shot.width(), 200);

  // Unbound (a source without video): nothing to edit, nothing fails.
  auto unbound = RPCropViewItem::sharedInstance();
  // A separate panel from the bound one above, despite the name of the call that returns it.
  EXPECT_FALSE(child<QLineEdit>(*unbound, "widthField")->isEnabled());
  unbound->reSetAction();
}

TEST(EditPanels, WidthsFollowTheLanguage) {
  cliptest::LanguageGuard guard;
  auto crop = RPCropViewItem::sharedInstance();
  auto effects = RPEffectsViewItem::sharedInstance();
  auto volume = RPVolumeViewItem::sharedInstance();
  auto rotate = RPRotateViewItem::sharedInstance();
  // Fetches the views before any language is set, so the widths below are checked on widgets that
  // were already there.
  for (RPBaseItem *p :
       std::initializer_list<RPBaseItem *>{crop.get(), effects.get(), volume.get(), rotate.get()})
    p->view();
  // name, crop text, effects text/apply/reset, rotate text; reset 89 or 79.
  const struct {
    const char *language;  // a display name, or a code the manager does not list
    bool code;
    int cropText, effectsText, effectsApply, reset, rotateText;
  } rows[] = {
      {"Deutsch", false, 35, 92, 114, 89, 374},  {"Français", false, 48, 82, 104, 79, 450},
      {"Español", false, 58, 82, 104, 79, 374},  {"Português", false, 58, 82, 104, 79, 374},
      {"English", false, 28, 82, 104, 79, 374},  {"日本語", false, 15, 82, 104, 79, 374},
      {"Italiano", false, 60, 82, 104, 79, 374}, {"中文", false, 15, 82, 104, 79, 374},
      {"ko", true, 15, 82, 104, 79, 374},
  };
  // The same panels go through the rows in turn, so each row also checks the change from the
  // previous language, such as the reset width from 89 back to 79.
  for (const auto &row : rows) {
    const QString name = QString::fromUtf8(row.language);
    if (row.code) {
      // A code outside the manager's list is stored directly, and the notification is posted by
      // hand because nothing else would tell the panels.
      RPUserDefaultsSetValue(QString::fromLatin1(ZTUserLanguageKey), name);
      ZTNotificationCenter::postLanguageDidChange();
    } else {
      cliptest::LanguageGuard::use(name);
    }
    SCOPED_TRACE(row.language);
    EXPECT_EQ(crop->textWidth(), row.cropText);
    EXPECT_EQ(crop->resetTextWidth(), row.reset);
    EXPECT_EQ(effects->textWidth(), row.effectsText);
    EXPECT_EQ(effects->applyTextWidth(), row.effectsApply);
    EXPECT_EQ(effects->resetTextWidth(), row.reset);
    EXPECT_EQ(volume->resetTextWidth(), row.reset);
    EXPECT_EQ(rotate->textWidth(), row.rotateText);
    EXPECT_EQ(rotate->resetTextWidth(), row.reset);
    // What a user sees: the widths on the widgets.
    EXPECT_EQ(child<QPushButton>(*volume, "resetButton")->width(), row.reset);
    EXPECT_EQ(child<QPushButton>(*effects, "applyButton")->maximumWidth(), row.effectsApply);
    EXPECT_EQ(child<QLabel>(*rotate, "rotateLabel")->minimumWidth(), row.rotateText);
    EXPECT_EQ(child<QLabel>(*crop, "widthLabel")->minimumWidth(), row.cropText);
  }
  cliptest::LanguageGuard::use(QStringLiteral("Français"));
  EXPECT_EQ(child<QPushButton>(*rotate, "resetButton")->text(), "Réinitialiser");
}

TEST(EffectsPanel, ControlsResetAndApplyToAll) {
  auto context = rpMake<RecordingContext>();
  auto effect = RPVideoSettingEffect::init();
  context->addSettingItem(effect);
  auto panel = RPEffectsViewItem::sharedInstance();
  panel->setRepresentedObject(effect.get());
  panel->view()->show();
  auto *brightness = child<QSlider>(*panel, "brightnessSlider");
  auto *popUp = child<QComboBox>(*panel, "effectPopUp");
  auto *deinterlace = child<QCheckBox>(*panel, "deinterlaceCheck");
  // Stays hidden until the editor asks for it through setNeedAplayToAll.
  EXPECT_FALSE(child<QPushButton>(*panel, "applyButton")->isVisible());

  // The neutral values sit on the controls' steps.
  const std::pair<const char *, int> neutral[] = {
      {"brightnessSlider", 0}, {"contrastSlider", 1000}, {"saturationSlider", 100}, {"hueSlider", 100},
      {"sharpSlider", 1000},   {"vignetteSlider", 0},    {"vibranceSlider", 0}};
  // Sliders hold whole numbers, so a neutral value between two steps would be shown rounded.
  for (auto [name, value] : neutral) EXPECT_EQ(child<QSlider>(*panel, name)->value(), value) << name;

  // The pop-up lists the media layer's numbered effects after "none".
  const QStringList effects{"No effect", "Greyscale",     "Sepia", "Invert",
                            "Vintage",   "Cross Process", "Edges", "Blur"};
  cliptest::LanguageGuard guard;
  // Set explicitly, so the expected texts do not depend on the language in use before.
  cliptest::LanguageGuard::use(QStringLiteral("English"));
  ASSERT_EQ(popUp->count(), effects.size());
  for (int i = 0; i < popUp->count(); ++i) EXPECT_EQ(popUp->itemText(i), effects[i]);
  // The index in the list is also the effect number: two steps down select Sepia, number 2.
  popUp->setFocus();
  QTest::keyClick(popUp, Qt::Key_Down);
  QTest::keyClick(popUp, Qt::Key_Down);
  EXPECT_EQ(effect->coreImageType(), 2);
  cliptest::LanguageGuard::use(QStringLiteral("Français"));
  EXPECT_EQ(popUp->currentText(), "Sépia") << "the choice stays through a language change";
  EXPECT_EQ(popUp->itemText(5), "Traitement croisé");
  // Setting the language already in use must not lose the choice or the translated texts either.
  cliptest::LanguageGuard::use(QStringLiteral("Français"));
  EXPECT_EQ(popUp->currentText(), "Sépia") << "the choice stays through a language change";
  EXPECT_EQ(popUp->itemText(5), "Traitement croisé");

  brightness->setFocus();
  // One page step of the slider is 10 units, and it reaches the item and the label together.
  QTest::keyClick(brightness, Qt::Key_PageUp);
  EXPECT_EQ(effect->brightness(), 10);
  EXPECT_EQ(child<QLabel>(*panel, "brightnessValue")->text(), "10");
  context->codes.clear();

  QTest::mouseClick(child<QPushButton>(*panel, "resetButton"), Qt::LeftButton);
  // The order is part of the check. 15 is the numbered effect; there is no 8, because
  // deinterlacing was off.
  EXPECT_EQ(context->codes, (Codes{10, 10, 12, 11, 14, 13, 15, 10}));
  EXPECT_EQ(brightness->value(), 0);
  EXPECT_EQ(popUp->currentIndex(), 0);

  // Clicks near the left end, on the box itself, since the widget's centre may lie beyond its
  // text.
  QTest::mouseClick(deinterlace, Qt::LeftButton, {}, QPoint(8, deinterlace->height() / 2));
  EXPECT_TRUE(effect->deinterlace());
  context->codes.clear();
  QTest::mouseClick(child<QPushButton>(*panel, "resetButton"), Qt::LeftButton);
  // The same list plus 8 at the end, as deinterlacing was on this time. The context flips its flag
  // on each 8, so sending one while it is off would switch it on.
  EXPECT_EQ(context->codes, (Codes{10, 10, 12, 11, 14, 13, 15, 10, 8}));
  EXPECT_FALSE(deinterlace->isChecked());
  EXPECT_TRUE(effect->canDeinterlace());

  // Apply to All runs the editor's block; without one it does nothing.
  int applied = 0;
  // Called before a block is set, so it must return without calling anything.
  panel->applayToAllAction();
  panel->setApplyToAllCallBack([&] { ++applied; });
  panel->setNeedAplayToAll(true);
  // The item is bound again after the flag is set and before the button is expected to show.
  panel->setRepresentedObject(effect.get());
  ASSERT_TRUE(child<QPushButton>(*panel, "applyButton")->isVisible());
  QTest::mouseClick(child<QPushButton>(*panel, "applyButton"), Qt::LeftButton);
  EXPECT_EQ(applied, 1);
  const QImage shot = dwtest::saveScreenshot(panel->view(), QStringLiteral("effects_panel"));
  EXPECT_EQ(shot.size(), panel->view()->size());
}

TEST(VolumePanel, FadesInSecondsAndReset) {
  auto context = rpMake<RecordingContext>();
  auto volume = RPVideoSettingsVolume::init();
  // The stream length in ticks; it becomes the 60.0 s maximum of the fade fields below.
  volume->setDurationTicks(60 * RPTimebase);
  context->addSettingItem(volume);
  auto panel = RPVolumeViewItem::sharedInstance();
  panel->setRepresentedObject(volume.get());
  panel->view()->show();
  auto *fadeIn = child<QCheckBox>(*panel, "fadeInCheck");
  auto *fadeOut = child<QCheckBox>(*panel, "fadeOutCheck");
  auto *fadeInSpin = child<QDoubleSpinBox>(*panel, "fadeInSpin");
  auto *slider = child<QSlider>(*panel, "volumeSlider");
  EXPECT_EQ(slider->value(), 100);
  EXPECT_FALSE(fadeInSpin->isEnabled());

  // The fade fields are disabled until their boxes are checked, so this has to come before any
  // typing.
  QTest::mouseClick(fadeIn, Qt::LeftButton);
  QTest::mouseClick(fadeOut, Qt::LeftButton);
  ASSERT_TRUE(fadeInSpin->isEnabled());
  fadeInSpin->selectAll();
  QTest::keyClicks(fadeInSpin, "2.5");
  QTest::keyClick(fadeInSpin, Qt::Key_Return);
  // 2.5 s times 1,000,000 ticks per second.
  EXPECT_EQ(volume->fadeInValue(), 2'500'000) << "seconds stored as ticks";
  auto *fadeOutSpin = child<QDoubleSpinBox>(*panel, "fadeOutSpin");
  EXPECT_EQ(fadeOutSpin->maximum(), 60.0) << "a fade is at most the stream";
  fadeOutSpin->selectAll();
  QTest::keyClicks(fadeOutSpin, "45");
  QTest::keyClick(fadeOutSpin, Qt::Key_Return);
  EXPECT_EQ(volume->fadeOutValue(), 45 * RPTimebase);
  slider->setFocus();
  // One page step down takes the volume from 100 to 90.
  QTest::keyClick(slider, Qt::Key_PageDown);
  EXPECT_EQ(volume->volumeValue(), 90.0f);
  EXPECT_EQ(child<QLabel>(*panel, "volumeValue")->text(), "90%");

  context->codes.clear();
  QTest::mouseClick(child<QPushButton>(*panel, "resetButton"), Qt::LeftButton);
  // Fade in, fade out, then volume. Reset sets the fade lengths to 0 but leaves both fades
  // switched on, which the next checks confirm.
  EXPECT_EQ(context->codes, (Codes{18, 19, 17}));
  EXPECT_TRUE(volume->enableFadeIn());
  EXPECT_TRUE(volume->enableFadeOut());
  EXPECT_TRUE(fadeIn->isChecked());
  EXPECT_EQ(volume->fadeInValue(), 0);
  EXPECT_EQ(volume->volumeValue(), 100.0f);
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(fadeInSpin->value(), 0.0);
  const QImage shot = dwtest::saveScreenshot(panel->view(), QStringLiteral("volume_panel"));
  EXPECT_EQ(shot.size(), panel->view()->size());
}

TEST(RotatePanel, TurnsFlipsAndReset) {
  auto context = rpMake<RecordingContext>();
  auto rotate = RPVideoSettingRatota::init();
  context->addSettingItem(rotate);
  auto panel = RPRotateViewItem::sharedInstance();
  panel->setRepresentedObject(rotate.get());
  EXPECT_EQ(panel->rotateSet(), rotate.get());
  EXPECT_EQ(panel->representedObject(), rotate.get());
  panel->view()->show();
  auto *right = child<QPushButton>(*panel, "rotateRightButton");
  std::vector<int64_t> seen;
  for (int i = 0; i < 4; ++i) {
    // A turn to the right subtracts 90 degrees and wraps at zero: 0, 270, 180, 90 and back to 0.
    QTest::mouseClick(right, Qt::LeftButton);
    seen.push_back(rotate->degress());
  }
  EXPECT_EQ(seen, (std::vector<int64_t>{270, 180, 90, 0}));
  // A turn to the left adds 90, so 270 becomes 360, which is stored as 0.
  rotate->setDegress(270);
  QTest::mouseClick(child<QPushButton>(*panel, "rotateLeftButton"), Qt::LeftButton);
  EXPECT_EQ(rotate->degress(), 0);
  context->codes.clear();
  QTest::mouseClick(child<QPushButton>(*panel, "flipVButton"), Qt::LeftButton);
  QTest::mouseClick(child<QPushButton>(*panel, "flipHButton"), Qt::LeftButton);
  EXPECT_TRUE(rotate->vFlip());
  EXPECT_TRUE(rotate->hFlip());
  QTest::mouseClick(child<QPushButton>(*panel, "resetButton"), Qt::LeftButton);
  // 6 and 5 come from the two flip clicks. Reset then sends 3, 6 and 5, with the rotation code
  // included although the angle was already 0.
  EXPECT_EQ(context->codes, (Codes{6, 5, 3, 6, 5}));
  EXPECT_FALSE(rotate->vFlip() || rotate->hFlip());
  const QImage shot = dwtest::saveScreenshot(panel->view(), QStringLiteral("rotate_panel"));
  // 374 is the smallest label width among the languages tested above, so the panel cannot be
  // narrower.
  EXPECT_GE(shot.width(), 374);

  // Without an item (a source without video) the buttons are off.
  auto unbound = RPRotateViewItem::sharedInstance();
  EXPECT_FALSE(child<QPushButton>(*unbound, "rotateRightButton")->isEnabled());
  // Calls the action directly, past the disabled button: without an item it must do nothing.
  unbound->rotateClockwiseAction();
}
