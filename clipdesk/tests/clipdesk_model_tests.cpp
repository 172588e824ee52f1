/*
 * Exercises the edit model without any widget: change codes, the context that owns items, trim
 * range and chapters, the time texts, and the keyed archive. An item reports a change to its
 * delegate, which is the context once the item has been added, so tests either read the context's
 * answer or swap in a delegate that records codes. Archive tests go through the archiver, check
 * the text dump, then decode and compare. Small archivable classes that borrow a model's class
 * name produce archives the real setters would refuse to build.
 */
#include "KeyedArchiveClassRegistry.h"
#include "KeyedArchiveDump.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPStringToTime.h"
#include "RPTimebase.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingsCut.h"
#include "chapterModel.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <atomic>
#include <sstream>
#include <thread>

using namespace clipdesk;

namespace {

// Model times are counted in ticks, so tests write them as seconds times this.
constexpr int64_t kSecond = RPTimebase;

// A settings item of the tests' own: one value with a change code.
class TestItem : public RPVideoSettingsItem {
 public:
  // Public so that a test can change it without a report, as a direct write bypasses setValue.
  int64_t value = 0;
  // Stores first and reports afterwards, so a delegate that reads the item sees the new value. Hue
  // stands for an ordinary video change that belongs to the main graph.
  void setValue(int64_t v) {
    value = v;
    reportChange(true, RPVideoSettingType::Hue);
  }
  const char *archiveClassName() const override { return "ClipdeskTestItem"; }
  // 100 differs from the member's initial 0 and from the 42 and 7 the tests copy, so a new item
  // whose settings were not copied shows up at once.
  RPPtr<RPVideoSettingsItem> newPlainItem() const override {
    auto item = rpMake<TestItem>();
    item->value = 100;
    return item;
  }
  // The cast is unchecked: source must be a TestItem or derived from it. Going through setValue
  // makes a copy into an item with a delegate report one Hue code.
  void copySettingsFrom(const RPVideoSettingsItem &source) override {
    setValue(static_cast<const TestItem &>(source).value);
  }
  // Uses the 32-bit call although the field is 64 bits wide, so test values stay small. The key
  // must match the one in initWithCoder.
  void encodeWithCoder(KeyedArchiver &c) const override { c.encodeInt32(value, "value"); }
  // Writes the field directly, so decoding an item reports no change.
  void initWithCoder(KeyedUnarchiver &c) override { value = c.decodeInt32ForKey("value"); }
};

// Differs from its base only in class and archive name, which is what tells a lookup by exact
// class from one that also accepts subclasses.
class TestSubItem : public TestItem {
 public:
  const char *archiveClassName() const override { return "ClipdeskTestSubItem"; }
};

// Overrides nothing but the graph, so the context's lists per graph have something to separate
// from the main items.
class AudioItem : public RPVideoSettingsItem {
 public:
  RPVideoGraphKind graphKind() const override { return RPVideoGraphKind::Audio; }
};

// Initialised before main runs the tests, so both names are known before anything is decoded. The
// archive test asserts it first, which separates a failed registration from a failed decode.
const bool registered = KeyedArchiveRegisterClass<TestItem>("ClipdeskTestItem") &&
                        KeyedArchiveRegisterClass<TestSubItem>("ClipdeskTestSubItem");

// Records what an item reports.
struct RecordingDelegate : RPVideoSettingsItemDelegate {
  // Codes in the order they arrived, repeats included.
  std::vector<int> codes;
  bool videoNeedUpdateGraph(bool, RPVideoSettingType type) override {
    codes.push_back(int(type));
    return true;
  }
};

// Counts the frames the context asks for, so a test can prove that none was requested.
struct Editor : RPVideoEditorContextDelegate {
  int refreshes = 0;
  void videoNeedRefreshFrame() override { ++refreshes; }
};

// The duration goes in first, because the part setters refuse a time beyond it and a new mark
// would turn down its parts. For example (90, 20, 1, 0) is 80 s and fits in 90.
RPPtr<chapterModel> mark(int64_t duration, int64_t s, int64_t m, int64_t h, const char *title) {
  auto c = rpMake<chapterModel>();
  c->setDurationSeconds(duration);
  c->setTime(s);
  c->setTimeM(m);
  c->setTimeH(h);
  c->setTitleStr(title);
  return c;
}

// The keys of the root object in a dump: the lines indented by one level.
std::vector<std::string> rootKeys(const std::string &dump) {
  std::vector<std::string> keys;
  std::istringstream in(dump);
  // The root's own line has no indent and deeper lines have more than two spaces, so the third
  // character decides; the size check makes reading it valid. In "  cutModel: nil" the colon is at
  // 10, and 10 - 2 = 8 characters give "cutModel".
  for (std::string line; std::getline(in, line);)
    if (line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ')
      keys.push_back(line.substr(2, line.find(':') - 2));
  return keys;
}

TEST(ChangeCodes, AreOneEnumerationAndPickTheirGraph) {
  // Checked at compile time because the numbers themselves matter: the panel tests compare
  // recorded codes as plain integers.
  static_assert(int(RPVideoSettingType::Subtitle) == 2 && int(RPVideoSettingType::Rotate) == 3 &&
                int(RPVideoSettingType::HorizontalFlip) == 5 && int(RPVideoSettingType::VerticalFlip) == 6 &&
                int(RPVideoSettingType::Crop) == 7 && int(RPVideoSettingType::Deinterlace) == 8 &&
                int(RPVideoSettingType::ColorAdjust) == 10 &&
                int(RPVideoSettingType::SystemImageEffect) == 15 &&
                int(RPVideoSettingType::WaterMark) == 16 && int(RPVideoSettingType::Volume) == 17 &&
                int(RPVideoSettingType::FadeIn) == 18 && int(RPVideoSettingType::FadeOut) == 19);
  struct Case {
    bool video;
    RPVideoSettingType type;
    RPVideoGraphKind graph;
    // What the context returns while no frame has been shown: true for main and audio changes,
    // false for rotation, flips and the watermark.
    bool answerBeforeFirstFrame;
  };
  const Case cases[] = {
      {true, RPVideoSettingType::Subtitle, RPVideoGraphKind::Main, true},
      {true, RPVideoSettingType::Crop, RPVideoGraphKind::Main, true},
      {true, RPVideoSettingType::Hue, RPVideoGraphKind::Main, true},
      {true, RPVideoSettingType::Rotate, RPVideoGraphKind::Rotate, false},
      {true, RPVideoSettingType::HorizontalFlip, RPVideoGraphKind::Rotate, false},
      {true, RPVideoSettingType::VerticalFlip, RPVideoGraphKind::Rotate, false},
      {true, RPVideoSettingType::WaterMark, RPVideoGraphKind::WaterMark, false},
      {false, RPVideoSettingType::Volume, RPVideoGraphKind::Audio, true},
      {false, RPVideoSettingType::FadeOut, RPVideoGraphKind::Audio, true},
  };
  auto context = rpMake<RPVideoEditorContext>();
  Editor editor;
  context->setDelegate(&editor);
  for (const auto &c : cases) {
    EXPECT_EQ(RPVideoGraphKindForChange(c.video, c.type), c.graph) << int(c.type);
    EXPECT_EQ(context->videoNeedUpdateGraph(c.video, c.type), c.answerBeforeFirstFrame) << int(c.type);
  }
  EXPECT_EQ(editor.refreshes, 0) << "nothing is rebuilt before the first frame";
  EXPECT_FALSE(context->deinterlaced());
  // The code carries no on or off value, so the context can only flip its flag: false becomes true
  // here and false again with the next one.
  context->videoNeedUpdateGraph(true, RPVideoSettingType::Deinterlace);
  EXPECT_TRUE(context->deinterlaced());
  context->videoNeedUpdateGraph(true, RPVideoSettingType::Deinterlace);
  EXPECT_FALSE(context->deinterlaced()) << "two deinterlace changes leave it as it was";
}

TEST(RPVideoEditorContext, FindsItemsByExactClass) {
  auto context = rpMake<RPVideoEditorContext>();
  EXPECT_FALSE(context->getItemWith<TestItem>());
  // The temporary item only supplies its class; hasAdded compares classes, not identity.
  EXPECT_FALSE(context->hasAdded(rpMake<TestItem>().get()));

  auto first = rpMake<TestItem>(), second = rpMake<TestItem>();
  auto sub = rpMake<TestSubItem>();
  // The subclass goes in first on purpose: a lookup that accepted derived classes would return it
  // when asked for TestItem.
  context->addSettingItem(sub);
  context->addSettingItem(first);
  context->addSettingItem(second);
  EXPECT_EQ(first->delegate(), context.get());
  EXPECT_EQ(context->getItemWith<TestItem>().get(), first.get()) << "the first one added, not the subclass";
  EXPECT_EQ(context->getItemWith<TestSubItem>().get(), sub.get());
  EXPECT_FALSE(context->getItemWith<RPVideoSettingsItem>()) << "the base class matches only base items";
  EXPECT_TRUE(context->hasAdded(rpMake<TestItem>().get())) << "a fresh item of a class present";
  EXPECT_FALSE(context->hasAdded(rpMake<AudioItem>().get()));
  EXPECT_EQ(context->videoItemArr().size(), 3u);

  // Four items now, split by graphKind into three main ones and one audio one.
  context->addSettingItem(rpMake<AudioItem>());
  EXPECT_EQ(context->videoItemsForGraph(RPVideoGraphKind::Main).size(), 3u);
  EXPECT_EQ(context->videoItemsForGraph(RPVideoGraphKind::Audio).size(), 1u);

  // An item that outlives its context reports to nobody.
  context = nullptr;
  // Dropping the last reference destroys the context, which has to clear the delegate of items
  // still held elsewhere. Otherwise the setValue below would report through a dangling pointer.
  EXPECT_EQ(first->delegate(), nullptr);
  first->setValue(3);
}

TEST(RPVideoEditorContext, DurationIsWholeSecondsOfTheTrimTotal) {
  auto context = rpMake<RPVideoEditorContext>();
  EXPECT_EQ(context->durationSeconds(), 0);
  auto cut = rpMake<RPVideoSettingsCut>();
  context->setCutModel(cut);
  // 90.9 s gives 90, one tick short of a second gives 0, a negative total is held at 0, and the
  // largest value is divided without overflowing.
  for (auto [total, seconds] : {std::pair<int64_t, int64_t>{90 * kSecond + kSecond * 9 / 10, 90},
                                {kSecond - 1, 0},
                                {-5 * kSecond, 0},
                                {INT64_MAX, INT64_MAX / kSecond}}) {
    // The cut is changed after the context received it, so the duration has to follow the model
    // and not a number taken in setCutModel.
    cut->setTotalTime(total);
    EXPECT_EQ(context->durationSeconds(), seconds) << total;
  }
}

TEST(RPVideoEditorContext, ApplyToAllCopiesIntoANewOrTheExistingItem) {
  auto source = rpMake<RPVideoEditorContext>();
  auto item = rpMake<TestItem>();
  source->addSettingItem(item);
  // Written directly, so the source item reports nothing.
  item->value = 42;

  // Without an item: a new one, copied before it is added, so no code is sent.
  auto target = rpMake<RPVideoEditorContext>();
  // The target already holds an item of another class, so the copy must be appended as items[1]
  // and leave this one alone.
  target->addSettingItem(rpMake<AudioItem>());
  target->copyItemFrom(source.get(), "ClipdeskTestItem");
  auto items = target->videoItemArr();
  ASSERT_EQ(items.size(), 2u);
  auto copy = RPPtr<TestItem>(dynamic_cast<TestItem *>(items[1].get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->value, 42);
  EXPECT_EQ(copy->delegate(), target.get());

  // With one: the copy goes through its setters, which report.
  RecordingDelegate recorder;
  // Replaces the context as delegate, so the next copy reports to the recorder. One code is
  // expected, since copySettingsFrom calls one setter.
  copy->setDelegate(&recorder);
  item->value = 7;
  target->copyItemFrom(source.get(), "ClipdeskTestItem");
  EXPECT_EQ(copy->value, 7);
  EXPECT_EQ(recorder.codes, std::vector<int>{int(RPVideoSettingType::Hue)});
  EXPECT_EQ(target->videoItemArr().size(), 2u);

  // Nothing to copy.
  target->copyEffectFrom(source.get());
  // Above, the source has no effect item; here the source itself is null. Both leave the target's
  // two items as they are.
  target->copyWaterMarkFrom(nullptr);
  EXPECT_EQ(target->videoItemArr().size(), 2u);
}

TEST(RPVideoEditorContext, ArchivesItsKeysInOrderAndReadsThemBack) {
  ASSERT_TRUE(registered);
  auto context = rpMake<RPVideoEditorContext>();
  Editor editor;
  context->setDelegate(&editor);
  auto cut = rpMake<RPVideoSettingsCut>();
  cut->setTotalTime(90 * kSecond);
  cut->setStartTime(10 * kSecond);
  cut->setEndTime(70 * kSecond);
  context->setCutModel(cut);
  // Times of 0, 30 and 80 s, each within the 90 s duration, so no part is refused.
  context->setChapterArr(
      {mark(90, 0, 0, 0, "Start"), mark(90, 30, 0, 0, "Middle"), mark(90, 20, 1, 0, "End")});
  auto item = rpMake<TestItem>();
  item->value = -9;
  context->addSettingItem(item);
  // An item of the base class itself, to show that it is decoded as exactly that class.
  context->addSettingItem(rpMake<RPVideoSettingsItem>());
  // Turns the flag on so that the decoded context, which must have it off, proves that it is not
  // archived.
  context->videoNeedUpdateGraph(true, RPVideoSettingType::Deinterlace);

  const auto dir = dwtest::makeTempDir("ctx");
  const QString path = QString::fromStdString((dir / "edit.data").string());
  ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(context.get(), path));
  if (const char *corpus = std::getenv("DW_KEYEDARCHIVE_CORPUS_OUT"))  // a seed for the fuzzer
    dwtest::writeFile(std::filesystem::path(corpus) / "edit-context", dwtest::readFile(dir / "edit.data"));

  // plistutil is a separate reader of property lists, so this shows the file is well formed by
  // more than our own decoder's judgement.
  const auto xml = dwtest::run({"plistutil", "-i", path.toStdString()});
  ASSERT_EQ(xml.exitCode, 0) << xml.err;
  for (const char *name : {"RPVideoEditorContext", "RPVideoSettingsCut", "chapterModel", "ClipdeskTestItem",
                           "RPVideoSettingsItem", "NSArray", "NSKeyedArchiver"})
    EXPECT_NE(xml.out.find(std::string("<string>") + name + "</string>"), std::string::npos) << name;

  std::string dump, why;
  ASSERT_TRUE(KeyedArchiveDump(QByteArray::fromStdString(dwtest::readFile(dir / "edit.data")), dump, why))
      << why;
  // Compares the whole list: an additional key or another order fails as well as a missing one.
  EXPECT_EQ(rootKeys(dump), (std::vector<std::string>{"cutModel", "chapterArr", "videoItemArr"})) << dump;
  // Inside a chapter the keys also keep their encoding order, with timeH before timeM. The values
  // are those of the 80 s mark.
  EXPECT_NE(
      dump.find("      time: 20\n      timeH: 0\n      timeM: 1\n      hidTable: false\n      duration: 90\n"
                "      titleStr: \"End\"\n"),
      std::string::npos)
      << dump;

  QString error;
  auto back = KeyedUnarchiver::unarchiveObjectOfClassWithFile<RPVideoEditorContext>(path, &error);
  ASSERT_TRUE(back) << error.toStdString();
  // The delegate belongs to the running editor and is not part of the archive, so a decoded
  // context starts without one.
  EXPECT_EQ(back->delegate(), nullptr);
  EXPECT_FALSE(back->deinterlaced());
  ASSERT_TRUE(back->cutModel());
  EXPECT_EQ(back->cutModel()->startTime(), 10 * kSecond);
  EXPECT_EQ(back->cutModel()->endTime(), 70 * kSecond);
  EXPECT_EQ(back->cutModel()->totalTime(), 90 * kSecond);
  EXPECT_EQ(back->durationSeconds(), 90);
  const auto chapters = back->chapterArr();
  ASSERT_EQ(chapters.size(), 3u);
  EXPECT_EQ(chapters[2]->time(), 20);
  EXPECT_EQ(chapters[2]->timeM(), 1);
  EXPECT_EQ(chapters[2]->durationSeconds(), 90);
  EXPECT_EQ(chapters[1]->titleStr(), "Middle");
  const auto items = back->videoItemArr();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(dynamic_cast<TestItem *>(items[0].get())->value, -9);
  // typeid on a reference to a polymorphic class gives the object's real class, so a derived item
  // would fail here.
  const RPVideoSettingsItem &plain = *items[1];
  EXPECT_EQ(typeid(plain), typeid(RPVideoSettingsItem));
  // Decoding must connect the items to the new context, or later edits to them would reach nobody.
  for (const auto &i : items) EXPECT_EQ(i->delegate(), back.get());
}

TEST(RPVideoEditorContext, AnItemsArrayNeverUsedArchivesAsNil) {
  auto fresh = rpMake<RPVideoEditorContext>();
  // Has to come before any call to videoItemArr on this context, because that accessor creates the
  // array and changes what is archived.
  const QByteArray bytes = *KeyedArchiver::archivedDataWithRootObject(fresh.get());
  std::string dump, why;
  ASSERT_TRUE(KeyedArchiveDump(bytes, dump, why));
  EXPECT_EQ(dump, "RPVideoEditorContext #1\n  cutModel: nil\n  chapterArr: nil\n  videoItemArr: nil\n");
  auto back = KeyedUnarchiver::unarchiveObjectOfClassWithData<RPVideoEditorContext>(bytes);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->videoItemArr().empty());
  EXPECT_FALSE(back->cutModel());
  EXPECT_TRUE(back->chapterArr().empty());

  fresh->videoItemArr();  // accessed: an empty array from now on
  // The assignment inside the call empties the reused string, so the text from the first dump
  // cannot satisfy the search.
  ASSERT_TRUE(KeyedArchiveDump(*KeyedArchiver::archivedDataWithRootObject(fresh.get()), dump = "", why));
  EXPECT_NE(dump.find("videoItemArr: NSArray #"), std::string::npos) << dump;
}

TEST(RPVideoEditorContext, ForeignObjectsInItsKeysAreLeftOut) {
  // A context whose keys hold objects of the wrong classes: a chapter mark as
  // the trim range, a trim range among the chapters and the items.
  class Mixed : public KeyedArchivable {
   public:
    // Borrows the context's name, so the unarchiver creates a real context and lets it read the
    // keys written here.
    const char *archiveClassName() const override { return "RPVideoEditorContext"; }
    void encodeWithCoder(KeyedArchiver &c) const override {
      auto cut = rpMake<RPVideoSettingsCut>();
      auto chapter = rpMake<chapterModel>();
      c.encodeObject(chapter.get(), "cutModel");
      // Of the trim range, the chapter and the number, only the chapter has the right class, hence
      // the size of 1 below.
      c.encodeValue(KeyedValue::array({KeyedValue::object(cut.get()), KeyedValue::object(chapter.get()),
                                       KeyedValue::integer(3)}),
                    "chapterArr");
      c.encodeValue(KeyedValue::array({KeyedValue::object(cut.get()), KeyedValue::string("x")}),
                    "videoItemArr");
    }
    // Stays empty because decoding goes to the class registered under the name, not to this one.
    void initWithCoder(KeyedUnarchiver &) override {}
  };
  Mixed mixed;
  auto back = KeyedUnarchiver::unarchiveObjectOfClassWithData<RPVideoEditorContext>(
      *KeyedArchiver::archivedDataWithRootObject(&mixed));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->cutModel());
  EXPECT_EQ(back->chapterArr().size(), 1u);
  EXPECT_TRUE(back->videoItemArr().empty());
}

// One thread walks the item list while another appends. The returned list has to be a copy, since
// appending to a shared vector could invalidate the reader's iterators.
TEST(RPVideoEditorContext, ReadersTakeSnapshotsWhileItemsAreAdded) {
  auto context = rpMake<RPVideoEditorContext>();
  std::atomic<bool> done{false};
  std::atomic<size_t> seen{0};
  std::thread reader([&] {
    while (!done.load()) {
      // Each item counts 1 plus its filters. Test items have none, so n is the length of the
      // snapshot.
      size_t n = 0;
      for (const auto &item : context->videoItemsForGraph(RPVideoGraphKind::Main))
        n += item->filterArr().size() + 1;
      // The separate load and store lose nothing, because only this thread writes seen.
      seen = std::max(seen.load(), n);
    }
  });
  for (int i = 0; i < 2000; ++i) context->addSettingItem(rpMake<TestItem>());
  // Set before join, or the reader would never leave its loop. Joining also ends its use of the
  // context before that is destroyed.
  done = true;
  reader.join();
  // Only an upper limit: the reader may have had no turn, so a minimum would make the test depend
  // on scheduling.
  EXPECT_LE(seen.load(), 2000u);
  EXPECT_EQ(context->videoItemArr().size(), 2000u);
}

TEST(RPStringToTime, WritesHoursMinutesAndSeconds) {
  struct Case {
    int64_t seconds;
    const char *text;
  };
  // 3725 = 3600 + 2 * 60 + 5 gives 01:02:05. Hours are padded to two digits but not cut, so 360000
  // s reads 100:00:00.
  for (const Case &c : {Case{3725, "01:02:05"}, Case{0, "00:00:00"}, Case{59, "00:00:59"},
                        Case{36000, "10:00:00"}, Case{360000, "100:00:00"}})
    EXPECT_EQ(RPStringToTime::stringForTime(c.seconds * kSecond).toStdString(), c.text) << c.seconds;
  EXPECT_EQ(RPStringToTime::stringForTime(kSecond - 1), "00:00:00") << "whole seconds, towards zero";
}

TEST(RPVideoSettingsCut, TimeTextsAndLengthFollowStartAndEnd) {
  auto cut = rpMake<RPVideoSettingsCut>();
  cut->setStartTime(3725 * kSecond);
  cut->setEndTime(36000 * kSecond);
  EXPECT_EQ(cut->startTimeHH() + ":" + cut->startTimeMM() + ":" + cut->startTimeSS(), "01:02:05");
  EXPECT_EQ(cut->endTimeHH(), "10");
  // The setter takes the text, yet the getter derives the seconds from the end time, still
  // 10:00:00.
  cut->setEndTimeSS("77");
  EXPECT_EQ(cut->endTimeSS(), "00") << "the stored text is never read";

  cut->setTotalTime(90 * kSecond);
  cut->setStartTime(10 * kSecond);
  cut->setEndTime(70 * kSecond);
  EXPECT_EQ(cut->length(), "00:01:00");
  std::vector<QString> lengths;
  // Connected after the first range is set, so lengths holds only what the later steps emit.
  // Moving the start to 40 s leaves 70 - 40 = 30 s and must emit once.
  QObject::connect(cut.get(), &RPVideoSettingsCut::lengthChanged,
                   [&](const QString &l) { lengths.push_back(l); });
  cut->setStartTime(40 * kSecond);
  EXPECT_EQ(lengths, std::vector<QString>{"00:00:30"});
  EXPECT_EQ(cut->property("length").toString(), "00:00:30");
  cut->setEndTime(100 * kSecond);  // nothing clamps the end below the total
  EXPECT_EQ(cut->endTime(), 100 * kSecond);
  // Start returns to 0 and end to the 90 s total, not to the range set earlier.
  cut->resetToDefault();
  EXPECT_EQ(cut->startTime(), 0);
  EXPECT_EQ(cut->endTime(), 90 * kSecond);
  EXPECT_EQ(lengths.back(), "00:01:30");

  // Values only a damaged file holds: no overflow.
  cut->setStartTime(INT64_MIN);
  // The difference between these two does not fit in 64 bits, so a plain subtraction would
  // overflow. The text itself is not fixed, only that there is one.
  cut->setEndTime(INT64_MAX);
  EXPECT_FALSE(cut->length().isEmpty());
  EXPECT_FALSE(cut->startTimeHH().isEmpty());
}

// A setter checks the time the whole mark would have, not its own part alone, and on refusal
// leaves the parts unchanged.
TEST(chapterModel, PartsAreStoredOnlyWithinTheDuration) {
  struct Step {
    char part;  // 's', 'm' or 'h'
    int64_t value;
    int64_t s, m, h;  // parts afterwards
  };
  struct Case {
    int64_t duration;
    std::vector<Step> steps;
  };
  // With 90 s, 1:30 is accepted because equality is allowed, while second 31 would make 91 and is
  // refused. A zero duration takes only zero. With 7200 s, two hours fit exactly, so one more
  // second is refused; after the hour returns to 0, 119 minutes are 7140 s and fit. The last case
  // multiplies extreme values: the huge hour must count as too late instead of wrapping round, and
  // negative parts are stored because they lie below the duration.
  const Case cases[] = {
      {90, {{'s', 30, 30, 0, 0}, {'m', 1, 30, 1, 0}, {'s', 31, 30, 1, 0}}},
      {0, {{'s', 1, 0, 0, 0}, {'m', 1, 0, 0, 0}, {'h', 1, 0, 0, 0}, {'s', 0, 0, 0, 0}}},
      {7200,
       {{'h', 2, 0, 0, 2}, {'s', 1, 0, 0, 2}, {'m', 125, 0, 0, 2}, {'h', 0, 0, 0, 0}, {'m', 119, 0, 119, 0}}},
      {INT64_MAX,
       {{'h', INT64_MAX, 0, 0, 0},
        {'m', INT64_MIN, 0, INT64_MIN, 0},
        {'h', INT64_MIN, 0, INT64_MIN, INT64_MIN}}},
  };
  for (const auto &c : cases) {
    auto mark = rpMake<chapterModel>();
    mark->setDurationSeconds(c.duration);
    // Steps build on each other: each one starts from the parts the previous one left.
    for (const auto &step : c.steps) {
      if (step.part == 's') mark->setTime(step.value);
      if (step.part == 'm') mark->setTimeM(step.value);
      if (step.part == 'h') mark->setTimeH(step.value);
      EXPECT_EQ(mark->time(), step.s) << c.duration << step.part << step.value;
      EXPECT_EQ(mark->timeM(), step.m) << c.duration << step.part << step.value;
      EXPECT_EQ(mark->timeH(), step.h) << c.duration << step.part << step.value;
    }
  }
}

TEST(chapterModel, ADecodedMarkKeepsPartsBeyondItsDuration) {
  // An archived mark of 1:02:05 in a title of 60 s.
  class StoredMark : public KeyedArchivable {
   public:
    const char *archiveClassName() const override { return "chapterModel"; }
    void encodeWithCoder(KeyedArchiver &c) const override {
      // 3600 + 2 * 60 + 5 = 3725 s against a duration of 60, a state the setters would not allow.
      c.encodeInt32(5, "time");
      c.encodeInt32(1, "timeH");
      c.encodeInt32(2, "timeM");
      c.encodeBool(true, "hidTable");
      c.encodeInt64(60, "duration");
      c.encodeString("Late", "titleStr");
    }
    void initWithCoder(KeyedUnarchiver &) override {}
  };
  StoredMark stored;
  const QByteArray bytes = *KeyedArchiver::archivedDataWithRootObject(&stored);
  auto back = KeyedUnarchiver::unarchiveObjectOfClassWithData<chapterModel>(bytes);
  ASSERT_TRUE(back);
  // Decoding stores the parts as they are, without the setters' limit, so an old mark is not
  // silently altered.
  EXPECT_EQ(back->durationSeconds(), 60);
  EXPECT_EQ(back->time(), 5);
  EXPECT_EQ(back->timeM(), 2);
  EXPECT_EQ(back->timeH(), 1);
  EXPECT_TRUE(back->timeGreaterThanDuration());
  EXPECT_TRUE(back->hidTable());
  EXPECT_EQ(back->titleStr(), "Late");
  EXPECT_EQ(back->timeStr(), "05");
  EXPECT_EQ(back->timeHStr(), "01");
  // A smaller minute still gives 3600 + 60 + 5 = 3665 s, more than 60, so it is refused even
  // though it lowers the time.
  back->setTimeM(1);
  EXPECT_EQ(back->timeM(), 2) << "still over the duration";
  auto ten = mark(100, 10, 0, 0, "");
  EXPECT_EQ(ten->timeStr(), "10");
}

}  // namespace
