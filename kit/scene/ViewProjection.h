#pragma once

#include <QMatrix4x4>
#include <QPointF>
#include <QSizeF>

#include "Globe/Camera.h"
#include "geometry/Geodesy.h"

namespace Globe {

/// A ray in ECEF metres; `direction` is a unit vector.
struct Ray
{
    Vec3d origin;
    Vec3d direction;
};

/// The one projection that drawing, picking and screen-to-surface share: a perspective
/// camera at `camera`, looking along its view direction, with a vertical field of view of
/// kVerticalFovDeg over a viewport of `viewportSize` logical pixels (y downwards, origin top
/// left). Matrices are relative to the camera position (the eye sits at the origin), so
/// floats keep metre precision near the camera.
class ViewProjection
{
public:
    static constexpr double kVerticalFovDeg = 45.0;

    ViewProjection(const Camera &camera, const QSizeF &viewportSize);

    const Camera &camera() const { return m_camera; }
    QSizeF viewportSize() const { return m_viewportSize; }
    /// ECEF position of the eye.
    Vec3d eye() const { return m_eye; }
    /// Unit ECEF directions: forward (view direction), up and right of the picture.
    Vec3d forward() const { return m_forward; }
    Vec3d up() const { return m_up; }
    Vec3d right() const { return m_right; }

    double nearPlaneM() const { return m_near; }
    double farPlaneM() const { return m_far; }

    /// World (relative to the eye) to view space.
    QMatrix4x4 viewMatrix() const;
    /// View space to clip space (OpenGL conventions, depth -1..1).
    QMatrix4x4 projectionMatrix() const;

    /// The ray from the eye through a pixel (fractional pixels allowed).
    Ray rayThroughPixel(const QPointF &pixel) const;
    /// The pixel where an ECEF position is seen; false when it is behind the eye.
    /// `depthM`, when given, receives the distance along the view direction.
    bool project(const Vec3d &ecef, QPointF *pixel, double *depthM = nullptr) const;
    /// How far from the viewport's centre an ECEF position is seen, in logical pixels; behind
    /// the eye, the viewport's width and height together.
    double distanceFromCentrePx(const Vec3d &ecef) const;
    /// Logical pixels per metre at a given distance along the view direction.
    double pixelsPerMetreAt(double depthM) const;

private:
    Camera m_camera;
    QSizeF m_viewportSize;
    Vec3d m_eye;
    Vec3d m_forward;
    Vec3d m_up;
    Vec3d m_right;
    double m_near;
    double m_far;
};

} // namespace Globe
