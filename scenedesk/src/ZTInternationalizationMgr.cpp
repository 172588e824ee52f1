#include "ZTInternationalizationMgr.h"

namespace scenedesk {

// References bind at constant initialisation, so they are valid before any
// other static of the library runs.
const QString &ZTLanguageEnglish = dwcommon::ZTLanguageEnglish;
const QString &ZTLanguageJapanese = dwcommon::ZTLanguageJapanese;
const QString &ZTLanguageChinese = dwcommon::ZTLanguageChinese;
const QString &ZTLanguageFrench = dwcommon::ZTLanguageFrench;
const QString &ZTLanguageGerman = dwcommon::ZTLanguageGerman;
const QString &ZTLanguageItalian = dwcommon::ZTLanguageItalian;
const QString &ZTLanguageSpanish = dwcommon::ZTLanguageSpanish;
const QString &ZTLanguagePortuguese = dwcommon::ZTLanguagePortuguese;

const char *const ZTLanguageDidChangeNotification = dwcommon::ZTLanguageDidChangeNotification;

}  // namespace scenedesk
