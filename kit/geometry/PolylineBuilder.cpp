/*
 * Collects vertices one at a time and makes polylines from them. Building leaves the collected
 * vertices in place, so more can be added and a longer line made afterwards.
 */
#include "Globe/PolylineBuilder.h"

#include <cmath>

#include "geometry/GeometryLog.h"

namespace Globe {

PolylineBuilder::PolylineBuilder(const SpatialReference &spatialReference, QObject *parent)
    : QObject(parent), m_spatialReference(spatialReference)
{
}

void PolylineBuilder::addPoint(const Point &point)
{
    addPoint(point.x(), point.y(), point.z());
}

void PolylineBuilder::addPoint(double x, double y, double z)
{
    // NaN in z is let through, because it means the vertex has no height.
    if (std::isnan(x) || std::isnan(y)) {
        qCWarning(lcGlobeGeometry) << "PolylineBuilder: refused an empty point (NaN x or y)";
        return;
    }
    m_vertices.append(Vertex{x, y, z});
}

Polyline PolylineBuilder::toPolyline() const
{
    return Polyline(m_vertices, m_spatialReference);
}

Geometry PolylineBuilder::toGeometry() const
{
    // Returns just the Geometry part, which carries the type, vertices and spatial reference.
    return toPolyline();
}

} // namespace Globe
