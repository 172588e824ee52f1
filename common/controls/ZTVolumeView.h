#pragma once

#include <QWidget>

namespace dwcommon {

// The view that holds a volume control; it draws as a plain widget.
class ZTVolumeView : public QWidget {
  Q_OBJECT

 public:
  explicit ZTVolumeView(QWidget *parent = nullptr) : QWidget(parent) {}
};

}  // namespace dwcommon
