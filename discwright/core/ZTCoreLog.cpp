/*
 * Defines the core's logging category, with debug messages off by default.
 */
#include "ZTCoreLog.h"

Q_LOGGING_CATEGORY(lcCore, "discwright.core", QtInfoMsg)
