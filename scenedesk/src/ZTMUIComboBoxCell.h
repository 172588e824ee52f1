#pragma once

#include "ZTMUIPopUpButtonCell.h"

namespace scenedesk {

// An editable combo box drawn the standard way, with the editor's flat button
// area, border and arrows painted over it. Its look and properties are the
// pop-up cell's.
class ZTMUIComboBoxCell : public ZTMUIPopUpButtonCell {
  Q_OBJECT

 public:
  explicit ZTMUIComboBoxCell(QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace scenedesk
