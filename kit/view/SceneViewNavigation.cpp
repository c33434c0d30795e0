#include "view/SceneViewNavigation.h"

#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "scene/SurfaceIntersector.h"
#include "scene/ViewProjection.h"

namespace Globe {

namespace {

constexpr double kOrbitDegPerPx = 0.25;
// Navigation keeps the camera looking below its horizon.
constexpr double kMaxOrbitPitchDeg = 89.5;
// One wheel notch (120 eighths of a degree) covers this share of the distance to the target.
constexpr double kZoomSharePerNotch = 0.2;
constexpr double kWheelNotch = 120.0;
constexpr double kMaxZoomOutAltitudeM = 4.0e7;
// Without a surface point under the cursor the wheel moves by this share of the altitude.
constexpr double kSkyZoomShareOfAltitude = 0.2;

// The surface point seen at a pixel, as ECEF; false where there is none.
bool surfacePointAt(const SceneViewNavigation::State &state, const QPointF &pixel, Vec3d *ecef)
{
    Geodetic at;
    if (!SurfaceIntersector(state.surface)
             .pointAt(ViewProjection(state.camera, state.viewportSize), pixel, &at)) {
        return false;
    }
    *ecef = Geodesy::toEcef(at.longitude, at.latitude, at.height);
    return true;
}

// Rotates v about the unit axis by angle (radians), right-handed.
Vec3d rotated(const Vec3d &v, const Vec3d &axis, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return v * c + axis.cross(v) * s + axis * (axis.dot(v) * (1.0 - c));
}

// Where a ray meets the sphere about the Earth's centre; negative when it does not.
double raySphereIntersection(const Ray &ray, double radius)
{
    const double b = ray.origin.dot(ray.direction);
    const double c = ray.origin.dot(ray.origin) - radius * radius;
    const double discriminant = b * b - c;
    if (discriminant < 0.0) {
        return -1.0;
    }
    const double root = std::sqrt(discriminant);
    if (-b - root >= 0.0) {
        return -b - root;
    }
    return -b + root >= 0.0 ? -b + root : -1.0;
}

} // namespace

void SceneViewNavigation::press(const State &state, const QMouseEvent &event)
{
    // A second button during a drag is ignored; a drag whose release never came is dropped.
    if (m_mode != Mode::None && (event.buttons() & m_button)) {
        return;
    }
    cancel();
    const Camera &camera = state.camera;
    if (!camera.isValid()) {
        return;
    }
    if (event.button() == Qt::LeftButton) {
        if (!surfacePointAt(state, event.localPos(), &m_grabbed)) {
            return;
        }
        m_grabbedRadiusM = m_grabbed.length();
        m_mode = Mode::Pan;
    } else if (event.button() == Qt::RightButton || event.button() == Qt::MiddleButton) {
        const QPointF centre(state.viewportSize.width() / 2.0, state.viewportSize.height() / 2.0);
        m_hasPivot = surfacePointAt(state, centre, &m_pivot);
        m_orbitStart = event.localPos();
        m_orbitStartCamera = camera;
        m_mode = Mode::Orbit;
    } else {
        return;
    }
    m_button = event.button();
}

std::optional<Camera> SceneViewNavigation::move(const State &state, const QMouseEvent &event)
{
    if (m_mode == Mode::None || !(event.buttons() & m_button)) {
        return std::nullopt;
    }
    if (m_mode == Mode::Pan) {
        return pan(state, event.localPos());
    }
    return orbit(event.localPos());
}

void SceneViewNavigation::release(const QMouseEvent &event)
{
    if (event.button() == m_button) {
        cancel();
    }
}

void SceneViewNavigation::cancel()
{
    m_mode = Mode::None;
    m_button = Qt::NoButton;
}

std::optional<Camera> SceneViewNavigation::pan(const State &state, const QPointF &position) const
{
    const Camera &camera = state.camera;
    const ViewProjection projection(camera, state.viewportSize);
    const Ray ray = projection.rayThroughPixel(position);
    const double t = raySphereIntersection(ray, m_grabbedRadiusM);
    if (t < 0.0) {
        return std::nullopt;
    }
    // Turning the camera about the Earth's centre by the rotation that takes the point now
    // under the cursor to the grabbed one puts the grabbed point under the cursor.
    const Vec3d under = ray.origin + ray.direction * t;
    const Vec3d axis = under.cross(m_grabbed);
    const double axisLength = axis.length();
    if (axisLength <= 0.0) {
        return std::nullopt;
    }
    const double angle = std::atan2(axisLength, under.dot(m_grabbed));
    const Vec3d unitAxis = axis * (1.0 / axisLength);
    CameraFrame frame = CameraFrame::fromCamera(camera);
    frame.eye = rotated(frame.eye, unitAxis, angle);
    frame.forward = rotated(frame.forward, unitAxis, angle);
    frame.up = rotated(frame.up, unitAxis, angle);
    // The turn about the centre tilts the view against the geodetic vertical by up to 0.2
    // degrees over long pans; tilt and roll are kept so that panning never tilts the view.
    return frame.toCameraWithTilt(camera.pitch(), camera.roll());
}

Camera SceneViewNavigation::orbit(const QPointF &position) const
{
    const QPointF delta = position - m_orbitStart;
    const double headingDelta = delta.x() * kOrbitDegPerPx;
    // Dragging upwards tilts the view towards the horizon.
    const double pitchDelta = -delta.y() * kOrbitDegPerPx;
    const Camera start = m_orbitStartCamera;
    if (!m_hasPivot) {
        const double pitch = std::clamp(start.pitch() + pitchDelta, 0.0, kMaxOrbitPitchDeg);
        return start.rotateTo(start.heading() + headingDelta, pitch, start.roll());
    }
    // The pivot lies on the start camera's view direction; turn that direction in the
    // pivot's own frame and put the eye back at the same distance behind the pivot.
    const CameraFrame startFrame = CameraFrame::fromCamera(start);
    const Geodetic pivot = Geodesy::fromEcef(m_pivot);
    const EnuFrame pivotFrame = Geodesy::enuFrame(pivot.longitude, pivot.latitude);
    double heading = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    CameraFrame::anglesIn(pivotFrame, startFrame.forward, startFrame.up, start.heading(), &heading,
                          &pitch, &roll);
    heading += headingDelta;
    pitch = std::clamp(pitch + pitchDelta, 0.0, kMaxOrbitPitchDeg);
    const double distance = (m_pivot - startFrame.eye).length();
    CameraFrame frame;
    frame.forward = CameraFrame::forwardIn(pivotFrame, heading, pitch);
    frame.up = CameraFrame::upIn(pivotFrame, heading, pitch, roll);
    frame.eye = m_pivot - frame.forward * distance;
    return frame.toCamera(heading);
}

std::optional<Camera> SceneViewNavigation::wheel(const State &state, const QWheelEvent &event)
{
    const double notches = event.angleDelta().y() / kWheelNotch;
    const Camera &camera = state.camera;
    if (notches == 0.0 || !camera.isValid()) {
        return std::nullopt;
    }
    const double keep = std::pow(1.0 - kZoomSharePerNotch, notches);
    Vec3d targetEcef;
    Camera zoomed;
    if (!surfacePointAt(state, event.position(), &targetEcef)) {
        zoomed = camera.moveForward(camera.altitude() * kSkyZoomShareOfAltitude *
                                    (notches > 0.0 ? 1.0 : -1.0));
    } else {
        // Along the ray to the target; tilt and roll are kept as when panning, which from
        // far away lets the target drift a little instead of tilting the view.
        CameraFrame frame = CameraFrame::fromCamera(camera);
        frame.eye = targetEcef + (frame.eye - targetEcef) * keep;
        zoomed = frame.toCameraWithTilt(camera.pitch(), camera.roll());
    }
    if (zoomed.altitude() > kMaxZoomOutAltitudeM) {
        return std::nullopt;
    }
    return zoomed;
}

} // namespace Globe
