#pragma once

#include "ZTPopUpButtonCell.h"

namespace clipdesk {

// The video editor's copy of the flat pop-up button: its arrows "shang" and
// "xiang" come from the editor's own pictures.
class RPPopUpButtonCell : public dwcommon::ZTPopUpButtonCell {
  Q_OBJECT

 public:
  explicit RPPopUpButtonCell(QWidget *parent = nullptr);

 protected:
  QString imagesFolder() const override;
};

}  // namespace clipdesk
