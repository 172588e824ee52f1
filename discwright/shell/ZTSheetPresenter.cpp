#include "ZTSheetPresenter.h"

#include <QEvent>
#include <QMainWindow>
#include <QTimer>

namespace discwright {

ZTSheetPresenter *ZTSheetPresenter::forWindow(QWidget *window) {
  window = window->window();
  if (auto *existing = window->findChild<ZTSheetPresenter *>(QString(), Qt::FindDirectChildrenOnly))
    return existing;
  return new ZTSheetPresenter(window);
}

ZTSheetPresenter::ZTSheetPresenter(QWidget *window) : QObject(window), window_(window) {}

void ZTSheetPresenter::present(QDialog *dialog, std::function<void(int)> done, Ownership ownership) {
  dialog->setParent(window_, (dialog->windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
  dialog->setWindowModality(Qt::WindowModal);
  queue_.push_back({dialog, std::move(done), ownership});
  if (!current_) showNext();
}

QPoint ZTSheetPresenter::sheetPosition(const QSize &sheetSize) const {
  // The content is the central widget of a main window (below its menu bar).
  QWidget *content = window_;
  if (auto *main = qobject_cast<QMainWindow *>(window_); main && main->centralWidget())
    content = main->centralWidget();
  const QPoint topLeft = content->mapToGlobal(QPoint(0, 0));
  return QPoint(topLeft.x() + (content->width() - sheetSize.width()) / 2, topLeft.y() + kSheetDrop);
}

void ZTSheetPresenter::place(QDialog *dialog) {
  dialog->adjustSize();
  dialog->move(sheetPosition(dialog->size()));
}

void ZTSheetPresenter::showNext() {
  while (!queue_.empty() && !queue_.front().dialog) queue_.pop_front();
  if (queue_.empty()) return;
  Pending next = std::move(queue_.front());
  queue_.pop_front();
  QDialog *dialog = next.dialog;
  current_ = dialog;
  const Ownership ownership = next.ownership;
  connect(
      dialog, &QDialog::finished, this,
      [this, dialog, ownership, done = std::move(next.done)](int result) {
        current_ = nullptr;
        dialog->removeEventFilter(this);
        dialog->hide();
        emit sheetFinished(dialog, result);
        if (done) done(result);
        if (ownership == DeleteWhenDone) dialog->deleteLater();
        // The next sheet comes after the current event, as a sheet would slide in.
        QTimer::singleShot(0, this, [this] {
          if (!current_) showNext();
        });
      },
      Qt::SingleShotConnection);
  // A sheet destroyed without closing must not hold up those behind it.
  connect(dialog, &QObject::destroyed, this, [this] {
    QTimer::singleShot(0, this, [this] {
      if (!current_) showNext();
    });
  });
  dialog->installEventFilter(this);
  place(dialog);
  dialog->open();
  emit sheetShown(dialog);
}

bool ZTSheetPresenter::eventFilter(QObject *watched, QEvent *event) {
  // A dialog laid out again on show keeps its place under the window's top.
  if (watched == current_ && event->type() == QEvent::Show) current_->move(sheetPosition(current_->size()));
  return QObject::eventFilter(watched, event);
}

}  // namespace discwright
