#pragma once

// The host mode of a Scenedesk test binary: built with DW_AUTHORING_MODE it runs
// as the template authoring tool, whose identifier is registered before any
// test touches Scenebase (after static initialisation, which sets the
// application's).
#include "ZTMenuTemplateBaseFunction.h"

#include <gtest/gtest.h>

namespace hostmode {

class ToolIdentity : public testing::Environment {
 public:
  void SetUp() override {
    scenebase::ZTMenuTemplateBaseFunction::setMainBundleID(scenebase::ZTTemplateToolBundleID);
  }
};

// Registers the tool's identifier for the whole binary; one registration
// however many files include this.
inline testing::Environment *registerToolIdentity() {
  static testing::Environment *const identity = testing::AddGlobalTestEnvironment(new ToolIdentity);
  return identity;
}

#ifdef DW_AUTHORING_MODE
inline constexpr bool kAuthoring = true;
inline testing::Environment *const kToolIdentity = registerToolIdentity();
#else
inline constexpr bool kAuthoring = false;
#endif

}  // namespace hostmode
