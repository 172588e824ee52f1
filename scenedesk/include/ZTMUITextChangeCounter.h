#pragma once

#include "dw_export.h"

namespace scenedesk {

// Restyles made by the text inspector whose write-back must neither grow an
// element nor report a new label: the inspector adds one before each text it
// changes, and each text write-back uses one up. Main thread only.
DW_EXPORT extern long long s_changeColor;

}  // namespace scenedesk
