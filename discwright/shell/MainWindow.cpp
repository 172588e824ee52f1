/*
 * Forwards the window's close, activation and minimise events to a delegate that may be absent;
 * without one, closing is accepted and nothing else is reported.
 */
#include "MainWindow.h"

#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QWindowStateChangeEvent>

namespace discwright {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui_(std::make_unique<Ui::MainWindow>()) {
  ui_->setupUi(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::closeEvent(QCloseEvent *event) {
  if (delegate_ && !delegate_->windowShouldClose()) {
    event->ignore();
    return;
  }
  event->accept();
}

void MainWindow::changeEvent(QEvent *event) {
  QMainWindow::changeEvent(event);
  if (!delegate_) return;
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    delegate_->windowDidBecomeMain();
  } else if (event->type() == QEvent::WindowStateChange) {
    // The event holds the previous state and the window already has the new one. Comparing the
    // minimised bit of both reports only real transitions, so maximising a normal window tells the
    // delegate nothing.
    const auto *change = static_cast<QWindowStateChangeEvent *>(event);
    const bool was = change->oldState() & Qt::WindowMinimized;
    const bool is = windowState() & Qt::WindowMinimized;
    if (!was && is) delegate_->windowWillMiniaturize();
    if (was && !is) delegate_->windowDidDeminiaturize();
  }
}

}  // namespace discwright
