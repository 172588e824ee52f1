#include "ZTMUBaseFunction.h"

namespace scenedesk {

ZTMUBaseFunction *ZTMUBaseFunction::shareObject() {
  static ZTMUBaseFunction instance;
  return &instance;
}

bool ZTMUBaseFunction::isTemplateCreateApp() const {
  return scenebase::ZTMenuTemplateBaseFunction::shareObject()->isTemplateCreateApp();
}

bool ZTMUBaseFunction::versionAbove11_0(int major, int minor) {
  return major > 10 || (major > 9 && minor > 15);
}

bool ZTMUBaseFunction::systemVersionAbove11_0() {
  if (versionAbove11Cache_ == 10) {
    // The layout adjustment belongs to one desktop system's release; no version
    // of that system runs here, so the rule sees version 0.0.
    versionAbove11Cache_ = versionAbove11_0(0, 0) ? 1 : 0;
  }
  return versionAbove11Cache_ == 1;
}

}  // namespace scenedesk
