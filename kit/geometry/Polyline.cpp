/*
 * Represents a line as a geometry with any number of vertices, none included, and hands them out
 * as points in the line's spatial reference.
 */
#include "Globe/Polyline.h"

#include <utility>

namespace Globe {

Polyline::Polyline() : Geometry(GeometryType::Polyline, {}, {})
{
}

Polyline::Polyline(QVector<Vertex> vertices, const SpatialReference &spatialReference)
    : Geometry(GeometryType::Polyline, std::move(vertices), spatialReference)
{
}

Polyline::Polyline(const Geometry &geometry) : Polyline()
{
    // Another kind of geometry leaves the polyline empty.
    if (geometry.geometryType() == GeometryType::Polyline) {
        static_cast<Geometry &>(*this) = geometry;
    }
}

Point Polyline::pointAt(int index) const
{
    // An index out of range gives an empty point, which callers can detect with isEmpty().
    if (index < 0 || index >= m_vertices.size()) {
        return Point();
    }
    const Vertex &v = m_vertices.at(index);
    return Point(v.x, v.y, v.z, m_spatialReference);
}

} // namespace Globe
