#include "data/SharedMapData.h"

#include <QFileInfo>

#include "data/BaseElevationGrid.h"
#include "data/BlueMarbleImageryProvider.h"
#include "data/FileRegistry.h"
#include "data/MapDataFolder.h"
#include "data/PlaceIndex.h"

namespace Globe {

namespace SharedMapData {

std::shared_ptr<BlueMarbleImageryProvider> imagery()
{
    static FileRegistry<BlueMarbleImageryProvider> registry;
    return registry.open(
        MapDataFolder::file(QString::fromLatin1(BlueMarbleImageryProvider::kRelativePath)),
        [](const QString &filePath) {
            return std::make_shared<BlueMarbleImageryProvider>(filePath);
        });
}

std::shared_ptr<PlaceIndex> places()
{
    static FileRegistry<PlaceIndex> registry;
    return registry.open(
        MapDataFolder::file(QString::fromLatin1(PlaceIndex::kRelativePath)),
        [](const QString &filePath) { return std::make_shared<PlaceIndex>(filePath); });
}

std::shared_ptr<const BaseElevationGrid> baseElevation()
{
    static FileRegistry<const BaseElevationGrid> registry;
    // Keyed by folder: the grid is read from two files in it.
    return registry.open(MapDataFolder::path(), [](const QString &folder) {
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
