#include "Globe/Basemap.h"

namespace Globe {

Basemap::Basemap(Style style, QObject *parent) : QObject(parent), m_style(style)
{
}

Basemap *Basemap::imageryWithLabels(QObject *parent)
{
    return new Basemap(Style::ImageryWithLabels, parent);
}

} // namespace Globe
