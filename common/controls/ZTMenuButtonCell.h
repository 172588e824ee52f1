#pragma once

#include <QPushButton>

namespace dwcommon {

// A button whose title is plain black text, centred vertically.
class ZTMenuButtonCell : public QPushButton {
  Q_OBJECT

 public:
  explicit ZTMenuButtonCell(QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace dwcommon
