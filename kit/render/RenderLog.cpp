/*
 * Defines the logging category that the rendering code writes its messages to.
 */
#include "render/RenderLog.h"

Q_LOGGING_CATEGORY(lcGlobeRender, "globe.render")
