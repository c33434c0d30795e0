#include "data/MapDataFolder.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>

#include "data/DataLog.h"

namespace Globe {

QString MapDataFolder::path()
{
    const QString fromEnvironment = qEnvironmentVariable("GLOBE_MAP_DATA_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(GLOBE_MAP_DATA_DIR) : fromEnvironment;
}

QString MapDataFolder::file(const QString &relativePath)
{
    static std::atomic_bool folderMissingLogged{false};
    const QString folder = path();
    if (!QFileInfo(folder).isDir()) {
        if (!folderMissingLogged.exchange(true)) {
            qCWarning(lcGlobeData)
                << "Map data folder" << folder
                << "is missing: the globe is drawn without imagery, places and base elevation";
        }
        return QString();
    }
    const QString filePath = QDir(folder).filePath(relativePath);
    return QFileInfo(filePath).isFile() ? filePath : QString();
}

} // namespace Globe
