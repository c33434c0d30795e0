#pragma once

#include <QPointF>

#include "geometry/Vec3d.h"
#include "scene/CameraFrame.h"

class QMouseEvent;
class QWheelEvent;

namespace Globe {

class SceneQuickView;

/// The scene view's own mouse navigation: left drag pans, right or middle drag orbits about
/// the surface point at the view centre, the wheel zooms towards the point under the cursor.
/// It moves the camera only through the view, which keeps it above the surface.
class SceneViewNavigation
{
public:
    explicit SceneViewNavigation(SceneQuickView *view);

    void press(const QMouseEvent &event);
    void move(const QMouseEvent &event);
    /// Ends the drag of that button; it never moves the camera.
    void release(const QMouseEvent &event);
    /// Ends any drag, as when the view loses the mouse.
    void cancel();
    void wheel(const QWheelEvent &event);

private:
    enum class Mode { None, Pan, Orbit };

    void pan(const QPointF &position);
    void orbit(const QPointF &position);

    SceneQuickView *m_view;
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
