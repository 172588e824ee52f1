#pragma once

#include <QString>

namespace dwcommon {

// The snapshot folder of an application: the folder named by its bundle
// identifier inside the user's Pictures folder, created with its parents when
// missing. A creation failure is ignored; the path is answered all the same.
QString ZTSnapshotDirPath(const QString &bundleIdentifier);

// The same for the running application.
QString ZTSnapshotDirPath();

}  // namespace dwcommon
