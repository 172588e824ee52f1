/*
 * Checks the text lookup against the real language tables, through the one shared manager. The
 * chosen language lives in the user defaults under ZTUserLanguageKey, which outlasts a case, so
 * each case removes that key when it ends.
 */
#include "RPUserDefaults.h"
#include "ZTInternationalizationMgr.h"
#include "ZTProductInfo.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using discwright::ZTInternationalizationMgr;

namespace {

TEST(ZTInternationalizationMgr, ApplicationInstanceOverTheShippedTables) {
  RPUserDefaultsRemove(u"ZTUserLanguageKey"_s);
  ZTInternationalizationMgr *mgr = ZTInternationalizationMgr::sharedObject();
  EXPECT_EQ(mgr, ZTInternationalizationMgr::sharedObject());
  EXPECT_EQ(mgr->allKey().size(), 194);
  EXPECT_EQ(mgr->supportLanguages().size(), 7);

  int announced = 0;
  // Declared after the counter, so it is destroyed first and the shared manager cannot call a
  // lambda whose counter is gone.
  QObject listening;  // ends the connection with the case
  QObject::connect(mgr, &ZTInternationalizationMgr::didChangeValueForKey, &listening, [&] { ++announced; });
  mgr->setLanguage(discwright::ZTLanguageFrench);
  // One language switch sends one announcement per key, hence the same number as allKey().
  EXPECT_EQ(announced, 194);
  EXPECT_EQ(RPUserDefaultsValue(u"ZTUserLanguageKey"_s).toString(), u"fr"_s);
  EXPECT_EQ(mgr->stringForKey(u"Menu_File"_s), u"Fichier"_s);
  EXPECT_EQ(ZTInternationalizationMgr::classStringForKey(u"Menu_File"_s), u"Fichier"_s);
  mgr->setLanguage(discwright::ZTLanguageGerman);
  EXPECT_EQ(ZTInternationalizationMgr::classStringForKey(u"Menu_File"_s), u"Datei"_s);
  RPUserDefaultsRemove(u"ZTUserLanguageKey"_s);
}

TEST(ZTInternationalizationMgr, EveryKeyTheCodeLooksUpHasATextInEveryLanguage) {
  ZTInternationalizationMgr *mgr = ZTInternationalizationMgr::sharedObject();
  for (const char *code : {"en", "de", "fr", "es", "it", "pt-BR", "ja", "zh-Hans"}) {
    // Sets the stored code directly instead of going through setLanguage.
    RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, QString::fromLatin1(code));
    for (const QString &key : discwright::ZTProductInfo::localizationKeys()) {
      const QString text = mgr->stringForKey(key);
      EXPECT_FALSE(text.isEmpty()) << code << " " << key.toStdString();
      // A text equal to its own key counts as untranslated.
      EXPECT_NE(text, key) << code << " " << key.toStdString();
    }
  }
  RPUserDefaultsRemove(u"ZTUserLanguageKey"_s);
}

}  // namespace
