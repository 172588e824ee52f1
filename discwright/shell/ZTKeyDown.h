#pragma once

#include <QListView>

class QMimeData;

namespace discwright {

// Told of every key pressed in the title grid.
class ZTKeyDownDelegate {
 public:
  virtual ~ZTKeyDownDelegate() = default;
  virtual void keyDeydownAction(QKeyEvent *event) = 0;
};

// Told of a drop on the title grid, with the gap it fell into (0 is before
// the first item, the count after the last).
class ZTGridDropDelegate {
 public:
  virtual ~ZTGridDropDelegate() = default;
  virtual bool acceptDrop(const QMimeData *data, int index) = 0;
};

// The title grid: hands every key to its key delegate and no further, so the
// view's own keyboard handling (arrows, type-ahead) never runs; drops go to
// the drop delegate with the gap under the pointer.
class ZTKeyDown : public QListView {
  Q_OBJECT

 public:
  explicit ZTKeyDown(QWidget *parent = nullptr);

  ZTKeyDownDelegate *keyDelegate() const { return keyDelegate_; }
  void setKeyDelegate(ZTKeyDownDelegate *delegate) { keyDelegate_ = delegate; }
  ZTGridDropDelegate *dropDelegate() const { return dropDelegate_; }
  void setDropDelegate(ZTGridDropDelegate *delegate) { dropDelegate_ = delegate; }

  // The gap a drop at `pos` (viewport coordinates) falls into: before the item
  // under the pointer, or after it on its right half; after the last item
  // where there is none.
  int dropIndexAt(const QPoint &pos) const;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dragMoveEvent(QDragMoveEvent *event) override;
  void dropEvent(QDropEvent *event) override;

 private:
  ZTKeyDownDelegate *keyDelegate_ = nullptr;
  ZTGridDropDelegate *dropDelegate_ = nullptr;
};

}  // namespace discwright
