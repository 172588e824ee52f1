#pragma once

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>

class QWidget;

namespace discwright {

// Shows a window's sheets: window-modal dialogs, one at a time in the order
// they were asked for, each placed at the top centre of the window's content,
// kSheetDrop px lower. A presenter belongs to its window and is made on first use.
class ZTSheetPresenter : public QObject {
  Q_OBJECT

 public:
  static constexpr int kSheetDrop = 23;

  static ZTSheetPresenter *forWindow(QWidget *window);

  enum Ownership { DeleteWhenDone, KeepWhenDone };

  // Queues the dialog (making it the window's child) and calls `done` with its
  // result when it closes; the dialog is deleted afterwards unless kept (a
  // shared sheet that is shown again).
  void present(QDialog *dialog, std::function<void(int)> done = {}, Ownership ownership = DeleteWhenDone);

  // The sheet shown now, if any, and how many wait behind it.
  QDialog *currentDialog() const { return current_; }
  int pendingCount() const { return int(queue_.size()); }

  // Where a sheet of that size goes: centred on the window's content, its top
  // kSheetDrop px below the content's top, in global coordinates.
  QPoint sheetPosition(const QSize &sheetSize) const;

 signals:
  void sheetShown(QDialog *dialog);
  void sheetFinished(QDialog *dialog, int result);

 private:
  explicit ZTSheetPresenter(QWidget *window);
  void showNext();
  void place(QDialog *dialog);
  bool eventFilter(QObject *watched, QEvent *event) override;

  struct Pending {
    QPointer<QDialog> dialog;
    std::function<void(int)> done;
    Ownership ownership;
  };
  QWidget *window_;
  std::deque<Pending> queue_;
  QPointer<QDialog> current_;
};

}  // namespace discwright
