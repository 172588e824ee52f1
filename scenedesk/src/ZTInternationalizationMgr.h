#pragma once

#include "ZTInternationalizationMgrBase.h"
#include "ZTLocalizationKeys.h"
#include "ZTNotificationCenter.h"
#include "ZTScenedeskLanguage.h"

namespace scenedesk {

// The menu template editor's own localisation manager: the shared
// implementation over the application's keys without "Edit_NoneEffects",
// "Menu_AboutTitle" and "Menu_ShowLog".
using ZTInternationalizationMgr =
    dwcommon::ZTInternationalizationMgrInstance<dwcommon::ZTScenedeskLocalization>;

using dwcommon::ZTNotificationCenter;
using dwcommon::ZTUserLanguageKey;

}  // namespace scenedesk
