/*
 * Checks that the change signals of a title set and of the project manager tell listeners enough,
 * at the right moment. For the set, each case fills four titles and their menu pages, attaches a
 * Mirror, makes one change, then compares the signals, the real list and the list the Mirror
 * rebuilt. For the manager, a single spy runs through setting, saving, opening and clearing a
 * project, so each expected count builds on the steps before it.
 */
#include "ZTDVDVideoMgr.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace discwright;
using namespace scenebase;

namespace {

RPPtr<ZTDVDTitle> named(const QString &name) {
  auto title = rpMake<ZTDVDTitle>();
  title->setName(name);
  title->setIconImg(QImage(8, 6, QImage::Format_RGB32));
  return title;
}

// A template with three title buttons, so four titles make two pages.
RPPtr<ZTMenuInstance> threeButtons() {
  auto temp = rpMake<ZTMenuTemplate>();
  for (int k = 0; k < 3; ++k) {
    auto b = rpMake<ZTMenuButton>();
    b->setFrame({float(10 + 100 * k), 10, 80, 60});
    temp->addButton(b.get());
  }
  return ZTMenuInstance::initWith(temp);
}

QStringList names(const ZTDVDTitleset &set) {
  QStringList out;
  for (const auto &t : set.titles()) out << t->name();
  return out;
}

// Four titles on three-button pages give 3 + 1 = 4, so the sum matches the title count only once
// the pages are refilled.
int buttonsOnPages(const ZTDVDTitleset &set) {
  int n = 0;
  for (const auto &page : set.menus()) n += page->menuTemp()->countOfButtonList();
  return n;
}

// Mirrors the list from the signals alone, as a view over the titles would,
// and notes each signal with the pages' state at that moment.
struct Mirror {
  QStringList rows;
  QStringList told;
  // Only ever cleared, so one bad signal fails the whole case.
  bool pagesFilled = true;

  // Build it after the set is filled, since the rows start as a copy of the names. The lambdas
  // keep this object's address and stay connected as long as the set lives, so a Mirror must not
  // be moved or copied, nor the set changed after the Mirror is gone.
  explicit Mirror(ZTDVDTitleset &set) : rows(names(set)) {
    QObject::connect(&set, &ZTDVDTitleset::titlesInserted, [this, &set](int first, int last) {
      check(set);
      told << QStringLiteral("ins %1 %2").arg(first).arg(last);
      // Going upward puts each row straight at its final index; the name is read from the set,
      // which must already hold the title.
      for (int i = first; i <= last; ++i) rows.insert(i, set.titles()[size_t(i)]->name());
    });
    QObject::connect(&set, &ZTDVDTitleset::titlesRemoved, [this, &set](int first, int last) {
      check(set);
      told << QStringLiteral("rem %1 %2").arg(first).arg(last);
      rows.remove(first, last - first + 1);
    });
    QObject::connect(&set, &ZTDVDTitleset::titleMoved, [this, &set](int from, int to) {
      check(set);
      told << QStringLiteral("mov %1 %2").arg(from).arg(to);
      // The target index counts after the row is taken out: moving 0 to 2 turns a b c d into b c a
      // d.
      rows.move(from, to);
    });
    // This signal carries no indexes, so the rows are read afresh; the pages are not checked here.
    QObject::connect(&set, &ZTDVDTitleset::titlesReplaced, [this, &set] {
      told << QStringLiteral("rep");
      rows = names(set);
    });
  }
  void check(const ZTDVDTitleset &set) {
    // Without a context object the lambdas run in the emitting thread, which has to be the set's
    // own.
    if (QThread::currentThread() != set.thread()) pagesFilled = false;
    if (buttonsOnPages(set) != set.countOfTitles() || !set.menuNeedRefresh()) pagesFilled = false;
  }
};

TEST(ZTDVDTitlesetSignals, EveryChangeIsToldWithItsIndexesAfterTheRefill) {
  const struct {
    const char *what;
    std::function<void(ZTDVDTitleset &)> change;
    QStringList told;
    QStringList after;
  } cases[] = {
      {"add",
       [](ZTDVDTitleset &s) { s.addTitlesObject(named("x")); },
       {"ins 4 4"},
       {"a", "b", "c", "d", "x"}},
      {"insert",
       [](ZTDVDTitleset &s) { s.insertObject(named("x"), 1); },
       {"ins 1 1"},
       {"a", "x", "b", "c", "d"}},
      {"insert past the end",
       [](ZTDVDTitleset &s) { s.insertObject(named("x"), 9); },
       {"ins 4 4"},
       {"a", "b", "c", "d", "x"}},
      {"insert several",
       [](ZTDVDTitleset &s) {
         // Indexes are places in the finished list: x goes in at 0, then y at 2, counting x, which
         // lands it between a and b.
         s.insertTitles({named("x"), named("y")}, {0, 2});
       },
       {"ins 0 0", "ins 2 2"},
       {"x", "a", "y", "b", "c", "d"}},
      {"remove", [](ZTDVDTitleset &s) { s.removeObjectFromTitlesAtIndex(2); }, {"rem 2 2"}, {"a", "b", "d"}},
      {"remove several",
       [](ZTDVDTitleset &s) {
         // Removal runs from the highest index down, so 0 still names the same title after 3 is
         // gone; 7 is out of range and gives no signal.
         s.removeTitlesAtIndexes({0, 3, 7});
       },
       {"rem 3 3", "rem 0 0"},
       {"b", "c"}},
      {"remove an object",
       [](ZTDVDTitleset &s) { s.removeTitlesObject(s.objectInTitlesAtIndex(1)); },
       {"rem 1 1"},
       {"a", "c", "d"}},
      {"move down", [](ZTDVDTitleset &s) { s.moveObjectInTitles(0, 2); }, {"mov 0 2"}, {"b", "c", "a", "d"}},
      {"move up", [](ZTDVDTitleset &s) { s.moveObjectInTitles(3, 0); }, {"mov 3 0"}, {"d", "a", "b", "c"}},
      {"replace", [](ZTDVDTitleset &s) { s.setTitles({named("z")}); }, {"rep"}, {"z"}},
      {"remove out of range",
       [](ZTDVDTitleset &s) { s.removeObjectFromTitlesAtIndex(4); },
       {},
       {"a", "b", "c", "d"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    auto set = ZTDVDTitleset::newTitleset();
    for (const char *n : {"a", "b", "c", "d"}) set->addTitlesObject(named(n));
    // Pages are set up before the Mirror connects, so that only the change under test is recorded.
    set->setUpMenusWith(threeButtons());
    Mirror mirror(*set);
    c.change(*set);
    EXPECT_EQ(mirror.told, c.told);
    EXPECT_EQ(names(*set), c.after);
    EXPECT_EQ(mirror.rows, c.after);
    EXPECT_TRUE(mirror.pagesFilled);
  }
}

// The project holder is put back after the case (ZTProjectModelTests.cpp).
TEST(ZTDVDVideoMgrSignals, ToldWhenAProjectIsOpenedSetOrMadeNew) {
  ZTDVDVideoMgr &mgr = ZTDVDVideoMgr::sharedInstance();
  QSignalSpy spy(&mgr, &ZTDVDVideoMgr::projectChanged);
  const auto dir = dwtest::makeTempDir("holder");

  // The title is built from a real file, so a one-second clip is made first, and the test stops if
  // ffmpeg fails.
  const std::string clip = (dir / "clip.mp4").string();
  ASSERT_EQ(dwtest::run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                         "testsrc=size=160x120:rate=25:duration=1", "-c:v", "mpeg4", clip})
                .exitCode,
            0);
  auto project = ZTDVDVideo::init();
  auto title = ZTDVDTitle::initWith(QString::fromStdString(clip));
  ASSERT_TRUE(title);
  project->titleSet()->addTitlesObject(title);
  mgr.setDvdVideo(project);
  EXPECT_EQ(spy.count(), 1);
  mgr.setDvdVideo(project);  // the same project: nothing changed
  EXPECT_EQ(spy.count(), 1);

  const QString file = QString::fromStdString((dir / "p.oztproject").string());
  ASSERT_TRUE(mgr.saveProjectFile(file));
  EXPECT_EQ(spy.count(), 1);  // saving keeps the project
  EXPECT_TRUE(mgr.openProjectFile(file));
  EXPECT_EQ(spy.count(), 2);
  // The local pointer still holds the first project, so its address cannot have been reused and
  // the comparison is meaningful.
  EXPECT_NE(mgr.dvdVideo(), project.get());

  dwtest::writeFile(dir / "bad.oztproject", "not a project");
  EXPECT_FALSE(mgr.openProjectFile(QString::fromStdString((dir / "bad.oztproject").string())));
  EXPECT_EQ(spy.count(), 2);  // a file that does not read keeps the open project

  mgr.setDvdVideo(nullptr);
  EXPECT_EQ(spy.count(), 2);
  // Clearing the project is silent; asking for it now makes an empty one, and that raises the
  // count from 2 to 3.
  ZTDVDVideo *made = mgr.dvdVideo();
  EXPECT_EQ(spy.count(), 3);
  EXPECT_EQ(made->titleSet()->countOfTitles(), 0);
}

}  // namespace
