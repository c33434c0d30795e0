/*
 * Answers heights from the tile loader and falls back to the base grid where the loader has none,
 * so heightAt gives a value even before a tile has arrived. requestArea passes the wish for tiles
 * on, and the loader's tilesChanged signal comes back out as heightsChanged for the same area.
 */
#include "Globe/TiledElevationSource.h"

#include "data/BaseElevationGrid.h"
#include "data/SharedMapData.h"
#include "data/TerrariumTileLoader.h"

namespace Globe {

TiledElevationSource::TiledElevationSource(const QUrl &url, QObject *parent)
    : ElevationSource(parent), m_url(url), m_loader(new TerrariumTileLoader(url, this))
{
    // The first height is asked for soon, often before the view shows: read the grid meanwhile.
    SharedMapData::readBaseElevationAhead();
    connect(m_loader, &TerrariumTileLoader::tilesChanged, this,
            [this](const QRectF &area) { emit heightsChanged(area); });
}

TiledElevationSource::~TiledElevationSource() = default;

bool TiledElevationSource::heightAt(double longitude, double latitude, double *heightM) const
{
    if (!m_loader->heightAt(longitude, latitude, heightM)) {
        *heightM = baseGrid().heightAt(longitude, latitude);
    }
    return true;
}

const BaseElevationGrid &TiledElevationSource::baseGrid() const
{
    // Several threads may ask for the first height at once: one fetches the grid while the others
    // wait for it.
    std::call_once(m_baseGridRead, [this] { m_baseGrid = SharedMapData::baseElevation(); });
    return *m_baseGrid;
}

void TiledElevationSource::requestArea(const QRectF &lonLatArea, double spacingDeg,
                                       double priority) const
{
    m_loader->request(lonLatArea, spacingDeg, priority);
}

} // namespace Globe
