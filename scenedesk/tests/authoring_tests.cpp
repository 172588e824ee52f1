// The editor inside the template authoring tool.
#include "ZTMUBaseFunction.h"

#include <gtest/gtest.h>

using namespace scenedesk;

namespace {

// Registers the tool's identifier before any test touches Scenebase (after
// static initialisation, which sets the default identifier).
class AuthoringToolIdentity : public testing::Environment {
 public:
  void SetUp() override {
    scenebase::ZTMenuTemplateBaseFunction::setMainBundleID(scenebase::ZTTemplateToolBundleID);
  }
};
testing::Environment *const identity = testing::AddGlobalTestEnvironment(new AuthoringToolIdentity);

}  // namespace

TEST(AuthoringMode, TheToolsIdentifierMakesAuthoringMode) {
  EXPECT_TRUE(ZTMUBaseFunction::shareObject()->isTemplateCreateApp());
  EXPECT_EQ(ZTMUBaseFunction::shareObject()->hostMode(), ZTHostMode::Authoring);
}
