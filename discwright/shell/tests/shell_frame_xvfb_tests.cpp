// On a real X server: the program's window as the window system sees it.
#include "FrameSupport.h"

#include "ZTSaveWnd.h"
#include "guisupport.h"

#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <fstream>

using namespace discwright;
using namespace frametest;

namespace {

// xdotool's answer for a window: its position and size on the screen.
QRect xGeometry(const QString &window) {
  const dwtest::CommandResult result = dwtest::run({"xdotool", "getwindowgeometry", window.toStdString()});
  // `.` stops at a line end, so `.*\n` skips whatever follows the position on its line. "Position:
  // 100,50 (screen: 0)" above "Geometry: 1080x700" gives QRect(100, 50, 1080, 700); the signs
  // allow a window partly off the screen.
  static const QRegularExpression pattern(
      QStringLiteral(R"(Position: (-?\d+),(-?\d+).*\n\s*Geometry: (\d+)x(\d+))"));
  const QRegularExpressionMatch match = pattern.match(QString::fromStdString(result.out));
  // A failed query gives a null rectangle: width 0 and isValid() false, which the polling caller
  // relies on.
  if (!match.hasMatch()) return {};
  return QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
               match.captured(4).toInt());
}

// The id of the program's main window, once it is mapped.
QString findMainWindow() {
  QString id;
  (void)QTest::qWaitFor(
      [&] {
        // The name is a regular expression; its anchors keep out windows that merely contain these
        // words.
        const dwtest::CommandResult result =
            dwtest::run({"xdotool", "search", "--onlyvisible", "--name", "^Orvell Discwright$"});
        // Several matches come one per line and the first is taken. No match leaves the id empty,
        // so polling goes on, and after 30 seconds the caller gets the empty id.
        id = QString::fromStdString(result.out).section(QLatin1Char('\n'), 0, 0).trimmed();
        return !id.isEmpty();
      },
      30000);
  return id;
}

TEST(FrameOnX, WindowWidthFollowsTheStoredLanguageAndCtrlQQuits) {
  // The null language writes no settings file, so that case covers a first start.
  const struct {
    const char *language;
    int width;
  } cases[] = {{nullptr, 1080}, {"de", 1108}};
  for (const auto &c : cases) {
    // A fresh home for each case keeps the user's own settings and the previous case's out of the
    // result.
    const fs::path home = dwtest::makeTempDir("xhome");
    fs::create_directories(home / "runtime");
    // The XDG runtime directory has to be accessible to its owner alone.
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    if (c.language) {
      fs::create_directories(home / ".config/Discwright");
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the program starts.
      std::ofstream(home / ".config/Discwright/Discwright.ini")
          << "[General]\nZTUserLanguageKey=" << c.language << "\n";
    }
    // Starting from the system environment keeps DISPLAY, so the program opens on the server that
    // xdotool queries.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), qpath(home));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), qpath(home / ".config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), qpath(home / ".local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), qpath(home / "runtime"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(DW_DISCWRIGHT_BINARY), {});
    ASSERT_TRUE(program.waitForStarted());
    const QString id = findMainWindow();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(xGeometry(id).width(), c.width) << (c.language ? c.language : "default");

    // The menu's Quit key ends the program at once, with code 0.
    dwtest::run({"xdotool", "windowfocus", "--sync", id.toStdString()});
    // Without a window argument the key goes to the focused window, hence the synchronous focus
    // call first.
    dwtest::run({"xdotool", "key", "--clearmodifiers", "ctrl+q"});
    ASSERT_TRUE(program.waitForFinished(30000));
    // The exit code means something only after a normal exit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
  }
}

using FrameX = FrameTest;

TEST_F(FrameX, SaveSheetHangsBelowTheTopCentre) {
  // Only under xcb is winId() an X window id that xdotool can look up.
  ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
  launch();
  addTitles(1);
  delegate->window()->close();
  QDialog *sheet = waitForSheet<QDialog>();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
  const QString windowId = QString::number(delegate->window()->winId());
  const QString sheetId = QString::number(sheet->winId());
  // Declared outside the lambda so that the failure message can print the last values measured.
  QRect main, placed;
  // The window system reports the place once the sheet has settled there.
  const bool settled = QTest::qWaitFor(
      [&] {
        main = xGeometry(windowId);
        placed = xGeometry(sheetId);
        // The central widget's offset skips whatever the window shows above its content.
        const int contentTop = main.y() + delegate->window()->centralWidget()->y();
        // With the window at x 100, 1080 wide, and a sheet 400 wide, x must be 100 + 680 / 2 =
        // 440.
        return placed.isValid() && placed.y() == contentTop + 23 &&
               placed.x() == main.x() + (main.width() - placed.width()) / 2;
      },
      10000);
  EXPECT_TRUE(settled) << "window " << main.x() << "," << main.y() << " " << main.width() << "x"
                       << main.height() << ", sheet " << placed.x() << "," << placed.y() << " "
                       << placed.width() << "x" << placed.height();
  const QImage shot =
      dwtest::saveScreenshot(delegate->window(), QStringLiteral("shell_frame_xvfb_main_window"));
  EXPECT_EQ(shot.width(), 1080);
  const QImage sheetShot = dwtest::saveScreenshot(sheet, QStringLiteral("shell_frame_xvfb_save_sheet"));
  EXPECT_EQ(sheetShot.size(), sheet->size());
  QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("closeBtn")), Qt::LeftButton);
  EXPECT_TRUE(waitForNoSheet());
  // Closing the sheet with its button must not end the program.
  EXPECT_TRUE(exits.empty());
}

}  // namespace
