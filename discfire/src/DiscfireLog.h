#pragma once

#include <QLoggingCategory>

// The burning library's diagnostics: shown in release builds at info level and above, on
// stderr (which the application sends to convertLog.txt).
Q_DECLARE_LOGGING_CATEGORY(lcDiscfire)
