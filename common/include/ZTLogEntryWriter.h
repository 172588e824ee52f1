#pragma once

#include <QString>

namespace dwcommon {

// The burn log's writer, carried by the burning library and the application
// alike: appends "\n<yyyy-MM-dd HH:mm:ss>  ---  <text>" to the file at path.
// A missing file is first created, atomically, holding the bare text. Entries
// written at the same moment from several threads or processes stay whole; a
// file that cannot be written loses the entry.
void ZTAppendLogEntry(const QString &path, const QString &text);

}  // namespace dwcommon
