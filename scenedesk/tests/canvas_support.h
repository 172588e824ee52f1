#pragma once

// A page built in code and the pointer gestures the canvas tests drive.
#include "ZTMUITemplateEditorView.h"
#include "ZTMUIUndoManager.h"
#include "ZTMenuPackageMgr.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTest>

namespace canvastest {

// Runs the event loop until the undo history's event group has closed.
inline bool finishTurn() {
  auto *undo = scenedesk::ZTMUIUndoManager::shareObject();
  QDeadlineTimer deadline(5000);
  while (undo->groupingLevel() > 0 && !deadline.hasExpired()) QCoreApplication::processEvents();
  return undo->groupingLevel() == 0;
}

// The widget pixel of a template point.
inline QPoint pixelOf(const scenedesk::ZTMUITemplateEditorView &canvas, QPointF templatePoint) {
  const QPointF view = canvas.convertPointFromTemplate(templatePoint);
  return QPoint(qRound(view.x()), qRound(canvas.height() - view.y()));
}

inline QPoint centreOf(const scenedesk::ZTMUITemplateEditorView &canvas, const QRectF &frame) {
  return pixelOf(canvas, frame.center());
}

// The pointer moving with no button down, as mouse tracking reports it.
inline void hover(QWidget *widget, QPoint pos) {
  QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// Hover, press, drag in steps, release: one press.
inline void drag(QWidget *widget, QPoint from, QPoint to, Qt::KeyboardModifiers mods = {}) {
  hover(widget, from);
  QTest::mousePress(widget, Qt::LeftButton, mods, from);
  const int steps = 4;
  for (int i = 1; i <= steps; ++i) QTest::mouseMove(widget, from + (to - from) * i / steps);
  QTest::mouseRelease(widget, Qt::LeftButton, mods, to);
}

inline void click(QWidget *widget, QPoint pos, Qt::KeyboardModifiers mods = {}) {
  hover(widget, pos);
  QTest::mouseClick(widget, Qt::LeftButton, mods, pos);
}

#ifdef DW_DEFAULT_PACKAGE
// The built default package, installed for one test and removed again after it.
class InstalledDefaultPackage {
 public:
  InstalledDefaultPackage()
      : package_(scenebase::ZTMenuPackageMgr::shareObject()->loadPackageFile(DW_DEFAULT_PACKAGE, true)) {}
  ~InstalledDefaultPackage() {
    if (package_) scenebase::ZTMenuPackageMgr::shareObject()->removePackage(package_);
  }
  InstalledDefaultPackage(const InstalledDefaultPackage &) = delete;
  InstalledDefaultPackage &operator=(const InstalledDefaultPackage &) = delete;
  scenebase::ZTMenuTemplatePackage *get() const { return package_; }

 private:
  scenebase::ZTMenuTemplatePackage *package_;
};
#endif

}  // namespace canvastest
