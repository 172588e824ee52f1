/*
 * Answers the snapshot folder by asking the locator in dwcommon.
 */
#include "ZTSnapshotDirManager.h"

#include "ZTSnapshotDirLocator.h"

namespace discwright {

QString ZTSnapshotDirManager::snapshotDirPath() {
  return dwcommon::ZTSnapshotDirPath();
}

}  // namespace discwright
