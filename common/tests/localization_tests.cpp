/*
 * Checks how ZTInternationalizationMgrBase turns a stored language code, the preferred languages
 * and a folder of string tables into names, codes and texts, and then that the application's own
 * tables are complete. The Localization cases build a throwaway bundle with makeBundle() and pass
 * its path to the manager. The language choice lives in the user defaults under ZTUserLanguageKey,
 * outside any manager, so a case can change it behind a manager's back and must not leave it to
 * the next one.
 */
#include "RPUserDefaults.h"
#include "ZTInternationalizationMgrBase.h"
#include "ZTLocalizationKeys.h"
#include "ZTMainBundle.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::Literals::StringLiterals;
using dwcommon::ZTInternationalizationMgrBase;

namespace {

// A bundle folder with one string table per entry: code -> {key -> text}.
QString makeBundle(const std::map<QString, std::map<QString, QString>> &tables) {
  // The entry "en" with Menu_File becomes en.lproj/Localizable.json. An entry without texts still
  // gets a folder and a table holding an empty object, which is not the same as having no folder
  // at all.
  const auto dir = dwtest::makeTempDir("bundle");
  for (const auto &[code, texts] : tables) {
    QJsonObject object;
    for (const auto &[key, text] : texts) object.insert(key, text);
    dwtest::writeFile(dir / (code.toStdString() + ".lproj") / "Localizable.json",
                      QJsonDocument(object).toJson().toStdString());
  }
  return QString::fromStdString(dir.string());
}

class Localization : public ::testing::Test {
 protected:
  // Without this, a code stored by an earlier case would override the default language that
  // several cases rely on.
  void SetUp() override { RPUserDefaultsRemove(u"ZTUserLanguageKey"_s); }
};

TEST_F(Localization, ConvertsTheEightLanguagesBothWays) {
  ZTInternationalizationMgrBase mgr({}, dwcommon::ZTApplicationLanguageMenu(), makeBundle({}));
  const std::pair<QString, QString> rows[] = {{u"English"_s, u"en"_s},   {u"日本語"_s, u"ja"_s},
                                              {u"中文"_s, u"zh-Hans"_s}, {u"Français"_s, u"fr"_s},
                                              {u"Deutsch"_s, u"de"_s},   {u"Italiano"_s, u"it"_s},
                                              {u"Español"_s, u"es"_s},   {u"Português"_s, u"pt-BR"_s}};
  for (const auto &[name, code] : rows) {
    EXPECT_EQ(ZTInternationalizationMgrBase::codeWithLanguage(name), code);
    EXPECT_EQ(mgr.languageWithCode(code), name);
  }
  // An unknown name is not an error: it converts to the English code.
  EXPECT_EQ(ZTInternationalizationMgrBase::codeWithLanguage(u"Klingon"_s), u"en"_s);
  // Seven names, although eight convert: 中文 is not in the menu passed to the constructor. The
  // order is compared too, Latin names first and 日本語 last.
  EXPECT_EQ(mgr.supportLanguages(), (QStringList{u"Deutsch"_s, u"English"_s, u"Español"_s, u"Français"_s,
                                                 u"Italiano"_s, u"Português"_s, u"日本語"_s}));
  EXPECT_EQ(dwcommon::ZTEditorLanguageMenu(), (QStringList{u"English"_s, u"日本語"_s}));

  RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, u"zh-Hans"_s);  // converted although not offered
  EXPECT_EQ(mgr.language(), u"中文"_s);
  EXPECT_EQ(mgr.languageCode(), u"zh-Hans"_s);
}

// Each table's ZT_C_SysLanguage text names the table's own code, so the code that comes back tells
// which table the preferred languages selected.
TEST_F(Localization, DefaultLanguageComesFromThePreferredTable) {
  // No table defines the system-language key: English.
  ZTInternationalizationMgrBase plain({}, {}, makeBundle({{u"en"_s, {{u"Menu_File"_s, u"File"_s}}}}));
  EXPECT_EQ(plain.systemLanguageCode(), u"en"_s);
  EXPECT_EQ(plain.language(), u"English"_s);
  EXPECT_EQ(plain.languageCode(), u"en"_s);

  const QString bundle = makeBundle({{u"en"_s, {{u"ZT_C_SysLanguage"_s, u"en"_s}}},
                                     {u"ja"_s, {{u"ZT_C_SysLanguage"_s, u"ja"_s}}},
                                     {u"zh-Hans"_s, {{u"ZT_C_SysLanguage"_s, u"zh-Hans"_s}}},
                                     {u"pt-BR"_s, {{u"ZT_C_SysLanguage"_s, u"pt-BR"_s}}}});
  ZTInternationalizationMgrBase mgr({}, {}, bundle);
  // A region may differ from the table's: pt-PT takes pt-BR and does not move on to ja. A language
  // without a table, such as ko, is passed over for the next one, and English answers when none is
  // left or the list is empty.
  const std::pair<QStringList, QString> cases[] = {
      {{u"ja-JP"_s}, u"ja"_s}, {{u"zh-CN"_s}, u"zh-Hans"_s},  {{u"pt-PT"_s, u"ja"_s}, u"pt-BR"_s},
      {{u"ko-KR"_s}, u"en"_s}, {{u"ko"_s, u"ja"_s}, u"ja"_s}, {{}, u"en"_s}};
  for (const auto &[preferred, code] : cases) {
    // One manager serves all the rows, so a new list must take effect without building another
    // manager.
    mgr.setPreferredLanguages(preferred);
    EXPECT_EQ(mgr.systemLanguageCode(), code) << preferred.join(u',').toStdString();
  }

  // A stored code outside the table answers the default code itself, which is
  // no display name, so the code in use falls back to English.
  mgr.setPreferredLanguages({u"ja"_s});
  RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, u"ko"_s);
  EXPECT_EQ(mgr.language(), u"ja"_s);
  EXPECT_EQ(mgr.languageCode(), u"en"_s);
}

TEST_F(Localization, SetLanguageStoresTheCodeAndAnnouncesEveryKeyOnce) {
  // French lacks Menu_Edit, and Menu_Help is in neither table. Both must show their key: a gap in
  // French is not filled with the English "Edit".
  const QString bundle = makeBundle({{u"en"_s, {{u"Menu_File"_s, u"File"_s}, {u"Menu_Edit"_s, u"Edit"_s}}},
                                     {u"fr"_s, {{u"Menu_File"_s, u"Fichier"_s}}}});
  const QStringList keys{u"Menu_File"_s, u"Menu_Edit"_s, u"Menu_Help"_s};
  ZTInternationalizationMgrBase mgr(keys, {}, bundle);
  QStringList events;
  // A lambda connected without a context object runs directly inside the emit, so the events are
  // complete and in order when setLanguage() returns.
  QObject::connect(&mgr, &ZTInternationalizationMgrBase::willChangeValueForKey,
                   [&](const QString &key) { events << u"will "_s + key; });
  QObject::connect(&mgr, &ZTInternationalizationMgrBase::didChangeValueForKey, [&](const QString &key) {
    // Observers read the new text when told.
    events << u"did "_s + key + u'=' + mgr.valueForKey(key).toString();
  });

  mgr.setLanguage(u"Français"_s);
  // Each key gets its own will/did pair, in the order of the constructor's list, before the next
  // key starts.
  EXPECT_EQ(events,
            (QStringList{u"will Menu_File"_s, u"did Menu_File=Fichier"_s, u"will Menu_Edit"_s,
                         u"did Menu_Edit=Menu_Edit"_s, u"will Menu_Help"_s, u"did Menu_Help=Menu_Help"_s}));
  EXPECT_EQ(mgr.language(), u"Français"_s);

  // Written out at once, in the settings file of this test's home.
  const auto conf = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
                    "/Discwright/Discwright.ini";
  // Looking into the file itself catches a value that is held only in memory.
  EXPECT_NE(dwtest::readFile(conf).find("ZTUserLanguageKey=fr"), std::string::npos) << conf;

  // The unknown name is stored as "en" and does not leave "fr" in place, so the text goes back
  // from Fichier to File.
  mgr.setLanguage(u"Klingon"_s);
  EXPECT_EQ(RPUserDefaultsValue(u"ZTUserLanguageKey"_s).toString(), u"en"_s);
  EXPECT_EQ(mgr.stringForKey(u"Menu_File"_s), u"File"_s);
}

// Three situations give three answers: a table without the key gives the key, a folder without a
// table gives the key as well, and a language without a folder gives an empty string.
TEST_F(Localization, LookupFallbacks) {
  const QString bundle = makeBundle({{u"en"_s, {{u"Menu_File"_s, u"File"_s}}}});
  QDir(bundle).mkpath(u"de.lproj"_s);  // a folder without a table
  ZTInternationalizationMgrBase mgr({u"Menu_File"_s}, {}, bundle);

  EXPECT_EQ(mgr.stringForKey(u"Menu_File"_s), u"File"_s);
  EXPECT_EQ(mgr.stringForKey(u"Nowhere_Key"_s), u"Nowhere_Key"_s);  // no text: the key
  // allKey is a special name: it answers the constructor's key list, not a text.
  EXPECT_EQ(mgr.valueForKey(u"allKey"_s).toStringList(), QStringList{u"Menu_File"_s});
  EXPECT_EQ(mgr.valueForKey(u"Menu_File"_s).toString(), u"File"_s);
  EXPECT_EQ(mgr.valueForUndefinedKey(u"Menu_File"_s), u"File"_s);
  EXPECT_EQ(mgr.languageBundle(), QDir(bundle).filePath(u"en.lproj"_s));

  RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, u"de"_s);
  EXPECT_EQ(mgr.stringForKey(u"Menu_File"_s), u"Menu_File"_s);  // folder but no table

  RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, u"it"_s);  // no folder: no bundle, no texts
  EXPECT_TRUE(mgr.languageBundle().isEmpty());
  EXPECT_TRUE(mgr.stringForKey(u"Menu_File"_s).isEmpty());

  // A damaged table shows the keys rather than failing.
  dwtest::writeFile(std::filesystem::path(bundle.toStdString()) / "it.lproj" / "Localizable.json",
                    "{\"Menu_");
  // The stored code is still "it", which now has a folder. A new manager is used so that nothing
  // the first one found out about "it" can affect the result.
  ZTInternationalizationMgrBase fresh({}, {}, bundle);
  EXPECT_EQ(fresh.stringForKey(u"Menu_File"_s), u"Menu_File"_s);

  // A code that climbs out of the bundle yields no folder.
  EXPECT_TRUE(ZTInternationalizationMgrBase::subBundleWithBundle(bundle, u"../en"_s).isEmpty());
  EXPECT_TRUE(ZTInternationalizationMgrBase::displayNameWithAppPath(QString()).isNull());
  EXPECT_EQ(ZTInternationalizationMgrBase::displayNameWithAppPath(u"/usr/share/Orvell Tool"_s),
            u"Orvell Tool"_s);
}

TEST_F(Localization, CurrentLocaleJoinsLanguageAndCountry) {
  ZTInternationalizationMgrBase mgr({}, {}, makeBundle({{u"en"_s, {}}}));
  // The default locale belongs to the whole process, so it is kept here and put back at the end
  // for the cases that follow.
  const QLocale saved;
  // English with Austria shows which part comes from where: the country is taken from here, the
  // language from the manager, giving de_AT.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::Austria));
  mgr.setLanguage(u"Deutsch"_s);
  EXPECT_EQ(mgr.currentLocal().name(), u"de_AT"_s);
  RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, u"ko"_s);
  // For a code outside the table the country is dropped too: the answer is en_US, not en_AT.
  EXPECT_EQ(mgr.currentLocal().name(), u"en_US"_s);
  QLocale::setDefault(saved);
}

// The second manager has its own key list and is not told of the change by this case, so it has to
// look up the stored code when it is asked.
TEST_F(Localization, CopiesShareTheSetting) {
  const QString bundle =
      makeBundle({{u"en"_s, {{u"Edit_Trim"_s, u"Trim"_s}}}, {u"ja"_s, {{u"Edit_Trim"_s, u"トリミング"_s}}}});
  ZTInternationalizationMgrBase application(dwcommon::ZTApplicationLocalizationKeys(), {}, bundle);
  ZTInternationalizationMgrBase editor(dwcommon::ZTClipdeskLocalizationKeys(), {}, bundle);
  application.setLanguage(u"日本語"_s);
  EXPECT_EQ(editor.language(), u"日本語"_s);
  EXPECT_EQ(editor.stringForKey(u"Edit_Trim"_s), u"トリミング"_s);
}

TEST(LocalizationKeys, ListsOfTheThreeCopies) {
  const QStringList &app = dwcommon::ZTApplicationLocalizationKeys();
  const QStringList &clip = dwcommon::ZTClipdeskLocalizationKeys();
  const QStringList &scene = dwcommon::ZTScenedeskLocalizationKeys();
  EXPECT_EQ(app.size(), 194);
  // A set as large as the list means that no key is listed twice.
  EXPECT_EQ(QSet<QString>(app.begin(), app.end()).size(), 194);
  EXPECT_EQ(app.first(), u"AD_Add_Notice"_s);
  EXPECT_EQ(app.last(), u"Edit_Capture"_s);
  // The sum is 169, written as the application's count less 26 keys plus one.
  EXPECT_EQ(clip.size(), 194 - 26 + 1);
  EXPECT_EQ(clip.last(), u"Edit_NoSub"_s);
  EXPECT_FALSE(clip.contains(u"Menu_Winter"_s));
  EXPECT_TRUE(clip.contains(u"Edit_NoneEffects"_s));
  // Three fewer than the application's list, as many as the keys the loop below expects to be
  // gone.
  EXPECT_EQ(scene.size(), 191);
  for (const char *gone : {"Edit_NoneEffects", "Menu_AboutTitle", "Menu_ShowLog"})
    EXPECT_FALSE(scene.contains(QString::fromLatin1(gone)));
  EXPECT_TRUE(scene.contains(u"Menu_Winter"_s));
}

// The format placeholders of a text, in order: printf-style ones and Qt's
// numbered "%1" of QString::arg.
QStringList placeholders(const QString &text) {
  // Compiled once, at the first call. "%1 of %2$@ at %.1f" gives "%1", "%2$@" and "%.1f"; "%%d"
  // gives just "%%", because the doubled sign is consumed as a whole.
  static const QRegularExpression pattern(
      u"%(?:\\d+\\$)?[-+ #0]*\\d*(?:\\.\\d+)?(?:ll|l|h)?[@dDiuUxXfFeEgGsScCp%]|%\\d+"_s);
  QStringList found;
  for (auto it = pattern.globalMatch(text); it.hasNext();) found << it.next().captured();
  return found;
}

TEST(StringTables, EveryKeyHasATextInEveryLanguage) {
  QStringList keys = dwcommon::ZTApplicationLocalizationKeys();
  keys += dwcommon::ZTClipdeskLocalizationKeys();
  keys += dwcommon::ZTScenedeskLocalizationKeys();
  keys += dwcommon::ZTUnlistedLocalizationKeys();
  // The lists overlap, and a shared key needs checking just once.
  keys.removeDuplicates();

  const QDir resources(dwcommon::ZTMainBundleResourcePath());
  const QStringList codes{u"en"_s, u"de"_s, u"fr"_s, u"es"_s, u"it"_s, u"pt-BR"_s, u"ja"_s, u"zh-Hans"_s};
  // Catches a language folder that is missing from codes, which the loop below would never visit.
  EXPECT_EQ(resources.entryList({u"*.lproj"_s}, QDir::Dirs).size(), codes.size());

  // Reads the JSON directly, because the manager answers a missing text with its key and would
  // hide the gap.
  const auto table = [&](const QString &code) {
    QFile file(resources.filePath(code + u".lproj/Localizable.json"_s));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << code.toStdString();
    return QJsonDocument::fromJson(file.readAll()).object();
  };
  const QJsonObject english = table(u"en"_s);
  ZTInternationalizationMgrBase mgr({}, {});
  for (const QString &code : codes) {
    // Through the manager, as the application reads them.
    RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, code);
    ASSERT_FALSE(mgr.languageBundle().isEmpty()) << code.toStdString();
    // The choice of the system language reads this text, so each table has to name its own code.
    EXPECT_EQ(mgr.stringForKey(u"ZT_C_SysLanguage"_s), code);

    const QJsonObject texts = table(code);
    for (const QString &key : keys) {
      const QString text = texts.value(key).toString();
      EXPECT_FALSE(text.trimmed().isEmpty()) << code.toStdString() << " " << key.toStdString();
      // Order counts: a translation that turns "%1 of %2" into "%2 of %1" fails.
      EXPECT_EQ(placeholders(text), placeholders(english.value(key).toString()))
          << code.toStdString() << " " << key.toStdString();
    }
    // The listed keys were all checked above, so a different size points to an unlisted key that
    // only one of the tables has.
    EXPECT_EQ(texts.size(), english.size()) << code.toStdString() << " holds keys English does not";
  }
  // This test has no fixture to clear the setting, and the loop leaves "zh-Hans" stored.
  RPUserDefaultsRemove(u"ZTUserLanguageKey"_s);
}

}  // namespace
