#pragma once

#include <QRadioButton>

namespace dwcommon {

// A radio button that shows its on state as a thick orange ring with a white
// centre over the standard indicator.
class ZTRadioButtonCell : public QRadioButton {
  Q_OBJECT

 public:
  explicit ZTRadioButtonCell(QWidget *parent = nullptr);

 protected:
  // The ring's line width; the menu template editor's copy draws a thinner one.
  virtual double ringLineWidth() const { return 6.0; }
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace dwcommon
