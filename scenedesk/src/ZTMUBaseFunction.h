#pragma once

#include "ZTMenuTemplateBaseFunction.h"

namespace scenedesk {

using scenebase::ZTHostMode;

// Facts of the running program that the editor consults: the host mode (the
// application or the template authoring tool, by the program's bundle
// identifier, a build constant) and the operating-system test of the buttons
// panel's layout.
class ZTMUBaseFunction {
 public:
  static ZTMUBaseFunction *shareObject();

  // True in the authoring tool; Scenebase makes the same test.
  bool isTemplateCreateApp() const;
  ZTHostMode hostMode() const {
    return isTemplateCreateApp() ? ZTHostMode::Authoring : ZTHostMode::Application;
  }

  // Whether the system is at version 10.16 or later; computed once.
  bool systemVersionAbove11_0();
  // The rule itself: a major version above 10, or above 9 with a minor above 15.
  static bool versionAbove11_0(int major, int minor);

 private:
  ZTMUBaseFunction() = default;
  // 10: not yet computed; then 0 or 1.
  int versionAbove11Cache_ = 10;
};

}  // namespace scenedesk
