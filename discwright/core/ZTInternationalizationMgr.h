#pragma once

#include "ZTInternationalizationMgrBase.h"
#include "ZTLocalizationKeys.h"
#include "ZTNotificationCenter.h"

namespace discwright {

// The application's localisation manager: the shared implementation over the
// application's 194 keys and its seven-language menu.
using ZTInternationalizationMgr =
    dwcommon::ZTInternationalizationMgrInstance<dwcommon::ZTApplicationLocalization>;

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

}  // namespace discwright
