// The probe's editor widgets in real windows on an X server, worked with
// xdotool as a user works them.
#include "guisupport.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A running probe whose output is read line by line.
class Probe {
 public:
  // Standard error is merged into standard output, so waitFor sees "error:" lines as well as
  // normal ones. The constructor doesn't wait for the start; waitFor does the waiting.
  explicit Probe(const QStringList &args, const QString &subcommand = QStringLiteral("widget")) {
    process_.setProgram(QStringLiteral(DW_PROBE_PATH));
    process_.setArguments(QStringList{subcommand} + args);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start();
  }
  // Tests that pass --seconds 30 leave the probe running when they end. It is asked to terminate,
  // killed after 5 s if it hasn't, and waited for, so that the QProcess member isn't destroyed
  // with a live child.
  ~Probe() {
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      if (!process_.waitForFinished(5000)) process_.kill();
      process_.waitForFinished(5000);
    }
  }
  // The first line, from the start, that matches; empty after the timeout.
  QString waitFor(const QString &pattern, int timeoutMs = 15000) {
    // Lines are consumed as they are examined: one that fails to match is passed over and later
    // calls never see it. Calls must therefore follow the order in which the probe prints, and
    // asking twice for the same pattern needs two printed lines.
    const QRegularExpression re(pattern);
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
      while (next_ < lines_.size()) {
        const QString line = lines_[next_++];
        if (re.match(line).hasMatch()) return line;
      }
      // Checked only after the lines already read have been searched, so a match that has arrived
      // is returned even at the deadline.
      if (deadline.hasExpired()) return QString();
      // A probe that has exited with nothing left to read can't print a match, so the call gives
      // up at once instead of using up the timeout.
      if (process_.state() == QProcess::NotRunning && !process_.bytesAvailable()) return QString();
      process_.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
      while (process_.canReadLine()) lines_ << QString::fromUtf8(process_.readLine()).trimmed();
      // canReadLine needs a newline, so after the exit whatever is left is split by hand to keep
      // an unterminated last line.
      if (process_.state() == QProcess::NotRunning)
        for (const QByteArray &rest : process_.readAll().split('\n'))
          if (!rest.isEmpty()) lines_ << QString::fromUtf8(rest).trimmed();
    }
  }
  // The exit code means something only once the process has ended, hence the wait of up to 15 s
  // first. Output that arrives meanwhile stays buffered for a later waitFor.
  int finish() {
    process_.waitForFinished(15000);
    return process_.exitCode();
  }
  QStringList lines() const { return lines_; }

 private:
  QProcess process_;
  QStringList lines_;
  // Index in lines_ of the first line not yet examined; it only moves forward.
  qsizetype next_ = 0;
};

// x, y, w and h of a "... x=1 y=2 w=3 h=4" line.
QRect rectOf(const QString &line) {
  // The pattern isn't anchored, so any text may come before the numbers. A line without them,
  // including the empty string of a timed-out waitFor, gives a null rectangle, which callers can
  // detect with isEmpty.
  const auto m = QRegularExpression(QStringLiteral("x=(-?\\d+) y=(-?\\d+) w=(\\d+) h=(\\d+)")).match(line);
  if (!m.hasMatch()) return QRect();
  return QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
}

// One call may chain several xdotool commands, which run in order. The ASSERT returns from this
// helper only, so the calling test carries on after a failure.
void xdotool(const std::vector<std::string> &args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto result = dwtest::run(argv);
  ASSERT_EQ(result.exitCode, 0) << result.err;
}

std::string num(int v) {
  return std::to_string(v);
}

}  // namespace

TEST(ProbeWidgetWindows, TabBarInGermanAndJapanese) {
  // One language is given by its own name and the other by its code, so both forms of --lang are
  // exercised.
  const struct {
    const char *lang;
    const char *first;
    const char *last;
    const char *shot;
  } rows[] = {{"Deutsch", "Zuschneiden", "Lautstärke", "probe_tabbar_de"},
              {"ja", "トリミング", "音量", "probe_tabbar_ja"}};
  for (const auto &row : rows) {
    const QString file = QString::fromStdString((dwtest::screenshotDir() / row.shot).string()) + ".png";
    Probe probe({"tabbar", "--lang", QString::fromUtf8(row.lang), "--grab", file});
    EXPECT_EQ(probe.waitFor("^button 0 "),
              QStringLiteral("button 0 x=0 y=3 w=82 h=27 title=") + QString::fromUtf8(row.first));
    // Buttons start 81 apart but are 82 wide, so neighbours share a column: 7 * 81 = 567, and 567
    // + 73 reaches the bar's full width of 640. Both heights end at row 30, since 3 + 27 = 5 + 25.
    EXPECT_EQ(probe.waitFor("^button 7 "),
              QStringLiteral("button 7 x=567 y=5 w=73 h=25 title=") + QString::fromUtf8(row.last));
    EXPECT_FALSE(probe.waitFor("^grab ").isEmpty());
    EXPECT_EQ(probe.finish(), 0);
    const QImage shot(file);
    ASSERT_EQ(shot.size(), QSize(640, 30)) << row.lang;
    // The selected tab is 2 taller: row 4 is inside it but above the others.
    EXPECT_NE(shot.pixelColor(40, 4), shot.pixelColor(440, 4)) << row.lang;
  }
}

TEST(ProbeWidgetWindows, SliderWindow) {
  const QString file = QString::fromStdString((dwtest::screenshotDir() / "probe_slider").string()) + ".png";
  Probe probe({"slider", "--grab", file});
  EXPECT_EQ(probe.waitFor("^grab "), QStringLiteral("grab %1 300x60").arg(file));
  const QImage shot(file);
  ASSERT_EQ(shot.size(), QSize(300, 60));
  // The slider sits at (40, 15): its grey track on row 8, its end handle below.
  EXPECT_EQ(shot.pixelColor(150, 23), QColor(170, 170, 170));
  // In the slider's own coordinates this is (213, 18), inside the end handle and clear of the
  // track row, so a dark pixel here must come from the handle.
  EXPECT_LT(shot.pixelColor(40 + 213, 15 + 18).red(), 128);
}

TEST(ProbeWidgetWindows, DraggingTheEndHandle) {
  Probe probe({"slider", "--seconds", "30"});
  const QRect slider = rectOf(probe.waitFor("^ready slider "));
  ASSERT_EQ(slider.size(), QSize(220, 30));
  // The end handle of 0..1000 at the end sits at x 210..220, y 10.5..23.5.
  const int y = slider.y() + 17;
  // The press is at the handle's middle, 215 across and 17 down. The pauses keep the moves apart
  // so that each can be reported as its own drag.
  xdotool({"mousemove", num(slider.x() + 215), num(y), "mousedown", "1", "sleep", "0.2", "mousemove",
           num(slider.x() + 120), num(y), "sleep", "0.2", "mousemove", num(slider.x() + 160), num(y), "sleep",
           "0.2", "mouseup", "1"});
  EXPECT_EQ(probe.waitFor("^slider down"), "slider down type=3 knob=0 start=0 end=1000");
  // (x - 10) * 1000 / 200 for x 120, then 160.
  EXPECT_EQ(probe.waitFor("^slider drag"), "slider drag type=3 knob=0 start=0 end=550");
  // Accepting "up" in the pattern makes a missing second drag show as a mismatch; a pattern for
  // drag alone would skip past the up line and time out.
  EXPECT_EQ(probe.waitFor("^slider (drag|up)"), "slider drag type=3 knob=0 start=0 end=750");
  EXPECT_EQ(probe.waitFor("^slider up"), "slider up type=3 knob=0 start=0 end=750");
}

TEST(ProbeWidgetWindows, ClickingTabFive) {
  Probe probe({"tabbar", "--seconds", "30"});
  const QRect bar = rectOf(probe.waitFor("^ready tabbar "));
  const QRect five = rectOf(probe.waitFor("^button 5 "));
  ASSERT_EQ(five, QRect(405, 5, 82, 25));
  // Button rectangles are relative to the bar, so the bar's screen position has to be added. The
  // centre of button 5 is (445, 17) within the bar.
  const QPoint at = bar.topLeft() + five.center();
  // The second click lands on a tab that is already selected and must still be reported.
  for (int i = 0; i < 2; ++i) xdotool({"mousemove", num(at.x()), num(at.y()), "click", "1"});
  EXPECT_EQ(probe.waitFor("^select"), "select 5");
  EXPECT_EQ(probe.waitFor("^select"), "select 5");
}

TEST(ProbeWidgetWindows, TrimPanelPrintsTypedTimes) {
  const QString file = QString::fromStdString((dwtest::screenshotDir() / "probe_trim").string()) + ".png";
  Probe grab({"trim", "--lang", "en", "--grab", file});
  EXPECT_EQ(grab.waitFor("^grab "), QStringLiteral("grab %1 360x150").arg(file));
  EXPECT_EQ(QImage(file).size(), QSize(360, 150));

  // Over 0..3600 s: 30 s typed as the start, then an end of 0 h, which lies
  // before the start and takes the start with it.
  Probe probe({"trim", "--seconds", "30"});
  ASSERT_FALSE(probe.waitFor("^ready trim").isEmpty());
  const QPoint startSS = rectOf(probe.waitFor("^field startSS ")).center();
  const QPoint endHH = rectOf(probe.waitFor("^field endHH ")).center();
  // Ctrl+A selects the old digits so that the typed ones replace them. xdotool's type takes all
  // the remaining arguments as text, so Return has to go in a call of its own.
  xdotool({"mousemove", num(startSS.x()), num(startSS.y()), "click", "1", "key", "ctrl+a", "type", "30"});
  xdotool({"key", "Return"});
  // Times are printed in microseconds: 30 s is 30 * 1000000.
  EXPECT_EQ(probe.waitFor("^(start|end) "), "start 30000000");
  xdotool({"mousemove", num(endHH.x()), num(endHH.y()), "click", "1", "key", "ctrl+a", "type", "0"});
  xdotool({"key", "Return"});
  // The end falls from 1 h to 0, below the start of 30 s, so both change, and the start is printed
  // first.
  EXPECT_EQ(probe.waitFor("^(start|end) "), "start 0");
  EXPECT_EQ(probe.waitFor("^(start|end) "), "end 0");
}

TEST(ProbeWidgetWindows, CropHandleOverAFrameInFrench) {
  // A frame of a generated clip.
  const auto dir = dwtest::makeTempDir("probe-crop");
  const std::string clip = (dir / "clip.mkv").string(), frame = (dir / "frame.png").string();
  auto made = dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                           "testsrc=s=1280x720:r=25:d=1", "-c:v", "ffv1", clip});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  made = dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", clip, "-frames:v", "1", frame});
  ASSERT_EQ(made.exitCode, 0) << made.err;

  const QString file =
      QString::fromStdString((dwtest::screenshotDir() / "probe_panels_fr").string()) + ".png";
  Probe grab({"panels", "--frame", QString::fromStdString(frame), "--lang", "Français", "--grab", file});
  EXPECT_EQ(grab.waitFor("^tab 0 "), QStringLiteral("tab 0 Rogner"));
  EXPECT_EQ(grab.waitFor("^tab 4 "), QStringLiteral("tab 4 Chapitre"));
  EXPECT_FALSE(grab.waitFor("^grab ").isEmpty());
  const QImage shot(file);
  ASSERT_EQ(shot.size(), QSize(640, 720));
  // The whole picture's dashed outline along the top, over the frame.
  EXPECT_EQ(shot.pixelColor(2, 0), QColor(255, 0, 0));
  // At scale 0.5 the 720 rows of the frame fill rows 0 to 359 of the grab, so this is the
  // outline's bottom edge.
  EXPECT_EQ(shot.pixelColor(2, 359), QColor(255, 0, 0));

  // The right handle dragged 100 points left on 1280x720 at scale 0.5.
  Probe probe({"panels", "--frame", QString::fromStdString(frame), "--lang", "fr", "--seconds", "30"});
  ASSERT_FALSE(probe.waitFor("^ready panels ").isEmpty());
  const QPoint right = rectOf(probe.waitFor("^handle right ")).center();
  xdotool({"mousemove", num(right.x()), num(right.y()), "mousedown", "1", "sleep", "0.2", "mousemove",
           num(right.x() - 50), num(right.y()), "sleep", "0.2", "mousemove", num(right.x() - 100),
           num(right.y()), "sleep", "0.2", "mouseup", "1"});
  EXPECT_EQ(probe.waitFor("^change "), "change video=1 code=7 crop=0,0,1280,720");
  // 100 points at scale 0.5 are 200 pixels, so the width becomes 1080. The height follows the
  // picture's shape: 1080 * 720 / 1280 = 607.5, cut to 607. The pattern names the final crop so
  // that changes from the halfway move are passed over.
  EXPECT_EQ(probe.waitFor("crop=0,0,1080,607$"), "change video=1 code=7 crop=0,0,1080,607");
}

TEST(ProbeWidgetWindows, BadArgumentsAreRefused) {
  // The cases cover an unknown widget, language and option, no widget at all, a missing --frame, a
  // path that doesn't exist, and /dev/null, which can be opened but holds no picture.
  for (const QStringList &args :
       {QStringList{"knob"}, QStringList{"slider", "--lang", "Klingon"}, QStringList{"crop"},
        QStringList{"crop", "--frame", "/nonexistent.png"}, QStringList{"slider", "--wobble"}, QStringList{},
        QStringList{"watermark"}, QStringList{"watermark", "--frame", "/nonexistent.png"},
        QStringList{"watermark", "--frame", "/dev/null"}}) {
    Probe probe(args);
    EXPECT_FALSE(probe.waitFor("^error: ").isEmpty()) << args.join(' ').toStdString();
    EXPECT_NE(probe.finish(), 0);
  }
}

TEST(ProbeWidgetWindows, DraggingTheWatermarkBoxInFrench) {
  const auto dir = dwtest::makeTempDir("watermark");
  // The space, brackets, comma and quotes in the frame's name check that the probe takes the path
  // literally.
  const std::string clip = (dir / "clip.mp4").string(), frame = (dir / "frame [1], \"a\".png").string();
  ASSERT_EQ(dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc=s=720x480:r=25:d=1", "-pix_fmt", "yuv420p", clip})
                .exitCode,
            0);
  ASSERT_EQ(
      dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", clip, "-frames:v", "1", frame}).exitCode,
      0);
  const QString framePath = QString::fromStdString(frame);

  const QString file =
      QString::fromStdString((dwtest::screenshotDir() / "probe_watermark").string()) + ".png";
  Probe grab({"watermark", "--frame", framePath, "--lang", "fr", "--grab", file});
  EXPECT_EQ(grab.waitFor("^label "), QString::fromUtf8("label transparency Transparence :"));
  EXPECT_FALSE(grab.waitFor("^grab ").isEmpty());
  const QImage shot(file);
  ASSERT_EQ(shot.width(), 640);
  // 720x480 fitted into 640x360 at 0.75 leaves black bands 50 wide.
  EXPECT_EQ(shot.pixelColor(20, 180), QColor(0, 0, 0));
  EXPECT_NE(shot.pixelColor(320, 180), QColor(0, 0, 0));

  Probe probe({"watermark", "--frame", framePath, "--lang", "fr", "--seconds", "30"});
  ASSERT_FALSE(probe.waitFor("^ready watermark").isEmpty());
  const QRect box = rectOf(probe.waitFor("^box "));
  ASSERT_FALSE(box.isEmpty());
  const QPoint from = box.center();
  // Only the distance moved counts, so pressing at the box's centre is as good as anywhere else
  // inside it. The drag goes 60 right and 40 down in two steps.
  xdotool({"mousemove", num(from.x()), num(from.y()), "mousedown", "1", "sleep", "0.2", "mousemove",
           num(from.x() + 30), num(from.y() + 20), "sleep", "0.2", "mousemove", num(from.x() + 60),
           num(from.y() + 40), "sleep", "0.2", "mouseup", "1"});
  // The box's left 75 + 60 points and its lower edge 187.5 - 40 points, at
  // 0.75 points per pixel: left 180, top 480 - 32 - 147.5 / 0.75.
  EXPECT_EQ(probe.waitFor("^change 16 x=180 "), "change 16 x=180 y=251 w=162 h=32");
}

TEST(ProbeEditorWindow, CancelAfterPickingCropGivesTheOpeningContextBack) {
  const auto dir = dwtest::makeTempDir("probe_editor");
  const std::string clip = (dir / "clip.mp4").string();
  ASSERT_EQ(dwtest::run({"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                         "testsrc=s=320x240:r=25:d=3", "-c:v", "mpeg4", clip})
                .exitCode,
            0);
  const QString first = QString::fromStdString((dir / "first.ctx").string());
  const QString second = QString::fromStdString((dir / "second.ctx").string());
  const auto clickCentre = [](const QRect &r) {
    xdotool({"mousemove", num(r.center().x()), num(r.center().y()), "click", "1"});
  };
  // The first opening makes every item; the second opens on that context,
  // picks Crop and cancels.
  const struct {
    QStringList args;
    bool pickCrop;
  } runs[] = {{{QString::fromStdString(clip), "--out", first}, false},
              {{QString::fromStdString(clip), "--context", first, "--out", second}, true}};
  // The order matters: the second run reads the context file that the first one wrote, and finish
  // makes sure the first probe has exited before the next starts.
  for (const auto &run : runs) {
    Probe probe(run.args, QStringLiteral("editor"));
    // The clicks wait until the editor reports that it is playing.
    EXPECT_FALSE(probe.waitFor("^Did Playing$").isEmpty());
    const QRect crop = rectOf(probe.waitFor("^tab 1 "));
    const QRect cancel = rectOf(probe.waitFor("^cancelButton "));
    ASSERT_FALSE(cancel.isEmpty());
    if (run.pickCrop) clickCentre(crop);
    clickCentre(cancel);
    // Cancelling also reports a context change and exits with 0, in both runs.
    EXPECT_FALSE(probe.waitFor("^contextDidChanged$").isEmpty());
    EXPECT_EQ(probe.finish(), 0);
  }
  // The contexts are compared as the text archive-dump prints for them, not as raw file bytes.
  const auto dump = [](const QString &file) {
    return dwtest::run({DW_PROBE_PATH, "archive-dump", file.toStdString()});
  };
  const auto a = dump(first), b = dump(second);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  // Without this, two dumps that both lacked the crop item could still compare equal and prove
  // nothing about cancelling it.
  EXPECT_NE(a.out.find("RPVideoSettingCrop"), std::string::npos);
  EXPECT_EQ(b.out, a.out);
}
