/*
 * Defines the logging category that the object list's warnings go to.
 */
#include "scene/SceneLog.h"

Q_LOGGING_CATEGORY(lcGlobeScene, "globe.scene")
