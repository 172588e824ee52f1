/*
 * Debug messages stay off by default; info and above are shown.
 */
#include "DiscfireLog.h"

Q_LOGGING_CATEGORY(lcDiscfire, "discfire", QtInfoMsg)
