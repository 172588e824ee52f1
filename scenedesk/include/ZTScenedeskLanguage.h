#pragma once

#include "dw_export.h"

#include <QString>

// The language names and the language-change notification name that the menu
// template editor exports, for hosts that compare the editor's language.
namespace scenedesk {

DW_EXPORT extern const QString &ZTLanguageEnglish;     // "English"
DW_EXPORT extern const QString &ZTLanguageJapanese;    // "日本語"
DW_EXPORT extern const QString &ZTLanguageChinese;     // "中文"
DW_EXPORT extern const QString &ZTLanguageFrench;      // "Français"
DW_EXPORT extern const QString &ZTLanguageGerman;      // "Deutsch"
DW_EXPORT extern const QString &ZTLanguageItalian;     // "Italiano"
DW_EXPORT extern const QString &ZTLanguageSpanish;     // "Español"
DW_EXPORT extern const QString &ZTLanguagePortuguese;  // "Português"

DW_EXPORT extern const char *const ZTLanguageDidChangeNotification;

}  // namespace scenedesk
