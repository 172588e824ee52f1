#pragma once

#include <QString>
#include <QStringList>

// The key lists and language lists of the localisation-manager copies. Every
// deliverable's manager reads the same string tables of the application; they
// differ only in which keys a language change announces and which languages
// their menus offer.
namespace dwcommon {

// The eight interface languages by display name.
extern const QString ZTLanguageEnglish;
extern const QString ZTLanguageJapanese;
extern const QString ZTLanguageChinese;
extern const QString ZTLanguageFrench;
extern const QString ZTLanguageGerman;
extern const QString ZTLanguageItalian;
extern const QString ZTLanguageSpanish;
extern const QString ZTLanguagePortuguese;

// The name of the notification the application posts after a language change.
inline constexpr const char *ZTLanguageDidChangeNotification = "ZTLanguageDidChangeNotification";

// The user-defaults key that holds the interface language code for every copy.
inline constexpr const char *ZTUserLanguageKey = "ZTUserLanguageKey";

// The key each string table maps to its own language code.
inline constexpr const char *ZTSystemLanguageKey = "ZT_C_SysLanguage";

// The application's 194 keys, in announcement order.
const QStringList &ZTApplicationLocalizationKeys();
// The video editor library's list: the application's without the menu-page,
// preview and holiday keys, plus "Edit_NoSub".
const QStringList &ZTClipdeskLocalizationKeys();
// The menu template editor library's list: the application's without
// "Edit_NoneEffects", "Menu_AboutTitle" and "Menu_ShowLog".
const QStringList &ZTScenedeskLocalizationKeys();
// Keys that code looks up but no list announces; the string tables hold them too.
const QStringList &ZTUnlistedLocalizationKeys();

// The language menus: the application's seven, and the editors' two.
const QStringList &ZTApplicationLanguageMenu();
const QStringList &ZTEditorLanguageMenu();

}  // namespace dwcommon
