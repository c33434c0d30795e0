#pragma once

#include "Globe/Geometry.h"
#include "Globe/Point.h"

namespace Globe {

/// A line of one part through its points in order; each point keeps its z.
class Polyline : public Geometry
{
public:
    Polyline();
    Polyline(QVector<Vertex> vertices, const SpatialReference &spatialReference);
    /// The polyline a geometry holds; empty when the geometry is not a polyline.
    explicit Polyline(const Geometry &geometry);

    int pointCount() const { return m_vertices.size(); }
    Point pointAt(int index) const;
};

} // namespace Globe
