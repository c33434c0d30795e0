/*
 * Represents a point as a geometry with exactly one vertex, where NaN marks a coordinate that was
 * not given. The accessors read that first vertex unchecked, so each constructor has to leave one
 * in place.
 */
#include "Globe/Point.h"

#include <cmath>
#include <limits>

namespace Globe {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

Point::Point() : Geometry(GeometryType::Point, {Vertex{kNaN, kNaN, kNaN}}, {})
{
}

Point::Point(double x, double y, const SpatialReference &spatialReference)
    : Geometry(GeometryType::Point, {Vertex{x, y, kNaN}}, spatialReference)
{
}

Point::Point(double x, double y, double z, const SpatialReference &spatialReference)
    : Geometry(GeometryType::Point, {Vertex{x, y, z}}, spatialReference)
{
}

// Starts as an empty point, which is what remains when the geometry is of another kind.
Point::Point(const Geometry &geometry) : Point()
{
    // The size test protects the accessors from a point geometry without vertices.
    if (geometry.geometryType() == GeometryType::Point && geometry.vertices().size() == 1) {
        // Assigns the whole base part, so the spatial reference comes along with the vertex.
        static_cast<Geometry &>(*this) = geometry;
    }
}

double Point::x() const
{
    return m_vertices.constFirst().x;
}

double Point::y() const
{
    return m_vertices.constFirst().y;
}

double Point::z() const
{
    return m_vertices.constFirst().z;
}

bool Point::hasZ() const
{
    return !std::isnan(m_vertices.constFirst().z);
}

} // namespace Globe
