// The background music picker over real audio files made with ffmpeg.

#include "RPVideoSettingsVolume.h"
#include "ZTBackMusicSelectView.h"
#include "ZTInternationalizationMgr.h"
#include "ZTMenuInstance.h"
#include "ZTSheetPresenter.h"
#include "guisupport.h"
#include "testsupport.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace discwright;
using namespace Qt::StringLiterals;

namespace {

namespace fs = std::filesystem;

ZTBackMusicSelectView *picker() {
  return ZTBackMusicSelectView::sharedInstance();
}

// Each case leaves the picker without a page, in the language it found.
const dwtest::KeptState keepPicker([] {
  const QString language = ZTInternationalizationMgr::sharedObject()->language();
  return std::function<void()>([language] {
    picker()->setMenuInstance(nullptr);
    if (picker()->isViewLoaded()) picker()->view()->hide();
    ZTInternationalizationMgr::sharedObject()->setLanguage(language);
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
  });
});

// Files made once per process, by kind: "s600.9", "s601", "s20", "s5" mono
// sines of that many seconds; "silent" a video without sound; "text" no media.
QString media(const std::string &kind) {
  static std::map<std::string, QString> made;
  if (auto found = made.find(kind); found != made.end()) return found->second;
  static const fs::path dir = dwtest::makeTempDir("music-media");
  std::vector<std::string> argv{"ffmpeg", "-v", "error", "-y"};
  fs::path file;
  if (kind == "silent") {
    file = dir / "silent.mp4";
    argv.insert(argv.end(),
                {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-c:v", "mpeg4"});
  } else if (kind == "text") {
    file = dir / "notes.mp3";
    dwtest::writeFile(file, "not a sound\n");
    argv.clear();
  } else {
    file = dir / (kind + ".wav");
    argv.insert(argv.end(), {"-f", "lavfi", "-i",
                             "sine=frequency=440:sample_rate=8000:duration=" + kind.substr(1), "-ac", "1"});
  }
  if (!argv.empty()) {
    argv.push_back(file.string());
    const auto result = dwtest::run(argv);
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }
  return made[kind] = QString::fromStdString(file.string());
}

QString text(const char *key) {
  return ZTInternationalizationMgr::sharedObject()->stringForKey(QString::fromLatin1(key));
}

class MusicPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    page = ZTMenuInstance::initWith(nullptr);
    view()->resize(320, 260);
    view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view()));
  }

  QWidget *view() { return picker()->view(); }
  QComboBox *list() { return view()->findChild<QComboBox *>(QStringLiteral("backGroundMusicBtn")); }
  ZTSheetPresenter *presenter() { return ZTSheetPresenter::forWindow(view()->window()); }

  QStringList items() {
    QStringList texts;
    for (int i = 0; i < list()->count(); ++i) texts << list()->itemText(i);
    return texts;
  }

  // Chooses list item `index` as a user does: the pop-up opened, the item clicked.
  void choose(int index) {
    QComboBox *box = list();
    box->showPopup();
    QAbstractItemView *popup = box->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }, 5000));
    const QRect rect = popup->visualRect(popup->model()->index(index, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }, 5000));
  }

  template <class D>
  D *waitForSheet() {
    D *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          found = qobject_cast<D *>(presenter()->currentDialog());
          return found && found->isVisible();
        },
        5000);
    return found;
  }

  // The other-file item, then `path` typed into the panel and OK, or Cancel.
  void pickFile(const QString &path) {
    choose(list()->count() - 1);
    auto *panel = waitForSheet<QFileDialog>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->testOption(QFileDialog::DontUseNativeDialog));
    auto *buttons = panel->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    ASSERT_NE(buttons, nullptr);
    QDialogButtonBox::ButtonRole role = QDialogButtonBox::RejectRole;
    if (!path.isEmpty()) {
      role = QDialogButtonBox::AcceptRole;
      const QFileInfo info(path);
      panel->setDirectory(info.absolutePath());
      auto *name = panel->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      // The whole name at once (typed into a field without focus, each prefix's
      // matches would stay selected and be written into the field too).
      name->setText(info.fileName());
      if (name->completer() && name->completer()->popup()) name->completer()->popup()->hide();
    }
    for (QAbstractButton *button : buttons->buttons())
      if (buttons->buttonRole(button) == role) QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenter()->currentDialog() != panel; }, 5000));
  }

  // Answers the refusal notice; false when none came.
  bool dismissNotice() {
    auto *alert = waitForSheet<QMessageBox>();
    if (!alert) return false;
    EXPECT_EQ(alert->text(), text("MusicSelectView_Note"));
    QTest::mouseClick(alert->button(QMessageBox::Ok), Qt::LeftButton);
    return QTest::qWaitFor([&] { return presenter()->currentDialog() == nullptr; }, 5000);
  }

  RPPtr<ZTMenuInstance> page;
};

TEST_F(MusicPickerTest, ListFollowsThePage) {
  // No page: nothing to choose, and the view says why.
  EXPECT_FALSE(list()->isEnabled());
  EXPECT_TRUE(view()->findChild<QLabel *>(QStringLiteral("noMenuLabel"))->isVisible());

  const QString music = media("s5");
  struct Case {
    QString audio;
    QStringList items;
    int selected;
  } cases[] = {
      {{}, {u"None"_s, u"Other…"_s}, 0},
      {music, {u"None"_s, music, u"Other…"_s}, 1},
  };
  for (const Case &c : cases) {
    page->setAudioPath(c.audio);
    picker()->setMenuInstance(page);
    EXPECT_EQ(items(), c.items);
    EXPECT_EQ(list()->currentIndex(), c.selected);
    EXPECT_TRUE(list()->isEnabled());
    EXPECT_FALSE(view()->findChild<QLabel *>(QStringLiteral("noMenuLabel"))->isVisible());
  }
  // The volume panel edits the page's own volume item.
  auto *slider = view()->findChild<QSlider *>(QStringLiteral("volumeSlider"));
  ASSERT_NE(slider, nullptr);
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_PageUp);
  auto *volume = qobject_cast<clipdesk::RPVideoSettingsVolume *>(page->vob().get());
  ASSERT_NE(volume, nullptr);
  EXPECT_FLOAT_EQ(volume->volumeValue(), 110.0f);

  // A page with music: None clears it.
  choose(0);
  EXPECT_EQ(page->audioPath(), QString());
  EXPECT_FALSE(picker()->selectAudio());
}

TEST_F(MusicPickerTest, FilesAreAcceptedUpTo600WholeSeconds) {
  struct Case {
    const char *kind;
    bool accepted;
  } cases[] = {{"s600.9", true}, {"s601", false}, {"silent", false}, {"text", false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(ZTBackMusicSelectView::durationTooLong(media(c.kind)), c.accepted);
  }
  EXPECT_FALSE(ZTBackMusicSelectView::durationTooLong(u"/no/such/file.wav"_s));

  // Through the panel: the long file is refused with the notice and changes nothing.
  picker()->setMenuInstance(page);
  pickFile(media("s601"));
  ASSERT_TRUE(dismissNotice());
  EXPECT_EQ(page->audioPath(), QString());
  EXPECT_EQ(items(), (QStringList{u"None"_s, u"Other…"_s}));

  pickFile(media("s600.9"));
  EXPECT_EQ(presenter()->currentDialog(), nullptr);
  EXPECT_EQ(page->audioPath(), media("s600.9"));
  EXPECT_EQ(list()->currentIndex(), 1);
  EXPECT_TRUE(picker()->selectAudio());
}

TEST_F(MusicPickerTest, SecondFileGoesAheadAndCancelClears) {
  picker()->setMenuInstance(page);
  pickFile(media("s5"));
  pickFile(media("s20"));
  EXPECT_EQ(items(), (QStringList{u"None"_s, media("s20"), media("s5"), u"Other…"_s}));
  EXPECT_EQ(list()->currentIndex(), 1);
  EXPECT_EQ(page->audioPath(), media("s20"));

  // The older entry is still a choice.
  choose(2);
  EXPECT_EQ(page->audioPath(), media("s5"));

  // Showing the page again lists only its music.
  picker()->setMenuInstance(page);
  EXPECT_EQ(items(), (QStringList{u"None"_s, media("s5"), u"Other…"_s}));

  // A cancelled panel clears the music, as None does.
  pickFile(QString());
  EXPECT_EQ(page->audioPath(), QString());
  EXPECT_EQ(list()->currentIndex(), 0);
  EXPECT_FALSE(picker()->selectAudio());
}

TEST_F(MusicPickerTest, LabelWidthFollowsTheLanguage) {
  const struct {
    QString language;
    int width;
  } cases[] = {{ZTLanguageJapanese, 115},
               {ZTLanguageChinese, 82},
               {ZTLanguageGerman, 95},
               {ZTLanguageItalian, 145},
               {ZTLanguageEnglish, 82}};
  auto *label = view()->findChild<QLabel *>(QStringLiteral("musicLabel"));
  for (const auto &c : cases) {
    ZTInternationalizationMgr::sharedObject()->setLanguage(c.language);
    dwcommon::ZTNotificationCenter::postLanguageDidChange();
    EXPECT_EQ(picker()->fadeInConstraint(), c.width) << c.language.toStdString();
    EXPECT_EQ(label->minimumWidth(), c.width) << c.language.toStdString();
    EXPECT_GE(label->width(), label->sizeHint().width()) << "the label is cut";
    EXPECT_EQ(label->text(), text("MusicSelectView_Music"));
  }
  // The list's fixed items follow the language too.
  picker()->setMenuInstance(page);
  ZTInternationalizationMgr::sharedObject()->setLanguage(ZTLanguageJapanese);
  dwcommon::ZTNotificationCenter::postLanguageDidChange();
  EXPECT_EQ(items(), (QStringList{u"なし"_s, u"その他…"_s}));
}

TEST_F(MusicPickerTest, Screenshot) {
  page->setAudioPath(media("s5"));
  picker()->setMenuInstance(page);
  const QImage shot = dwtest::saveScreenshot(view(), u"music_picker"_s);
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), view()->size() * view()->devicePixelRatio());
  // The list and the volume panel are drawn: the picture is not one flat colour.
  const QRgb corner = shot.pixel(0, 0);
  bool varied = false;
  for (int y = 0; y < shot.height() && !varied; y += 3)
    for (int x = 0; x < shot.width() && !varied; x += 3) varied = shot.pixel(x, y) != corner;
  EXPECT_TRUE(varied);
}

}  // namespace
