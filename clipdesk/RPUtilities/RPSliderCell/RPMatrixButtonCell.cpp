#include "RPMatrixButtonCell.h"

namespace clipdesk {

RPMatrixButtonCell::RPMatrixButtonCell(QWidget *parent) : QPushButton(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void RPMatrixButtonCell::setState(int state) {
  if (state_ == state) return;
  state_ = state;
  update();
}

}  // namespace clipdesk
