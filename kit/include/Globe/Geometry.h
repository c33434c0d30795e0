#pragma once

#include <QVector>

#include "Globe/SpatialReference.h"

namespace Globe {

enum class GeometryType { Unknown, Point, Polyline };

/// One vertex of a geometry: x longitude and y latitude in degrees, z metres.
struct Vertex
{
    double x;
    double y;
    double z;
};

/// A geometry value (point or polyline). Copies are cheap and share their vertices.
/// `Point` and `Polyline` are typed views of the same data; converting a geometry of the
/// other type gives an empty one.
class Geometry
{
public:
    Geometry() = default;

    GeometryType geometryType() const { return m_type; }
    SpatialReference spatialReference() const { return m_spatialReference; }
    bool isEmpty() const;

    /// Every vertex in order; a point has one.
    const QVector<Vertex> &vertices() const { return m_vertices; }

    bool operator==(const Geometry &other) const;
    bool operator!=(const Geometry &other) const { return !(*this == other); }

protected:
    Geometry(GeometryType type, QVector<Vertex> vertices, const SpatialReference &spatialReference);

    GeometryType m_type = GeometryType::Unknown;
    QVector<Vertex> m_vertices;
    SpatialReference m_spatialReference;
};

} // namespace Globe
