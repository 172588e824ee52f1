#pragma once

#include <QString>

namespace discwright {

// Names the folder where the title editor saves snapshots.
class ZTSnapshotDirManager {
 public:
  // The application's folder in the user's Pictures folder, created when missing.
  static QString snapshotDirPath();
};

}  // namespace discwright
