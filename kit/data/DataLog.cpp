/*
 * Defines the logging category under which the data code reports its warnings.
 */
#include "data/DataLog.h"

Q_LOGGING_CATEGORY(lcGlobeData, "globe.data")
