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
    /// Points this far behind the drawn ground still count as seen, in metres, plus a few
    /// steps of the 24-bit depth buffer at their distance.
    static constexpr double kToleranceM = 5.0;
    static constexpr double kToleranceSteps = 3.0;
    /// The drawn ground may lie this far off the true surface on screen (the tile selection's
    /// error), so a point seen within it above its anchor counts as seen.
    static constexpr double kMeshErrorPx = 2.0;
    /// Depth sits in the upper 24 bits of a packed depth/stencil value.
    static constexpr double kDepthSteps = double((1u << 24) - 1);
    /// Points this close above the ellipsoid along the ray still count as seen, in metres.
    static constexpr double kGlobeToleranceM = 2.0;

    /// `surface` may be null: the ellipsoid then stands for the terrain.
    GroundOcclusion(const ViewProjection &projection, const Surface *surface);

    /// Also true for a point the camera cannot see at all (behind it, or past the horizon).
    bool hides(const Vec3d &point) const;

    /// Whether the straight sightline from the eye to `point` keeps higher than
    /// `groundM` above the ellipsoid all the way, so that no ground below that can hide it.
    static bool clearAbove(const Vec3d &eye, const Vec3d &point, double groundM);

    /// How far behind the drawn ground a point at `depthM` along the view direction still
    /// counts as seen, in metres; drawing and picking use the same rule.
    static double toleranceAt(const ViewProjection &projection, double depthM);
    /// Whether the ellipsoid hides `point` from `eye`.
    static bool hiddenByGlobe(const Vec3d &eye, const Vec3d &point);

private:
    static double heightAboveEllipsoidM(const Vec3d &ecef);

    const ViewProjection &m_projection;
    SurfaceIntersector m_ground;
};

} // namespace Globe
