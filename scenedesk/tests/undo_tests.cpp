// The shared undo history: grouping by event turn and by press, undo and redo
// stacks, the change flag, and the host-mode facts.
#include "ZTMUBaseFunction.h"
#include "ZTMUIUndoManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace scenedesk;

namespace {

// Runs the event loop until the open event group has closed.
bool finishTurn(ZTMUIUndoManager *m) {
  QDeadlineTimer deadline(5000);
  while (m->groupingLevel() > 0 && !deadline.hasExpired()) QCoreApplication::processEvents();
  return m->groupingLevel() == 0;
}

// A value whose setter registers its inverse, as the editor's setters do.
struct Value {
  int v = 0;
  void set(int next) {
    const int old = v;
    ZTMUIUndoManager::shareObject()->registerUndo([this, old] { set(old); });
    v = next;
  }
};

class UndoManager : public testing::Test {
 protected:
  void SetUp() override {
    m = ZTMUIUndoManager::shareObject();
    m->removeAllActions();
    ASSERT_TRUE(finishTurn(m));
    changeBefore = m->change();
  }
  void TearDown() override {
    finishTurn(m);
    m->removeAllActions();
    m->setChange(changeBefore);
  }
  ZTMUIUndoManager *m = nullptr;
  bool changeBefore = false;
};

}  // namespace

TEST_F(UndoManager, IsOneObject) {
  EXPECT_EQ(ZTMUIUndoManager::shareObject(), ZTMUIUndoManager::shareObject());
  EXPECT_EQ(ZTMUBaseFunction::shareObject(), ZTMUBaseFunction::shareObject());
}

TEST_F(UndoManager, OneStepPerEventTurn) {
  Value a;
  a.set(1);
  a.set(2);  // same turn: same step
  ASSERT_TRUE(finishTurn(m));
  a.set(3);
  ASSERT_TRUE(finishTurn(m));
  EXPECT_TRUE(m->canUndo());
  m->undo();
  EXPECT_EQ(a.v, 2);
  m->undo();
  EXPECT_EQ(a.v, 0);
  EXPECT_FALSE(m->canUndo());
  m->redo();
  EXPECT_EQ(a.v, 2);
  m->redo();
  EXPECT_EQ(a.v, 3);
  EXPECT_FALSE(m->canRedo());
}

TEST_F(UndoManager, UndoWithAPressGroupOpenUndoesItWhole) {
  Value a, b;
  a.set(5);
  ASSERT_TRUE(finishTurn(m));
  m->beginUndoGrouping();  // press
  a.set(6);
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_EQ(m->groupingLevel(), 1);  // the press keeps its group open across turns
  b.set(7);
  a.set(8);
  m->undo();  // as the overlap check does, before the release
  EXPECT_EQ(a.v, 5);
  EXPECT_EQ(b.v, 0);
  m->endUndoGrouping();  // the release's end is ignored
  EXPECT_EQ(m->groupingLevel(), 0);
  m->redo();
  EXPECT_EQ(a.v, 8);
  EXPECT_EQ(b.v, 7);
  m->undo();
  m->undo();
  EXPECT_EQ(a.v, 0);
}

TEST_F(UndoManager, PressGroupIsItsOwnStep) {
  Value a;
  a.set(1);  // an earlier event in the same turn
  m->beginUndoGrouping();
  a.set(2);
  m->endUndoGrouping();
  m->undo();
  EXPECT_EQ(a.v, 1);
  m->undo();
  EXPECT_EQ(a.v, 0);
}

TEST_F(UndoManager, UndoRedoUndoRoundTrips) {
  Value a;
  a.set(10);
  a.set(20);
  ASSERT_TRUE(finishTurn(m));
  for (int i = 0; i < 3; ++i) {
    m->undo();
    EXPECT_EQ(a.v, 0);
    m->redo();
    EXPECT_EQ(a.v, 20);
  }
  m->undo();
  EXPECT_EQ(a.v, 0);
  EXPECT_TRUE(m->canRedo());
  a.set(30);  // a new step clears redo
  EXPECT_FALSE(m->canRedo());
}

TEST_F(UndoManager, EmptyGroupsVanish) {
  Value a;
  a.set(1);
  ASSERT_TRUE(finishTurn(m));
  m->beginUndoGrouping();
  m->endUndoGrouping();
  m->beginUndoGrouping();
  m->undo();  // closes the empty press group, then undoes the real step
  m->endUndoGrouping();
  EXPECT_EQ(a.v, 0);
  EXPECT_FALSE(m->canUndo());
}

TEST_F(UndoManager, SignalsCanUndoAndCanRedo) {
  QSignalSpy undoSpy(m, &ZTMUIUndoManager::canUndoChanged);
  QSignalSpy redoSpy(m, &ZTMUIUndoManager::canRedoChanged);
  Value a;
  a.set(1);
  ASSERT_EQ(undoSpy.count(), 1);
  EXPECT_TRUE(undoSpy.last().at(0).toBool());
  m->undo();
  ASSERT_EQ(redoSpy.count(), 1);
  EXPECT_TRUE(redoSpy.last().at(0).toBool());
  EXPECT_FALSE(undoSpy.last().at(0).toBool());
  m->removeAllActions();
  EXPECT_FALSE(redoSpy.last().at(0).toBool());
}

TEST_F(UndoManager, ChangeSurvivesRemoveAllActions) {
  Value a;
  a.set(1);
  m->setChange(true);
  m->removeAllActions();
  EXPECT_TRUE(m->change());
  EXPECT_FALSE(m->canUndo());
  m->setChange(false);
  EXPECT_FALSE(m->change());
}

TEST_F(UndoManager, ClosuresKeepWhatTheyCaptureAndGuardsStopDeadTargets) {
  auto held = std::make_shared<int>(4);
  std::weak_ptr<int> watch = held;
  m->registerUndo([held] { *held = 0; });
  held.reset();
  EXPECT_FALSE(watch.expired());
  int hits = 0;
  {
    QObject target;
    m->registerUndo(&target, [&hits] { ++hits; });
  }
  m->undo();
  EXPECT_EQ(hits, 0);
  m->removeAllActions();
  EXPECT_TRUE(watch.expired());
}

TEST(BaseFunction, VersionRule) {
  const struct {
    int major, minor;
    bool above;
  } cases[] = {{10, 15, false}, {10, 16, true}, {11, 0, true}, {9, 16, false}, {12, 3, true}, {10, 0, false}};
  for (const auto &c : cases)
    EXPECT_EQ(ZTMUBaseFunction::versionAbove11_0(c.major, c.minor), c.above) << c.major << "." << c.minor;
  // No release of that system runs here: a fixed answer, the same on every call.
  EXPECT_FALSE(ZTMUBaseFunction::shareObject()->systemVersionAbove11_0());
  EXPECT_FALSE(ZTMUBaseFunction::shareObject()->systemVersionAbove11_0());
}

TEST(BaseFunction, ApplicationModeByDefault) {
  EXPECT_FALSE(ZTMUBaseFunction::shareObject()->isTemplateCreateApp());
  EXPECT_EQ(ZTMUBaseFunction::shareObject()->hostMode(), ZTHostMode::Application);
}
