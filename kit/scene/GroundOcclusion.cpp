#include "scene/GroundOcclusion.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

#include "geometry/Geodesy.h"

namespace Globe {

GroundOcclusion::GroundOcclusion(const ViewProjection &projection, const Surface *surface)
    : m_projection(projection), m_ground(surface)
{
}

double GroundOcclusion::toleranceAt(const ViewProjection &projection, double depthM)
{
    const double n = projection.nearPlaneM();
    const double f = projection.farPlaneM();
    // One depth step in metres at that distance: d(depth)/d(window depth) / steps.
    const double stepM = depthM * depthM * (f - n) / (f * n * kDepthSteps);
    return kToleranceM + kToleranceSteps * stepM;
}

bool GroundOcclusion::hiddenByGlobe(const Vec3d &eye, const Vec3d &point)
{
    const Vec3d toPoint = point - eye;
    const double distance = toPoint.length();
    if (distance <= 0.0) {
        return false;
    }
    const double hit = Geodesy::rayEllipsoidIntersection(eye, toPoint * (1.0 / distance), 0.0);
    return hit >= 0.0 && hit < distance - kGlobeToleranceM;
}

bool GroundOcclusion::hides(const Vec3d &point) const
{
    QPointF pixel;
    double depthM = 0.0;
    if (!m_projection.project(point, &pixel, &depthM) || hiddenByGlobe(m_projection.eye(), point)) {
        return true;
    }
    // As the depth test does: seen when the ground at its pixel, or at one of the few pixels
    // above that the drawn ground may be off by, lies no nearer than the tolerance in front
    // of it. Off the picture no ground is drawn.
    const QRectF picture(QPointF(0.0, 0.0), m_projection.viewportSize());
    const double reachM = depthM - toleranceAt(m_projection, depthM);
    if (!(reachM > 0.0)) {
        return false;
    }
    const int rises = int(std::ceil(kMeshErrorPx));
    for (int rise = 0; rise <= rises; ++rise) {
        const QPointF at(pixel.x(), pixel.y() - rise);
        if (!picture.contains(at)) {
            return false;
        }
        const Ray ray = m_projection.rayThroughPixel(at);
        const double cosine = ray.direction.dot(m_projection.forward());
        if (m_ground.firstHit(ray, reachM / cosine) < 0.0) {
            return false;
        }
    }
    return true;
}

bool GroundOcclusion::clearAbove(const Vec3d &eye, const Vec3d &point, double groundM)
{
    // A chord between two points dips below the lower of them by at most L^2 / 8r, r the
    // surface's smallest radius of curvature.
    const double a = Geodesy::equatorialRadius();
    const double b = Geodesy::polarRadius();
    const double sagM = (eye - point).dot(eye - point) / (8.0 * b * b / a);
    return std::min(heightAboveEllipsoidM(eye), heightAboveEllipsoidM(point)) - sagM > groundM;
}

double GroundOcclusion::heightAboveEllipsoidM(const Vec3d &ecef)
{
    // Along the radius rather than the normal: near the surface the two differ by millimetres,
    // and this needs no iteration.
    const double a = Geodesy::equatorialRadius();
    const double b = Geodesy::polarRadius();
    const double distance = ecef.length();
    if (!(distance > 0.0)) {
        return -a;
    }
    const Vec3d up = ecef * (1.0 / distance);
    const double surface =
        1.0 / std::sqrt((up.x * up.x + up.y * up.y) / (a * a) + up.z * up.z / (b * b));
    return distance - surface;
}

} // namespace Globe
