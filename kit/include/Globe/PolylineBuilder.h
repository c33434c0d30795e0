#pragma once

#include <QObject>

#include "Globe/Polyline.h"

namespace Globe {

/// Collects points into a polyline of one part. Empty points (NaN x or y) are refused with
/// a warning, so a built line never holds a hole.
class PolylineBuilder : public QObject
{
    Q_OBJECT

public:
    explicit PolylineBuilder(const SpatialReference &spatialReference, QObject *parent = nullptr);

    void addPoint(const Point &point);
    void addPoint(double x, double y, double z);
    int pointCount() const { return m_vertices.size(); }

    Polyline toPolyline() const;
    Geometry toGeometry() const;

private:
    SpatialReference m_spatialReference;
    QVector<Vertex> m_vertices;
};

} // namespace Globe
