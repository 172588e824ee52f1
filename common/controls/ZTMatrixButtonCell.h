#pragma once

#include <QPushButton>

namespace dwcommon {

// A tab-like button of a row of choices. Checked, it draws 3 px taller than
// the others, reaching the bottom of the widget, so it joins the panel below;
// unchecked, it leaves those 3 px clear.
class ZTMatrixButtonCell : public QPushButton {
  Q_OBJECT

 public:
  explicit ZTMatrixButtonCell(QWidget *parent = nullptr);

  // The cell's frame: the widget less the 3 px the on state grows into.
  QRect cellFrame() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace dwcommon
