/*
 * Holds what the geometry kinds share: a type, a list of vertices and a spatial reference,
 * compared by value. Missing coordinates are NaN, which both the emptiness test and the comparison
 * have to allow for.
 */
#include "Globe/Geometry.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Globe {

namespace {

// NaN stands for "not given" (a missing z, an empty point), so two NaNs are the same value.
bool sameCoordinate(double a, double b)
{
    // A plain == would make a point without z differ from its own copy, since NaN never equals
    // itself.
    return a == b || (std::isnan(a) && std::isnan(b));
}

bool sameVertex(const Vertex &a, const Vertex &b)
{
    return sameCoordinate(a.x, b.x) && sameCoordinate(a.y, b.y) && sameCoordinate(a.z, b.z);
}

} // namespace

Geometry::Geometry(GeometryType type, QVector<Vertex> vertices,
                   const SpatialReference &spatialReference)
    : m_type(type), m_vertices(std::move(vertices)), m_spatialReference(spatialReference)
{
}

bool Geometry::isEmpty() const
{
    if (m_vertices.isEmpty()) {
        return true;
    }
    // A point keeps its vertex even when empty, so its x and y decide; a missing z does not make
    // it empty.
    if (m_type == GeometryType::Point) {
        const Vertex &v = m_vertices.constFirst();
        return std::isnan(v.x) || std::isnan(v.y);
    }
    return false;
}

bool Geometry::operator==(const Geometry &other) const
{
    // Given both end iterators, std::equal also reports lists of different lengths as unequal.
    return m_type == other.m_type && m_spatialReference == other.m_spatialReference &&
           std::equal(m_vertices.cbegin(), m_vertices.cend(), other.m_vertices.cbegin(),
                      other.m_vertices.cend(), sameVertex);
}

} // namespace Globe
