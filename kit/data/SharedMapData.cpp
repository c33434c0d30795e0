#include "data/SharedMapData.h"

#include <QFileInfo>

#include <future>

#include "data/BaseElevationGrid.h"
#include "data/BlueMarbleImageryProvider.h"
#include "data/FileRegistry.h"
#include "data/MapDataFolder.h"
#include "data/PlaceIndex.h"

namespace Globe {

namespace SharedMapData {

// These registries are never destroyed: their providers are QObjects with worker threads, which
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

namespace {

using BaseElevationRead = std::shared_future<std::shared_ptr<const BaseElevationGrid>>;

std::shared_ptr<const BaseElevationGrid> readBaseElevation(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        // MapDataFolder reports the missing folder itself, once.
        MapDataFolder::file(QString::fromLatin1(BaseElevationGrid::kWestTilePath));
        return std::make_shared<const BaseElevationGrid>();
    }
    return std::make_shared<const BaseElevationGrid>(BaseElevationGrid::load(folder));
}

BaseElevationRead baseElevationRead()
{
    // Destroyed at exit, unlike the others: the last handle on a read still running waits for
    // it there, before the libraries it reads with are torn down.
    static FileRegistry<const BaseElevationRead> registry;
    // Keyed by folder: the grid is read from two files in it.
    return *registry.open(MapDataFolder::path(), [](const QString &folder) {
        return std::make_shared<const BaseElevationRead>(
            std::async(std::launch::async, readBaseElevation, folder).share());
    });
}

} // namespace

void readBaseElevationAhead()
{
    baseElevationRead();
}

std::shared_ptr<const BaseElevationGrid> baseElevation()
{
    return baseElevationRead().get();
}

} // namespace SharedMapData

} // namespace Globe
