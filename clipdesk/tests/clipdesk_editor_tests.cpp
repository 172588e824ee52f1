/*
 * Drives the video editor from opening to closing and checks what its player, its host and the
 * edited context see. Many tests open a clip through Editor, which joins a recording player, a
 * recording host, a source and a context, then click or call the editor and compare the recorded
 * lists. Others build the editor with its default player and judge grabbed pixels, or call it
 * without any clip. Opening writes a snapshot file at one default path and cancelAction hands back
 * what it decodes from there, so the tests that open a clip remove that file when they finish.
 */
#include "KeyedArchiveDump.h"
#include "KeyedArchiver.h"
#include "KeyedUnarchiver.h"
#include "RPCropView.h"
#include "RPCutViewItem.h"
#include "RPDemuxerSource.h"
#include "RPEditMenuView.h"
#include "RPMatrixButtonCell.h"
#include "RPSliderEdt.h"
#include "RPUIConventions.h"
#include "RPVideoEditorContext.h"
#include "RPVideoEditorViewControl.h"
#include "RPVideoPlayerControl.h"
#include "RPVideoSettingCrop.h"
#include "RPVideoSettingRatota.h"
#include "RPVideoSettingWartMark.h"
#include "RPVideoSettingsCut.h"
#include "RPVideoSettingsVolume.h"
#include "RPWaterMarkView.h"
#include "ZTSnapshotDirLocator.h"
#include "clipdesk_ui_support.h"
#include "clipdesk_wait.h"
#include "rpcodecs_fixtures.h"

#include "guisupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using namespace clipdesk;

namespace {

// Ticks in one second; the cut model, the slider and the volume item's duration are all compared
// in this unit.
constexpr int64_t kSecond = 1000000;

// Records the calls the editor makes of its player; its views are plain widgets.
class RecordingPlayer final : public RPEditorPlayer {
 public:
  // A view that was given a parent is deleted by that parent, so only views still without one are
  // deleted here. Deleting both ways would free a widget twice.
  ~RecordingPlayer() override {
    for (auto &v : views)
      if (v && !v->parent()) delete v.data();
  }
  // Fills the list up to and including the index, so asking again for an index that exists adds
  // nothing and keeps the widget already handed out.
  void addPlayerView(int index) override {
    while (int(views.size()) <= index) views.emplace_back(new QWidget);
  }
  // Gives null for an index outside the list, and also for a view that has been deleted meanwhile,
  // because QPointer clears itself.
  QWidget *playerViewAtIndex(int index) const override {
    return index >= 0 && index < int(views.size()) ? views[size_t(index)].data() : nullptr;
  }
  // Setting and clearing leave different words in the list, so a test can tell attaching from
  // detaching as well as read the last pointer.
  void setDelegate(::RPPlayerDelegate *d) override {
    delegate = d;
    calls.push_back(d ? "delegate" : "delegate-none");
  }
  void setDataSource(RPVideoPlayerDataSource *s) override {
    source = s;
    calls.push_back(s ? "source" : "source-none");
  }
  // Playing, pausing and stopping each leave their own status behind. The editor's play button
  // therefore finds a changed state at the next click, as it would with a running player.
  void play() override {
    statusValue = 3;
    calls.push_back("play");
  }
  void pause() override {
    statusValue = 1;
    calls.push_back("pause");
  }
  void stop() override {
    statusValue = 0;
    calls.push_back("stop");
  }
  // The position goes into the text, as in "seek 0", so one comparison checks both the call and
  // its argument. The status stays as it was.
  void seek(int64_t position) override { calls.push_back("seek " + std::to_string(position)); }
  int status() const override { return statusValue; }
  // Counted apart from the call list, so redraws never upset a test that compares the exact
  // sequence of calls.
  void refresh() override { ++refreshes; }
  // Writes a real 32x24 PNG in one flat colour. PNG loses nothing, so the capture test can demand
  // exactly this colour back from the file.
  bool snapshootToPath(const char *path) override {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(QColor(10, 200, 30));
    return image.save(QString::fromUtf8(path), "PNG");
  }

  // The pointers are weak because the widgets can be deleted elsewhere, through their parent,
  // before this player goes.
  std::vector<QPointer<QWidget>> views;
  std::vector<std::string> calls;
  ::RPPlayerDelegate *delegate = nullptr;
  RPVideoPlayerDataSource *source = nullptr;
  int statusValue = 0;
  // Atomic, so that a refresh made on another thread is counted without a data race.
  std::atomic<int> refreshes{0};
};

// Records each host message.
class RecordingHost : public QObject, public RPVideoEditorViewControlDelegate {
 public:
  // Keeps a reference to the context as well as the message, so the test can still inspect it
  // after the editor has let it go.
  void contextDidChanged(const RPPtr<RPVideoEditorContext> &context, RPVideoEditorViewControl *) override {
    messages.push_back("contextDidChanged");
    received = context;
  }
  // An empty optional tells the editor that the host has no path of its own; the capture test
  // shows that it then uses the default one.
  std::optional<QString> capturePathObject(RPVideoEditorViewControl *) override {
    messages.push_back("capturePathObject");
    return capturePath;
  }
  void thumbImgDidChanged(const QString &path, RPVideoEditorViewControl *) override {
    messages.push_back("thumbImgDidChanged");
    thumbPath = path;
  }
  void editWindowWillClose(RPVideoEditorViewControl *) override { messages.push_back("editWindowWillClose"); }

  std::vector<std::string> messages;
  RPPtr<RPVideoEditorContext> received;
  std::optional<QString> capturePath;
  QString thumbPath;
};

// A failure to open is reported with the path but does not stop the test, since a function that
// returns a value cannot use the ASSERT forms. The source comes back either way.
RPPtr<RPDemuxerSource> openSource(const std::filesystem::path &path) {
  auto source = rpMake<RPDemuxerSource>(path.string().c_str());
  EXPECT_EQ(source->openIOSource(true), 0) << path;
  return source;
}

// A 64x48 clip of 3730 s at one frame a second, with chapters at 0, 30 and 3725 s.
const std::filesystem::path &chaptersClip() {
  // The static is built at the first call and shared by later ones, so the long clip is encoded
  // once per run of the program. The returned reference stays valid until the program ends.
  static const std::filesystem::path path = [] {
    const auto dir = fixtures::scratch("editor_chapters");
    const auto meta = dir / "chapters.txt";
    QFile f(QString::fromStdString(meta.string()));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        ";FFMETADATA1\n"
        "[CHAPTER]\nTIMEBASE=1/1\nSTART=0\nEND=30\n"
        "[CHAPTER]\nTIMEBASE=1/1\nSTART=30\nEND=3725\n"
        "[CHAPTER]\nTIMEBASE=1/1\nSTART=3725\nEND=3730\n");
    // Closed before ffmpeg starts, so that the buffered text is on disk when the other process
    // reads it.
    f.close();
    const auto out = dir / "chapters.mkv";
    // Input 0 is the generated picture and input 1 the chapter text, hence the 1 in both map
    // options. The ffmpeg program must be on the path; a missing one gives a negative result and
    // fails the check below.
    const int rc = QProcess::execute(
        "ffmpeg", {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=gray:s=64x48:r=1:d=3730",
                   "-i", QString::fromStdString(meta.string()), "-map_metadata", "1", "-map_chapters", "1",
                   "-c:v", "mpeg4", QString::fromStdString(out.string())});
    EXPECT_EQ(rc, 0);
    return out;
  }();
  return path;
}

// The editor opened as the title editor window opens it.
struct Editor {
  // Without a context of its own a test gets a fresh, empty one. Passing one in lets a test
  // prepare it before opening, since the snapshot is taken during opening.
  explicit Editor(const std::filesystem::path &clip,
                  RPPtr<RPVideoEditorContext> ctx = rpMake<RPVideoEditorContext>())
      : source(openSource(clip)), context(std::move(ctx)) {
    auto p = std::make_unique<RecordingPlayer>();
    // The raw pointer is kept before ownership moves to the editor, so tests can read the recorded
    // calls. It is valid only as long as the editor lives.
    player = p.get();
    editor = std::make_unique<RPVideoEditorViewControl>(std::move(p));
    editor->setDelegate(&host);
    editor->setNeedShowApplyToAll(false);
    editor->view()->show();
    // The source is put at its start before the editor takes it, and the tabs are set up last,
    // because their panels work on the items of the opened context.
    source->sourceSeek(0);
    editor->setSoureItem(source.get(), context);
    editor->setupFilterTab();
  }
  ~Editor() {
    // The editor goes first, while the host, source and context it points to still exist. The
    // snapshot file is removed after that, so the next test does not find an old one.
    editor.reset();
    QFile::remove(dwcommon::ZTEditFileDefaultPath());
  }
  // Sends a real click to the tab's button, so the whole path from the menu bar to the crop,
  // watermark and slider switches runs.
  void clickTab(int index) {
    RPEditMenuView *bar = editor->menuView();
    QTest::mouseClick(bar->button(index), Qt::LeftButton);
  }

  RecordingHost host;
  RPPtr<RPDemuxerSource> source;
  RPPtr<RPVideoEditorContext> context;
  RecordingPlayer *player = nullptr;
  std::unique_ptr<RPVideoEditorViewControl> editor;
};

// A failed encoding gives empty bytes here, not an error. Callers that need a real archive have to
// check what they decode from it.
QByteArray archiveOf(const RPVideoEditorContext *context) {
  return KeyedArchiver::archivedDataWithRootObject(context).value_or(QByteArray());
}

}  // namespace

TEST(EditorSnapshot, CancelRightAfterOpeningGivesAnEqualContextWithoutChaptersOrDelegate) {
  Editor e(chaptersClip());
  // Chapters come from the source after the snapshot was written.
  const auto chapters = e.context->chapterArr();
  // The clip has three chapters but gives two marks: the one starting at 0 makes none. Numbering
  // still counts it, so the titles begin with "Chapter 2".
  ASSERT_EQ(chapters.size(), 2u);
  struct Mark {
    int64_t h, m, s;
    QString title;
  };
  // 3725 s is 1 h, 2 min and 5 s, because 3600 + 120 + 5 = 3725. The field behind time() holds
  // only the seconds left over, not the whole position.
  const Mark expected[] = {{0, 0, 30, QStringLiteral("Chapter 2")}, {1, 2, 5, QStringLiteral("Chapter 3")}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(chapters[i]->timeH(), expected[i].h);
    EXPECT_EQ(chapters[i]->timeM(), expected[i].m);
    EXPECT_EQ(chapters[i]->time(), expected[i].s);
    EXPECT_EQ(chapters[i]->titleStr(), expected[i].title);
  }
  // Nothing was edited, yet cancel still hands over a context decoded from the snapshot. That is
  // why the checks below want another object, and one without the chapters that were read later.
  e.editor->cancelAction();
  ASSERT_EQ(e.host.messages, std::vector<std::string>{"contextDidChanged"});
  ASSERT_TRUE(e.host.received);
  EXPECT_NE(e.host.received.get(), e.context.get());
  // Both contexts must be free of the closing editor: a delegate left behind would point to an
  // object that may be gone when the next item reports a change.
  EXPECT_EQ(e.host.received->delegate(), nullptr);
  EXPECT_EQ(e.context->delegate(), nullptr);
  EXPECT_TRUE(e.host.received->chapterArr().empty());
  // A decoded volume item learns its length again from the source.
  auto volume = e.host.received->getItemWith<RPVideoSettingsVolume>();
  ASSERT_TRUE(volume);
  // The bound lies a little below the clip's 3730 s, so small differences in the measured length
  // do not matter, while a length left at 0 fails.
  EXPECT_GT(volume->durationTicks(), 3700 * kSecond);
  // The player is detached.
  EXPECT_EQ(e.player->source, nullptr);
  EXPECT_EQ(e.player->delegate, nullptr);
  // Closing again changes nothing.
  const size_t calls = e.player->calls.size();
  // The window may report its closing after a cancel has already done the work. No further player
  // call may follow, so the length of the list has to stay the same.
  e.editor->windowDidClose();
  EXPECT_EQ(e.player->calls.size(), calls);
}

TEST(EditorSnapshot, CancelGivesTheContextAsItWasAtOpening) {
  // A context with marks of its own reads none from the source.
  auto context = rpMake<RPVideoEditorContext>();
  auto mark = rpMake<chapterModel>();
  mark->setTime(7);
  context->setChapterArr({mark});
  Editor e(chaptersClip(), context);
  ASSERT_EQ(e.context->chapterArr().size(), 1u);
  // Taken after opening but before the edit below, so it holds the state that cancel has to bring
  // back.
  const QByteArray atOpening = archiveOf(e.context.get());
  // The edit that must vanish: the start goes to 3 s here and has to be 0 again in the context the
  // host receives.
  e.context->cutModel()->setStartTime(3 * kSecond);
  e.editor->cancelAction();
  ASSERT_TRUE(e.host.received);
  EXPECT_NE(e.host.received.get(), e.context.get());
  // Compared after one decode of its own, which reads a missing list as empty.
  const auto reference = KeyedUnarchiver::unarchiveObjectOfClassWithData<RPVideoEditorContext>(atOpening);
  ASSERT_TRUE(reference);
  std::string opened, received, error;
  // The two archives are compared as text dumps, so a mismatch shows which key differs instead of
  // two blocks of bytes.
  KeyedArchiveDump(archiveOf(reference.get()), opened, error);
  KeyedArchiveDump(archiveOf(e.host.received.get()), received, error);
  EXPECT_EQ(received, opened);
  EXPECT_EQ(e.host.received->cutModel()->startTime(), 0);
}

TEST(EditorSnapshot, TheSnapshotIsAPropertyListWithTheContextsKeysInOrder) {
  Editor e(fixtures::audioVideo());
  QProcess plistutil;
  // An outside program reads the file, so the test does not lean on the project's own decoder to
  // prove that the format is right.
  plistutil.start("plistutil", {"-i", dwcommon::ZTEditFileDefaultPath()});
  ASSERT_TRUE(plistutil.waitForFinished(10000));
  ASSERT_EQ(plistutil.exitCode(), 0);
  const QByteArray xml = plistutil.readAllStandardOutput();
  // A missing key gives -1. As the first position must be at least 0 and each later one greater
  // than the one before, the three checks also prove that all the keys are there.
  const qsizetype cut = xml.indexOf("<key>cutModel</key>"), chapters = xml.indexOf("<key>chapterArr</key>"),
                  items = xml.indexOf("<key>videoItemArr</key>");
  EXPECT_GE(cut, 0);
  EXPECT_LT(cut, chapters);
  EXPECT_LT(chapters, items);
  EXPECT_TRUE(xml.contains("<string>RPVideoEditorContext</string>"));
}

TEST(EditorSnapshot, SaveKeepsTheContextAndClearsTheCropFlag) {
  // Opening the crop tab switches cropping on as a side effect. Saving from that tab has to switch
  // it off again, or the flag would stay in the saved context.
  Editor e(fixtures::audioVideo());
  e.clickTab(RPEditorTabCrop);
  auto crop = e.context->getItemWith<RPVideoSettingCrop>();
  ASSERT_TRUE(crop);
  EXPECT_TRUE(crop->enableCrop());
  e.editor->saveAction();
  EXPECT_EQ(e.host.messages, std::vector<std::string>{"editWindowWillClose"});
  EXPECT_FALSE(crop->enableCrop());
  // Unlike cancel, saving keeps working on the same object and sends no changed context; the host
  // hears only that the window closes.
  EXPECT_EQ(e.editor->editContext().get(), e.context.get());
  EXPECT_EQ(e.context->delegate(), nullptr);
  EXPECT_EQ(e.player->source, nullptr);
  EXPECT_EQ(e.player->delegate, nullptr);
}

TEST(EditorSnapshot, AnUnwritableSnapshotMakesCancelKeepTheEdits) {
  const QString folder = QFileInfo(dwcommon::ZTEditFileDefaultPath()).absolutePath();
  // The folder and all it holds must go first, because a plain file is about to take its name.
  QDir(folder).removeRecursively();
  {
    // With a file where the folder should be, neither the folder nor the snapshot in it can be
    // created. The file stays after this block; only the handle is closed.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  {
    Editor e(fixtures::audioVideo());
    e.context->cutModel()->setStartTime(kSecond);
    e.editor->cancelAction();
    EXPECT_EQ(e.host.messages, std::vector<std::string>{"contextDidChanged"});
    // With no snapshot to decode, cancel has nothing older to offer and hands back the edited
    // context itself, with its start still at 1 s.
    EXPECT_EQ(e.host.received.get(), e.context.get());
    EXPECT_EQ(e.context->cutModel()->startTime(), kSecond);
  }
  // The blocking file goes only after the editor's block has ended, so that later tests can create
  // the folder again.
  QFile::remove(folder);
}

TEST(EditorCapture, WritesTheDefaultOrTheHostsPathThenTellsTheHost) {
  const QString hostPath =
      QString::fromStdString((fixtures::scratch("editor_capture") / "title.png").string());
  struct Case {
    std::optional<QString> answer;
    QString written;
  };
  // The first case has the host answer nothing, which leads to test.png in the snapshot folder;
  // the second uses the host's path unchanged.
  const Case cases[] = {{std::nullopt, dwcommon::ZTSnapshotDirPath() + "/test.png"}, {hostPath, hostPath}};
  for (const Case &c : cases) {
    // A picture left from an earlier run would satisfy the colour check even if nothing were
    // written now.
    QFile::remove(c.written);
    Editor e(fixtures::audioVideo());
    e.host.capturePath = c.answer;
    QTest::mouseClick(e.editor->button("captureButton"), Qt::LeftButton);
    // The order matters: the host is asked for a path before the picture is written and told about
    // it afterwards. The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(e.host.messages, (std::vector<std::string>{"capturePathObject", "thumbImgDidChanged"}));
    EXPECT_EQ(e.host.thumbPath, c.written);
    EXPECT_EQ(QImage(c.written).pixelColor(5, 5), QColor(10, 200, 30));
    QFile::remove(c.written);
  }
}

TEST(EditorTabs, FitRectangles) {
  struct Case {
    int64_t w, h;
    double W, H;
    QRectF rect;
    double scale;
  };
  // The scale is the smaller of the two side ratios and the rest is shared equally as margin. For
  // 1920x1080 in 640x480 these are 1/3 and 0.444, so the picture is 640x360 with (480 - 360) / 2 =
  // 60 above it. For 1024x768 in 640x360 the height decides: 0.46875 gives 480x360 with 80 at the
  // side.
  const Case cases[] = {{1920, 1080, 640, 480, QRectF(0, 60, 640, 360), 1.0 / 3},
                        {1024, 768, 640, 360, QRectF(80, 0, 480, 360), 0.46875},
                        {1280, 720, 640, 360, QRectF(0, 0, 640, 360), 0.5}};
  for (const Case &c : cases) {
    double scale = 0;
    EXPECT_EQ(RPVideoEditorViewControl::getCropFrameWidth(c.w, c.h, c.W, c.H, &scale), c.rect);
    EXPECT_DOUBLE_EQ(scale, c.scale);
  }
}

TEST(EditorTabs, ClicksSwitchTheCropFlagAndTheSlidersMode) {
  Editor e(fixtures::audioVideo());
  QStackedWidget *tabs = e.editor->filterTab();
  ASSERT_EQ(tabs->count(), 8);
  EXPECT_EQ(e.editor->menuView()->buttonCount(), 8);
  EXPECT_EQ(tabs->currentIndex(), 0);
  auto crop = e.context->getItemWith<RPVideoSettingCrop>();
  ASSERT_TRUE(crop);
  EXPECT_FALSE(crop->enableCrop());
  auto mark = e.context->getItemWith<RPVideoSettingWartMark>();
  ASSERT_TRUE(mark);
  EXPECT_FALSE(mark->enableWaterMark());
  // Connected after opening, so whatever opening itself does to the flag is not counted.
  QSignalSpy cropChanges(crop.get(), &RPVideoSettingCrop::enableCropChanged);

  struct Step {
    int tab;
    bool crop;
    bool mark;
    bool editable;
    int cropWrites;  // enableCrop changes so far
  };
  // The rows build on one another, since the change count runs on. Entering Crop writes the flag
  // once and leaving it writes once more. Only Trim lets the slider's range be edited.
  const Step steps[] = {{RPEditorTabCrop, true, false, false, 1},
                        {RPEditorTabWatermark, false, true, false, 2},
                        {RPEditorTabEffects, false, false, false, 2},
                        {RPEditorTabVolume, false, false, false, 2},  // a NO is not written again
                        {RPEditorTabTrim, false, false, true, 2}};
  for (const Step &s : steps) {
    e.clickTab(s.tab);
    EXPECT_EQ(tabs->currentIndex(), s.tab);
    EXPECT_EQ(crop->enableCrop(), s.crop) << s.tab;
    EXPECT_EQ(mark->enableWaterMark(), s.mark) << s.tab;
    EXPECT_EQ(e.editor->playerTrackSlider()->isEditalbe(), s.editable) << s.tab;
    EXPECT_EQ(cropChanges.count(), s.cropWrites) << s.tab;
  }
}

TEST(EditorTabs, AudioOnlySourceMakesNoPictureItems) {
  // The tabs are all there without a picture, but the crop, rotate and watermark items are not
  // created. The crop panel then has no object and must cope with that, while volume works as
  // usual.
  Editor e(fixtures::sine());
  EXPECT_EQ(e.editor->filterTab()->count(), 8);
  EXPECT_FALSE(e.context->getItemWith<RPVideoSettingCrop>());
  EXPECT_FALSE(e.context->getItemWith<RPVideoSettingRatota>());
  EXPECT_FALSE(e.context->getItemWith<RPVideoSettingWartMark>());
  EXPECT_EQ(e.editor->panelAt(RPEditorTabCrop)->representedObject(), nullptr);
  EXPECT_TRUE(e.context->getItemWith<RPVideoSettingsVolume>());
}

TEST(EditorPlayback, PlayAfterTheEndSeeksToTheStartFirst) {
  Editor e(fixtures::audioVideo());
  // Opening ends by starting playback. The list is cleared after this check, so the exact
  // comparison below sees only what the click causes.
  EXPECT_EQ(e.player->calls.back(), "play");
  e.player->calls.clear();
  // Put in by hand, as the recording player never reaches an end. The click then has to seek to 0
  // before it plays.
  e.player->statusValue = RPVideoPlayerControl::StatusEnded;
  QTest::mouseClick(e.editor->button("playButton"), Qt::LeftButton);
  EXPECT_EQ(e.player->calls, (std::vector<std::string>{"seek 0", "play"}));
  QTest::mouseClick(e.editor->button("playButton"), Qt::LeftButton);
  EXPECT_EQ(e.player->calls.back(), "pause");
  // The tooltip is waited for rather than read at once, because it need not change within the
  // click itself.
  EXPECT_TRUE(cliptest::waitUntil([&] { return e.editor->palyBtnTooltip() == "Play"; }));
}

TEST(EditorSlider, KnobSeeksOnReleaseAndHandlesLeaveTheModelAtTheHandle) {
  Editor e(fixtures::audioVideo());
  RPSliderEdt *slider = e.editor->playerTrackSlider();
  int64_t clock = 1000000000;
  // The slider reads this variable instead of real time, so the gaps between mouse events are
  // exact. It counts nanoseconds: 200000000 is 200 ms.
  slider->setClock([&clock] { return clock; });
  const double W = slider->width(), H = slider->height();
  const RPSliderGeometry g = slider->geometryRules();
  // The slider's geometry counts y upwards from the bottom, widgets count it downwards from the
  // top. Subtracting from the height turns one into the other.
  const double trackY = H - (g.backGroundRect().y() + 2);

  // The knob: not editable on another tab, any press is a knob press.
  e.clickTab(RPEditorTabEffects);
  e.player->calls.clear();
  cliptest::press(slider, QPointF(W / 2, trackY));
  clock += 200000000;
  cliptest::drag(slider, QPointF(W / 4, trackY));
  // Even 200 ms after the press, dragging the knob sends no seek. There is one seek for the whole
  // gesture, made on release with the knob's final value.
  EXPECT_TRUE(e.player->calls.empty());
  cliptest::release(slider, QPointF(W / 4, trackY));
  ASSERT_EQ(e.player->calls.size(), 1u);
  EXPECT_EQ(e.player->calls[0], "seek " + std::to_string(slider->getKnobValue()));

  // The start handle on Trim, released 50 ms after the last drag message.
  e.clickTab(RPEditorTabTrim);
  auto cut = e.context->cutModel();
  // The handle's place is worked out from the current start value and flipped into widget
  // coordinates, so the press lands on the handle and not on the knob or the bare track.
  const QRectF handle = RPRectToWidget(g.cutStartRect(slider->getCutStartValue()), H);
  cliptest::press(slider, handle.center());
  clock += 200000000;
  cliptest::drag(slider, handle.center() + QPointF(100, 0));
  // This drag comes 200 ms after the press and reaches the model at once. The next one follows
  // after only 50 ms and is held back, so the model must still have this value.
  const int64_t afterMessage = cut->startTime();
  EXPECT_GT(afterMessage, 0);
  clock += 50000000;
  cliptest::drag(slider, handle.center() + QPointF(200, 0));
  EXPECT_EQ(cut->startTime(), afterMessage);
  cliptest::release(slider, handle.center() + QPointF(200, 0));
  // Releasing stores the last position whatever the time since the previous message. Otherwise the
  // handle would stand at one time and the model at another.
  EXPECT_GT(cut->startTime(), afterMessage);
  EXPECT_EQ(cut->startTime(), slider->getCutStartValue());
}

TEST(EditorSlider, TypedTrimPastTheOldEndShowsBothHandles) {
  Editor e(chaptersClip());
  auto cut = e.context->cutModel();
  // The first range is 10 to 20 s. Storing a start of 50 s then puts it past the end for a moment,
  // and the slider must not keep either handle clamped by that passing state.
  cut->setStartTime(10 * kSecond);
  cut->setEndTime(20 * kSecond);
  // As the Trim panel stores a range: start first, then end.
  cut->setStartTime(50 * kSecond);
  cut->setEndTime(80 * kSecond);
  EXPECT_EQ(e.editor->playerTrackSlider()->getCutStartValue(), 50 * kSecond);
  EXPECT_EQ(e.editor->playerTrackSlider()->getCutEndValue(), 80 * kSecond);
}

TEST(EditorImport, AFileThatDoesNotOpenChangesNothing) {
  auto p = std::make_unique<RecordingPlayer>();
  RecordingPlayer *player = p.get();
  RPVideoEditorViewControl editor(std::move(p));
  std::vector<QString> lines;
  // The sink is shared by all editors and writes to a local list, so it is taken out again below
  // before that list goes out of scope.
  RPVideoEditorViewControl::setConsoleSink([&lines](const QString &l) { lines.push_back(l); });
  const QString missing = QString::fromStdString((fixtures::scratch("editor_import") / "none.mp4").string());
  // The file is never created. The import has to fail with one console line and leave no source,
  // no context and a player without data.
  EXPECT_FALSE(editor.importFile(missing));
  RPVideoEditorViewControl::setConsoleSink(nullptr);
  EXPECT_EQ(editor.sourceItem(), nullptr);
  EXPECT_FALSE(editor.editContext());
  EXPECT_EQ(player->source, nullptr);
  EXPECT_EQ(lines.size(), 1u);
}

TEST(EditorScreen, RealPlayerShowsThePictureUnderTheCropOverlay) {
  const auto source = openSource(fixtures::audioVideo());
  RecordingHost host;
  auto context = rpMake<RPVideoEditorContext>();
  {
    // Built without a player argument, so a real one decodes and draws. The inner block destroys
    // the editor while the source, host and context still exist.
    RPVideoEditorViewControl editor;
    editor.setDelegate(&host);
    editor.view()->show();
    editor.setSoureItem(source.get(), context);
    editor.setupFilterTab();
    QTest::mouseClick(editor.menuView()->button(RPEditorTabCrop), Qt::LeftButton);
    // 320x240 in a 480x300 view: 400x300 at x 40.
    QWidget *left = editor.playerViewLeft();
    // The overlays are placed in the editor view's coordinates, so the player view's corner is
    // mapped there before the 40 pixel margin is added.
    const QPoint origin = left->mapTo(editor.view(), QPoint(0, 0));
    EXPECT_EQ(editor.cropView()->geometry(), QRect(origin.x() + 40, origin.y(), 400, 300));
    const QPoint rightOrigin = editor.playerViewRight()->mapTo(editor.view(), QPoint(0, 0));
    EXPECT_EQ(editor.waterMarkView()->geometry(), QRect(rightOrigin.x() + 40, rightOrigin.y(), 400, 300));
    // Wait for a picture in the left view, then keep the screenshot.
    ASSERT_TRUE(cliptest::waitUntil(
        [&] {
          const QImage shot = editor.view()->grab().toImage();
          // This point is the middle of the 480x300 view. A sum above 60 tells a drawn picture
          // from the black background, whatever its colours are.
          const QColor c = shot.pixelColor(origin + QPoint(240, 150));
          return c.red() + c.green() + c.blue() > 60;
        },
        10000));
    const QImage shot = dwtest::saveScreenshot(editor.view(), QStringLiteral("video_editor"));
    EXPECT_EQ(shot.size(), QSize(1000, 770));
    // Outside the picture the view stays black.
    const QColor margin = shot.pixelColor(origin + QPoint(10, 150));
    EXPECT_LT(margin.red() + margin.green() + margin.blue(), 30);
    // Closes the editor before its destructor runs; afterwards the context must no longer name it
    // as its delegate.
    editor.windowDidClose();
  }
  EXPECT_EQ(context->delegate(), nullptr);
  QFile::remove(dwcommon::ZTEditFileDefaultPath());
}

TEST(EditorPlayback, FrameHooksBalanceTheFramesReferences) {
  Editor e(fixtures::audioVideo());
  // The frames come from a second source, so the clip the editor has open is not moved on by this
  // test.
  auto source = openSource(fixtures::audioVideo());
  RPPtr<RPVideoFrame> video = source->sourceNextVideoFrame();
  RPPtr<RPAudioFrame> audio = source->sourceNextAudioFrame();
  ASSERT_TRUE(video && audio);
  const int videoCount = video->retainCount(), audioCount = audio->retainCount();

  RPPtr<RPVideoFrame> out;
  // View 0 shows the source picture: the hook answers -1, hands out nothing and must not keep a
  // reference to the frame.
  EXPECT_EQ(e.editor->RPPlayer_WillDisplayFrame(video.get(), &out, 0, nullptr), -1);
  EXPECT_FALSE(out);
  EXPECT_EQ(video->retainCount(), videoCount);
  // The edited view gets a copy of its own, never the shown frame.
  EXPECT_EQ(e.editor->RPPlayer_WillDisplayFrame(video.get(), &out, 1, nullptr), 0);
  ASSERT_TRUE(out);
  EXPECT_NE(out.get(), video.get());
  // A count of 1 means that only the caller owns the copy. One more would keep every edited frame
  // in memory.
  EXPECT_EQ(out->retainCount(), 1);
  EXPECT_EQ(video->retainCount(), videoCount);

  RPPtr<RPAudioFrame> audioOut;
  EXPECT_EQ(e.editor->RPPlayer_WillDisplayFrame(audio.get(), &audioOut, nullptr), 0);
  ASSERT_TRUE(audioOut);
  // Dropped before counting, because the frame handed out may be the same object as the one passed
  // in.
  audioOut = nullptr;
  EXPECT_EQ(audio->retainCount(), audioCount);
}

TEST(EditorScreen, RealPlayerShowsCropAndQuarterTurnOnTheRightOnly) {
  // Red top-left quadrant on blue. The top-left 480x320 (red in its top-left
  // three quarters) turned a quarter counter-clockwise stands upright between
  // bars, red in its lower part.
  const auto source = openSource(fixtures::quadrant());
  RecordingHost host;
  auto context = rpMake<RPVideoEditorContext>();
  RPVideoEditorViewControl editor;
  editor.setDelegate(&host);
  editor.view()->show();
  editor.setSoureItem(source.get(), context);
  editor.setupFilterTab();
  auto crop = context->getItemWith<RPVideoSettingCrop>();
  auto rotate = context->getItemWith<RPVideoSettingRatota>();
  ASSERT_TRUE(crop && rotate);
  // At the picture's 3:2 ratio a width of 480 makes the height 320. The crop's top counts from the
  // bottom edge, so 480 - 320 = 160 moves the rectangle to the upper left corner.
  crop->setFrameWidth(480);
  crop->setFrameTop(160);
  rotate->setDegress(90);
  // Points are given as fractions of the view, so the same numbers work for whatever size the grab
  // has.
  const auto colourAt = [&](QWidget *view, double fx, double fy) {
    const QImage shot = view->grab().toImage();
    return shot.pixelColor(int(fx * shot.width()), int(fy * shot.height()));
  };
  // Wide limits instead of exact colours, since decoding and scaling shift the values a little.
  const auto reddish = [](const QColor &c) { return c.red() > 150 && c.blue() < 100; };
  const auto bluish = [](const QColor &c) { return c.blue() > 150 && c.red() < 100; };
  QWidget *left = editor.playerViewLeft();
  QWidget *right = editor.playerViewRight();
  // Turned, the crop is 320x480 and fits the 480x300 view as 200x300, from x 140 to 340. Red then
  // fills x 140 to 290 and y 75 to 300. The point at 0.66 is x 317, so blue, and 0.16 is x 77, in
  // the left bar. All points are judged together, as the edited picture arrives some time after
  // the setters.
  EXPECT_TRUE(cliptest::waitUntil(
      [&] {
        const QColor bar = colourAt(right, 0.16, 0.5);
        return reddish(colourAt(right, 0.425, 0.83)) && reddish(colourAt(right, 0.36, 0.42)) &&
               bluish(colourAt(right, 0.425, 0.125)) && bluish(colourAt(right, 0.66, 0.625)) &&
               bar.red() + bar.green() + bar.blue() < 30 && reddish(colourAt(left, 0.3, 0.25)) &&
               bluish(colourAt(left, 0.3, 0.75)) && bluish(colourAt(left, 0.7, 0.25));
      },
      10000));
  dwtest::saveScreenshot(editor.view(), QStringLiteral("video_editor_crop_turn"));
  // Capture writes the unedited picture at the source's size.
  const QString capture =
      QString::fromStdString((fixtures::scratch("editor_real_capture") / "shot.png").string());
  host.capturePath = capture;
  // Called while crop and turn are active: the file must still have the full 720x480 with red in
  // the upper left quadrant only.
  editor.captureAction();
  const QImage captured(capture);
  ASSERT_EQ(captured.size(), QSize(720, 480));
  EXPECT_TRUE(reddish(captured.pixelColor(100, 100)));
  EXPECT_TRUE(bluish(captured.pixelColor(600, 100)));
  EXPECT_TRUE(bluish(captured.pixelColor(100, 400)));
  editor.windowDidClose();
  QFile::remove(dwcommon::ZTEditFileDefaultPath());
}

TEST(EditorStress, CropChangesDuringPlaybackAndRepeatedOpeningsEndCleanly) {
  const auto source = openSource(fixtures::audioVideo());
  {
    auto context = rpMake<RPVideoEditorContext>();
    RPVideoEditorViewControl editor;
    editor.view()->show();
    editor.setSoureItem(source.get(), context);
    editor.setupFilterTab();
    auto crop = context->getItemWith<RPVideoSettingCrop>();
    ASSERT_TRUE(crop);
    // The player is running while the crop item reports change after change. Handling events in
    // each round lets frames be drawn between two changes instead of after all of them.
    for (int step = 0; step < 200; ++step) {
      crop->setFrameLeft(step % 100);
      QCoreApplication::processEvents();
    }
    editor.windowDidClose();
  }
  for (int cycle = 0; cycle < 50; ++cycle) {
    RecordingHost host;
    auto context = rpMake<RPVideoEditorContext>();
    // The one source serves all fifty openings, so it is put back to the start each time. A fresh
    // editor and context are made and destroyed in every round.
    source->sourceSeek(0);
    RPVideoEditorViewControl editor;
    editor.setDelegate(&host);
    editor.view();
    editor.setSoureItem(source.get(), context);
    editor.setupFilterTab();
    editor.cancelAction();
    // ASSERT ends the test at the first bad round, so one broken opening does not repeat its
    // failure fifty times.
    ASSERT_EQ(host.messages, std::vector<std::string>{"contextDidChanged"});
    ASSERT_EQ(context->delegate(), nullptr);
  }
  QFile::remove(dwcommon::ZTEditFileDefaultPath());
}
