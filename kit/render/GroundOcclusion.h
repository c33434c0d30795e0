#pragma once

#include "geometry/Vec3d.h"
#include "scene/SurfaceIntersector.h"
#include "scene/ViewProjection.h"

namespace Globe {

class Surface;

/// Whether the globe or the terrain hides the point of a screen-facing symbol (marker,
/// picture, text, place label) from the camera, tested along the sightlines on the CPU with
/// the tolerance the drawn ground's depth test applies. Picking tests every candidate with
/// it; drawing tests the few symbols low enough to be hidden, and reads the ground's depth
/// back only when there are many.
class GroundOcclusion
{
public:
    /// `surface` may be null: the ellipsoid then stands for the terrain.
    GroundOcclusion(const ViewProjection &projection, const Surface *surface);

    /// Also true for a point the camera cannot see at all (behind it, or past the horizon).
    bool hides(const Vec3d &point) const;

    /// Whether the straight sightline from the eye to `point` keeps higher than
    /// `groundM` above the ellipsoid all the way, so that no ground below that can hide it.
    static bool clearAbove(const Vec3d &eye, const Vec3d &point, double groundM);

private:
    static double heightAboveEllipsoidM(const Vec3d &ecef);

    const ViewProjection &m_projection;
    SurfaceIntersector m_ground;
};

} // namespace Globe
