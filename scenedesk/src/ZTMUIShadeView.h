#pragma once

#include <QWidget>

namespace scenedesk {

// A half-transparent black layer that dims what lies behind it. Clicks and
// scrolling that land on it go no further; keys take their usual way.
class ZTMUIShadeView : public QWidget {
  Q_OBJECT

 public:
  explicit ZTMUIShadeView(QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
};

}  // namespace scenedesk
