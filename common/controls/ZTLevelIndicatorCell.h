#pragma once

#include <QProgressBar>

namespace dwcommon {

// A level bar over white: green below 80 % of its maximum, yellow below 100 %,
// red when full.
class ZTLevelIndicatorCell : public QProgressBar {
  Q_OBJECT

 public:
  explicit ZTLevelIndicatorCell(QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace dwcommon
