/*
 * Exercises the subtitle panel together with the subtitle item it edits and the editor context
 * that filters the frames. The SubtitlePanel fixture builds the context's graphs with a first
 * frame before it binds the panel, so choices in the panel act on graphs that already run. Tests
 * work the two pop-ups and the file dialog as a user would, then compare the lists shown with the
 * path and stream number stored in the item. The second test follows a file that cannot be loaded
 * up to its notice.
 */
#include "RPDemuxerSource.h"
#include "RPSubTitleViewItem.h"
#include "RPVideoEditorContext.h"
#include "RPVideoSettingEffect.h"
#include "RPVideoSettingsSubtitle.h"
#include "clipdesk_ui_support.h"
#include "clipdesk_wait.h"
#include "rpcodecs_fixtures.h"

#include "guisupport.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace clipdesk;

namespace {

// Chooses a pop-up item as a user does: open the list, pick, Return.
void choose(QComboBox *box, int index) {
  // Going through the open list matters: Qt emits activated for a user's choice, even of the row
  // already current, but not for a setCurrentIndex() call on the box.
  box->showPopup();
  QAbstractItemView *list = box->view();
  list->setCurrentIndex(list->model()->index(index, 0));
  QTest::keyClick(list, Qt::Key_Return);
}

QStringList items(const QComboBox *box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

RPPtr<RPVideoFrame> firstFrame() {
  // Each call opens a source of its own, so two calls give two separate copies of the same picture
  // to compare.
  auto src = rpMake<RPDemuxerSource>(fixtures::quadrant().c_str());
  EXPECT_EQ(src->openIOSource(true), 0);
  return src->sourceNextVideoFrame();
}

// A title's subtitle item with two streams of its own, in a context whose
// graphs are built, and the panel shown in a window.
struct SubtitlePanel {
  SubtitlePanel() {
    context->addSettingItem(effect);
    sub->setSourePath(QString::fromStdString(fixtures::quadrant().string()));
    sub->addEmbeddedSubtitleArr(QStringLiteral("English"));
    sub->addEmbeddedSubtitleArr(QStringLiteral("Unknown Contry"));
    context->addSettingItem(sub);
    EXPECT_TRUE(context->graghVideoFrameWith(firstFrame()));
    panel = RPSubTitleViewItem::sharedInstance();
    panel->setRepresentedObject(sub.get());
    window.resize(420, 140);
    panel->view()->setParent(&window);
    window.show();
  }
  // The panel's view is a child of window, and a widget deletes its children. Releasing the panel
  // first lets it take its view away while the window still stands.
  ~SubtitlePanel() { panel.reset(); }
  // Other…, then the dialog answered with a file, or cancelled.
  void pick(const std::filesystem::path &file) {
    QComboBox *box = panel->subtitleBtn();
    // The entry that opens the dialog is the last row, whatever files are listed before it.
    // Opening must not block, since the dialog is answered further down in this same function.
    choose(box, box->count() - 1);
    QFileDialog *dialog = panel->fileDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal() || dialog->windowModality() == Qt::WindowModal);
    if (file.empty()) {
      dialog->reject();
    } else {
      dialog->selectFile(QString::fromStdString(file.string()));
      auto *buttons = dialog->findChild<QDialogButtonBox *>();
      ASSERT_NE(buttons, nullptr);
      QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
    }
    // Waiting until the panel has let go of the dialog keeps a following pick() from finding the
    // old one.
    EXPECT_TRUE(cliptest::waitUntil([this] { return !panel->fileDialog(); }));
  }
  RPPtr<RPVideoEditorContext> context = rpMake<RPVideoEditorContext>();
  RPPtr<RPVideoSettingEffect> effect = RPVideoSettingEffect::init();
  RPPtr<RPVideoSettingsSubtitle> sub = RPVideoSettingsSubtitle::init();
  QWidget window;
  std::unique_ptr<RPSubTitleViewItem> panel;
};

}  // namespace

TEST(SubtitlePanel, FilesChosenCancelledAndListed) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(QStringLiteral("English"));
  const auto dir = dwtest::makeTempDir("subtitle-panel");
  // A quote, colons, commas and brackets in the name.
  const auto odd = dir / "it's: a, [b] (c).srt";
  dwtest::writeFile(odd, "1\n00:00:00,000 --> 00:00:05,000\nHELLO\n");
  const QString oddPath = QString::fromStdString(odd.string());
  SubtitlePanel p;
  QComboBox *files = p.panel->subtitleBtn();
  QComboBox *streams = p.panel->embeddedSubtitleBtn();
  EXPECT_EQ(items(files), (QStringList{"No subtitles", "Other…"}));
  EXPECT_EQ(items(streams), (QStringList{"No subtitles", "English", "Unknown Contry"}));
  EXPECT_EQ(files->currentIndex(), 0);

  p.pick(odd);
  EXPECT_EQ(p.sub->subTitlePath(), oddPath);
  EXPECT_EQ(files->currentIndex(), 1);
  EXPECT_EQ(files->currentText(), oddPath);
  // Picking the same file twice lists it twice; paths are not merged.
  p.pick(odd);
  EXPECT_EQ(items(files), (QStringList{"No subtitles", oddPath, oddPath, "Other…"}));
  EXPECT_EQ(p.sub->subTitleArr(), (QStringList{oddPath, oddPath}));
  const QImage shot = dwtest::saveScreenshot(p.panel->view(), QStringLiteral("subtitle_panel"));
  EXPECT_EQ(shot.size(), p.panel->view()->size());

  // Cancel clears the subtitle, with the localised "none" text.
  p.pick({});
  EXPECT_EQ(files->currentIndex(), 0);
  EXPECT_EQ(p.sub->subTitlePath(), "No subtitles");
  // Choosing the listed file again, and none again.
  choose(files, 2);
  EXPECT_EQ(p.sub->subTitlePath(), oddPath);
  // Row 2 is the second of two equal paths. The rebuild for the new language finds its row from
  // the stored path, and the later match wins.
  cliptest::LanguageGuard::use(QStringLiteral("Deutsch"));
  EXPECT_EQ(files->currentIndex(), 2) << "the rebuilt list selects the later entry";
  EXPECT_EQ(files->itemText(0), "Keine Untertitel");
  choose(files, 0);
  EXPECT_EQ(p.sub->subTitlePath(), "Keine Untertitel");

  // A stream of the source; a rebuild shows item 0 while the item keeps it.
  choose(streams, 2);
  // Row 0 is the "none" entry, so the stored number equals the row and streams count from 1. The
  // path becomes the source itself, because the stream lies inside it.
  EXPECT_EQ(p.sub->embeddedSubTitleIdx(), 2);
  EXPECT_EQ(p.sub->subTitlePath(), p.sub->sourePath());
  cliptest::LanguageGuard::use(QStringLiteral("English"));
  EXPECT_EQ(streams->currentIndex(), 0);
  EXPECT_EQ(p.sub->embeddedSubTitleIdx(), 2);
  // Row 0 is already current after the rebuild, so no index changes here. The choice must still
  // clear the path, which makes the kind of signal the panel listens to matter.
  choose(streams, 0);
  EXPECT_EQ(p.sub->subTitlePath(), "No subtitles");
}

TEST(SubtitlePanel, ARefusedFileGivesOneNotice) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(QStringLiteral("English"));
  const auto dir = dwtest::makeTempDir("subtitle-refused");
  const auto corrupt = dir / "broken.ass";
  // The length is given because the text begins with a null byte, at which a conversion from a
  // plain C string would stop and leave an empty file.
  dwtest::writeFile(corrupt, std::string("\x00\x01\xff garbage [Events]\nDialogue: x\n", 30));
  SubtitlePanel p;
  p.effect->setBrightness(40);
  QSignalSpy notices(p.panel.get(), &RPSubTitleViewItem::noticeOpened);
  p.pick(corrupt);
  ASSERT_TRUE(cliptest::waitUntil([&] { return notices.count() > 0; }));
  QMessageBox *box = p.panel->noticeBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text(), "The subtitle file could not be loaded. Choose an SRT, ASS or SSA file.");
  EXPECT_EQ(box->windowModality(), Qt::WindowModal);
  EXPECT_EQ(notices.count(), 1);
  EXPECT_EQ(p.panel->subtitleBtn()->currentIndex(), 0);
  EXPECT_EQ(items(p.panel->subtitleBtn()), (QStringList{"No subtitles", "Other…"}));
  // The item keeps the path, as it was given; it draws nothing from it.
  EXPECT_EQ(p.sub->subTitlePath(), QString::fromStdString(corrupt.string()));
  // An untouched frame serves as the measure: the edited one must be more than 20 brighter at the
  // same point, which shows that the refused file did not stop the other effect.
  auto plain = firstFrame();
  auto edited = p.context->graghVideoFrameWith(firstFrame());
  ASSERT_TRUE(edited);
  EXPECT_GT(fixtures::lumaAt(*edited, 500, 400), fixtures::lumaAt(*plain, 500, 400) + 20)
      << "brightness still reaches the frames";
  QTest::mouseClick(static_cast<QWidget *>(box->button(QMessageBox::Ok)), Qt::LeftButton);
  EXPECT_TRUE(cliptest::waitUntil([&] { return !p.panel->noticeBox(); }));
}
