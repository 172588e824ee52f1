#pragma once

#include <QProgressBar>

namespace dwcommon {

// A thin progress bar: a grey track with an orange part.
class ZTProgressIndicator : public QProgressBar {
  Q_OBJECT

 public:
  explicit ZTProgressIndicator(QWidget *parent = nullptr);

 protected:
  void paintEvent(QPaintEvent *event) override;
};

}  // namespace dwcommon
