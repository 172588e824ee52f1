/*
 * Checks, with two centers in one process, that each post reaches both once and that
 * languageDidChange follows only the language notice. This needs an application object, since
 * post() otherwise delivers to the default center alone.
 */
#include "ZTLocalizationKeys.h"
#include "ZTNotificationCenter.h"

#include <gtest/gtest.h>

using dwcommon::ZTNotificationCenter;

namespace {

// A second center stands in for another deliverable's copy.
TEST(ZTNotificationCenter, APostReachesEveryCenterOnce) {
  ZTNotificationCenter other;
  QStringList heard;
  int languageChanges = 0;
  QObject listening;  // ends the connection with the case
  QObject::connect(ZTNotificationCenter::defaultCenter(), &ZTNotificationCenter::posted, &listening,
                   [&](const QString &name) { heard << "own " + name; });
  QObject::connect(&other, &ZTNotificationCenter::posted,
                   [&](const QString &name) { heard << "other " + name; });
  QObject::connect(&other, &ZTNotificationCenter::languageDidChange, [&] { ++languageChanges; });

  ZTNotificationCenter::postLanguageDidChange();
  // Which center hears a post first is left open, so the entries are sorted.
  heard.sort();
  EXPECT_EQ(heard,
            (QStringList{"other ZTLanguageDidChangeNotification", "own ZTLanguageDidChangeNotification"}));
  EXPECT_EQ(languageChanges, 1);

  ZTNotificationCenter::post(QStringLiteral("SomethingElse"));
  // Two posts times two centers make four entries.
  EXPECT_EQ(heard.size(), 4);
  EXPECT_EQ(languageChanges, 1);
  EXPECT_STREQ(dwcommon::ZTLanguageDidChangeNotification, "ZTLanguageDidChangeNotification");
}

}  // namespace
