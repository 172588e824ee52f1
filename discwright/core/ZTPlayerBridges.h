#pragma once

#include "ZTPlayerAdapters.h"

namespace discwright {

// The application's copies of the player adapters.
using RPPlayerDelegate = dwcommon::RPPlayerDelegate;
using ZTPlayerDelegateObject = dwcommon::PlayerDelegateObject;
using ZTVideoSourceItem = dwcommon::VideoSourceItem;

}  // namespace discwright
