#pragma once

#include <QPoint>
#include <QQuickWindow>

#include <memory>

#include "Globe/Point.h"
#include "Globe/SceneQuickView.h"
#include "scene/SkyvaneDronesoftware.h"

/// A real window with a scene view that fills it and a controller set up on that view, as the
/// window document builds them, plus the user's gestures on it.
class ControllerWindow
{
public:
    static constexpr int kWidthPx = 800;
    static constexpr int kHeightPx = 600;

    ControllerWindow();
    ~ControllerWindow();

    QQuickWindow *window() const { return m_window.get(); }
    Globe::SceneQuickView *view() const { return m_view; }
    SkyvaneDronesoftware *controller() const { return m_controller.get(); }

    /// Identify answers that the view has delivered so far.
    int answers() const { return *m_answers; }
    /// Waits until the view has delivered `count` answers in all; false on time-out.
    bool waitForAnswers(int count);

    /// Where waypoint n's marker is drawn (its z is metres above the terrain).
    QPoint markerScreen(int n) const;
    int waypointCount() const;

    /// A left click that waits for both of its answers, the press's before the release.
    void click(const QPoint &pos);
    /// A press that waits for its answer, so that the press's pick lands before anything else.
    void pressAndWait(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);
    void move(const QPoint &pos);
    void release(const QPoint &pos, Qt::MouseButton button = Qt::LeftButton);

    /// Clicks on ground until `count` waypoints exist, on a row across the view's centre.
    void addWaypoints(int count);

private:
    std::unique_ptr<QQuickWindow> m_window;
    Globe::SceneQuickView *m_view;
    std::unique_ptr<SkyvaneDronesoftware> m_controller;
    std::shared_ptr<int> m_answers;
    int m_requests = 0;
    QPoint m_pressPos;
    QPoint m_lastPos;
    int m_travelPx = 0;
};
