#pragma once

#include "FrameSupport.h"
#include "RPUserDefaults.h"
#include "ZTBurnProcessCtr.h"
#include "ZTBurnViewCtrl.h"
#include "ZTProductInfo.h"

#include <QComboBox>
#include <QMenu>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QThread>
#include <QThreadPool>
#include <QToolButton>

#include <cstdlib>
#include <fstream>

namespace burntest {

namespace fs = std::filesystem;
using namespace frametest;

// Three clips (3 s 640x360 with sound, 4 s 4:3 without, 5 s .mkv) and a project
// file over them made by the probe, once per process.
inline const fs::path &projectFile() {
  static const fs::path file = [] {
    const fs::path dir = dwtest::makeTempDir("burnmedia");
    const fs::path a = dir / "wide.mp4", b = dir / "square.mp4", c = dir / "long.mkv";
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=640x360:rate=25:duration=3",
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-shortest", "-c:v", "mpeg4", "-c:a",
                 "aac", a.string()});
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=4",
                 "-c:v", "mpeg4", b.string()});
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=320x180:rate=25:duration=5",
                 "-f", "lavfi", "-i", "sine=frequency=330:duration=5", "-shortest", "-c:v", "mpeg4", "-c:a",
                 "mp2", c.string()});
    const fs::path project = dir / "P.oztproject";
    const dwtest::CommandResult made =
        dwtest::run({DW_PROBE_PATH, "project", "new", "--package", DW_DEFAULT_PACKAGE_PATH, "--template", "0",
                     "--add", a.string(), b.string(), c.string(), "--save", project.string()});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    return project;
  }();
  return file;
}

// The drive list the fake back end reads afresh on every query.
inline const fs::path &drivesFile() {
  static const fs::path file = dwtest::homeDir() / "drives.json";
  return file;
}

inline void setDrives(const std::vector<fs::path> &images) {
  std::string json = "{\"drives\": [";
  for (size_t i = 0; i < images.size(); ++i) {
    if (i) json += ",";
    json += "{\"path\": \"stdio:" + images[i].string() + "\", \"displayName\": \"Fake " +
            std::to_string(i + 1) + "\", \"product\": \"Writer " + std::to_string(i + 1) + "\"}";
  }
  dwtest::writeFile(drivesFile(), json + "]}");
}

// Each case opens the probe's project through the File menu and goes to the
// burn step; it leaves no drive, no tool setting and no run behind.
class BurnTest : public FrameTest {
 protected:
  void SetUp() override {
    // Before the first drive query of the process, which picks the back end.
    setDrives({});
    setenv("DISCFIRE_FAKE_DRIVES", drivesFile().c_str(), 1);
    ASSERT_FALSE(projectFile().empty());
    FrameTest::SetUp();
    savedBurnTool_ = RPUserDefaultsValue(QStringLiteral("Tools/discfire-burn"));
  }

  void TearDown() override {
    // A run's stage threads end before the window they report to goes.
    (void)QTest::qWaitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 120000);
    QCoreApplication::processEvents();
    setDrives({});
    if (savedBurnTool_.isValid())
      RPUserDefaultsSetValue(QStringLiteral("Tools/discfire-burn"), savedBurnTool_);
    else
      RPUserDefaultsRemove(QStringLiteral("Tools/discfire-burn"));
    FrameTest::TearDown();
  }

  discwright::ZTBurnViewCtrl *ctrl() { return discwright::ZTBurnViewCtrl::sharedInstance(); }
  template <class W>
  W *widget(const char *name) {
    W *found = ctrl()->view()->findChild<W *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Launches, opens P through File > Open and shows the burn step.
  void openProjectAndGoToBurn() {
    launch();
    QAction *open = nullptr;
    for (QAction *action : delegate->fileMenu()->actions())
      if (action->objectName() == QStringLiteral("actionOpenProject")) open = action;
    ASSERT_NE(open, nullptr);
    open->trigger();
    auto *panel = waitForSheet<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    choose(panel, qpath(projectFile()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mgr().titleSet()->countOfTitles() == 3; }, 20000));
    ASSERT_TRUE(waitForNoSheet());
    QTest::mouseClick(delegate->burnBtn(), Qt::LeftButton);
    ASSERT_EQ(delegate->currentStep(), 3);
    ASSERT_TRUE(ctrl()->view()->isVisible());
  }

  // Picks the folder with the burn-to folder button's panel.
  void chooseBurnToFolder(const fs::path &folder) {
    fs::create_directories(folder);
    QTest::mouseClick(widget<QToolButton>("burnToPathButton"), Qt::LeftButton);
    auto *panel = waitForSheet<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    choose(panel, qpath(folder));
    ASSERT_TRUE(waitForNoSheet());
    ASSERT_EQ(widget<QLineEdit>("burnToPathTf")->text(), qpath(folder));
  }

  void typeName(const QString &name) {
    auto *field = widget<QLineEdit>("nameTf");
    field->clear();
    QTest::keyClicks(field, name);
  }

  void pressBurn() { QTest::mouseClick(widget<QPushButton>("burnButton"), Qt::LeftButton); }

  discwright::ZTBurnProcessCtr *sheet() { return discwright::ZTBurnProcessCtr::sharedInstance(); }

  // The text of the next alert, answered with OK.
  QString nextNotice(int timeoutMs = 180000) {
    QMessageBox *alert = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          alert = qobject_cast<QMessageBox *>(presenter()->currentDialog());
          return alert && alert->isVisible() && alert->button(QMessageBox::Ok);
        },
        timeoutMs);
    if (!alert) return QStringLiteral("<no notice>");
    return dismiss(alert);
  }

  // The two-button question, once it is up.
  QMessageBox *waitForQuestion(int timeoutMs = 180000) {
    QMessageBox *alert = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          alert = qobject_cast<QMessageBox *>(presenter()->currentDialog());
          return alert && alert->isVisible() && !alert->button(QMessageBox::Ok);
        },
        timeoutMs);
    return alert && !alert->button(QMessageBox::Ok) ? alert : nullptr;
  }

  static void answer(QMessageBox *question, const QString &buttonText) {
    for (QAbstractButton *button : question->buttons())
      if (button->text() == buttonText) QTest::mouseClick(button, Qt::LeftButton);
  }

  bool sheetShown() { return presenter()->currentDialog() == sheet() && sheet()->isVisible(); }

  // Records whether every progress value reached the sheet on the main thread.
  void watchSheetThreads() {
    auto check = [this] {
      if (QThread::currentThread() != QCoreApplication::instance()->thread()) offMainUpdates++;
    };
    for (auto signal : {&discwright::ZTBurnProcessCtr::titleCreatProgressChanged,
                        &discwright::ZTBurnProcessCtr::menuCreatProgressChanged,
                        &discwright::ZTBurnProcessCtr::dvdCreatProgressChanged,
                        &discwright::ZTBurnProcessCtr::dvdBurnProgressChanged})
      QObject::connect(sheet(), signal, sheet(), check, Qt::DirectConnection);
  }

  std::atomic<int> offMainUpdates{0};
  const QString workSpace = discwright::ZTProductInfo::productInfo().workSpace();

 private:
  QVariant savedBurnTool_;
};

// lsdvd's title lengths in seconds and its disc title.
struct LsdvdOutput {
  QString discTitle;
  std::vector<double> lengths;
};

inline LsdvdOutput lsdvd(const QString &path) {
  const dwtest::CommandResult result = dwtest::run({"lsdvd", path.toStdString()});
  LsdvdOutput out;
  static const QRegularExpression title(QStringLiteral("Disc Title: (\\S+)"));
  static const QRegularExpression length(QStringLiteral("Title: \\d+, Length: (\\d+):(\\d+):([0-9.]+)"));
  const QString text = QString::fromStdString(result.out);
  if (auto m = title.match(text); m.hasMatch()) out.discTitle = m.captured(1);
  auto it = length.globalMatch(text);
  while (it.hasNext()) {
    const auto m = it.next();
    out.lengths.push_back(m.captured(1).toDouble() * 3600 + m.captured(2).toDouble() * 60 +
                          m.captured(3).toDouble());
  }
  return out;
}

}  // namespace burntest
