// The editor inside the template authoring tool.
#include "ZTMUBaseFunction.h"
#include "host_mode_support.h"

#include <gtest/gtest.h>

using namespace scenedesk;

namespace {

// Initialising this constant calls registerToolIdentity before RUN_ALL_TESTS starts, so it has run
// by the time the test below asks for the mode.
const testing::Environment *const identity = hostmode::registerToolIdentity();

}  // namespace

TEST(AuthoringMode, TheToolsIdentifierMakesAuthoringMode) {
  EXPECT_TRUE(ZTMUBaseFunction::shareObject()->isTemplateCreateApp());
  EXPECT_EQ(ZTMUBaseFunction::shareObject()->hostMode(), ZTHostMode::Authoring);
}
