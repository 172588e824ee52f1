// The editor's own localisation copy and the names it exports.
#include "ZTInternationalizationMgr.h"

#include <gtest/gtest.h>

using namespace scenedesk;

// The editor's key list is the shared application list less three entries. Checking both the
// absent names and the exact size also catches any further key lost or added.
TEST(Localization, OwnCopyWithTheEditorsKeyList) {
  auto *mgr = ZTInternationalizationMgr::sharedObject();
  // Repeated calls must give the same object.
  EXPECT_EQ(mgr, ZTInternationalizationMgr::sharedObject());
  const QStringList keys = mgr->allKey();
  for (const char *dropped : {"Edit_NoneEffects", "Menu_AboutTitle", "Menu_ShowLog"})
    EXPECT_FALSE(keys.contains(QString::fromUtf8(dropped))) << dropped;
  EXPECT_EQ(keys.size(), dwcommon::ZTApplicationLocalizationKeys().size() - 3);
  EXPECT_TRUE(keys.contains(QStringLiteral("Menu_Classic")));
}

TEST(Localization, ExportedLanguageNames) {
  const struct {
    // A reference, so the comparison reads the exported name itself.
    const QString &name;
    const char *text;
  } names[] = {{ZTLanguageEnglish, "English"}, {ZTLanguageJapanese, "日本語"},
               {ZTLanguageChinese, "中文"},    {ZTLanguageFrench, "Français"},
               {ZTLanguageGerman, "Deutsch"},  {ZTLanguageItalian, "Italiano"},
               {ZTLanguageSpanish, "Español"}, {ZTLanguagePortuguese, "Português"}};
  // The expected texts are UTF-8 and are decoded before comparing, which matters for the accented
  // and East Asian names.
  for (const auto &n : names) EXPECT_EQ(n.name, QString::fromUtf8(n.text));
  EXPECT_STREQ(ZTLanguageDidChangeNotification, "ZTLanguageDidChangeNotification");
}
