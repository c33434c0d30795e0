/*
 * Defines the logging category for warnings from graphics and their attributes.
 */
#include "graphics/GraphicsLog.h"

Q_LOGGING_CATEGORY(lcGlobeGraphics, "globe.graphics")
