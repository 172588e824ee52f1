/*
 * Answers both path queries by forwarding to the shared dwcommon functions, keeping no state of
 * its own.
 */
#include "RPDataSavePath.h"

#include "ZTSnapshotDirLocator.h"

namespace clipdesk {

QString RPDataSavePath::getEditFileDefaultPath() {
  return dwcommon::ZTEditFileDefaultPath();
}

QString RPDataSavePath::getUserSupportAppSupportDirectory() {
  return dwcommon::ZTUserAppSupportDirectory();
}

}  // namespace clipdesk
