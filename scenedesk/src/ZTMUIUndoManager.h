#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace scenedesk {

// The editor's one undo history: groups of closures that call a setter with the
// old value. A registration made while undoing goes to the redo stack, one
// made while redoing to the undo stack, any other clears the redo stack.
//
// Grouping is by event: the first registration opens a group that closes on the
// next turn of the event loop, so everything one event changes is one step. A
// press that spans many events (a drag) holds an explicit group from press to
// release. Empty groups are dropped.
//
// `change` records package changes that the history cannot undo; it survives
// removeAllActions() and is cleared only by a save.
class ZTMUIUndoManager : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
  Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
  Q_PROPERTY(bool change READ change WRITE setChange NOTIFY changeChanged)

 public:
  using Action = std::function<void()>;

  static ZTMUIUndoManager *shareObject();

  // Records the inverse of a step. The closure owns whatever it captures (items
  // and elements stay alive with it). With a guard, the action is skipped once
  // the guard object is gone.
  void registerUndo(Action action);
  void registerUndo(const QObject *guard, Action action);

  // An explicit group; nested calls join the outer one. Opening the outermost
  // group first closes a group left open by an earlier registration, so the
  // new group is a step of its own. Unbalanced ends are ignored.
  void beginUndoGrouping();
  void endUndoGrouping();
  int groupingLevel() const;

  bool canUndo() const;
  bool canRedo() const;
  bool isUndoing() const { return mode_ == Mode::Undoing; }
  bool isRedoing() const { return mode_ == Mode::Redoing; }

  // Closes an open group first, so it is undone whole.
  void undo();
  void redo();
  // Empties both stacks and the open group; `change` is kept.
  void removeAllActions();

  bool change() const { return change_; }
  void setChange(bool change);

 signals:
  void canUndoChanged(bool canUndo);
  void canRedoChanged(bool canRedo);
  void changeChanged(bool change);

 private:
  struct Entry {
    bool guarded = false;
    QPointer<const QObject> guard;
    Action action;
  };
  using Group = std::vector<Entry>;
  enum class Mode { Normal, Undoing, Redoing };

  ZTMUIUndoManager() = default;
  void closeGroup();
  void autoClose(unsigned generation);
  void replay(std::vector<Group> &from, std::vector<Group> &to, Mode mode);
  void notify();

  std::vector<Group> undoStack_;
  std::vector<Group> redoStack_;
  Group open_;
  bool groupOpen_ = false;
  bool autoOpen_ = false;
  int explicitLevel_ = 0;
  unsigned generation_ = 0;
  Group *collecting_ = nullptr;
  Mode mode_ = Mode::Normal;
  bool change_ = false;
  bool lastCanUndo_ = false;
  bool lastCanRedo_ = false;
};

}  // namespace scenedesk
