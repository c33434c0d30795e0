#include "render/GroundOcclusion.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

#include "render/BillboardPass.h"
#include "render/TerrainDepth.h"

namespace Globe {

GroundOcclusion::GroundOcclusion(const ViewProjection &projection, const Surface *surface)
    : m_projection(projection), m_ground(surface)
{
}

bool GroundOcclusion::hides(const Vec3d &point) const
{
    QPointF pixel;
    double depthM = 0.0;
    if (!m_projection.project(point, &pixel, &depthM) ||
        BillboardPass::hiddenByGlobe(m_projection.eye(), point)) {
        return true;
    }
    // As the depth test does: seen when the ground at its pixel, or at one of the few pixels
    // above that the drawn ground may be off by, lies no nearer than the tolerance in front
    // of it. Off the picture no ground is drawn.
    const QRectF picture(QPointF(0.0, 0.0), m_projection.viewportSize());
    const double reachM = depthM - TerrainDepth::toleranceAt(m_projection, depthM);
    if (!(reachM > 0.0)) {
        return false;
    }
    const int rises = int(std::ceil(TerrainDepth::kMeshErrorPx));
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

bool GroundOcclusion::clearAbove(const Vec3d &eye, const Vec3d &point, double groundRadiusM)
{
    const Vec3d toEye = eye - point;
    const double lengthSquared = toEye.dot(toEye);
    const double t =
        lengthSquared > 0.0 ? std::clamp(-point.dot(toEye) / lengthSquared, 0.0, 1.0) : 0.0;
    return (point + toEye * t).length() > groundRadiusM;
}

} // namespace Globe
