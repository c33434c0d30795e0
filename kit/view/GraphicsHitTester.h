#pragma once

#include <QList>
#include <QPointF>

#include <vector>

#include "Globe/Geometry.h"
#include "Globe/SymbolStyles.h"
#include "scene/GroundOcclusion.h"
#include "scene/ViewProjection.h"

namespace Globe {

class Graphic;
class GraphicsOverlay;
class ModelLibrary;
class Surface;
class Symbol;

/// Finds the graphics of an overlay whose drawn footprint lies within a tolerance of a
/// pixel, placed and projected exactly as they are drawn, nearest first. Markers, pictures
/// and texts whose point the globe or the terrain hides are not drawn, so not found.
class GraphicsHitTester
{
public:
    /// `surface` may be null: the ellipsoid then stands for the terrain.
    GraphicsHitTester(const ViewProjection &projection, const Surface *surface,
                      ModelLibrary &models);

    /// Nothing for a tolerance that is not a finite number of pixels, 0 or more.
    QList<Graphic *> identify(const GraphicsOverlay &overlay, const QPointF &pixel,
                              double tolerance, int maxResults);

private:
    struct Hit
    {
        double distancePx;
        int order;
        Graphic *graphic;
        /// Drawn facing the screen, left out where the ground hides its anchor.
        bool screenFacing;
        Vec3d anchor;
    };

    /// The ECEF position a vertex is drawn at under a placement; false where it is not drawn.
    bool place(const Vertex &vertex, SurfacePlacement placement, Vec3d *ecef) const;
    /// Pixels from the cursor to what the graphic covers; infinite when nothing is drawn.
    /// `anchor`: where a point graphic is drawn.
    double distanceTo(const Graphic &graphic, const Symbol &symbol, SurfacePlacement placement,
                      double tolerance, Vec3d *anchor) const;
    double distanceToLine(const QVector<Vertex> &vertices, SurfacePlacement placement) const;
    const ViewProjection &m_projection;
    ModelLibrary &m_models;
    const Surface *m_surface;
    GroundOcclusion m_occlusion;
    QPointF m_pixel;
    std::vector<Hit> m_hits;
};

} // namespace Globe
