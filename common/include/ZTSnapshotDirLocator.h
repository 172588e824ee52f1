#pragma once

#include <QString>

namespace dwcommon {

// The snapshot folder of an application: the folder named by its bundle
// identifier inside the user's Pictures folder, created with its parents when
// missing. A creation failure is ignored; the path is answered all the same.
QString ZTSnapshotDirPath(const QString &bundleIdentifier);

// The same for the running application.
QString ZTSnapshotDirPath();

// The user's Application Support folder, or an empty text when the system
// names none.
QString ZTUserAppSupportDirectory();

// The video editor's snapshot file "edit.data" in the folder "EditData" of the
// running application's folder in Application Support; the folder is created
// with its parents when missing (a failure is ignored). Empty without an
// Application Support folder.
QString ZTEditFileDefaultPath();

}  // namespace dwcommon
