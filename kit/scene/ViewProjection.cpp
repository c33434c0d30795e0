/*
 * Turns a camera and a viewport into one perspective picture. The constructor derives the eye, the
 * axes and the near and far planes once, and the methods read them without changing them.
 * rayThroughPixel and project undo each other, as both use the same half-angle tangent and aspect.
 * The matrices leave out the eye's position, while project takes full ECEF positions and subtracts
 * the eye in doubles.
 */
#include "scene/ViewProjection.h"

#include <algorithm>
#include <cmath>

#include "scene/CameraFrame.h"

namespace Globe {

namespace {

// The surface never rises above this, so the near plane may grow with the height above it.
constexpr double kHighestSurfaceM = 9000.0;
constexpr double kMinNearM = 0.5;
// The near plane as a share of the height above the highest surface.
constexpr double kNearPerHeight = 0.01;
// Room beyond the geometric horizon: mountains behind it and rounding.
constexpr double kFarMargin = 1.05;

double tanHalfFov()
{
    // Half of 45 degrees in radians is 45 * pi / 360 = 0.3927, and its tangent about 0.4142.
    return std::tan(ViewProjection::kVerticalFovDeg * kPi / 360.0);
}

double horizonDistance(double heightM, double radiusM)
{
    // A height below the ellipsoid counts as 0, as the root of a negative number would be NaN. The
    // formula is (R + h)² - R²: 9000 m up, with R = 6378 km, the horizon is about 339 km away.
    const double h = std::max(heightM, 0.0);
    return std::sqrt(h * (2.0 * radiusM + h));
}

} // namespace

ViewProjection::ViewProjection(const Camera &camera, const QSizeF &viewportSize)
    : m_camera(camera),
      m_viewportSize(std::max(viewportSize.width(), 1.0), std::max(viewportSize.height(), 1.0))
{
    const CameraFrame frame = CameraFrame::fromCamera(camera);
    m_eye = frame.eye;
    m_forward = frame.forward;
    m_up = frame.up;
    m_right = frame.right();

    const double radius = Geodesy::equatorialRadius();
    const double altitude = camera.altitude();
    // At 20,000 km up the near plane lies at 199,910 m; below 9050 m it stays at 0.5 m.
    m_near = std::max(kMinNearM, (altitude - kHighestSurfaceM) * kNearPerHeight);
    m_far = (horizonDistance(altitude, radius) + horizonDistance(kHighestSurfaceM, radius)) *
            kFarMargin;
    m_far = std::max(m_far, m_near * 2.0);
}

QMatrix4x4 ViewProjection::viewMatrix() const
{
    // OpenGL eye space: x right, y up, looking down -z; the eye is the origin of the world.
    return QMatrix4x4(float(m_right.x), float(m_right.y), float(m_right.z), 0.0f, float(m_up.x),
                      float(m_up.y), float(m_up.z), 0.0f, float(-m_forward.x), float(-m_forward.y),
                      float(-m_forward.z), 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

QMatrix4x4 ViewProjection::projectionMatrix() const
{
    QMatrix4x4 projection;
    projection.perspective(float(kVerticalFovDeg),
                           float(m_viewportSize.width() / m_viewportSize.height()), float(m_near),
                           float(m_far));
    return projection;
}

Ray ViewProjection::rayThroughPixel(const QPointF &pixel) const
{
    const double t = tanHalfFov();
    const double aspect = m_viewportSize.width() / m_viewportSize.height();
    const double ndcX = 2.0 * pixel.x() / m_viewportSize.width() - 1.0;
    // Pixel y runs down and this one up: the top edge gives 1, the bottom edge -1.
    const double ndcY = 1.0 - 2.0 * pixel.y() / m_viewportSize.height();
    const Vec3d direction = m_forward + m_right * (ndcX * t * aspect) + m_up * (ndcY * t);
    return Ray{m_eye, direction.normalized()};
}

bool ViewProjection::project(const Vec3d &ecef, QPointF *pixel, double *depthM) const
{
    const Vec3d relative = ecef - m_eye;
    const double depth = relative.dot(m_forward);
    if (depthM) {
        *depthM = depth;
    }
    // Written this way round so that a NaN depth fails too.
    if (!(depth > 0.0)) {
        return false;
    }
    const double t = tanHalfFov();
    const double aspect = m_viewportSize.width() / m_viewportSize.height();
    const double ndcX = relative.dot(m_right) / (depth * t * aspect);
    const double ndcY = relative.dot(m_up) / (depth * t);
    if (pixel) {
        *pixel = QPointF((ndcX + 1.0) * 0.5 * m_viewportSize.width(),
                         (1.0 - ndcY) * 0.5 * m_viewportSize.height());
    }
    return true;
}

double ViewProjection::distanceFromCentrePx(const Vec3d &ecef) const
{
    QPointF seen;
    if (!project(ecef, &seen)) {
        return m_viewportSize.width() + m_viewportSize.height();
    }
    return std::hypot(seen.x() - m_viewportSize.width() / 2.0,
                      seen.y() - m_viewportSize.height() / 2.0);
}

double ViewProjection::pixelsPerMetreAt(double depthM) const
{
    // In a viewport 1000 pixels high, at a depth of 1000 m: 500 / (1000 * 0.4142), about 1.2
    // pixels per metre. The depth must not be 0.
    return 0.5 * m_viewportSize.height() / (depthM * tanHalfFov());
}

} // namespace Globe
