/*
 * Covers the trim panel and the small helpers it rests on: number parsing, tick sums, coordinate
 * flips, pictures, texts and the data folder. The TrimPanel fixture ties a cut range to a panel.
 * Typed fields are read together when editing ends, corrected against each other and the total,
 * stored in the range, and shown again through the range's change signals. That last step runs
 * while the panel is between viewWillAppear() and viewWillDisappear(), so tests call these
 * themselves. The remaining tests pin the rules at the edges of each helper.
 */
#include "RPCutViewItem.h"
#include "RPDataSavePath.h"
#include "RPImage.h"
#include "RPPopUpButtonCell.h"
#include "RPTimebase.h"
#include "RPUIConventions.h"
#include "RPVideoEditInfo.h"
#include "ZTMainBundle.h"
#include "clipdesk_ui_support.h"

#include "guisupport.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace clipdesk;

namespace {

// Ticks per second, so the range's times count microseconds.
constexpr int64_t sec = 1'000'000;

// A Trim panel over a trim range, shown as the editor shows it.
struct TrimPanel {
  // Start and end are given in seconds, and a negative end stands for the total. The range is a
  // member declared before the panel, which points to it, so the panel goes first.
  explicit TrimPanel(int64_t totalSeconds, int64_t start = 0, int64_t end = -1) {
    cut.setTotalTime(totalSeconds * sec);
    cut.setStartTime(start * sec);
    cut.setEndTime((end < 0 ? totalSeconds : end) * sec);
    panel = RPCutViewItem::sharedInstance();
    panel->setRepresentedObject(&cut);
  }
  void show() {
    panel->view()->show();
    panel->viewWillAppear();
  }
  // Types a time into the three fields of a row.
  void type(QLineEdit *hh, QLineEdit *mm, QLineEdit *ss, const char *h, const char *m, const char *s) {
    // Real key events pass through the field's input checks, which setText() would bypass. That is
    // how "1y5" ends up as 15 and "x" as an empty field.
    for (auto [field, text] : {std::pair{hh, h}, {mm, m}, {ss, s}}) {
      field->selectAll();
      QTest::keyClick(field, Qt::Key_Backspace);
      QTest::keyClicks(field, QString::fromLatin1(text));
    }
  }
  QStringList shown() const {
    QStringList out;
    for (QLineEdit *f : {panel->startHHTF(), panel->startMMTF(), panel->startSSTF(), panel->endHHTF(),
                         panel->endMMTF(), panel->endSSTF()})
      out << f->text();
    return out;
  }
  RPVideoSettingsCut cut;
  std::unique_ptr<RPCutViewItem> panel;
};

}  // namespace

TEST(TrimPanel, TypedTimesAreStored) {
  const struct {
    int64_t total;
    const char *start[3];
    const char *end[3];
    int64_t storedStart, storedEnd;
    const char *shown;
    const char *length;
  } rows[] = {
      // an end before the start moves the start to it
      {3600, {"00", "01", "30"}, {"00", "01", "00"}, 60, 60, "00 01 00 00 01 00", "00:00:00"},
      {3600, {"0", "0", "10"}, {"00", "20", "00"}, 10, 1200, "00 00 10 00 20 00", "00:19:50"},
      // past the total counts as the total, the start too
      {3600, {"0", "0", "10"}, {"02", "00", "00"}, 10, 3600, "00 00 10 01 00 00", "00:59:50"},
      {3600, {"02", "00", "00"}, {"03", "00", "00"}, 3600, 3600, "01 00 00 01 00 00", "00:00:00"},
      // minutes and seconds of 60 and more count as they are
      {7200, {"00", "90", "00"}, {"0", "0", "5999"}, 5400, 5999, "01 30 00 01 39 59", "00:09:59"},
      // a field without digits counts as 0; letters never get in
      {3600, {"", "x", "y"}, {"", "", "abc"}, 0, 0, "00 00 00 00 00 00", "00:00:00"},
      {3600, {"", "", "1y5"}, {"", "1", ""}, 15, 60, "00 00 15 00 01 00", "00:00:45"},
  };
  // Traced: a start of 1:30 is 90 and an end of 1:00 is 60, so both become 60 and the length is 0.
  // An end of 2:00:00 is 7200, cut to the total of 3600, and 3600 - 10 = 3590 shows as 00:59:50.
  // 90 minutes are 5400 and 5999 seconds stay 5999, which leaves 599, or 00:09:59. The range
  // starts at 5 to 50, so every row has something to change.
  for (const auto &row : rows) {
    TrimPanel t(row.total, 5, 50);
    t.show();
    QSignalSpy starts(&t.cut, &RPVideoSettingsCut::startTimeChanged);
    QSignalSpy ends(&t.cut, &RPVideoSettingsCut::endTimeChanged);
    auto *p = t.panel.get();
    t.type(p->startHHTF(), p->startMMTF(), p->startSSTF(), row.start[0], row.start[1], row.start[2]);
    t.type(p->endHHTF(), p->endMMTF(), p->endSSTF(), row.end[0], row.end[1], row.end[2]);
    // One Return in the last field is enough to store all six.
    QTest::keyClick(p->endSSTF(), Qt::Key_Return);
    EXPECT_EQ(t.cut.startTime(), row.storedStart * sec) << row.shown;
    EXPECT_EQ(t.cut.endTime(), row.storedEnd * sec) << row.shown;
    EXPECT_EQ(t.shown().join(u' '), QString::fromLatin1(row.shown));
    EXPECT_EQ(t.panel->lengthLabel()->text(), QString::fromLatin1(row.length));
    EXPECT_GE(starts.count() + ends.count(), 1);
  }
}

TEST(TrimPanel, AnEndBeforeTheStartIsTwoChanges) {
  TrimPanel t(3600, 10, 100);
  t.show();
  std::vector<std::pair<char, int64_t>> heard;
  QObject::connect(&t.cut, &RPVideoSettingsCut::startTimeChanged, [&](qint64 v) {
    heard.push_back({'s', v});
  });
  QObject::connect(&t.cut, &RPVideoSettingsCut::endTimeChanged, [&](qint64 v) { heard.push_back({'e', v}); });
  auto *p = t.panel.get();
  // The fields now read 90 s for the start and 0 min 60 s for the end. The start is corrected
  // before it is stored, so listeners hear 60 once and never the 90, and they hear the start
  // before the end.
  p->startSSTF()->setText("90");
  p->endMMTF()->setText("0");
  p->endSSTF()->setText("60");
  p->textDidEndEditing();
  EXPECT_EQ(heard, (std::vector<std::pair<char, int64_t>>{{'s', 60 * sec}, {'e', 60 * sec}}));
}

TEST(TrimPanel, ModelChangesReachTheFieldsOnlyWhileShown) {
  TrimPanel t(3600, 0, 3600);
  // This loads the widgets without showing the panel. The fields exist but stay empty, even when
  // the range changes, until viewWillAppear() fills them.
  t.panel->view();
  t.cut.setStartTime(61 * sec);
  EXPECT_EQ(t.panel->startMMTF()->text(), "");
  t.show();
  EXPECT_EQ(t.shown().join(u' '), "00 01 01 01 00 00");
  t.cut.setEndTime(125 * sec);
  EXPECT_EQ(t.shown().join(u' '), "00 01 01 00 02 05");
  EXPECT_EQ(t.panel->lengthLabel()->text(), "00:01:04");
  t.panel->viewWillDisappear();
  // A hidden panel keeps its old text, and the next viewWillAppear() catches up with what was
  // missed.
  t.cut.setStartTime(0);
  EXPECT_EQ(t.panel->startMMTF()->text(), "01");
  t.panel->viewWillAppear();
  EXPECT_EQ(t.panel->startMMTF()->text(), "00");
  // A range that goes away leaves the panel working.
  auto gone = std::make_unique<RPVideoSettingsCut>();
  t.panel->setRepresentedObject(gone.get());
  t.panel->viewWillAppear();
  // The panel does not own its range. Editing after the range is gone has to find a null vob() and
  // store nothing, rather than write through an old pointer.
  gone.reset();
  t.panel->startSSTF()->setText("7");
  t.panel->textDidEndEditing();
  EXPECT_EQ(t.panel->vob(), nullptr);
}

TEST(TrimPanel, ResetRunsTheEditorsBlock) {
  TrimPanel t(3600, 10, 20);
  t.show();
  // Without a block the button changes nothing: what a reset means is up to the owner of the
  // panel, which changes the range itself, and the fields then follow the range's signals.
  QTest::mouseClick(t.panel->resetButton(), Qt::LeftButton);
  EXPECT_EQ(t.cut.startTime(), 10 * sec);
  EXPECT_EQ(t.cut.endTime(), 20 * sec);
  int runs = 0;
  t.panel->setResetActionCallBack([&] {
    ++runs;
    t.cut.setStartTime(0);
    t.cut.setEndTime(t.cut.totalTime());
  });
  QTest::mouseClick(t.panel->resetButton(), Qt::LeftButton);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(t.shown().join(u' '), "00 00 00 01 00 00");
}

TEST(TrimPanel, LanguageSetsTextsAndTheResetWidth) {
  cliptest::LanguageGuard guard;
  const struct {
    const QString &language;
    int width;
    const char *start;
    const char *reset;
  } rows[] = {
      {ZTLanguageGerman, 89, "Anfang:", "Zurücksetzen"},
      {ZTLanguageEnglish, 79, "Start:", "Reset"},
      {ZTLanguageJapanese, 79, "開始：", "リセット"},
  };
  TrimPanel t(3600);
  t.show();
  for (const auto &row : rows) {
    cliptest::LanguageGuard::use(row.language);
    // The new width reaches the button through a later layout pass, so the test lets events run
    // for up to two seconds instead of reading it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return t.panel->resetButton()->width() == row.width; }, 2000))
        << t.panel->resetButton()->width();
    EXPECT_EQ(t.panel->view()->findChild<QLabel *>("startLabel")->text(), QString::fromUtf8(row.start));
    EXPECT_EQ(t.panel->resetButton()->text(), QString::fromUtf8(row.reset));
  }
  // A panel loaded in German starts at its German width.
  cliptest::LanguageGuard::use(ZTLanguageGerman);
  TrimPanel german(60);
  german.show();
  EXPECT_EQ(german.panel->resetButton()->minimumWidth(), 89);
}

TEST(TrimPanel, PanelsAreNewAndLoadLate) {
  auto a = RPCutViewItem::sharedInstance();
  auto b = RPCutViewItem::sharedInstance();
  // In spite of its name, sharedInstance() hands out a new panel at each call, and the caller owns
  // it.
  EXPECT_NE(a.get(), b.get());
  EXPECT_FALSE(a->isViewLoaded());
  RPVideoSettingsCut cut;
  a->setRepresentedObject(&cut);
  EXPECT_FALSE(a->isViewLoaded());
  // The range is reached through vob(); representedObject() stays null even after
  // setRepresentedObject().
  EXPECT_EQ(a->vob(), &cut);
  EXPECT_EQ(a->representedObject(), nullptr);
  a->view();
  EXPECT_TRUE(a->isViewLoaded());
  EXPECT_EQ(a->itemHeight(), 150);
}

TEST(TrimPanel, Screenshot) {
  cliptest::LanguageGuard guard;
  cliptest::LanguageGuard::use(ZTLanguageEnglish);
  TrimPanel t(5400, 75, 4000);
  t.show();
  const QImage shot = dwtest::saveScreenshot(t.panel->view(), "trim_panel");
  EXPECT_EQ(shot.size(), t.panel->view()->size());
  EXPECT_EQ(t.shown().join(u' '), "00 01 15 01 06 40");
  EXPECT_EQ(t.panel->resetButton()->width(), 79);
  // A field shows its white base beside its centred digits.
  QLineEdit *field = t.panel->startHHTF();
  // 4 pixels from the left edge at mid height is inside the frame but left of the centred text.
  // The position is mapped to the view because the screenshot uses the view's coordinates.
  const QPoint inside = field->mapTo(t.panel->view(), QPoint(4, field->height() / 2));
  EXPECT_EQ(shot.pixelColor(inside), field->palette().color(QPalette::Base));
  EXPECT_NE(shot.pixelColor(inside), shot.pixelColor(QPoint(shot.width() - 2, shot.height() - 2)));
}

TEST(TrimFieldTicks, ThirtyTwoBitSums) {
  const struct {
    int32_t h, m, s;
    int64_t ticks;
  } rows[] = {
      {0, 1, 30, 90 * sec},
      {0, 90, 0, 5400 * sec},
      {1, 0, -1, 3599 * sec},
      {596523, 14, 7, 2147483647 * sec},
      {596524, 0, 8, -2147480888 * sec},
  };
  // Hours, minutes and seconds are summed as a wrapping 32-bit number and widened before the
  // multiplication by a million. 596523 * 3600 + 14 * 60 + 7 is 2147483647, the largest value that
  // fits. 596524 * 3600 + 8 is 2147486408, which less 2^32 becomes -2147480888.
  for (const auto &row : rows) EXPECT_EQ(RPTrimFieldTicks(row.h, row.m, row.s), row.ticks) << row.h;
}

TEST(Conventions, LeadingIntegers) {
  const struct {
    const char *text;
    int32_t value;
  } rows[] = {{"12abc", 12},
              {"abc", 0},
              {"", 0},
              {"  -7x", -7},
              {"+5", 5},
              {"-", 0},
              {"0009", 9},
              {"99999999999", 2147483647},
              {"-99999999999", -2147483647 - 1},
              {"2147483648", 2147483647},
              {"1 2", 1}};
  // Leading blanks and one sign are taken, then digits up to the first other character; with no
  // digits the result is 0. Numbers beyond 32 bits stop at the nearest limit instead of wrapping.
  // The lowest limit is written as a difference because 2147483648 is no int literal.
  for (const auto &row : rows)
    EXPECT_EQ(RPLeadingInteger(QString::fromLatin1(row.text)), row.value) << row.text;
}

TEST(Conventions, ColoursAndYUpRects) {
  EXPECT_EQ(RPLightGrayColor(), QColor(170, 170, 170));
  EXPECT_EQ(RPOrangeColor(), QColor(255, 128, 0));
  // Turning y around in a height of 30 gives 30 - 19.5 - 4 = 6.5, the top of the slider's track.
  EXPECT_EQ(RPRectToWidget(QRectF(10, 19.5, 200, 4), 30), QRectF(10, 6.5, 200, 4));
  // A rectangle holds its left and top edges but not its right and bottom ones, so a point on a
  // shared border belongs to one of two neighbours.
  EXPECT_TRUE(RPPointInRect({0, 0}, {0, 0, 10, 13}));
  EXPECT_FALSE(RPPointInRect({10, 5}, {0, 0, 10, 13}));
  EXPECT_FALSE(RPPointInRect({5, 13}, {0, 0, 10, 13}));
}

TEST(EditInfo, ListsNoticeAndOneInstance) {
  cliptest::LanguageGuard guard;
  std::atomic<RPVideoEditInfo *> seen[4] = {};
  std::vector<std::thread> threads;
  // Four threads ask at the same time, and each writes to a slot of its own. The slots are
  // compared after the joins, and all must hold the one instance.
  for (auto &slot : seen) threads.emplace_back([&slot] { slot = RPVideoEditInfo::productInfo(); });
  for (auto &t : threads) t.join();
  for (auto &slot : seen) EXPECT_EQ(slot.load(), RPVideoEditInfo::productInfo());
  auto *info = RPVideoEditInfo::productInfo();
  EXPECT_EQ(info->waterMarkImgTypeArr(), (QStringList{"png", "jpeg", "jpg"}));
  EXPECT_EQ(info->subtitleSupportFormatArr(), (QStringList{"srt", "ass", "ssa"}));
  cliptest::LanguageGuard::use(ZTLanguageEnglish);
  EXPECT_EQ(info->NoticeSubtitleAddErr(),
            "The subtitle file could not be loaded. Choose an SRT, ASS or SSA file.");
  // The same object gives the German text, so the notice is looked up at each call and not stored
  // at creation.
  cliptest::LanguageGuard::use(ZTLanguageGerman);
  EXPECT_EQ(info->NoticeSubtitleAddErr(),
            QString::fromUtf8("Die Untertiteldatei konnte nicht geladen werden. "
                              "Wählen Sie eine SRT-, ASS- oder SSA-Datei."));
}

TEST(EditorPictures, OnlyTheEditorsOwn) {
  const struct {
    const char *name;
    QSize size;
  } rows[] = {{"jiazi_left", {10, 13}}, {"jiazi_right", {10, 13}}, {"cutStart", {10, 13}},
              {"cutEnd", {10, 13}},     {"bo", {24, 24}},          {"kaishi", {24, 24}},
              {"shang", {8, 5}},        {"xiang", {8, 5}}};
  for (const auto &row : rows) EXPECT_EQ(RPImage::readImgWith(row.name).size(), row.size) << row.name;
  // The test's own resources hold a picture under the application's prefix.
  ASSERT_FALSE(QImage(":/Resources/images/onlyapp.png").isNull());
  // The picture checked just above does exist, so a null result means that the lookup refused to
  // leave the editor's own folder, also by a relative path. Names go without their suffix, which
  // is why "bo.png" finds nothing.
  for (const char *name : {"onlyapp", "../../Resources/images/onlyapp", "", "missing", "bo.png"})
    EXPECT_TRUE(RPImage::readImgWith(name).isNull()) << name;
  // The start handle's value edge is its right column, the end handle's its left.
  const QImage start = RPImage::readImgWith("jiazi_left"), end = RPImage::readImgWith("jiazi_right");
  EXPECT_EQ(start.pixelColor(9, 0).alpha(), 255);
  EXPECT_EQ(start.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(end.pixelColor(0, 0).alpha(), 255);
  EXPECT_EQ(end.pixelColor(9, 0).alpha(), 0);
}

TEST(DataSavePath, EditDataUnderApplicationSupport) {
  const QString support = QString::fromStdString((dwtest::homeDir() / ".local/share").string());
  ASSERT_EQ(RPDataSavePath::getUserSupportAppSupportDirectory(), support);
  const QString path = RPDataSavePath::getEditFileDefaultPath();
  EXPECT_EQ(path, support + "/org.discwright.Discwright/EditData/edit.data");
  // The folder that will hold the file has to be there once the path has been handed out, so a
  // caller can write at once.
  EXPECT_TRUE(QFileInfo(QFileInfo(path).path()).isDir());
}

TEST(EditorPictures, PopUpArrowsComeFromTheEditor) {
  RPPopUpButtonCell popUp;
  popUp.addItems({"One", "Two"});
  popUp.resize(120, 24);
  const QImage shot = dwtest::saveScreenshot(&popUp, "popup_cell");
  ASSERT_EQ(shot.size(), QSize(120, 24));
  // The arrows sit at x w - 11 .. w - 3: up at y 6..11, down at y 13..18.
  EXPECT_LT(shot.pixelColor(113, 10).red(), 128);
  EXPECT_LT(shot.pixelColor(113, 14).red(), 128);
  EXPECT_GT(shot.pixelColor(113, 12).red(), 200);
}

TEST(PanelConvention, WithoutARangeThePanelDoesNothing) {
  auto panel = RPCutViewItem::sharedInstance();
  panel->view()->show();
  panel->viewWillAppear();
  // With no range set there is nothing to store into, so Return and the reset button must pass
  // quietly and leave the typed digits alone.
  QTest::keyClicks(panel->startSSTF(), "12");
  QTest::keyClick(panel->startSSTF(), Qt::Key_Return);
  QTest::mouseClick(panel->resetButton(), Qt::LeftButton);
  EXPECT_EQ(panel->startSSTF()->text(), "12");
  panel->viewWillDisappear();
}

TEST(PanelConvention, EveryKeyedTextHasATextInEachTable) {
  auto panel = RPCutViewItem::sharedInstance();
  QWidget *view = panel->view();
  int keyed = 0;
  for (QWidget *w : view->findChildren<QWidget *>()) {
    const QVariant key = w->property(RPBaseItem::kLizationKeyProperty);
    if (!key.isValid()) {
      // Texts without a key are punctuation and figures only.
      if (auto *label = qobject_cast<QLabel *>(w)) {
        EXPECT_FALSE(label->text().contains(QRegularExpression("[A-Za-z]")))
            << label->objectName().toStdString();
      }
      continue;
    }
    ++keyed;
    for (const char *code : {"en", "ja", "zh-Hans", "fr", "de", "it", "es", "pt-BR"}) {
      const QString bundle = dwcommon::ZTInternationalizationMgrBase::subBundleWithBundle(
          dwcommon::ZTMainBundleResourcePath(), QString::fromLatin1(code));
      const QString text =
          dwcommon::ZTInternationalizationMgrBase::stringForKeyInBundle(bundle, key.toString());
      // A lookup that gives back the key itself counts as a missing text, just like an empty one.
      EXPECT_FALSE(text.isEmpty() || text == key.toString()) << key.toString().toStdString() << " " << code;
    }
  }
  // The exact count keeps the loop honest: if the key property were no longer found, no text would
  // be checked and the test would still pass.
  EXPECT_EQ(keyed, 4);
}

TEST(PanelConvention, APanelTakesItsWidgetOutOfTheTabViewWithIt) {
  RPVideoSettingsCut cut;
  cut.setTotalTime(3600 * sec);
  cut.setEndTime(3600 * sec);
  QWidget tabView;
  auto panel = RPCutViewItem::sharedInstance();
  panel->setRepresentedObject(&cut);
  panel->view()->setParent(&tabView);
  tabView.show();
  panel->viewWillAppear();
  tabView.activateWindow();
  // A field has real keyboard focus only in an active window, and the test needs a focused field
  // with unsaved input when the panel goes.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tabView));
  panel->startSSTF()->setFocus();
  QTest::keyClicks(panel->startSSTF(), "5");
  QPointer<QWidget> view = panel->view();
  panel.reset();
  EXPECT_TRUE(view.isNull());
  EXPECT_TRUE(tabView.findChildren<QLineEdit *>().isEmpty());
  // Destroying a focused field can end its editing on the way out. The typed 5 must not be stored
  // then, so the start stays 0.
  EXPECT_EQ(cut.startTime(), 0);
}
