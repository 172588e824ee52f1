#pragma once

#include <QMainWindow>

#include <memory>

namespace Ui {
class MainWindow;
}

namespace discwright {

// What the main window asks of its delegate.
class MainWindowDelegate {
 public:
  virtual ~MainWindowDelegate() = default;
  // The close button: YES lets the window close.
  virtual bool windowShouldClose() = 0;
  virtual void windowDidBecomeMain() = 0;
  virtual void windowWillMiniaturize() = 0;
  virtual void windowDidDeminiaturize() = 0;
};

// The single main window, loaded from MainWindow.ui: the step bar with its four
// buttons above the step views, and the File, Edit, Language and Help menus.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget *parent = nullptr);
  ~MainWindow() override;

  Ui::MainWindow &ui() { return *ui_; }
  void setDelegate(MainWindowDelegate *delegate) { delegate_ = delegate; }

 protected:
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  std::unique_ptr<Ui::MainWindow> ui_;
  MainWindowDelegate *delegate_ = nullptr;
};

}  // namespace discwright
