/*
 * Collects undo closures into groups and replays a whole group at a time. Registrations fill the
 * open group, closeGroup() moves it to the undo stack, and replay() runs a group while gathering
 * what its closures register as the inverse for the opposite stack. Stack changes end in notify(),
 * which signals only when availability has changed.
 */
#include "ZTMUIUndoManager.h"

#include <QTimer>

namespace scenedesk {

ZTMUIUndoManager *ZTMUIUndoManager::shareObject() {
  static ZTMUIUndoManager manager;
  return &manager;
}

void ZTMUIUndoManager::registerUndo(Action action) {
  Entry entry;
  entry.action = std::move(action);
  if (collecting_) {
    collecting_->push_back(std::move(entry));
    return;
  }
  if (!groupOpen_) {
    groupOpen_ = true;
    autoOpen_ = true;
    // The timer may fire after its group has closed and another has opened. Closing raises the
    // generation, so a timer that carries 5 does nothing once the counter is at 6.
    const unsigned generation = ++generation_;
    QTimer::singleShot(0, this, [this, generation] { autoClose(generation); });
  }
  open_.push_back(std::move(entry));
  if (mode_ == Mode::Normal && !redoStack_.empty()) redoStack_.clear();
  notify();
}

void ZTMUIUndoManager::registerUndo(const QObject *guard, Action action) {
  registerUndo(std::move(action));
  Group &target = collecting_ ? *collecting_ : open_;
  target.back().guarded = true;
  target.back().guard = guard;
}

void ZTMUIUndoManager::beginUndoGrouping() {
  if (explicitLevel_ == 0 && groupOpen_) closeGroup();
  if (!groupOpen_) {
    groupOpen_ = true;
    ++generation_;
  }
  ++explicitLevel_;
}

void ZTMUIUndoManager::endUndoGrouping() {
  if (explicitLevel_ == 0) return;
  if (--explicitLevel_ == 0) closeGroup();
}

int ZTMUIUndoManager::groupingLevel() const {
  return explicitLevel_ + (autoOpen_ ? 1 : 0);
}

void ZTMUIUndoManager::autoClose(unsigned generation) {
  if (generation != generation_ || !autoOpen_) return;
  autoOpen_ = false;
  if (explicitLevel_ == 0) closeGroup();
}

void ZTMUIUndoManager::closeGroup() {
  groupOpen_ = false;
  autoOpen_ = false;
  // Undo in the middle of a drag closes the explicit group as well; the endUndoGrouping() that
  // follows on release then finds level 0 and is ignored.
  explicitLevel_ = 0;
  ++generation_;
  if (!open_.empty()) undoStack_.push_back(std::move(open_));
  open_.clear();
  notify();
}

bool ZTMUIUndoManager::canUndo() const {
  return !undoStack_.empty() || !open_.empty();
}

bool ZTMUIUndoManager::canRedo() const {
  return !redoStack_.empty();
}

void ZTMUIUndoManager::undo() {
  if (mode_ != Mode::Normal) return;
  if (groupOpen_) closeGroup();
  replay(undoStack_, redoStack_, Mode::Undoing);
}

void ZTMUIUndoManager::redo() {
  if (mode_ != Mode::Normal) return;
  if (groupOpen_) closeGroup();
  replay(redoStack_, undoStack_, Mode::Redoing);
}

void ZTMUIUndoManager::replay(std::vector<Group> &from, std::vector<Group> &to, Mode mode) {
  if (from.empty()) return;
  Group group = std::move(from.back());
  from.pop_back();
  // Steps registered as A, B replay as B, A and collect the inverses B', A'. Replaying those
  // backwards runs A', B', the original order. A group whose closures register nothing leaves no
  // inverse.
  Group inverse;
  mode_ = mode;
  collecting_ = &inverse;
  // Later registrations are undone first, as the steps were made.
  for (auto it = group.rbegin(); it != group.rend(); ++it) {
    // An unguarded entry also has a null guard, so the flag tells it from one whose guard has been
    // destroyed.
    if (it->guarded && !it->guard) continue;
    if (it->action) it->action();
  }
  collecting_ = nullptr;
  mode_ = Mode::Normal;
  if (!inverse.empty()) to.push_back(std::move(inverse));
  notify();
}

void ZTMUIUndoManager::removeAllActions() {
  undoStack_.clear();
  redoStack_.clear();
  open_.clear();
  notify();
}

void ZTMUIUndoManager::setChange(bool change) {
  if (change_ == change) return;
  change_ = change;
  emit changeChanged(change_);
}

void ZTMUIUndoManager::notify() {
  const bool undo = canUndo(), redo = canRedo();
  if (undo != lastCanUndo_) {
    // Stored before the signal, so a listener that triggers another notify() does not get the same
    // change twice.
    lastCanUndo_ = undo;
    emit canUndoChanged(undo);
  }
  if (redo != lastCanRedo_) {
    lastCanRedo_ = redo;
    emit canRedoChanged(redo);
  }
}

}  // namespace scenedesk
