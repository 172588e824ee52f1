/*
 * Sets up the tab button so that it takes no keyboard focus.
 */
#include "RPMatrixButtonCell.h"

namespace clipdesk {

RPMatrixButtonCell::RPMatrixButtonCell(QWidget *parent) : dwcommon::ZTMatrixButtonCell(parent) {
  setFocusPolicy(Qt::NoFocus);
}

}  // namespace clipdesk
