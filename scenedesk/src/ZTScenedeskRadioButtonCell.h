#pragma once

#include "ZTRadioButtonCell.h"  // the shared control (common/controls)

namespace scenedesk {

// Scenedesk's copy of the application's radio button (this file is named apart from
// the shared header it includes): the same ring, drawn thinner.
class ZTRadioButtonCell : public dwcommon::ZTRadioButtonCell {
  Q_OBJECT

 public:
  using dwcommon::ZTRadioButtonCell::ZTRadioButtonCell;

 protected:
  double ringLineWidth() const override { return 5.5; }
};

}  // namespace scenedesk
