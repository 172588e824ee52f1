#pragma once

#include <QFrame>

namespace dwcommon {

// Boxes of the interface files; they draw as a plain frame.
class ZTBox : public QFrame {
  Q_OBJECT

 public:
  explicit ZTBox(QWidget *parent = nullptr) : QFrame(parent) {}
};

class ZTVBox : public QFrame {
  Q_OBJECT

 public:
  explicit ZTVBox(QWidget *parent = nullptr) : QFrame(parent) {}
};

}  // namespace dwcommon
