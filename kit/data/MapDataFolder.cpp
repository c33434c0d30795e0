/*
 * Picks the map data folder afresh on each call, a non-empty environment value before the built-in
 * path, and resolves relative paths inside it.
 */
#include "data/MapDataFolder.h"

#include <QDir>
#include <QFileInfo>

#include "data/DataLog.h"
#include "data/LogOnce.h"

namespace Globe {

QString MapDataFolder::path()
{
    const QString fromEnvironment = qEnvironmentVariable("GLOBE_MAP_DATA_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(GLOBE_MAP_DATA_DIR) : fromEnvironment;
}

QString MapDataFolder::file(const QString &relativePath)
{
    // Shared by all calls, so a missing folder is reported once, while a different one is reported
    // again.
    static LogOnce missing;
    const QString folder = path();
    if (!QFileInfo(folder).isDir()) {
        if (missing.first(folder, QStringLiteral("missing"))) {
            qCWarning(lcGlobeData)
                << "Map data folder" << folder
                << "is missing: the globe is drawn without imagery, places and base elevation";
        }
        return QString();
    }
    const QString filePath = QDir(folder).filePath(relativePath);
    // A directory at this path also gives an empty string.
    return QFileInfo(filePath).isFile() ? filePath : QString();
}

} // namespace Globe
