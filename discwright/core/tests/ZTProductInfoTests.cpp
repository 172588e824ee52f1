/*
 * Checks, through the one shared product info object, where the application keeps its work space,
 * logs and snapshots under the user's home, and which names, file types, pages and texts it hands
 * out. Both cases also go to the settings store directly: they write a key and ask again, which
 * shows whether an answer follows the stored value or ignores it. The first case depends on its
 * order, since the work space must still be absent when it starts.
 */
#include "RPUserDefaults.h"
#include "ZTMainBundle.h"
#include "ZTProductInfo.h"
#include "ZTSnapshotDirManager.h"
#include "testsupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using discwright::ZTProductInfo;

namespace {

// The work space and logs a case makes go with it.
const dwtest::KeptState keepVideos(dwtest::homeFolderEntries("Videos"));

QString home() {
  return QString::fromStdString(dwtest::homeDir().string());
}

TEST(ZTProductInfo, WorkSpaceAndLogsUnderTheUsersVideos) {
  const ZTProductInfo &info = ZTProductInfo::productInfo();
  const QString space = home() + u"/Videos/Orvell Discwright/Orvell Work Space"_s;
  // Must come before the first request for the path, because that request is what creates the
  // folder.
  EXPECT_FALSE(QFileInfo::exists(space));
  EXPECT_EQ(info.workSpace(), space);
  EXPECT_TRUE(QFileInfo(space).isDir());
  EXPECT_EQ(info.logErrPath(), space + u"/log.txt"_s);
  EXPECT_FALSE(QFileInfo::exists(info.logErrPath()));  // named, never created here

  const QString convertLog = space + u"/convertLog.txt"_s;
  EXPECT_EQ(info.logConvertLogPath(), convertLog);
  EXPECT_TRUE(QFileInfo(convertLog).isFile());
  // A size of zero shows that asking for the path made the file itself. The text written next
  // would be lost if a second request truncated it.
  EXPECT_EQ(QFileInfo(convertLog).size(), 0);
  dwtest::writeFile(convertLog.toStdString(), "earlier run\n");
  info.logConvertLogPath();  // an existing log is left untouched
  EXPECT_EQ(dwtest::readFile(convertLog.toStdString()), "earlier run\n");

  info.setWorkSpace(u"/somewhere/else"_s);
  EXPECT_EQ(RPUserDefaultsValue(u"workSpace"_s).toString(), u"/somewhere/else"_s);
  EXPECT_EQ(info.workSpace(), space);  // the key is written only

  EXPECT_EQ(info.getUserSupportAppSupportDirectory(), home() + u"/.local/share"_s);
  EXPECT_EQ(discwright::ZTSnapshotDirManager::snapshotDirPath(),
            home() + u"/Pictures/"_s + dwcommon::ZTMainBundleIdentifier());
  EXPECT_TRUE(QFileInfo(discwright::ZTSnapshotDirManager::snapshotDirPath()).isDir());
}

TEST(ZTProductInfo, NamesTypesAndPages) {
  const ZTProductInfo &info = ZTProductInfo::productInfo();
  EXPECT_EQ(info.ZTAppName(), u"Orvell Discwright"_s);
  // Length, first and last entry pin the list without repeating its 26 names, so a format added at
  // either end has to be matched here.
  EXPECT_EQ(info.videoSupportFormatArr().size(), 26);
  EXPECT_EQ(info.videoSupportFormatArr().first(), u"mp4"_s);
  EXPECT_EQ(info.videoSupportFormatArr().last(), u"mts"_s);
  EXPECT_TRUE(info.videoSupportFormatArr().contains(u"ogg"_s));
  EXPECT_EQ(info.audioSupportFormatArr().size(), 12);
  EXPECT_EQ(info.audioSupportFormatArr().last(), u"au"_s);
  EXPECT_EQ(info.subtitleSupportFormatArr(), (QStringList{u"srt"_s, u"ass"_s, u"ssa"_s}));
  EXPECT_EQ(info.waterMarkImgTypeArr(), (QStringList{u"png"_s, u"jpeg"_s, u"jpg"_s}));
  EXPECT_EQ(info.projectTypeArr(), QStringList{u"oztproject"_s});

  for (const QString &url : {info.ZTHelpURL(), info.ZTMasUserGuide(), info.ZTSupportURL(), info.ZTFAQURL(),
                             info.ZTProductInfoUrl(), info.ZTDownloadUrl()})
    EXPECT_TRUE(url.startsWith(u"https://"_s)) << url.toStdString();
  // A stored value replaces the built-in page, so the check of the default addresses has to run
  // before this write.
  RPUserDefaultsSetValue(u"URLs/ZTFAQURL"_s, u"https://help.example.org/faq"_s);
  EXPECT_EQ(info.ZTFAQURL(), u"https://help.example.org/faq"_s);

  // The language is looked up at each call: the same getter answers in English and then in German
  // with nothing but this key changed.
  RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, u"en"_s);
  EXPECT_EQ(info.version(), u"Version "_s + dwcommon::ZTMainBundleShortVersion());
  EXPECT_FALSE(info.copyright().isEmpty());
  EXPECT_EQ(info.NoticeTitleMaxAdd(), u"A DVD can hold at most 99 titles."_s);
  RPUserDefaultsSetValue(u"ZTUserLanguageKey"_s, u"de"_s);
  EXPECT_EQ(info.NoticeTitleMaxAdd(), u"Eine DVD kann höchstens 99 Titel enthalten."_s);
  // Without this, cases that run later would get German texts.
  RPUserDefaultsRemove(u"ZTUserLanguageKey"_s);
}

}  // namespace
