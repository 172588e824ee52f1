/*
 * Checks how the title editor's controller changes a project's titles, mostly by calling its
 * callbacks directly without showing the window. Each case fills the shared title set, hands that
 * set and one title to a controller, and then reads the titles back. The set has to be given as
 * well as the title, because copying effects and setting covers look at the other titles too. The
 * last case shows the window and counts what its delegate hears.
 */
#include "FrameSupport.h"

#include "RPVideoEditorContext.h"
#include "RPVideoSettingEffect.h"
#include "ZTDVDTitleset.h"
#include "ZTSnapshotDirManager.h"
#include "ZTVobEditorWndCtrl.h"
#include "testsupport.h"

#include <QStandardPaths>

using namespace discwright;
using namespace frametest;

namespace {

struct CloseCounter : ZTVobEditorWndCtrlDelegate {
  void VobEditorWndClose() override { ++closes; }
  int closes = 0;
};

class TitleWindow : public FrameTest {
 protected:
  void addClips(int count) {
    for (int i = 0; i < count; ++i) {
      // A failed ASSERT leaves only this helper, not the case that called it. The names c0, c1 and
      // so on follow the list order.
      auto title = ZTDVDTitle::initWith(qpath(clip()));
      ASSERT_TRUE(title);
      title->setName(QStringLiteral("c%1").arg(i));
      mgr().titleSet()->addTitlesObject(title);
    }
  }
  ZTDVDTitle *title(int i) { return mgr().titleSet()->objectInTitlesAtIndex(i); }
  // Empty when the title has no effect item, which is why the callers check it before reading a
  // value.
  RPPtr<clipdesk::RPVideoSettingEffect> effectOf(int i) {
    return title(i)->vob()->context()->getItemWith<clipdesk::RPVideoSettingEffect>();
  }
};

TEST_F(TitleWindow, EffectsAppliedToAllReachEveryOtherTitle) {
  addClips(5);
  auto own = clipdesk::RPVideoSettingEffect::init();
  own->setBrightness(30);
  title(2)->vob()->context()->addSettingItem(own);
  ZTVobEditorWndCtrl ctrl;
  ctrl.setTitleSet(mgr().titleSet());
  ctrl.setTitleMode(title(2));
  ctrl.effectItemAplayToAllAction(title(2)->vob()->context().get(), nullptr);
  // Title 2 is the source and is left out here; the others started without an effect item, so one
  // had to be added to each.
  for (int i : {0, 1, 3, 4}) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(effectOf(i));
    EXPECT_EQ(effectOf(i)->brightness(), 30);
  }
  // Compares the objects themselves: the source title keeps its own item and does not get a copy
  // in its place.
  EXPECT_EQ(effectOf(2).get(), own.get());
  EXPECT_EQ(own->brightness(), 30);
  ctrl.closeWindow();
}

TEST_F(TitleWindow, SnapshotNamesStayInTheSnapshotFolder) {
  const QString folder = ZTSnapshotDirManager::snapshotDirPath();
  ASSERT_TRUE(folder.startsWith(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/"));
  // Slashes, leading dots and control characters become underscores, so ../x/y turns into ___x_y
  // and cannot climb out of the folder. Inner dots, quotes, colons and accents stay, and an empty
  // name falls back to Title.
  const struct {
    QString name;
    QString file;
  } cases[] = {
      {"Holiday.mp4", "Holiday.mp4.png"}, {"../x/y", "___x_y.png"}, {"", "Title.png"},
      {".hidden", "_hidden.png"},         {"a\nb\tc", "a_b_c.png"}, {"vidéo: \"1\"", "vidéo: \"1\".png"},
  };
  addClips(1);
  ZTVobEditorWndCtrl ctrl;
  ctrl.setTitleSet(mgr().titleSet());
  ctrl.setTitleMode(title(0));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    // Renamed after the controller received the title, so the path has to come from the current
    // name.
    title(0)->setName(c.name);
    EXPECT_EQ(ctrl.capturePathObject(nullptr), folder + "/" + c.file);
  }
  ctrl.closeWindow();
}

TEST_F(TitleWindow, SnapshotBecomesTheCover) {
  addClips(2);
  ZTVobEditorWndCtrl ctrl;
  ctrl.setTitleSet(mgr().titleSet());
  ctrl.setTitleMode(title(1));
  const QString path = ctrl.capturePathObject(nullptr);
  QImage picture(32, 24, QImage::Format_RGB32);
  picture.fill(QColor(10, 200, 30));
  ASSERT_TRUE(picture.save(path));
  const QImage before = title(0)->iconImg();
  ctrl.thumbImgDidChanged(path, nullptr);
  EXPECT_EQ(title(1)->iconImg().pixelColor(5, 5), QColor(10, 200, 30));
  EXPECT_EQ(title(0)->iconImg(), before);
  // An unreadable snapshot leaves no cover.
  dwtest::writeFile(path.toStdString(), "not a picture");
  ctrl.thumbImgDidChanged(path, nullptr);
  EXPECT_TRUE(title(1)->iconImg().isNull());
  // A title that left the list gives no other title its cover.
  RPPtr<ZTDVDTitle> gone(title(1));
  mgr().titleSet()->removeObjectFromTitlesAtIndex(1);
  // A readable picture again; otherwise the text written above could be the reason that no cover
  // changes.
  ASSERT_TRUE(picture.save(path));
  ctrl.thumbImgDidChanged(path, nullptr);
  EXPECT_EQ(title(0)->iconImg(), before);
  // The snapshot lies in the Pictures location and not in a temporary folder, so the case removes
  // it itself.
  QFile::remove(path);
  ctrl.closeWindow();
}

TEST_F(TitleWindow, SaveAndCancelTellTheStepAndTheCloseButtonDoesNot) {
  addClips(1);
  CloseCounter counter;
  ZTVobEditorWndCtrl ctrl;
  ctrl.setDelegate(&counter);
  ctrl.setTitleSet(mgr().titleSet());
  ctrl.setTitleMode(title(0));
  ctrl.showWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ctrl.window()));
  ctrl.editWindowWillClose(nullptr);
  EXPECT_EQ(counter.closes, 1);
  auto restored = rpMake<clipdesk::RPVideoEditorContext>();
  // The context handed back replaces the title's own, as the pointer comparison below shows, and
  // the delegate hears of it once more.
  ctrl.contextDidChanged(restored, nullptr);
  EXPECT_EQ(counter.closes, 2);
  EXPECT_EQ(title(0)->vob()->context().get(), restored.get());
  ctrl.window()->close();
  EXPECT_FALSE(ctrl.window()->isVisible());
  EXPECT_EQ(counter.closes, 2);
}

}  // namespace
