// The menu step with the template editor on a real X server; the pictures are
// kept under build/test/screenshots.

#include "MenuSupport.h"
#include "ZTBackMusicSelectView.h"
#include "guisupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include <set>

using namespace discwright;
using namespace menutest;
using namespace Qt::StringLiterals;

namespace {

using MenuStepOnX = MenuTest;

// Distinct colours along the middle row of a part of the picture.
int coloursAcross(const QImage &shot, const QRect &area) {
  std::set<QRgb> colours;
  const int y = area.center().y();
  for (int x = area.left(); x < area.right(); x += 3) colours.insert(shot.pixel(x, y));
  return int(colours.size());
}

TEST_F(MenuStepOnX, PagesOfFiveClipsInTheEditor) {
  for (int i = 0; i < 5; ++i)
    mgr().titleSet()->addTitlesObject(ZTDVDTitle::initWith(frametest::qpath(frametest::clip())));
  showStep(1);
  ASSERT_EQ(delegate->currentStep(), 1);
  chooseTemplate(1);
  ASSERT_EQ(pages().size(), 2u);
  ASSERT_EQ(pageLabel()->text(), u"1/2"_s);
  QWidget *window = delegate->window();
  QWidget *editorView = editor()->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editorView->isVisible() && canvas()->width() > 200; }, 5000));

  const QImage shot = dwtest::saveScreenshot(window, u"menu_step"_s, true);
  const qreal ratio = shot.devicePixelRatio();
  ASSERT_EQ(shot.size(), window->size() * ratio);
  // The page on the canvas is drawn: its middle row crosses background,
  // buttons and covers, not one flat colour.
  const QRect page(canvas()->mapTo(window, QPoint(0, 0)) * ratio, canvas()->size() * ratio);
  EXPECT_GT(coloursAcross(shot, page), 8);
  // The template list on the left shows its thumbnails.
  QWidget *list = templateList();
  const QRect rows(list->mapTo(window, QPoint(0, 0)) * ratio, QSize(list->width(), 60) * ratio);
  EXPECT_GT(coloursAcross(shot, rows), 3);

  // The accessory tab shows the music picker for the shown page.
  auto *musicTab = editorView->findChild<QToolButton *>(u"accessoryTabButton"_s);
  ASSERT_NE(musicTab, nullptr);
  QTest::mouseClick(musicTab, Qt::LeftButton);
  QWidget *picker = ctrl()->backMusicView()->view();
  ASSERT_TRUE(QTest::qWaitFor([&] { return picker->isVisible(); }, 5000));
  EXPECT_EQ(ctrl()->backMusicView()->menuInstance(), pages()[0].get());
  const QImage music = dwtest::saveScreenshot(window, u"menu_step_music"_s, true);
  auto *list2 = picker->findChild<QComboBox *>(u"backGroundMusicBtn"_s);
  ASSERT_NE(list2, nullptr);
  EXPECT_TRUE(list2->isEnabled());
  const QRect combo(list2->mapTo(window, QPoint(0, 0)) * ratio, list2->size() * ratio);
  EXPECT_GT(coloursAcross(music, combo), 2);
  // In the side panel, whose width follows the language, every label of the
  // music tab keeps its whole text.
  for (const QString &language : {ZTLanguageEnglish, ZTLanguageGerman, ZTLanguageFrench, ZTLanguageSpanish,
                                  ZTLanguagePortuguese, ZTLanguageItalian, ZTLanguageJapanese}) {
    SCOPED_TRACE(language.toStdString());
    for (QAction *item : delegate->languageMenu()->actions())
      if (item->text() == language) item->trigger();
    ASSERT_EQ(delegate->lizationMgr()->language(), language);
    QCoreApplication::processEvents();
    // The longest labels, kept to look at.
    if (language == ZTLanguageItalian) dwtest::saveScreenshot(window, u"menu_step_music_it"_s, true);
    for (QAbstractButton *check : picker->findChildren<QCheckBox *>())
      EXPECT_GE(check->width(), check->sizeHint().width()) << check->text().toStdString();
    for (QLabel *label : picker->findChildren<QLabel *>()) {
      if (label->isVisible() && !label->text().isEmpty()) {
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
      }
    }
  }
}

}  // namespace
