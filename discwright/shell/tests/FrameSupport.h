#pragma once

#include "AppDelegate.h"
#include "KeyedArchiver.h"
#include "RPUserDefaults.h"
#include "ZTDVDTitle.h"
#include "ZTDVDVideo.h"
#include "ZTDVDVideoMgr.h"
#include "ZTFileRevealer.h"
#include "ZTMenuInstance.h"
#include "ZTNotificationCenter.h"
#include "ZTSheetPresenter.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <memory>
#include <vector>

namespace frametest {

namespace fs = std::filesystem;

// A one-second clip, made once per process with the ffmpeg command line.
inline const fs::path &clip() {
  static const fs::path path = [] {
    const fs::path file = dwtest::makeTempDir("media") / "clip.mp4";
    dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1",
                 "-c:v", "mpeg4", file.string()});
    return file;
  }();
  return path;
}

// A copy of the clip under another name.
inline QString clipCopy(const fs::path &to) {
  fs::create_directories(to.parent_path());
  fs::copy_file(clip(), to, fs::copy_options::overwrite_existing);
  return QString::fromStdString(to.string());
}

// Writes a project file with `titles` titles of the given video.
inline void writeProject(const fs::path &file, int titles, const QString &video) {
  auto project = discwright::ZTDVDVideo::init();
  for (int i = 0; i < titles; ++i)
    project->titleSet()->addTitlesObject(discwright::ZTDVDTitle::initWith(video));
  ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(project.get(), QString::fromStdString(file.string())));
}

inline QString qpath(const fs::path &path) {
  return QString::fromStdString(path.string());
}

// Each case gets a fresh project, its own main window and a recording
// terminator and revealer, and leaves the project, the language and the
// process-wide hooks as it found them.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    discwright::ZTDVDVideoMgr &mgr = discwright::ZTDVDVideoMgr::sharedInstance();
    savedVideo_ = RPPtr<discwright::ZTDVDVideo>(mgr.dvdVideo());
    savedPath_ = mgr.projectPath();
    mgr.setDvdVideo(discwright::ZTDVDVideo::init());
    mgr.setProjectPath(QString());
    savedLanguage_ = RPUserDefaultsValue(QStringLiteral("ZTUserLanguageKey"));
    savedTerminator_ = discwright::AppDelegate::setTerminator([this](int code) { exits.push_back(code); });
    savedRevealer_ =
        discwright::ZTFileRevealer::setRevealer([this](const QString &path) { reveals << path; });
    delegate = std::make_unique<discwright::AppDelegate>();
    delegate->setRedirectsStandardStreams(false);
  }

  void TearDown() override {
    delegate.reset();
    // Let deferred deletions and queued notices run before the hooks go back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    discwright::AppDelegate::setTerminator(std::move(savedTerminator_));
    discwright::ZTFileRevealer::setRevealer(std::move(savedRevealer_));
    const bool languageChanged = RPUserDefaultsValue(QStringLiteral("ZTUserLanguageKey")) != savedLanguage_;
    if (savedLanguage_.isValid())
      RPUserDefaultsSetValue(QStringLiteral("ZTUserLanguageKey"), savedLanguage_);
    else
      RPUserDefaultsRemove(QStringLiteral("ZTUserLanguageKey"));
    // The shared windows that outlive the case relabel for the language restored.
    if (languageChanged) dwcommon::ZTNotificationCenter::postLanguageDidChange();
    discwright::ZTDVDVideoMgr &mgr = discwright::ZTDVDVideoMgr::sharedInstance();
    mgr.setDvdVideo(savedVideo_);
    mgr.setProjectPath(savedPath_);
  }

  discwright::ZTDVDVideoMgr &mgr() { return discwright::ZTDVDVideoMgr::sharedInstance(); }
  discwright::ZTSheetPresenter *presenter() {
    return discwright::ZTSheetPresenter::forWindow(delegate->window());
  }

  // Launches as the program does, shown.
  void launch() {
    delegate->applicationDidFinishLaunching();
    delegate->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(delegate->window()));
  }

  // The sheet shown now, once one of that type is up.
  template <class D>
  D *waitForSheet(int timeoutMs = 5000) {
    D *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          found = qobject_cast<D *>(presenter()->currentDialog());
          return found && found->isVisible();
        },
        timeoutMs);
    return found;
  }

  // Waits until no sheet is shown.
  bool waitForNoSheet(int timeoutMs = 5000) {
    return QTest::qWaitFor([&] { return presenter()->currentDialog() == nullptr; }, timeoutMs);
  }

  // Puts a path into a file dialog's name field and presses its accept button.
  static void choose(QFileDialog *panel, const QString &path) {
    auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    // The folder first, then the name typed into the name field.
    const QFileInfo info(path);
    panel->setDirectory(info.absolutePath());
    // The whole name at once: typed key by key into a field without focus (an
    // inactive offscreen window), the dialog keeps every entry each prefix
    // matched selected ("iso-2" while "iso-23" is typed) and writes them all.
    name->setText(info.fileName());
    if (name->completer() && name->completer()->popup()) name->completer()->popup()->hide();
    ASSERT_EQ(name->text(), info.fileName());
    auto *buttons = panel->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    for (QAbstractButton *button : buttons->buttons()) {
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
        QTest::mouseClick(button, Qt::LeftButton);
    }
  }

  // Clicks the OK button of an alert; answers its text.
  static QString dismiss(QMessageBox *alert) {
    const QString text = alert->text();
    QAbstractButton *ok = alert->button(QMessageBox::Ok);
    if (ok) QTest::mouseClick(ok, Qt::LeftButton);
    return text;
  }

  void addTitles(int count) {
    for (int i = 0; i < count; ++i) {
      auto title = rpMake<discwright::ZTDVDTitle>();
      title->setName(QStringLiteral("t%1").arg(i));
      mgr().titleSet()->addTitlesObject(title);
    }
  }
  void addPage() {
    auto pages = mgr().titleSet()->menus();
    pages.push_back(rpMake<discwright::ZTMenuInstance>());
    mgr().titleSet()->setMenus(pages);
  }

  std::unique_ptr<discwright::AppDelegate> delegate;
  std::vector<int> exits;
  QStringList reveals;

 private:
  RPPtr<discwright::ZTDVDVideo> savedVideo_;
  QString savedPath_;
  QVariant savedLanguage_;
  discwright::AppDelegate::Terminator savedTerminator_;
  discwright::ZTFileRevealer::Revealer savedRevealer_;
};

}  // namespace frametest
