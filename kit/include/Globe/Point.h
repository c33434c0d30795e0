#pragma once

#include <QMetaType>

#include "Globe/Geometry.h"

namespace Globe {

/// A position: x longitude and y latitude in degrees, z metres (NaN when not given).
/// An empty point has NaN x and y; it stands for "no position" (a click on the sky).
class Point : public Geometry
{
public:
    /// The empty point.
    Point();
    Point(double x, double y, const SpatialReference &spatialReference = {});
    Point(double x, double y, double z, const SpatialReference &spatialReference = {});
    /// The point a geometry holds; empty when the geometry is not a point.
    explicit Point(const Geometry &geometry);

    double x() const;
    double y() const;
    double z() const;
    bool hasZ() const;
};

} // namespace Globe

Q_DECLARE_METATYPE(Globe::Point)
