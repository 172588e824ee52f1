#pragma once

#include "ZTInternationalizationMgrBase.h"
#include "ZTLocalizationKeys.h"
#include "ZTNotificationCenter.h"

namespace clipdesk {

// The video editor's own localisation manager: the shared implementation over
// the editor's key list and its two-language menu.
using ZTInternationalizationMgr =
    dwcommon::ZTInternationalizationMgrInstance<dwcommon::ZTClipdeskLocalization>;

using dwcommon::ZTLanguageChinese;
using dwcommon::ZTLanguageDidChangeNotification;
using dwcommon::ZTLanguageEnglish;
using dwcommon::ZTLanguageFrench;
using dwcommon::ZTLanguageGerman;
using dwcommon::ZTLanguageItalian;
using dwcommon::ZTLanguageJapanese;
using dwcommon::ZTLanguagePortuguese;
using dwcommon::ZTLanguageSpanish;
using dwcommon::ZTNotificationCenter;
using dwcommon::ZTUserLanguageKey;

}  // namespace clipdesk
