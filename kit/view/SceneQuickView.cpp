/*
 * Keeps the camera of a Qt Quick globe view, turns mouse input into camera moves, answers
 * questions about pixels and hands its state to the renderer. Changes end in scheduleRepaint, and
 * the next updatePaintNode copies the members into the ViewState that the renderer shares.
 * Navigation sets the camera through setViewpointCameraAndWait, which keeps it above the ground;
 * keepAboveSurface does the same when the ground itself changes. Identify requests are gathered
 * and answered in a later turn of the event loop. Mouse events go to the signal handlers first,
 * and a handler that accepts a press, a move or a wheel turn keeps it from the navigation.
 */
#include "Globe/SceneQuickView.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "render/SceneRenderer.h"
#include "render/ViewState.h"
#include "data/ModelLibrary.h"
#include "scene/SurfaceIntersector.h"
#include "scene/ViewProjection.h"
#include "view/FramePacer.h"
#include "view/GraphicsHitTester.h"
#include "view/ViewLog.h"
#include "view/SceneViewNavigation.h"

namespace Globe {

namespace {

// Whatever sets the camera, it stays this far above the surface under it.
constexpr double kMinClearanceM = 1.0;
// A new view looks straight down at the whole globe.
constexpr double kStartAltitudeM = 2.0e7;

SceneViewNavigation::State navigationState(const SceneQuickView &view)
{
    const Scene *scene = view.scene();
    return {view.currentViewpointCamera(), view.size(), scene ? scene->baseSurface() : nullptr};
}

} // namespace

SceneQuickView::SceneQuickView(QQuickItem *parent)
    : QQuickFramebufferObject(parent), m_graphicsOverlays(new GraphicsOverlayListModel(this)),
      m_camera(0.0, 0.0, kStartAltitudeM, 0.0, 0.0, 0.0),
      m_navigation(std::make_unique<SceneViewNavigation>()),
      m_renderState(std::make_shared<ViewState>()), m_models(std::make_shared<ModelLibrary>())
{
    m_renderState->frames = std::make_shared<FrameRequester>();
    // The requester is shared with the renderer, so the call is queued to the item's own thread,
    // where update() has to run.
    m_renderState->frames->setHandler([this]() {
        QMetaObject::invokeMethod(this, &SceneQuickView::scheduleRepaint, Qt::QueuedConnection);
    });
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::AllButtons);
    // An OpenGL framebuffer starts at the bottom left and the item at the top left; without this
    // the picture would be upside down.
    setMirrorVertically(true);
    connect(m_graphicsOverlays, &ObjectListModel::changed, this, [this]() {
        watchOverlays();
        overlaysChanged();
    });
    // Models load off this thread; each one ready is drawn in the next frame.
    m_models->setReadyHandler([this]() {
        QMetaObject::invokeMethod(this, &SceneQuickView::overlaysChanged, Qt::QueuedConnection);
    });
}

SceneQuickView::~SceneQuickView()
{
    // The renderer may keep the library and the requester after the view has gone.
    m_models->setReadyHandler(nullptr);
    m_renderState->frames->setHandler(nullptr);
}

Scene *SceneQuickView::scene() const
{
    return m_scene;
}

void SceneQuickView::setScene(Scene *scene)
{
    if (m_scene == scene) {
        return;
    }
    m_scene = scene;
    watchScene();
    scheduleRepaint();
}

void SceneQuickView::watchScene()
{
    // Lets go of the scene before, so that its changes no longer repaint this view. The
    // connections are dropped by handle, which needs no pointer to a scene that may be gone.
    for (const QMetaObject::Connection &connection : qAsConst(m_sceneConnections)) {
        disconnect(connection);
    }
    m_sceneConnections.clear();
    if (!m_scene) {
        return;
    }
    m_sceneConnections.append(
        connect(m_scene, &Scene::changed, this, &SceneQuickView::scheduleRepaint));
    // The view must be drawn once more without a scene that was deleted.
    m_sceneConnections.append(
        connect(m_scene, &QObject::destroyed, this, &SceneQuickView::scheduleRepaint));
    if (Basemap *basemap = m_scene->basemap()) {
        m_sceneConnections.append(
            connect(basemap, &Basemap::loaded, this, &SceneQuickView::scheduleRepaint));
    }
    if (Surface *surface = m_scene->baseSurface()) {
        m_sceneConnections.append(
            connect(surface, &Surface::changed, this, &SceneQuickView::scheduleRepaint));
        // Terrain that arrives later can be higher than the ground the camera was checked against.
        m_sceneConnections.append(
            connect(surface, &Surface::changed, this, &SceneQuickView::keepAboveSurface));
    }
    // The camera stays as it was under the scene before, and the new ground may stand above it.
    keepAboveSurface();
}

void SceneQuickView::keepAboveSurface()
{
    // Raises the camera but does not lower it: over ground at 1500 m the floor is 1501 m, so a
    // camera at 1200 m goes up to 1501 m and one at 3000 m stays.
    const double floor =
        surfaceElevationAt(m_camera.longitude(), m_camera.latitude()) + kMinClearanceM;
    if (m_camera.isValid() && m_camera.altitude() < floor) {
        m_camera = m_camera.elevate(floor);
        scheduleRepaint();
        emit viewpointChanged();
    }
}

void SceneQuickView::watchOverlays()
{
    // All connections are made anew on each change of the list, which leaves none to an overlay
    // that was taken out and no doubles for those that stayed.
    for (const QMetaObject::Connection &connection : qAsConst(m_overlayConnections)) {
        disconnect(connection);
    }
    m_overlayConnections.clear();
    for (int i = 0; i < m_graphicsOverlays->size(); ++i) {
        watchOverlay(m_graphicsOverlays->at(i));
    }
}

void SceneQuickView::watchOverlay(GraphicsOverlay *overlay)
{
    m_overlayConnections.append(
        connect(overlay, &GraphicsOverlay::changed, this, &SceneQuickView::overlaysChanged));
}

void SceneQuickView::overlaysChanged()
{
    // updatePaintNode passes this number on. Camera and scene changes leave it alone, so it tells
    // a change of graphics or models from a mere repaint.
    ++m_overlaysRevision;
    scheduleRepaint();
}

void SceneQuickView::scheduleRepaint()
{
    // update() coalesces: any number of calls within one turn of the event loop cost one frame.
    update();
}

double SceneQuickView::surfaceElevationAt(double longitude, double latitude) const
{
    const Surface *surface = m_scene ? m_scene->baseSurface() : nullptr;
    // Without a surface the ellipsoid is the ground, at height 0.
    return surface ? surface->elevationAt(longitude, latitude) : 0.0;
}

void SceneQuickView::navigateTo(const std::optional<Camera> &camera)
{
    // Navigation gives no camera for an event that moves nothing; then there is no repaint and no
    // signal.
    if (camera) {
        setViewpointCameraAndWait(*camera);
    }
}

bool SceneQuickView::setViewpointCameraAndWait(const Camera &camera)
{
    if (!camera.isValid()) {
        qCWarning(lcGlobeView)
            << "Refusing an invalid camera (a position or angle is not a number)";
        return false;
    }
    // The floor is that of the place the camera goes to, not of the one it leaves.
    const double floor = surfaceElevationAt(camera.longitude(), camera.latitude()) + kMinClearanceM;
    m_camera = camera.altitude() < floor ? camera.elevate(floor) : camera;
    scheduleRepaint();
    // Last: a handler may set another camera from inside, which must find this one applied.
    emit viewpointChanged();
    return true;
}

Point SceneQuickView::screenToBaseSurface(double x, double y) const
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        qCWarning(lcGlobeView) << "screenToBaseSurface: the pixel" << x << y << "is not a number";
        return Point();
    }
    // Made from the camera as it is now, so the answer fits a camera set a moment ago, before a
    // frame has shown it.
    const ViewProjection projection(m_camera, size());
    Geodetic at;
    if (!SurfaceIntersector(m_scene ? m_scene->baseSurface() : nullptr)
             .pointAt(projection, QPointF(x, y), &at)) {
        return Point();
    }
    return Point(at.longitude, at.latitude, at.height, SpatialReference::wgs84());
}

QPointF SceneQuickView::locationToScreen(const Point &location) const
{
    // Not a number in both coordinates means there is no pixel. Callers have to test for it with
    // isnan, as NaN equals nothing, itself included.
    const QPointF behind(std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::quiet_NaN());
    if (location.isEmpty()) {
        return behind;
    }
    // A location without a height is taken on the ellipsoid, not on the terrain.
    const double z = location.hasZ() ? location.z() : 0.0;
    QPointF pixel;
    const ViewProjection projection(m_camera, size());
    // project looks at the depth alone, so a place outside the viewport or on the far side of the
    // globe still gets a pixel.
    return projection.project(Geodesy::toEcef(location.x(), location.y(), z), &pixel) ? pixel
                                                                                      : behind;
}

TaskWatcher SceneQuickView::identifyGraphicsOverlay(GraphicsOverlay *overlay, double x, double y,
                                                    double tolerance, bool popupsOnly,
                                                    int maxResults)
{
    // Globe has no pop-ups: every graphic takes part.
    Q_UNUSED(popupsOnly)
    if (!overlay) {
        qCWarning(lcGlobeView) << "identifyGraphicsOverlay: no overlay given; the answer is empty";
    }
    // This warns without returning: the request is queued all the same, so that its task gets a
    // completed signal, and the hit tester finds nothing for such a tolerance.
    if (!std::isfinite(tolerance) || tolerance < 0.0) {
        qCWarning(lcGlobeView) << "identifyGraphicsOverlay: tolerance" << tolerance
                               << "is not a number of pixels, 0 or more; the answer is empty";
    }
    if (maxResults < 1) {
        qCWarning(lcGlobeView) << "identifyGraphicsOverlay: maxResults" << maxResults
                               << "is below 1; using 1";
        maxResults = 1;
    }
    const QUuid taskId = QUuid::createUuid();
    // The first request in an empty queue posts the call and later ones join it: three requests in
    // one turn make one call and three signals.
    const bool idle = m_pendingIdentifies.isEmpty();
    m_pendingIdentifies.append(PendingIdentify{taskId, overlay, x, y, tolerance, maxResults});
    if (idle) {
        QMetaObject::invokeMethod(
            this, [this]() { answerPendingIdentifies(); }, Qt::QueuedConnection);
    }
    return TaskWatcher(taskId);
}

void SceneQuickView::answerPendingIdentifies()
{
    // Requests made by the handlers below are answered in a later turn, never inside these.
    const QList<PendingIdentify> pending = std::exchange(m_pendingIdentifies, {});
    // A handler may delete this view. After that no member may be touched, so the loop checks
    // after every signal.
    const QPointer<SceneQuickView> alive(this);
    for (const PendingIdentify &request : pending) {
        QList<Graphic *> found;
        GraphicsOverlay *overlay = request.overlay;
        const double x = request.x;
        const double y = request.y;
        if (overlay && overlay->isVisible() && std::isfinite(x) && std::isfinite(y)) {
            // Made for each request, since the handler of an earlier one may have moved the
            // camera.
            const ViewProjection projection(m_camera, size());
            GraphicsHitTester tester(projection, m_scene ? m_scene->baseSurface() : nullptr,
                                     *m_models);
            found = tester.identify(*overlay, QPointF(x, y), request.tolerance, request.maxResults);
        }
        // The result is deleted at the end of this round, so a handler must copy what it wants to
        // keep and has to be connected directly.
        const std::unique_ptr<IdentifyGraphicsOverlayResult> result(
            new IdentifyGraphicsOverlayResult(overlay, found));
        emit identifyGraphicsOverlayCompleted(request.taskId, result.get());
        if (!alive) {
            return;
        }
    }
}

void SceneQuickView::trackPress(const QMouseEvent &event)
{
    // Presses are kept per button, so a click with one button is judged apart from another that is
    // held.
    m_buttonPresses.insert(int(event.button()), ButtonPress{event.localPos(), false});
}

void SceneQuickView::trackMove(const QMouseEvent &event)
{
    const double slop = QGuiApplication::styleHints()->startDragDistance();
    for (auto it = m_buttonPresses.begin(); it != m_buttonPresses.end(); ++it) {
        const QPointF travel = event.localPos() - it->position;
        if (std::hypot(travel.x(), travel.y()) >= slop) {
            // Stays set until the button is released or the grab is lost: a pointer that wanders
            // off and comes back does not click.
            it->dragged = true;
        }
    }
}

bool SceneQuickView::takeClick(const QMouseEvent &event)
{
    const auto found = m_buttonPresses.constFind(int(event.button()));
    // There is no press on record when mouseUngrabEvent has cleared it.
    if (found == m_buttonPresses.constEnd()) {
        return false;
    }
    const double slop = QGuiApplication::styleHints()->startDragDistance();
    const QPointF travel = event.localPos() - found->position;
    // The place of the release is tested too, as the last stretch of the way may have come without
    // a move event.
    const bool click = !found->dragged && std::hypot(travel.x(), travel.y()) < slop;
    m_buttonPresses.erase(found);
    return click;
}

void SceneQuickView::mousePressEvent(QMouseEvent *event)
{
    // Noted before the handlers run, so a press that a handler takes can still become a click.
    trackPress(*event);
    // The flag is cleared so that, after the signal, it tells whether a handler took the event.
    event->setAccepted(false);
    emit mousePressed(*event);
    if (!event->isAccepted()) {
        m_navigation->press(navigationState(*this), *event);
    }
    // Taken for Qt in any case: the item keeps the grab and gets the moves and the release.
    event->accept();
}

void SceneQuickView::mouseReleaseEvent(QMouseEvent *event)
{
    // Settled before the handlers run, which may change the presses on record.
    const bool click = takeClick(*event);
    event->setAccepted(false);
    emit mouseReleased(*event);
    // Ending a drag moves nothing, so it ends whether or not a handler took the release.
    m_navigation->release(*event);
    if (click) {
        // Cleared again, as a handler of mouseReleased may have set it and the click is offered
        // separately.
        event->setAccepted(false);
        emit mouseClicked(*event);
    }
    event->accept();
}

void SceneQuickView::mouseMoveEvent(QMouseEvent *event)
{
    trackMove(*event);
    event->setAccepted(false);
    emit mouseMoved(*event);
    if (!event->isAccepted()) {
        navigateTo(m_navigation->move(navigationState(*this), *event));
    }
    event->accept();
}

void SceneQuickView::mouseUngrabEvent()
{
    // The grab is lost, so no release will follow. Without this the drag would go on with the next
    // move, and an old press could still count as a click.
    m_navigation->cancel();
    m_buttonPresses.clear();
}

void SceneQuickView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Navigation has no part in double clicks; they go to the handlers alone.
    event->setAccepted(false);
    emit mouseDoubleClicked(*event);
    event->accept();
}

void SceneQuickView::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(false);
    emit mouseWheelChanged(*event);
    if (!event->isAccepted()) {
        navigateTo(m_navigation->wheel(navigationState(*this), *event));
    }
    event->accept();
}

QSGNode *SceneQuickView::updatePaintNode(QSGNode *node, UpdatePaintNodeData *data)
{
    // With the threaded render loop Qt calls this on the render thread while the GUI thread is
    // blocked, which is why the members can be copied without a lock.
    ViewState &state = *m_renderState;
    state.camera = m_camera;
    state.overlaysRevision = m_overlaysRevision;
    state.size = size();
    state.window = window();
    state.devicePixelRatio = state.window ? state.window->effectiveDevicePixelRatio() : 1.0;
    state.scene = m_scene;
    state.overlays = m_graphicsOverlays;
    Basemap *basemap = m_scene ? m_scene->basemap() : nullptr;
    if (basemap) {
        // Read when first drawn.
        basemap->load();
    }
    state.imagery = basemap ? basemap->imagery() : nullptr;
    state.places = basemap ? basemap->places() : nullptr;
    state.tiledImagery = basemap ? basemap->tiledImagery() : nullptr;
    state.models = m_models;
    // Comes last: the base class creates the renderer when there is none yet and synchronizes it
    // in this call, so the state must be complete by now.
    return QQuickFramebufferObject::updatePaintNode(node, data);
}

void SceneQuickView::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemSceneChange) {
        // The window is null when the item leaves its window; pace ignores that.
        FramePacer::pace(value.window);
    }
    QQuickFramebufferObject::itemChange(change, value);
}

QQuickFramebufferObject::Renderer *SceneQuickView::createRenderer() const
{
    // The base class owns the renderer. Sharing the state lets the renderer outlive the view.
    return new SceneRenderer(m_renderState);
}

} // namespace Globe
