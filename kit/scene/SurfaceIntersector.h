#pragma once

#include <limits>

#include "scene/ViewProjection.h"

namespace Globe {

class Surface;

/// Where rays first meet the terrain surface (the ellipsoid raised by a surface's heights):
/// marched through the shell the terrain can occupy, solved exactly over a bare ellipsoid.
/// Screen-to-surface and the picking of what terrain hides share it.
class SurfaceIntersector
{
public:
    /// `surface` may be null, or have no elevation sources: the bare ellipsoid.
    explicit SurfaceIntersector(const Surface *surface);

    /// Metres above the ellipsoid at that place.
    double elevationAt(double longitude, double latitude) const;
    /// Metres along `ray` to where it first reaches the surface, looking no farther than
    /// `maxDistanceM`; negative when it reaches none there. A ray that starts at or under
    /// the surface meets it at 0.
    double firstHit(const Ray &ray,
                    double maxDistanceM = std::numeric_limits<double>::infinity()) const;

    /// The surface point seen at `pixel` (its height the surface's there); false where the
    /// ray through it meets no surface.
    bool pointAt(const ViewProjection &projection, const QPointF &pixel, Geodetic *at) const;

private:
    double marchedHit(const Ray &ray, double maxDistanceM) const;
    /// Height above the surface of the ray's point `distanceM` along it.
    double clearanceAt(const Ray &ray, double distanceM) const;

    const Surface *m_surface;
    bool m_bare;
};

} // namespace Globe
