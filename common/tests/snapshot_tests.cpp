/*
 * Checks that the snapshot folder lies in Pictures under the test's home, bears the given
 * identifier or by default the application's own, and exists as soon as its path has been asked
 * for.
 */
#include "ZTMainBundle.h"
#include "ZTSnapshotDirLocator.h"
#include "testsupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(SnapshotDir, IsTheIdentifierFolderInPicturesAndIsCreated) {
  const QString home = QString::fromStdString(dwtest::homeDir().string());
  EXPECT_EQ(dwcommon::ZTSnapshotDirPath(QStringLiteral("org.example.tool")),
            home + "/Pictures/org.example.tool");
  EXPECT_TRUE(QFileInfo(home + "/Pictures/org.example.tool").isDir());

  const QString own = dwcommon::ZTSnapshotDirPath();
  EXPECT_EQ(own, home + "/Pictures/" + dwcommon::ZTMainBundleIdentifier());
  EXPECT_TRUE(QFileInfo(own).isDir());
  EXPECT_FALSE(dwcommon::ZTMainBundleIdentifier().isEmpty());
}

}  // namespace
