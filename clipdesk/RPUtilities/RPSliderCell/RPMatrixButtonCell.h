#pragma once

#include "dw_export.h"

#include <QPushButton>

namespace clipdesk {

// The video editor's tab button: a momentary push button with a state the tab
// bar sets, 1 for the selected tab and 0 for the others.
class DW_EXPORT RPMatrixButtonCell : public QPushButton {
  Q_OBJECT

 public:
  explicit RPMatrixButtonCell(QWidget *parent = nullptr);
  int state() const { return state_; }
  void setState(int state);

 private:
  int state_ = 0;
};

}  // namespace clipdesk
