#include "data/SharedMapData.h"

#include <QFileInfo>

#include "data/BaseElevationGrid.h"
#include "data/BlueMarbleImageryProvider.h"
#include "data/FileRegistry.h"
#include "data/MapDataFolder.h"
#include "data/PlaceIndex.h"

namespace Globe {

namespace SharedMapData {

// The registries are never destroyed: their providers are QObjects with worker threads, which
// must not be torn down after the application object at exit.

std::shared_ptr<BlueMarbleImageryProvider> imagery()
{
    static auto *registry = new FileRegistry<BlueMarbleImageryProvider>();
    return registry->open(
        MapDataFolder::file(QString::fromLatin1(BlueMarbleImageryProvider::kRelativePath)),
        [](const QString &filePath) {
            return std::make_shared<BlueMarbleImageryProvider>(filePath);
        });
}

std::shared_ptr<PlaceIndex> places()
{
    static auto *registry = new FileRegistry<PlaceIndex>();
    return registry->open(
        MapDataFolder::file(QString::fromLatin1(PlaceIndex::kRelativePath)),
        [](const QString &filePath) { return std::make_shared<PlaceIndex>(filePath); });
}

std::shared_ptr<const BaseElevationGrid> baseElevation()
{
    static auto *registry = new FileRegistry<const BaseElevationGrid>();
    // Keyed by folder: the grid is read from two files in it.
    return registry->open(MapDataFolder::path(), [](const QString &folder) {
        if (!QFileInfo(folder).isDir()) {
            // MapDataFolder reports the missing folder itself, once.
            MapDataFolder::file(QString::fromLatin1(BaseElevationGrid::kWestTilePath));
            return std::make_shared<const BaseElevationGrid>();
        }
        return std::make_shared<const BaseElevationGrid>(BaseElevationGrid::load(folder));
    });
}

} // namespace SharedMapData

} // namespace Globe
