#pragma once

#include <QPushButton>

namespace dwcommon {

// A button whose title is drawn white or black over its picture.
class ZTEditButtonCell : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(bool isWhiteColor READ isWhiteColor WRITE setIsWhiteColor)

 public:
  explicit ZTEditButtonCell(QWidget *parent = nullptr);

  bool isWhiteColor() const { return isWhiteColor_; }
  void setIsWhiteColor(bool value);

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  bool isWhiteColor_ = false;
};

}  // namespace dwcommon
