#pragma once

#include <QImage>
#include <QStringList>

#include <functional>

class QFileDialog;
class QWidget;

namespace scenedesk {

// The open panel for pictures: several files, no folders, the picture types Qt
// can read; window-modal on the given widget's window, answered on the main loop.
class ZTMUIImageOpenPanel {
 public:
  using Completion = std::function<void(const QStringList &files)>;

  // Calls the completion with the chosen files on OK only. Returns the open
  // dialog (it deletes itself when it closes).
  static QFileDialog *beginSheet(QWidget *widget, Completion completion);
  // One picture for a widget: nothing while `panel` is open; otherwise opens the
  // panel, kept in `panel` until it closes, and calls `apply` with the first
  // chosen file's picture. A file that does not decode gets the notice instead.
  static void beginImageSheet(QWidget *widget, QFileDialog *&panel,
                              std::function<void(const QImage &)> apply);
  // The picture of a file; null when it does not decode, also when it is larger
  // than Qt's image allocation limit.
  static QImage imageWithFile(const QString &path);
  // Tells the user on the widget's window that a picture could not be read.
  static void showUnreadableNotice(QWidget *widget, const QString &path);
  // The name filter of the readable picture types.
  static QString imageNameFilter();
};

}  // namespace scenedesk
