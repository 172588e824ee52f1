#pragma once

#include "dw_export.h"

#include <QString>

namespace discfire {

// Appends time-stamped entries to a plain-text log. Entries written at the
// same moment from several threads or processes stay whole.
class DW_EXPORT ZTBurnLogTool {
 public:
  // Appends "\n<yyyy-MM-dd HH:mm:ss>  ---  <text>"; a missing file is first
  // created holding the bare text. A null or empty path means "log.txt" in
  // the fallback folder. A log that cannot be written loses the entry.
  static void writeFile(const QString &path, const QString &string);
  // "<Application Support>/<bundle id>/log", created when missing; empty when
  // there is no Application Support folder.
  static QString getLogFileDefaultPath();
  // The user's Application Support folder, or a null string.
  static QString getUserSupportAppSupportDirectory();

  // The running program's identifier, used for the fallback folder (the
  // application's unless another is set).
  static void setMainBundleIdentifier(const QString &identifier);
  static QString mainBundleIdentifier();
};

}  // namespace discfire
