#pragma once

#include "ZTMatrixButtonCell.h"

namespace clipdesk {

// The video editor's copy of the tab button. The tab bar sets its state: 1 for
// the selected tab, 0 for the others. The widget reaches 3 px below the
// button's frame, where the on state grows.
class RPMatrixButtonCell : public dwcommon::ZTMatrixButtonCell {
  Q_OBJECT

 public:
  explicit RPMatrixButtonCell(QWidget *parent = nullptr);
  int state() const { return isChecked() ? 1 : 0; }
  void setState(int state) { setChecked(state == 1); }
  // Places the button's frame; the widget takes 3 px more below it.
  void setFrame(const QRect &frame) { setGeometry(frame.adjusted(0, 0, 0, 3)); }
  QRect frame() const { return geometry().adjusted(0, 0, 0, -3); }
};

}  // namespace clipdesk
