#pragma once

#include <QPointF>
#include <QSizeF>

#include <optional>

#include "geometry/Vec3d.h"
#include "scene/CameraFrame.h"

class QMouseEvent;
class QWheelEvent;

namespace Globe {

class Surface;

/// The scene view's own mouse navigation: left drag pans, right or middle drag orbits about
/// the surface point at the view centre, the wheel zooms towards the point under the cursor.
/// It knows no view: each event comes with the view's state, and a move or a wheel turn
/// answers the camera to set, if any, which the view applies (keeping it above the surface).
class SceneViewNavigation
{
public:
    /// What navigation needs of the view at an event.
    struct State
    {
        Camera camera;
        QSizeF viewportSize;
        /// May be null: the ellipsoid then stands for the terrain.
        const Surface *surface = nullptr;
    };

    void press(const State &state, const QMouseEvent &event);
    std::optional<Camera> move(const State &state, const QMouseEvent &event);
    /// Ends the drag of that button; it never moves the camera.
    void release(const QMouseEvent &event);
    /// Ends any drag, as when the view loses the mouse.
    void cancel();
    std::optional<Camera> wheel(const State &state, const QWheelEvent &event);

private:
    enum class Mode { None, Pan, Orbit };

    std::optional<Camera> pan(const State &state, const QPointF &position) const;
    Camera orbit(const QPointF &position) const;

    Mode m_mode = Mode::None;
    Qt::MouseButton m_button = Qt::NoButton;
    // Pan: the grabbed surface point (ECEF) and its distance from the Earth's centre.
    Vec3d m_grabbed;
    double m_grabbedRadiusM = 0.0;
    // Orbit: where the drag started, the pivot (ECEF) and the camera at the start.
    QPointF m_orbitStart;
    bool m_hasPivot = false;
    Vec3d m_pivot;
    Camera m_orbitStartCamera;
};

} // namespace Globe
