#include "data/SharedMapData.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <future>
#include <vector>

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

// Every read started, so that the application object waits for those still running when it
// goes: they read with Qt's image plugins, which do not outlive it.
std::vector<BaseElevationRead> &startedReads()
{
    static auto *reads = new std::vector<BaseElevationRead>();
    return *reads;
}

void waitForStartedReads()
{
    for (const BaseElevationRead &read : startedReads()) {
        read.wait();
    }
}

BaseElevationRead baseElevationRead()
{
    static auto *registry = new FileRegistry<const BaseElevationRead>();
    // Keyed by folder: the grid is read from two files in it.
    return *registry->open(MapDataFolder::path(), [](const QString &folder) {
        // Called with the registry locked, which guards the list too.
        if (startedReads().empty()) {
            qAddPostRoutine(waitForStartedReads);
        }
        startedReads().push_back(std::async(std::launch::async, readBaseElevation, folder).share());
        return std::make_shared<const BaseElevationRead>(startedReads().back());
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
