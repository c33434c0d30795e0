/*
 * Joins the data sources of a basemap and passes their change signals on as the single `loaded`
 * signal. Imagery and places come from SharedMapData, while the optional tile provider belongs to
 * the basemap itself. Because arriving tiles use the same signal, listeners must expect it many
 * times.
 */
#include "Globe/Basemap.h"

#include "data/BlueMarbleImageryProvider.h"
#include "data/PlaceIndex.h"
#include "data/SharedMapData.h"
#include "data/TiledImageryProvider.h"

namespace Globe {

Basemap::Basemap(Style style, QObject *parent)
    : QObject(parent), m_style(style), m_imagery(SharedMapData::imagery()),
      m_places(SharedMapData::places())
{
    connect(m_imagery.get(), &ImageryProvider::loaded, this, &Basemap::loaded);
    connect(m_places.get(), &PlaceIndex::loaded, this, &Basemap::loaded);
}

Basemap::~Basemap() = default;

Basemap *Basemap::imageryWithLabels(QObject *parent)
{
    auto *basemap = new Basemap(Style::ImageryWithLabels, parent);
    basemap->setTiledImagery(TiledImageryProvider::fromBuildSettings());
    return basemap;
}

void Basemap::setTiledImagery(TiledImageryProvider *provider)
{
    // Without this check, setting the same provider again would delete it and then use it.
    if (provider == m_tiledImagery) {
        return;
    }
    // Deleting the old provider also ends its connection; the new one becomes a child and is
    // deleted with the basemap.
    delete m_tiledImagery;
    m_tiledImagery = provider;
    if (provider) {
        provider->setParent(this);
        // Each tile that arrives (or turns out absent) changes what the views draw.
        connect(provider, &TiledImageryProvider::tilesChanged, this, &Basemap::loaded);
    }
}

void Basemap::load()
{
    m_imagery->load();
    m_places->load();
}

} // namespace Globe
