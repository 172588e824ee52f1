/*
 * Drives the slider widget with synthetic mouse events and checks the resulting values, drag
 * types, delegate messages and pixels. The Slider fixture joins a widget, a hand-set clock and a
 * Listener, so a test moves time by writing to now and reads afterwards what was heard. The usual
 * path is a press that picks a drag type, drags that turn pointer positions into values, and a
 * release that frees the knob for outside updates. At the default 220 wide over 0 to 1000, one
 * pixel of track is worth 5, and many expected numbers rest on that.
 */
#include "RPImage.h"
#include "RPSliderEdt.h"
#include "clipdesk_ui_support.h"
#include "ui_PromotedSlider.h"

#include "guisupport.h"

#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace clipdesk;
using cliptest::drag;
using cliptest::press;
using cliptest::release;

namespace {

// A delegate that writes down what it hears, with the slider's state then.
class Listener : public QObject, public RPSliderEdtDelegate {
 public:
  explicit Listener(RPSliderEdt *slider) : slider_(slider) {}
  void hnSliderMouseDown(QObject *sender) override { note("down", sender); }
  void hnSliderMouseDrag(QObject *sender) override { note("drag", sender); }
  void hnSliderMouseUp(QObject *sender) override { note("up", sender); }
  std::vector<std::string> heard;
  std::vector<bool> mouseDownThen;

 private:
  // The three callbacks all end here, so heard and mouseDownThen grow together and share indexes.
  // The slider is read during the callback, which is why it has to be alive whenever a message
  // arrives.
  void note(const char *what, QObject *sender) {
    EXPECT_EQ(sender, nullptr);
    heard.push_back(what);
    mouseDownThen.push_back(slider_->isMouseDown());
  }
  RPSliderEdt *slider_;
};

// Owns a slider, its listener and its time. The clock captures this object's address, so a Slider
// must stay where it was built. Members are destroyed in reverse order, which takes the listener
// away before the widget it points to.
struct Slider {
  explicit Slider(bool editable, int w = 220, int64_t max = 1000) {
    if (editable)
      widget = std::make_unique<RPSliderEdt>();
    else
      widget = std::make_unique<RPSliderEdt>(QRect(0, 0, w, 30), nullptr);
    widget->resize(w, 30);
    widget->setMaxValue(max);
    widget->setCutEndValue(max);
    widget->setClock([this] { return now; });
    listener = std::make_unique<Listener>(widget.get());
    widget->setDelegate(listener.get());
  }
  RPSliderEdt *operator->() const { return widget.get(); }
  int64_t now = 0;
  std::unique_ptr<RPSliderEdt> widget;
  std::unique_ptr<Listener> listener;
};

// One millisecond in the units of the slider's clock, which therefore counts nanoseconds.
constexpr int64_t ms = 1'000'000;

}  // namespace

TEST(SliderSetUp, TheTwoPathsAndTheInitialState) {
  const RPSliderEdt fromFile;
  const RPSliderEdt inCode(QRect(0, 0, 220, 30), nullptr);
  for (const RPSliderEdt *s : {&fromFile, &inCode}) {
    EXPECT_EQ(s->getMinValue(), 0);
    EXPECT_EQ(s->getMaxValue(), 100);
    EXPECT_EQ(s->getKnobValue(), 0);
    EXPECT_EQ(s->getCutStartValue(), 0);
    EXPECT_EQ(s->getCutEndValue(), 100);
    EXPECT_EQ(s->getDragType(), 0);
    EXPECT_FLOAT_EQ(s->backgroundAlpha(), 1.0f);
    EXPECT_EQ(s->cutStartImage().size(), QSize(10, 13));
    EXPECT_EQ(s->cutEndImage().size(), QSize(10, 13));
  }
  EXPECT_TRUE(fromFile.isEditalbe());
  EXPECT_FALSE(inCode.isEditalbe());
  EXPECT_EQ(inCode.geometry(), QRect(0, 0, 220, 30));
  // The two pairs of pictures are different pictures.
  EXPECT_NE(fromFile.cutStartImage(), inCode.cutStartImage());
  EXPECT_EQ(cutStartWid, 10);
  EXPECT_EQ(cutStartHeight, 13);
  EXPECT_EQ(backGroundHeight, 4);
  EXPECT_EQ(knobWidth, 5);
  EXPECT_EQ(knobHeight, 5);
}

TEST(SliderSetUp, PromotedInAnInterfaceFileIsEditableWithTheEditorHandles) {
  QWidget host;
  Ui::PromotedSlider ui;
  ui.setupUi(&host);
  RPSliderEdt *slider = ui.playerTrackSlider;
  EXPECT_TRUE(slider->isEditalbe());
  EXPECT_EQ(slider->size(), QSize(220, 30));
  // The editor's handles are grey, the code path's blue.
  const QColor body = slider->cutStartImage().pixelColor(5, 10);
  EXPECT_EQ(body.red(), body.blue());
  // A fully clear pixel would also have equal red and blue, so the alpha check makes sure that the
  // sample lies on painted grey.
  EXPECT_GT(body.alpha(), 200);
  const QColor codeBody = RPSliderEdt(QRect(), nullptr).cutStartImage().pixelColor(5, 10);
  EXPECT_GT(codeBody.blue(), codeBody.red() + 40);
}

TEST(SliderKnob, PositionsGiveValues) {
  // W 220 over 0..1000: the track runs from x 10 to x 210.
  const struct {
    double x;
    int64_t knob;
  } rows[] = {{110, 500}, {10, 0}, {210, 1000}, {3, 0}, {219, 1000}, {60, 250}, {111, 505}, {10.5, 2}};
  // The value is (x - 10) * 1000 / 200, cut to a whole number and held to 0..1000: x 111 gives
  // 505, x 10.5 gives 2.5 and so 2, and x 3 would give -35 but ends at 0. Each row gets a fresh
  // slider.
  for (const auto &row : rows) {
    Slider s(false);
    press(s.widget.get(), {row.x, 20});
    EXPECT_EQ(s->getKnobValue(), row.knob) << "x " << row.x;
    EXPECT_EQ(s->getDragType(), 1);
    release(s.widget.get(), {row.x, 20});
  }
}

TEST(SliderPress, WhatAPressTakes) {
  // 220x30 over 0..1000, cuts at 0 and 1000: the track is at widget y 6.5 to
  // 10.5, the start handle at x 0..10 and the end handle at x 210..220, both
  // at y 10.5 to 23.5; a press takes the track from y 3.5 to 12.5.
  const struct {
    bool editable;
    QPointF at;
    int type;
    int64_t knob;
  } rows[] = {
      {true, {5, 15}, 2, 0},    {true, {215, 15}, 3, 0}, {true, {110, 8}, 1, 500},
      {true, {110, 4}, 1, 500}, {true, {110, 28}, 0, 0}, {false, {110, 28}, 1, 500},
      {false, {5, 15}, 1, 0},   {true, {-4, 8}, 0, 0},   {false, {110, 31}, 0, 0},
  };
  // At y 4 the press is above the drawn track but within its margin of 3, so it still takes the
  // knob. At y 28 an editable slider takes nothing, while a plain one takes the knob there too. A
  // plain slider offers no handles, so (5, 15) gives type 1 and the value 0. The two points
  // outside the 220x30 widget give type 0.
  for (const auto &row : rows) {
    Slider s(row.editable);
    press(s.widget.get(), row.at);
    EXPECT_EQ(s->getDragType(), row.type) << row.at.x() << "," << row.at.y();
    EXPECT_EQ(s->getKnobValue(), row.knob) << row.at.x() << "," << row.at.y();
    // Every press is announced, before the press counts as in progress.
    ASSERT_EQ(s.listener->heard, std::vector<std::string>{"down"});
    EXPECT_FALSE(s.listener->mouseDownThen[0]);
    EXPECT_TRUE(s->isMouseDown());
    release(s.widget.get(), row.at);
    EXPECT_EQ(s->getDragType(), row.type) << "the type stays after the release";
    EXPECT_EQ(s.listener->heard.back(), "up");
    EXPECT_FALSE(s.listener->mouseDownThen.back());
  }
}

TEST(SliderDrag, AfterAPressOutsideOnlyASliderThatIsNotEditableMoves) {
  for (bool editable : {true, false}) {
    Slider s(editable);
    // y 40 lies below the 30-high widget, hence type 0. The drag to x 160 is worth (160 - 10) * 5
    // = 750, which the plain slider takes in spite of that type.
    press(s.widget.get(), {110, 40});
    EXPECT_EQ(s->getDragType(), 0);
    s.now = 200 * ms;
    drag(s.widget.get(), {160, 8});
    EXPECT_EQ(s->getKnobValue(), editable ? 0 : 750);
    EXPECT_EQ(s->getCutStartValue(), 0);
    EXPECT_EQ(s->getCutEndValue(), 1000);
    release(s.widget.get(), {160, 8});
  }
}

TEST(SliderDrag, HandlesFollowThePointer) {
  // Start handle: pointer x -> (x - 5) * 1000 / 200; end handle: (x - 10) * 1000 / 200.
  const struct {
    bool start;
    int64_t other;  // the other handle's value
    double x;
    int64_t value;
  } rows[] = {
      {true, 1000, 105, 500}, {true, 1000, 5, 0},     {true, 1000, -3, 0},     {true, 400, 150, 400},
      {true, 1000, 11, 30},   {false, 500, 160, 750}, {false, 500, 250, 1000}, {false, 500, 200, 950},
      {false, 500, 60, 500},  {false, 0, 0, 0},
  };
  // A handle is held to the range and also to the other handle: the start at x 150 works out at
  // 725 but stops at the end's 400, and the end at x 60 works out at 250 but stops at the start's
  // 500.
  for (const auto &row : rows) {
    Slider s(true);
    if (row.start) {
      s->setCutEndValue(row.other);
      s->setCutStartValue(0);
      press(s.widget.get(), {5, 15});
    } else {
      s->setCutStartValue(row.other);
      press(s.widget.get(), {215, 15});
    }
    ASSERT_EQ(s->getDragType(), row.start ? 2 : 3);
    drag(s.widget.get(), {row.x, 15});
    EXPECT_EQ(row.start ? s->getCutStartValue() : s->getCutEndValue(), row.value)
        << (row.start ? "start" : "end") << " x " << row.x;
    EXPECT_EQ(s->getKnobValue(), 0);
    release(s.widget.get(), {row.x, 15});
  }
}

TEST(SliderDrag, MessagesAtMostOnceATenthOfASecond) {
  Slider s(false);
  press(s.widget.get(), {20, 20});
  // Times since set-up, in ms, and whether a drag message goes out.
  const struct {
    int64_t t;
    bool sent;
  } steps[] = {{50, false}, {100, false}, {101, true}, {150, false}, {201, false}, {202, true}, {250, false}};
  double x = 20;
  // A message needs more than 100 ms since the last one sent: 101 - 0 passes, 201 - 101 is exactly
  // 100 and does not, 202 - 101 passes and starts the count again.
  for (const auto &step : steps) {
    s.now = step.t * ms;
    const size_t before = s.listener->heard.size();
    drag(s.widget.get(), {x += 10, 20});
    EXPECT_EQ(s.listener->heard.size() - before, step.sent ? 1u : 0u) << "at " << step.t << " ms";
    // The value follows every event, sent or not.
    EXPECT_EQ(s->getKnobValue(), int64_t((x - 10) * 1000 / 200));
  }
  release(s.widget.get(), {x, 20});
  EXPECT_EQ(s.listener->heard, (std::vector<std::string>{"down", "drag", "drag", "up"}));
}

TEST(SliderDrag, TheClockRunsOnWithoutADelegate) {
  Slider s(false);
  s->setDelegate(nullptr);
  press(s.widget.get(), {20, 20});
  s.now = 150 * ms;
  drag(s.widget.get(), {30, 20});
  // The renewed date holds back the delegate's first message.
  s->setDelegate(s.listener.get());
  // The unheard drag at 150 moved the date, so 200 is only 50 ms later and stays silent, while 251
  // is 101 ms later and is sent. With the date still at 0, this drag would already be heard.
  s.now = 200 * ms;
  drag(s.widget.get(), {40, 20});
  s.now = 251 * ms;
  drag(s.widget.get(), {50, 20});
  release(s.widget.get(), {50, 20});
  EXPECT_EQ(s.listener->heard, (std::vector<std::string>{"drag", "up"}));
}

TEST(SliderValues, SettersAndTheirLimits) {
  Slider s(true);
  s->setMaxValue(100);
  s->setMinValue(200);
  EXPECT_EQ(s->getMinValue(), 200);
  // With the minimum at 200 above the maximum of 100, neither setter changes anything: 0 and 500
  // are both dropped.
  s->setMinValue(0);
  s->setMaxValue(500);
  EXPECT_EQ(s->getMinValue(), 200);
  EXPECT_EQ(s->getMaxValue(), 100);

  Slider c(true);
  c->setCutEndValue(600);
  // Each handle stops at the other: a start of 700 becomes the end's 600, and an end of 100 then
  // becomes the start's 600.
  c->setCutStartValue(700);
  EXPECT_EQ(c->getCutStartValue(), 600);
  c->setCutEndValue(100);
  EXPECT_EQ(c->getCutEndValue(), 600);
  // The handles are not held inside the range.
  c->setCutEndValue(5000);
  c->setCutStartValue(-20);
  EXPECT_EQ(c->getCutEndValue(), 5000);
  EXPECT_EQ(c->getCutStartValue(), -20);
  c->setknobValue(5000);
  EXPECT_EQ(c->getKnobValue(), 1000);
  c->setknobValue(-5);
  EXPECT_EQ(c->getKnobValue(), 0);
}

TEST(SliderValues, KnobPushedDuringAPressIsLost) {
  Slider s(false);
  s->setknobValue(300);
  press(s.widget.get(), {60, 20});
  EXPECT_EQ(s->getKnobValue(), 250);
  // While the button is down the setter drops the value instead of keeping it for later, so 250
  // outlasts the release and it takes a new call to bring 900.
  s->setknobValue(900);
  EXPECT_EQ(s->getKnobValue(), 250);
  release(s.widget.get(), {60, 20});
  EXPECT_EQ(s->getKnobValue(), 250);
  s->setknobValue(900);
  EXPECT_EQ(s->getKnobValue(), 900);
}

TEST(SliderValues, EmptyRangesAndNarrowSlidersMoveNothing) {
  const int64_t big = std::numeric_limits<int64_t>::max();
  const struct {
    int width;
    int64_t min, max;
  } rows[] = {{220, 0, 0}, {10, 0, 1000}, {20, 0, 1000}, {220, 500, 500}, {0, 0, 1000}};
  // The track is the width less 20, so widths 20, 10 and 0 leave 0, -10 and -20 to divide by, and
  // equal limits leave an empty range. No press or drag may change a value then.
  for (const auto &row : rows) {
    Slider s(true, row.width, row.max);
    s->setMinValue(row.min);
    s->setCutStartValue(row.min);
    for (QPointF at : {QPointF(5, 15), QPointF(row.width - 5, 15), QPointF(row.width / 2.0, 8)}) {
      press(s.widget.get(), at);
      drag(s.widget.get(), {row.width / 2.0 + 3, 15});
      drag(s.widget.get(), {-40, 15});
      release(s.widget.get(), at);
    }
    // This holds for the row 500 to 500 as well: raising the minimum does not pull the knob along.
    EXPECT_EQ(s->getKnobValue(), 0) << row.width;
    EXPECT_EQ(s->getCutStartValue(), row.min);
    EXPECT_EQ(s->getCutEndValue(), row.max);
    s.widget->grab();  // paints with nothing to divide by
  }
  // The widest range still gives values inside it.
  Slider wide(false);
  wide->setMaxValue(big);
  // The span is now 2^64 - 1, more than a signed 64-bit number can hold, so a plain int64_t
  // difference of the limits would overflow here.
  wide->setMinValue(-big - 1);
  press(wide.widget.get(), {150, 20});
  EXPECT_GE(wide->getKnobValue(), -big - 1);
  release(wide.widget.get(), {150, 20});
  wide.widget->grab();
}

TEST(SliderDelegate, OnlyADelegateThatAnswersHearsAndAGoneOneIsForgotten) {
  Slider s(false);
  QObject plain;
  s->setDelegate(&plain);
  press(s.widget.get(), {20, 20});
  release(s.widget.get(), {20, 20});
  auto gone = std::make_unique<Listener>(s.widget.get());
  s->setDelegate(gone.get());
  // The slider does not own its delegate. Once the object is destroyed, delegate() must give null,
  // or the next press would call into freed memory.
  gone.reset();
  EXPECT_EQ(s->delegate(), nullptr);
  press(s.widget.get(), {20, 20});
  release(s.widget.get(), {20, 20});
  EXPECT_TRUE(s.listener->heard.empty());
}

TEST(SliderPixels, BarTrackAndHandles) {
  for (bool editable : {true, false}) {
    Slider s(true);
    // Both runs start from the editable constructor, so the same handle pictures are loaded and
    // the flag decides whether they are drawn.
    s->setEditalbe(editable);
    s->setknobValue(500);
    const QImage shot = dwtest::saveScreenshot(s.widget.get(), editable ? "slider_editable" : "slider_plain");
    ASSERT_EQ(shot.size(), QSize(220, 30));
    // The track is widget rows 6.5 to 10.5: row 8 is wholly inside it.
    EXPECT_EQ(shot.pixelColor(50, 8), QColor(255, 128, 0));
    EXPECT_EQ(shot.pixelColor(109, 8), QColor(255, 128, 0));
    EXPECT_EQ(shot.pixelColor(111, 8), QColor(170, 170, 170));
    EXPECT_EQ(shot.pixelColor(200, 8), QColor(170, 170, 170));
    const QColor background = shot.pixelColor(110, 27);
    EXPECT_NE(background, QColor(170, 170, 170));
    // The handles hang under the track, at x 0..10 and 210..220.
    const QColor start = shot.pixelColor(6, 18), end = shot.pixelColor(213, 18);
    if (editable) {
      EXPECT_LT(start.red(), 128);
      EXPECT_LT(end.red(), 128);
    } else {
      EXPECT_EQ(start, background);
      EXPECT_EQ(end, background);
    }
    EXPECT_EQ(shot.pixelColor(110, 18), background);
  }
}

TEST(SliderAccessibility, NamedInTheEditorsLanguage) {
  cliptest::LanguageGuard guard;
  RPSliderEdt slider;
  cliptest::LanguageGuard::use(ZTLanguageEnglish);
  EXPECT_EQ(slider.accessibleName(), "Position");
  cliptest::LanguageGuard::use(ZTLanguageJapanese);
  EXPECT_EQ(slider.accessibleName(), QString::fromUtf8("再生位置"));
}

TEST(SliderInAPreviewWindow, PlaybackPositionsWaitForTheRelease) {
  // A preview window pushes positions from the player's thread through the
  // main queue, and seeks to the knob at the release.
  Slider s(false);
  s->setMaxValue(1000);
  int64_t seekTo = -1;
  struct Host : QObject, RPSliderEdtDelegate {
    RPSliderEdt *slider;
    int64_t *seek;
    void hnSliderMouseUp(QObject *) override { *seek = slider->getKnobValue(); }
  } host;
  host.slider = s.widget.get();
  host.seek = &seekTo;
  s->setDelegate(&host);
  // Joining the thread first makes sure that the call is already queued, and processEvents() then
  // runs it on the main thread. The captured references stay valid because both happen before push
  // returns.
  auto push = [&](int64_t position) {
    std::thread player([&, position] {
      QMetaObject::invokeMethod(
          s.widget.get(), [&, position] { s->setknobValue(position); }, Qt::QueuedConnection);
    });
    player.join();
    QCoreApplication::processEvents();
  };
  push(100);
  EXPECT_EQ(s->getKnobValue(), 100);
  press(s.widget.get(), {160, 27});
  // 200 arrives with the button down and is dropped, so the release seeks to 750, from (160 - 10)
  // * 5, and not to the player's position.
  push(200);
  EXPECT_EQ(s->getKnobValue(), 750);
  release(s.widget.get(), {160, 27});
  EXPECT_EQ(seekTo, 750);
  push(300);
  EXPECT_EQ(s->getKnobValue(), 300);
}
