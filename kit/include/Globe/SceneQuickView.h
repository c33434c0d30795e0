#pragma once

#include <QHash>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickFramebufferObject>
#include <QUuid>
#include <QWheelEvent>

#include <memory>
#include <optional>

#include "Globe/Camera.h"
#include "Globe/GraphicsOverlayListModel.h"
#include "Globe/IdentifyGraphicsOverlayResult.h"
#include "Globe/Point.h"
#include "Globe/Scene.h"
#include "Globe/TaskWatcher.h"

namespace Globe {

class ModelLibrary;
class SceneViewNavigation;
struct ViewState;

/// The 3D scene view: a Qt Quick item that draws a scene with its graphics overlays from a
/// camera, navigates with the mouse and answers picking questions.
///
/// Input: every mouse button and the wheel are taken. Each press, release, move, double
/// click and wheel event is first emitted, unaccepted, through the matching signal; an event
/// still unaccepted after the signal returns drives the view's own navigation (left drag
/// pans, right or middle drag orbits, the wheel zooms), an accepted one does not.
/// `mouseClicked` follows `mouseReleased` when press and release of one button stayed within
/// the platform's drag distance.
///
/// Positions are in the item's logical pixels. The camera never goes below 1 m above the
/// surface under it.
class SceneQuickView : public QQuickFramebufferObject
{
    Q_OBJECT

public:
    explicit SceneQuickView(QQuickItem *parent = nullptr);
    ~SceneQuickView() override;

    Scene *scene() const;
    void setScene(Scene *scene);

    GraphicsOverlayListModel *graphicsOverlays() const { return m_graphicsOverlays; }

    Camera currentViewpointCamera() const { return m_camera; }
    /// Applies the camera (raised to 1 m above the surface if it is lower) before it returns,
    /// emitting `viewpointChanged` inside the call. Returns false for an invalid camera.
    bool setViewpointCameraAndWait(const Camera &camera);

    /// The surface point under the pixel (x longitude, y latitude, z surface height, WGS 84);
    /// the empty point where the ray through it meets no surface.
    Point screenToBaseSurface(double x, double y) const;
    /// The pixel where a WGS 84 point (z above the ellipsoid) is seen; (NaN, NaN) when it is
    /// behind the camera.
    QPointF locationToScreen(const Point &location) const;

    /// Starts finding the visible graphics of `overlay` whose drawn footprint lies within
    /// `tolerance` pixels of (x, y), nearest first, at most `maxResults`. Never answers inside
    /// the call: `identifyGraphicsOverlayCompleted` follows later on this thread.
    TaskWatcher identifyGraphicsOverlay(GraphicsOverlay *overlay, double x, double y,
                                        double tolerance, bool popupsOnly, int maxResults = 1);

    QQuickFramebufferObject::Renderer *createRenderer() const override;

signals:
    void mousePressed(QMouseEvent &mouseEvent);
    void mouseReleased(QMouseEvent &mouseEvent);
    void mouseMoved(QMouseEvent &mouseEvent);
    void mouseClicked(QMouseEvent &mouseEvent);
    void mouseDoubleClicked(QMouseEvent &mouseEvent);
    void mouseWheelChanged(QWheelEvent &wheelEvent);
    void viewpointChanged();
    void identifyGraphicsOverlayCompleted(QUuid taskId,
                                          Globe::IdentifyGraphicsOverlayResult *identifyResult);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;
    /// Fills what the renderer draws, right before Qt asks it to synchronize.
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    /// In a window, paces its frames so that the GUI thread never waits for one in flight.
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    struct PendingIdentify
    {
        QUuid taskId;
        QPointer<GraphicsOverlay> overlay;
        double x;
        double y;
        double tolerance;
        int maxResults;
    };

    struct ButtonPress
    {
        QPointF position;
        bool dragged = false;
    };

    void watchScene();
    /// Raises the camera when the ground under it rose (new heights arrived).
    void keepAboveSurface();
    void watchOverlay(GraphicsOverlay *overlay);
    void scheduleRepaint();
    /// Something the overlays draw may have changed: the renderer collects them again.
    void overlaysChanged();
    void answerPendingIdentifies();
    void watchOverlays();
    double surfaceElevationAt(double longitude, double latitude) const;
    /// Applies a camera navigation answered, if it answered one.
    void navigateTo(const std::optional<Camera> &camera);
    void trackPress(const QMouseEvent &event);
    void trackMove(const QMouseEvent &event);
    bool takeClick(const QMouseEvent &event);

    QPointer<Scene> m_scene;
    GraphicsOverlayListModel *m_graphicsOverlays;
    Camera m_camera;
    std::unique_ptr<SceneViewNavigation> m_navigation;
    QList<PendingIdentify> m_pendingIdentifies;
    QList<QMetaObject::Connection> m_sceneConnections;
    QList<QMetaObject::Connection> m_overlayConnections;
    quint64 m_overlaysRevision = 0;
    // By button: where it went down and whether it has since moved past the drag distance.
    QHash<int, ButtonPress> m_buttonPresses;
    // Written by the view and read by its renderer, both while the GUI thread waits.
    std::shared_ptr<ViewState> m_renderState;
    // Shared with the renderer, which draws the models the view picks.
    std::shared_ptr<ModelLibrary> m_models;
};

} // namespace Globe
