/*
 * Defines the logging category that PolylineBuilder's warnings are written to.
 */
#include "geometry/GeometryLog.h"

Q_LOGGING_CATEGORY(lcGlobeGeometry, "globe.geometry")
