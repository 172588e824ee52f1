/*
 * Defines the library's logging category, with debug messages off by default.
 */
#include "ScenebaseLog.h"

Q_LOGGING_CATEGORY(lcScenebase, "scenebase", QtInfoMsg)
