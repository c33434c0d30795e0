#pragma once

#include <QString>

#include "geometry/Vec3d.h"

namespace Globe {

/// A named place for the basemap's labels: WGS 84 degrees, its ECEF position on the ellipsoid.
struct Place
{
    QString name;
    double longitude = 0.0;
    double latitude = 0.0;
    qint64 population = 0;
    Vec3d ecef;
};

} // namespace Globe
