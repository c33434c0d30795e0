/*
 * Defines the logging category globe.view under the C++ name lcGlobeView.
 */
#include "view/ViewLog.h"

Q_LOGGING_CATEGORY(lcGlobeView, "globe.view")
