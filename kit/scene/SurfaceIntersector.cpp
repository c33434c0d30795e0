/*
 * Finds where a ray first meets the ground. A bare ellipsoid is solved directly; with elevation
 * sources the ray is stepped through the shell of possible terrain heights until its clearance is
 * no longer positive, and the crossing is then narrowed by bisection. Distances are metres along
 * the ray, and a negative one means no hit.
 */
#include "scene/SurfaceIntersector.h"

#include <algorithm>
#include <cmath>

#include "Globe/Surface.h"

namespace Globe {

namespace {

// The terrain lies between these heights above the ellipsoid (ocean floors to peaks).
constexpr double kLowestSurfaceM = -11000.0;
constexpr double kHighestSurfaceM = 9000.0;
// The march along a ray: steps of half the clearance, never shorter than these.
constexpr double kMinMarchStepM = 1.0;
constexpr double kMarchStepPerDistance = 0.002;
constexpr int kMaxMarchSteps = 2000;
constexpr double kHitPrecisionM = 0.001;
constexpr int kMaxBisections = 60;
constexpr double kNoHit = -1.0;

} // namespace

// Whether there are sources is decided once here, so an intersector made while the list is empty
// goes on using the bare ellipsoid after a source is added.
SurfaceIntersector::SurfaceIntersector(const Surface *surface)
    : m_surface(surface), m_bare(!surface || surface->elevationSources()->size() == 0)
{
}

double SurfaceIntersector::elevationAt(double longitude, double latitude) const
{
    return m_bare ? 0.0 : m_surface->elevationAt(longitude, latitude);
}

bool SurfaceIntersector::pointAt(const ViewProjection &projection, const QPointF &pixel,
                                 Geodetic *at) const
{
    const Ray ray = projection.rayThroughPixel(pixel);
    const double hit = firstHit(ray);
    if (hit < 0.0) {
        return false;
    }
    *at = Geodesy::fromEcef(ray.origin + ray.direction * hit);
    // The hit is only as near the surface as the search's precision, so the height is looked up
    // again at the place found.
    at->height = elevationAt(at->longitude, at->latitude);
    return true;
}

double SurfaceIntersector::clearanceAt(const Ray &ray, double distanceM) const
{
    const Geodetic at = Geodesy::fromEcef(ray.origin + ray.direction * distanceM);
    return at.height - elevationAt(at.longitude, at.latitude);
}

double SurfaceIntersector::firstHit(const Ray &ray, double maxDistanceM) const
{
    // Written negated so that a NaN limit is refused along with a negative one.
    if (!(maxDistanceM >= 0.0)) {
        return kNoHit;
    }
    if (!m_bare) {
        return marchedHit(ray, maxDistanceM);
    }
    if (clearanceAt(ray, 0.0) <= 0.0) {
        return 0.0;
    }
    const double hit = Geodesy::rayEllipsoidIntersection(ray.origin, ray.direction, 0.0);
    return hit >= 0.0 && hit <= maxDistanceM ? hit : kNoHit;
}

double SurfaceIntersector::marchedHit(const Ray &ray, double maxDistanceM) const
{
    // March only through the shell the terrain can occupy.
    double start = 0.0;
    if (Geodesy::fromEcef(ray.origin).height > kHighestSurfaceM) {
        start = Geodesy::rayEllipsoidIntersection(ray.origin, ray.direction, kHighestSurfaceM);
        if (start < 0.0 || start > maxDistanceM) {
            return kNoHit;
        }
    }
    double end = Geodesy::rayEllipsoidIntersection(ray.origin, ray.direction, kLowestSurfaceM);
    // A search from the entry point itself could find that same point again, so it begins one
    // minimum step inside, and that offset is added back to the exit distance.
    if (end < 0.0) {
        // Grazing the globe: the ray leaves the shell again on the far side.
        const double inside = start > 0.0 ? start + kMinMarchStepM : 0.0;
        const double exit = Geodesy::rayEllipsoidIntersection(ray.origin + ray.direction * inside,
                                                              ray.direction, kHighestSurfaceM);
        if (exit < 0.0) {
            return kNoHit;
        }
        end = inside + exit;
    }
    end = std::min(end, maxDistanceM);

    double previous = start;
    double clearance = clearanceAt(ray, previous);
    if (clearance <= 0.0) {
        return previous;
    }
    for (int step = 0; step < kMaxMarchSteps && previous < end; ++step) {
        // At 10000 m with 300 m clearance the step is max(1, 150, 20) = 150 m; with 10 m clearance
        // the distance term takes over and gives 20 m.
        const double advance =
            std::max({kMinMarchStepM, 0.5 * clearance, kMarchStepPerDistance * previous});
        const double next = std::min(previous + advance, end);
        clearance = clearanceAt(ray, next);
        if (clearance <= 0.0) {
            double above = previous;
            double below = next;
            // The ray is above ground at one end and at or under it at the other, and each halving
            // keeps it so. A 150 m step needs 18 halvings to get within a millimetre.
            for (int i = 0; i < kMaxBisections && below - above > kHitPrecisionM; ++i) {
                const double middle = 0.5 * (above + below);
                (clearanceAt(ray, middle) > 0.0 ? above : below) = middle;
            }
            return 0.5 * (above + below);
        }
        previous = next;
    }
    // Reached at the end of the span, and also when the step budget runs out before it.
    return kNoHit;
}

} // namespace Globe
