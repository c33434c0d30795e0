#include "Globe/Basemap.h"

#include "data/BlueMarbleImageryProvider.h"
#include "data/PlaceIndex.h"
#include "data/SharedMapData.h"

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
    return new Basemap(Style::ImageryWithLabels, parent);
}

void Basemap::load()
{
    m_imagery->load();
    m_places->load();
}

} // namespace Globe
