/*
 * Drives the scene view in a shown window with synthetic mouse and wheel events and checks the
 * camera, the picked points and the identified graphics that result. Before each run init() builds
 * a window, a view, a scene and a plateau 120 m high, and puts the camera 1000 m up looking
 * straight down. Picking is checked by going from pixel to ground and back, and navigation by
 * whether a ground point stays under its pixel. Identify requests are answered later through a
 * signal, so the helper for them runs the event loop until its own answer arrives. Elevation
 * sources are owned here and must outlive the surface that points to them.
 */
#include <QtTest>

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <memory>

#include "Globe/Basemap.h"
#include "Globe/ElevationSource.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/ModelSceneSymbol.h"
#include "Globe/Polyline.h"
#include "Globe/SceneQuickView.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "MessageRecorder.h"
#include "PlateauSource.h"
#include "RidgeSource.h"
#include "geometry/Geodesy.h"
#include "render/SceneRenderer.h"

using namespace Globe;

namespace {

constexpr double kPlateauM = 120.0;
constexpr double kLatitude = 47.741574;
constexpr double kLongitude = -122.153204;
const QSize kViewSize(800, 600);
const QPointF kCentre(400, 300);

/// Terrain rising eastwards up to a ridge, so that the ray refinement has something to find.
class SlopeSource : public ElevationSource
{
public:
    bool heightAt(double longitude, double, double *heightM) const override
    {
        *heightM = kPlateauM + std::clamp((longitude + 122.15) * 20000.0, 0.0, 3000.0);
        return true;
    }
};

/// Ground at a height that can change later, announced as new heights arriving.
class RisingSource : public ElevationSource
{
public:
    double heightM = 0.0;

    bool heightAt(double, double, double *height) const override
    {
        *height = heightM;
        return true;
    }
    void rise(double to)
    {
        // The height is stored before the signal goes out, because a listener may ask heightAt()
        // from inside its handler. The rectangle spans longitude -123 to -121 and latitude 47 to
        // 49, which has to include the camera's place for the change to concern it.
        heightM = to;
        emit heightsChanged(QRectF(-123.0, 47.0, 2.0, 2.0));
    }
};

/// A ridge 1000 m high, this far (3.7 km) east of the test place.
constexpr double kRidgeEastDeg = 0.05;

/// The ground the picking over terrain is tested on.
enum class Ground { Plateau, Ridge, Ellipsoid };

double metresBetween(const Point &a, const Point &b)
{
    // Straight line distance through ECEF space, so a difference in height counts as much as one
    // on the ground. Point has longitude as x and latitude as y, the reverse of the order in
    // Camera.
    return (Geodesy::toEcef(a.x(), a.y(), a.z()) - Geodesy::toEcef(b.x(), b.y(), b.z())).length();
}

double pixelsBetween(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// Camera takes latitude, longitude, altitude, heading, pitch and roll. Pitch 0 looks straight down
// and 90 looks level.
const Camera kDownCamera(kLatitude, kLongitude, 1000.0, 0.0, 0.0, 0.0);
const Camera kObliqueCamera(kLatitude, kLongitude, 600.0, 30.0, 60.0, 0.0);
// Low, looking east just below the horizon: at the ridge, and over the curve of the Earth.
const Camera kEastwardCamera(kLatitude, kLongitude, 200.0, 90.0, 88.0, 0.0);

void sendWheel(QWindow *window, const QPointF &position, int delta)
{
    // The delta goes in as an angle, in which 120 is one notch of an ordinary wheel. A positive
    // value zooms in. The pixel delta is left empty, as it is for a mouse without fine scrolling.
    QWheelEvent wheel(position, window->mapToGlobal(position.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent, not posted: the view has handled the event when this returns, so callers can compare
    // the camera at once.
    QCoreApplication::sendEvent(window, &wheel);
}

} // namespace

// Lets Ground be a column of a data table. The macro specialises a template of Qt and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Ground)

/// The scene view in a real window: input contract, navigation, picking and the camera floor.
class SceneQuickViewTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void surfaceUnderStraightDownCamera();
    void surfacePointLiesOnTheRayAndTheTerrain_data();
    void surfacePointLiesOnTheRayAndTheTerrain();
    void skyPixelIsEmpty();
    void cameraRisesWithArrivingHeights();
    void panKeepsGrabbedPointUnderCursor_data();
    void panKeepsGrabbedPointUnderCursor();
    void orbitTurnsAboutTheCentrePoint();
    void wheelZoomsTowardsTheCursor();
    void acceptedEventsDoNotNavigate();
    void pressLeftUnacceptedStillDeliversMovesAndRelease();
    void acceptedReleaseStillEndsTheDrag();
    void clickVersusDrag_data();
    void clickVersusDrag();
    void cameraFloor();
    void wheelForwardStopsAtTheGround();
    void invalidCameraIsRefused();
    void viewpointChangedReentrancy();
    void identifyFindsNearestWithinTolerance();
    void identifyRefusesAToleranceThatIsNoNumberOfPixels_data();
    void identifyRefusesAToleranceThatIsNoNumberOfPixels();
    void identifySkipsInvisible();
    void identifyPlacesRelativeAboveTerrain();
    void identifyLinesAndModels();
    void identifySkipsWhatTheGroundHides_data();
    void identifySkipsWhatTheGroundHides();
    void identifyPassesOverHiddenToTheNextSeen();
    void identifyResultIsDeletedAfterTheSignal();
    void identifyOfDestroyedOverlayIsEmpty();
    void viewDestroyedWhileAnswering();
    void overlayChangeSchedulesAFrame();

private:
    Graphic *addMarker(GraphicsOverlay *overlay, const QPointF &pixel, float size = 20.0f);
    void setGround(Ground ground);
    /// Where a graphic placed relative to the terrain is drawn.
    QPointF relativeToScreen(double longitude, double latitude, double heightM) const;
    // Waits for the answer to a single request and returns its graphics in the order given. The
    // list is empty when nothing was hit and also when no answer came in time.
    QList<Graphic *> identifyNow(GraphicsOverlay *overlay, const QPointF &pixel, double tolerance,
                                 int maxResults = 1);
    void drag(Qt::MouseButton button, const QPointF &from, const QPointF &to, int steps);

    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the window through its content item. A case that deletes the view itself has to
    // clear this pointer.
    SceneQuickView *m_view = nullptr;
    Scene *m_scene = nullptr;
    // The surface keeps only a plain pointer to this source, so it has to leave the surface's
    // list, or the scene has to be gone, before it is reset.
    std::unique_ptr<ElevationSource> m_source;
};

void SceneQuickViewTest::init()
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(kViewSize);
    // Being a child of the content item makes the window delete the view, and the scene goes with
    // the view as its child.
    m_view = new SceneQuickView(m_window->contentItem());
    m_view->setSize(kViewSize);
    m_scene = new Scene(Basemap::imageryWithLabels(m_view), m_view);
    m_source = std::make_unique<PlateauSource>(kPlateauM);
    m_scene->baseSurface()->elevationSources()->append(m_source.get());
    m_view->setScene(m_scene);
    // The camera is set before the window is shown, so every case starts from the same view, and
    // signal spies made later do not count this change.
    QVERIFY(m_view->setViewpointCameraAndWait(kDownCamera));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void SceneQuickViewTest::cleanup()
{
    // The window goes first, and the view, scene and surface with it, while the source they refer
    // to is still alive. The last two lines only drop pointers that no longer lead anywhere.
    m_window.reset();
    m_source.reset();
    m_view = nullptr;
    m_scene = nullptr;
}

Graphic *SceneQuickViewTest::addMarker(GraphicsOverlay *overlay, const QPointF &pixel, float size)
{
    // Picks the ground through the present camera, so set the camera before calling this. A marker
    // added earlier stays at its place on the ground and not at its pixel when the camera moves.
    const Point ground = m_view->screenToBaseSurface(pixel.x(), pixel.y());
    // Symbol and graphic are children of the overlay, so deleting the overlay deletes both.
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, size, overlay);
    auto *graphic = new Graphic(ground, symbol, overlay);
    overlay->graphics()->append(graphic);
    return graphic;
}

void SceneQuickViewTest::setGround(Ground ground)
{
    // The list is emptied before the source is destroyed, so the surface never holds a pointer to
    // a deleted source.
    m_scene->baseSurface()->elevationSources()->clear();
    m_source.reset();
    if (ground == Ground::Plateau) {
        m_source = std::make_unique<PlateauSource>(kPlateauM);
    } else if (ground == Ground::Ridge) {
        m_source = std::make_unique<RidgeSource>(kLongitude + kRidgeEastDeg);
    }
    // For the ellipsoid no source is made, and the surface is left with an empty list.
    if (m_source) {
        m_scene->baseSurface()->elevationSources()->append(m_source.get());
    }
}

QPointF SceneQuickViewTest::relativeToScreen(double longitude, double latitude,
                                             double heightM) const
{
    // Adds the terrain height by hand to get an absolute point. This gives the tests an expected
    // pixel that does not come from the code that places graphics.
    const double ground = m_scene->baseSurface()->elevationAt(longitude, latitude);
    return m_view->locationToScreen(Point(longitude, latitude, ground + heightM));
}

QList<Graphic *> SceneQuickViewTest::identifyNow(GraphicsOverlay *overlay, const QPointF &pixel,
                                                 double tolerance, int maxResults)
{
    QList<Graphic *> found;
    bool answered = false;
    const TaskWatcher task = m_view->identifyGraphicsOverlay(overlay, pixel.x(), pixel.y(),
                                                             tolerance, false, maxResults);
    // Connecting after the request is early enough, because an answer never comes from inside the
    // call. The id check passes over answers to other requests.
    const auto connection = connect(m_view, &SceneQuickView::identifyGraphicsOverlayCompleted,
                                    [&](QUuid taskId, IdentifyGraphicsOverlayResult *result) {
                                        if (taskId == task.taskId()) {
                                            // The list is copied out here because the result
                                            // object is deleted once the signal has been
                                            // delivered.
                                            found = result->graphics();
                                            answered = true;
                                        }
                                    });
    // On a timeout the macro returns from the function it stands in, without a value. The lambda
    // gives it a void function, so this helper can still disconnect and return a list.
    [&]() { QTRY_VERIFY(answered); }();
    // The handler refers to locals of this call and must not stay connected once they are gone.
    disconnect(connection);
    return found;
}

void SceneQuickViewTest::drag(Qt::MouseButton button, const QPointF &from, const QPointF &to,
                              int steps)
{
    QTest::mousePress(m_window.get(), button, Qt::NoModifier, from.toPoint());
    for (int i = 1; i <= steps; ++i) {
        // Positions are spread evenly and rounded to whole pixels. From (300, 300) to (500, 400)
        // in 4 steps the moves go to (350, 325), (400, 350), (450, 375) and (500, 400), so the
        // release adds no travel of its own.
        QTest::mouseMove(m_window.get(), (from + (to - from) * (double(i) / steps)).toPoint());
    }
    QTest::mouseRelease(m_window.get(), button, Qt::NoModifier, to.toPoint());
}

void SceneQuickViewTest::surfaceUnderStraightDownCamera()
{
    const Point below = m_view->screenToBaseSurface(kCentre.x(), kCentre.y());
    QVERIFY(!below.isEmpty());
    // 1e-7 degrees is about a centimetre on the ground.
    QVERIFY(std::abs(below.x() - kDownCamera.longitude()) < 1e-7);
    QVERIFY(std::abs(below.y() - kDownCamera.latitude()) < 1e-7);
    QVERIFY(std::abs(below.z() - kPlateauM) < 1e-6);
    QCOMPARE(below.spatialReference().wkid(), SpatialReference::kWgs84Wkid);
}

void SceneQuickViewTest::surfacePointLiesOnTheRayAndTheTerrain_data()
{
    QTest::addColumn<Camera>("camera");
    QTest::addColumn<QPointF>("pixel");
    QTest::newRow("down, corner") << kDownCamera << QPointF(5, 5);
    QTest::newRow("oblique, centre") << kObliqueCamera << kCentre;
    QTest::newRow("oblique, near the horizon") << kObliqueCamera << QPointF(700, 120);
    // The slope is 1120 m high at this longitude, above the 150 m asked for. The view keeps the
    // camera 1 m over the ground, so the ray starts just above the slope and looks along it as it
    // rises.
    QTest::newRow("grazing from low") << Camera(47.7, -122.1, 150.0, 90.0, 88.0, 0.0) << kCentre;
    QTest::newRow("from space") << Camera(20.0, -100.0, 1.5e7, 0.0, 0.0, 0.0) << QPointF(300, 200);
}

void SceneQuickViewTest::surfacePointLiesOnTheRayAndTheTerrain()
{
    QFETCH(Camera, camera);
    QFETCH(QPointF, pixel);
    SlopeSource slope;
    // Put ahead of the plateau in the list so that the slope supplies the heights.
    m_scene->baseSurface()->elevationSources()->insert(0, &slope);
    QVERIFY(m_view->setViewpointCameraAndWait(camera));
    const Point hit = m_view->screenToBaseSurface(pixel.x(), pixel.y());
    QVERIFY(!hit.isEmpty());
    // Two checks that only together fix the point: this one puts it on the terrain, the next one
    // on the ray through the pixel. A point on the ellipsoid below would pass neither for long
    // slanting rays.
    QVERIFY(std::abs(hit.z() - m_scene->baseSurface()->elevationAt(hit.x(), hit.y())) < 1e-9);
    QVERIFY(pixelsBetween(m_view->locationToScreen(hit), pixel) < 0.05);
    // The slope is a local while the scene lives on until cleanup(), so it has to leave the list
    // before this function ends.
    m_scene->baseSurface()->elevationSources()->removeAt(0);
}

void SceneQuickViewTest::cameraRisesWithArrivingHeights()
{
    RisingSource ground;
    m_scene->baseSurface()->elevationSources()->insert(0, &ground);
    QVERIFY(m_view->setViewpointCameraAndWait(Camera(47.74, -122.15, 20.0, 0.0, 60.0, 0.0)));
    // Made after the camera is set, so it counts only the moves caused by arriving heights.
    QSignalSpy moved(m_view, &SceneQuickView::viewpointChanged);
    // Heights arriving for the ground under the camera lift it to stay 1 m above.
    ground.rise(500.0);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(m_view->currentViewpointCamera().altitude(), 501.0);
    // Ground that sinks again does not take the camera down with it: the floor only pushes
    // upwards, and where nothing moved nothing is announced.
    ground.rise(100.0);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(m_view->currentViewpointCamera().altitude(), 501.0);
    m_scene->baseSurface()->elevationSources()->removeAt(0);
}

void SceneQuickViewTest::skyPixelIsEmpty()
{
    // Pitch 90 looks level. From 1000 m the horizon dips by about one degree, roughly a dozen
    // pixels below the middle row, so row 10 is sky and row 590 is ground.
    QVERIFY(m_view->setViewpointCameraAndWait(Camera(47.7, -122.1, 1000.0, 0.0, 90.0, 0.0)));
    QVERIFY(m_view->screenToBaseSurface(400, 10).isEmpty());
    QVERIFY(!m_view->screenToBaseSurface(400, 590).isEmpty());
    // A pixel that is not a number gives the same empty point as the sky, but with a warning,
    // since it points to a mistake in the caller.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not a number"));
    QVERIFY(m_view->screenToBaseSurface(qQNaN(), 10).isEmpty());
}

void SceneQuickViewTest::panKeepsGrabbedPointUnderCursor_data()
{
    QTest::addColumn<Camera>("camera");
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::newRow("down") << kDownCamera << QPointF(400, 300) << QPointF(560, 420);
    QTest::newRow("oblique") << kObliqueCamera << QPointF(300, 450) << QPointF(420, 380);
    QTest::newRow("from space") << Camera(30.0, 10.0, 1.0e7, 0.0, 0.0, 0.0) << QPointF(350, 280)
                                << QPointF(450, 330);
    // Heading, tilt and roll all take part here, so a pan that moved the camera along fixed screen
    // axes would let the point slip away.
    QTest::newRow("rolled, over a long way")
        << Camera(-40.0, 170.0, 3.0e5, 300.0, 40.0, 10.0) << QPointF(100, 500) << QPointF(700, 100);
}

void SceneQuickViewTest::panKeepsGrabbedPointUnderCursor()
{
    QFETCH(Camera, camera);
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QVERIFY(m_view->setViewpointCameraAndWait(camera));
    // Taken before the press, through the same pixel that the press will grab.
    const Point grabbed = m_view->screenToBaseSurface(from.x(), from.y());
    QSignalSpy viewpoint(m_view, &SceneQuickView::viewpointChanged);
    QTest::mousePress(m_window.get(), Qt::LeftButton, Qt::NoModifier, from.toPoint());
    const int steps = 5;
    for (int i = 1; i <= steps; ++i) {
        // Mouse events carry whole pixels, so the point is compared with the rounded position that
        // was sent and not with the exact fraction of the way.
        const QPoint at = (from + (to - from) * (double(i) / steps)).toPoint();
        QTest::mouseMove(m_window.get(), at);
        // Checked after every move, as an error that builds up on the way could cancel out at the
        // end. That is why drag() is not used here.
        const double off = pixelsBetween(m_view->locationToScreen(grabbed), at);
        QVERIFY2(off < 0.05, qPrintable(QStringLiteral("step %1: %2 px off").arg(i).arg(off)));
    }
    // Panning never tilts or rolls the view.
    QCOMPARE(m_view->currentViewpointCamera().pitch(), camera.pitch());
    QCOMPARE(m_view->currentViewpointCamera().roll(), camera.roll());
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, Qt::NoModifier, to.toPoint());
    // One change for each move, and none for the press or the release.
    QCOMPARE(viewpoint.count(), steps);
    QVERIFY(m_view->currentViewpointCamera() != camera);
}

void SceneQuickViewTest::orbitTurnsAboutTheCentrePoint()
{
    QVERIFY(m_view->setViewpointCameraAndWait(kObliqueCamera));
    const Point centre = m_view->screenToBaseSurface(kCentre.x(), kCentre.y());
    // 80 px to the right turn the heading by 20 degrees, a quarter of a degree per pixel.
    drag(Qt::RightButton, kCentre, kCentre + QPointF(80, 0), 4);
    const Camera turned = m_view->currentViewpointCamera();
    // The remainder folds the difference into -180 to 180, so a heading that wraps at 360 is not
    // taken for a large error.
    QVERIFY(std::abs(std::remainder(turned.heading() - kObliqueCamera.heading() - 20.0, 360.0)) <
            0.1);
    QVERIFY(metresBetween(m_view->screenToBaseSurface(kCentre.x(), kCentre.y()), centre) < 0.05);

    // Dragging up tilts towards the horizon, never past it.
    drag(Qt::MiddleButton, kCentre, kCentre - QPointF(0, 280), 4);
    const Camera tilted = m_view->currentViewpointCamera();
    QVERIFY(tilted.pitch() > 85.0 && tilted.pitch() < 90.0);
    // The tolerance is wider than before because the view now grazes the ground, where a tiny
    // change of angle moves the point hit a long way.
    QVERIFY(metresBetween(m_view->screenToBaseSurface(kCentre.x(), kCentre.y()), centre) < 0.5);

    // With the camera this close to level the press at row 5 falls on the sky. The orbit still has
    // to work, and has to take the view back to nearly straight down.
    drag(Qt::RightButton, QPointF(400, 5), QPointF(400, 595), 4);
    QVERIFY(m_view->currentViewpointCamera().pitch() < 0.5);
}

void SceneQuickViewTest::wheelZoomsTowardsTheCursor()
{
    QVERIFY(m_view->setViewpointCameraAndWait(kObliqueCamera));
    const QPointF cursor(600, 200);
    const Point target = m_view->screenToBaseSurface(cursor.x(), cursor.y());
    const double before = metresBetween(m_view->currentViewpointCamera().location(), target);
    QSignalSpy viewpoint(m_view, &SceneQuickView::viewpointChanged);
    sendWheel(m_window.get(), cursor, 120);
    QCOMPARE(viewpoint.count(), 1);
    const double after = metresBetween(m_view->currentViewpointCamera().location(), target);
    // One notch leaves 0.8 of the distance to the point under the cursor. That point also stays at
    // its pixel and the tilt stays the same, so the camera moves along the line to the point.
    QVERIFY(std::abs(after / before - 0.8) < 1e-6);
    QVERIFY(pixelsBetween(m_view->locationToScreen(target), cursor) < 0.1);
    QCOMPARE(m_view->currentViewpointCamera().pitch(), kObliqueCamera.pitch());
    sendWheel(m_window.get(), cursor, -120);
    const double out = metresBetween(m_view->currentViewpointCamera().location(), target);
    // A notch back undoes it: 0.8 * 1.25 = 1, up to a small error.
    QVERIFY(std::abs(out / before - 1.0) < 1e-3);
}

void SceneQuickViewTest::acceptedEventsDoNotNavigate()
{
    connect(m_view, &SceneQuickView::mousePressed, [](QMouseEvent &e) { e.accept(); });
    connect(m_view, &SceneQuickView::mouseMoved, [](QMouseEvent &e) { e.accept(); });
    connect(m_view, &SceneQuickView::mouseWheelChanged, [](QWheelEvent &e) { e.accept(); });
    drag(Qt::LeftButton, QPointF(300, 300), QPointF(500, 400), 4);
    drag(Qt::RightButton, QPointF(300, 300), QPointF(500, 100), 4);
    sendWheel(m_window.get(), kCentre, 120);
    // Compared exactly: not even a rounding change to the camera is allowed when the program has
    // taken the events.
    QCOMPARE(m_view->currentViewpointCamera(), kDownCamera);

    // A press left to navigation starts a pan, but accepted moves still do not move the view.
    disconnect(m_view, &SceneQuickView::mousePressed, nullptr, nullptr);
    drag(Qt::LeftButton, QPointF(300, 300), QPointF(500, 400), 4);
    QCOMPARE(m_view->currentViewpointCamera(), kDownCamera);
}

void SceneQuickViewTest::pressLeftUnacceptedStillDeliversMovesAndRelease()
{
    int moved = 0;
    int released = 0;
    int doubleClicked = 0;
    connect(m_view, &SceneQuickView::mouseMoved, [&](QMouseEvent &) { ++moved; });
    connect(m_view, &SceneQuickView::mouseReleased, [&](QMouseEvent &) { ++released; });
    connect(m_view, &SceneQuickView::mouseDoubleClicked, [&](QMouseEvent &) { ++doubleClicked; });
    // Qt Quick stops sending moves and the release to an item that ignored the press. The
    // program's handler sees the event as not accepted, and yet the view has to go on receiving
    // the rest of the drag.
    bool pressSeenUnaccepted = false;
    connect(m_view, &SceneQuickView::mousePressed,
            [&](QMouseEvent &e) { pressSeenUnaccepted = !e.isAccepted(); });
    drag(Qt::LeftButton, QPointF(100, 100), QPointF(160, 140), 3);
    QVERIFY(pressSeenUnaccepted);
    QCOMPARE(moved, 3);
    QCOMPARE(released, 1);
    // Comes after the counts are checked, since a simulated double click brings presses and
    // releases of its own.
    QTest::mouseDClick(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    QCOMPARE(doubleClicked, 1);
}

void SceneQuickViewTest::acceptedReleaseStillEndsTheDrag()
{
    connect(m_view, &SceneQuickView::mouseReleased, [](QMouseEvent &e) { e.accept(); });
    drag(Qt::LeftButton, QPointF(300, 300), QPointF(350, 320), 2);
    // Shows that the first drag did pan. Otherwise the check for the second one could pass on a
    // view that never moves.
    QVERIFY(m_view->currentViewpointCamera() != kDownCamera);
    // The next drag grabs the point under its own press.
    const Point grabbed = m_view->screenToBaseSurface(500, 200);
    QTest::mousePress(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 200));
    // A pan still held from the first drag would go on from its old point, and the ground at (500,
    // 200) would not follow to (450, 260).
    QTest::mouseMove(m_window.get(), QPoint(450, 260));
    QVERIFY(metresBetween(m_view->screenToBaseSurface(450, 260), grabbed) < 0.1);
    QTest::mouseRelease(m_window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(450, 260));
}

void SceneQuickViewTest::clickVersusDrag_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::addColumn<int>("travel");
    QTest::addColumn<bool>("click");
    // The drag distance is a platform setting, so the rows are built from it. If it is 10 px, the
    // left button travels 9 px for a click and 12 px for a drag.
    const int slop = QGuiApplication::styleHints()->startDragDistance();
    QTest::newRow("left, still") << int(Qt::LeftButton) << 0 << true;
    QTest::newRow("left, just under the drag distance") << int(Qt::LeftButton) << slop - 1 << true;
    QTest::newRow("left, beyond") << int(Qt::LeftButton) << slop + 2 << false;
    QTest::newRow("right, still") << int(Qt::RightButton) << 0 << true;
    QTest::newRow("right, beyond") << int(Qt::RightButton) << slop + 5 << false;
}

void SceneQuickViewTest::clickVersusDrag()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    QFETCH(int, travel);
    QFETCH(bool, click);
    QStringList order;
    connect(m_view, &SceneQuickView::mouseReleased, [&](QMouseEvent &) { order << "released"; });
    connect(m_view, &SceneQuickView::mouseClicked, [&](QMouseEvent &e) {
        QCOMPARE(e.button(), button);
        order << "clicked";
    });
    drag(button, QPointF(200, 200), QPointF(200 + travel, 200), 2);
    // Checks the order as well as the count: the release is reported first, then the click.
    QCOMPARE(order, click ? QStringList({"released", "clicked"}) : QStringList({"released"}));

    // Out and back within one press is a drag too.
    order.clear();
    QTest::mousePress(m_window.get(), button, Qt::NoModifier, QPoint(200, 200));
    // The pointer goes 60 px away and returns to where it was pressed. Comparing only the press
    // and release positions would call this a click, so the farthest travel has to be remembered.
    QTest::mouseMove(m_window.get(), QPoint(260, 200));
    QTest::mouseMove(m_window.get(), QPoint(200, 200));
    QTest::mouseRelease(m_window.get(), button, Qt::NoModifier, QPoint(200, 200));
    QCOMPARE(order, QStringList({"released"}));
}

void SceneQuickViewTest::cameraFloor()
{
    QSignalSpy viewpoint(m_view, &SceneQuickView::viewpointChanged);
    // elevate() sets the altitude and does not add to it, as the second call shows: 121.5 asked
    // for and 121.5 found. Here -50 lies under the plateau and is raised to 120 + 1 = 121.
    QVERIFY(m_view->setViewpointCameraAndWait(kDownCamera.elevate(-50.0)));
    // The correction is part of the same change, so listeners never see the camera below the
    // ground and get one signal, not two.
    QCOMPARE(viewpoint.count(), 1);
    QCOMPARE(m_view->currentViewpointCamera().altitude(), kPlateauM + 1.0);
    QCOMPARE(m_view->currentViewpointCamera().heading(), kDownCamera.heading());
    // Half a metre above the floor the camera is left exactly as given.
    QVERIFY(m_view->setViewpointCameraAndWait(kDownCamera.elevate(kPlateauM + 1.5)));
    QCOMPARE(m_view->currentViewpointCamera().altitude(), kPlateauM + 1.5);
}

void SceneQuickViewTest::wheelForwardStopsAtTheGround()
{
    for (const Camera &camera : {kDownCamera, kObliqueCamera}) {
        QVERIFY(m_view->setViewpointCameraAndWait(camera));
        // At 0.8 of the distance per notch, about 30 notches bring 880 m down to 1 m. The
        // remaining ones push against the floor, which is where a zoom could break through.
        for (int i = 0; i < 80; ++i) {
            sendWheel(m_window.get(), QPointF(420, 310), 120);
            QVERIFY(m_view->currentViewpointCamera().altitude() >= kPlateauM + 1.0 - 1e-6);
        }
        // Guards the other side: a zoom that stopped well above the ground would satisfy the floor
        // check too.
        QVERIFY(m_view->currentViewpointCamera().altitude() < kPlateauM + 1.1);
    }
}

void SceneQuickViewTest::invalidCameraIsRefused()
{
    QSignalSpy viewpoint(m_view, &SceneQuickView::viewpointChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("invalid camera"));
    // A default constructed Camera is not valid. The call reports this by returning false, sends
    // no signal and keeps the camera that was there.
    QVERIFY(!m_view->setViewpointCameraAndWait(Camera()));
    QCOMPARE(viewpoint.count(), 0);
    QCOMPARE(m_view->currentViewpointCamera(), kDownCamera);
}

void SceneQuickViewTest::viewpointChangedReentrancy()
{
    // The program's tilt limit: a handler that puts a corrected camera back from inside.
    int calls = 0;
    connect(m_view, &SceneQuickView::viewpointChanged, [&]() {
        ++calls;
        const Camera camera = m_view->currentViewpointCamera();
        // The strict comparison ends the recursion. Pitch 85 makes the handler set 80, which calls
        // it a second time from inside the first, and 80 is not above 80: two calls in all.
        if (camera.pitch() > 80.0) {
            QVERIFY(m_view->setViewpointCameraAndWait(
                camera.rotateTo(camera.heading(), 80.0, camera.roll())));
            // The corrected camera must be in place as soon as the inner call returns, while the
            // outer change is still being announced.
            QCOMPARE(m_view->currentViewpointCamera().pitch(), 80.0);
        }
    });
    QVERIFY(m_view->setViewpointCameraAndWait(kDownCamera.rotateTo(10.0, 85.0, 0.0)));
    QCOMPARE(calls, 2);
    // The outer call must not write its own camera back after the handler has run, or the pitch
    // would be 85 again.
    QCOMPARE(m_view->currentViewpointCamera().pitch(), 80.0);
    QCOMPARE(m_view->currentViewpointCamera().heading(), 10.0);

    // Navigation goes through the same path.
    drag(Qt::RightButton, kCentre, kCentre - QPointF(0, 200), 2);
    QVERIFY(m_view->currentViewpointCamera().pitch() <= 80.0);
}

void SceneQuickViewTest::identifyFindsNearestWithinTolerance()
{
    auto *overlay = new GraphicsOverlay(m_view);
    m_view->graphicsOverlays()->append(overlay);
    Graphic *a = addMarker(overlay, QPointF(400, 300));
    Graphic *b = addMarker(overlay, QPointF(440, 300));
    // Discs of radius 10: the cursor at 425 is 15 px from a's edge and 5 px from b's.
    QCOMPARE(identifyNow(overlay, QPointF(425, 300), 5.5), QList<Graphic *>({b}));
    QCOMPARE(identifyNow(overlay, QPointF(425, 300), 4.0), QList<Graphic *>());
    QCOMPARE(identifyNow(overlay, QPointF(425, 300), 20.0, 5), QList<Graphic *>({b, a}));
    // (405, 305) is about 7 px from the centre of a, inside its disc, so a tolerance of 0 is
    // enough. (400, 340) on the next line is 30 px beyond the edge of both discs.
    QCOMPARE(identifyNow(overlay, QPointF(405, 305), 0.0), QList<Graphic *>({a}));
    QCOMPARE(identifyNow(overlay, QPointF(400, 340), 5.0), QList<Graphic *>());
    // Equally near: the one drawn later, on top, comes first.
    Graphic *c = addMarker(overlay, QPointF(400, 300));
    QCOMPARE(identifyNow(overlay, QPointF(400, 300), 0.0, 2), QList<Graphic *>({c, a}));

    // Never inside the call; one answer, later, with the task's id.
    QSignalSpy completed(m_view, &SceneQuickView::identifyGraphicsOverlayCompleted);
    const TaskWatcher task = m_view->identifyGraphicsOverlay(overlay, 400, 300, 5, false);
    QVERIFY(task.isValid());
    // The spy must still be empty here, as a caller can only compare the id in the answer once it
    // has the returned task.
    QCOMPARE(completed.count(), 0);
    QTRY_COMPARE(completed.count(), 1);
    QCOMPARE(completed.first().first().value<QUuid>(), task.taskId());
    // Leaves time for a second answer that should not come.
    QTest::qWait(20);
    QCOMPARE(completed.count(), 1);
}

void SceneQuickViewTest::identifyRefusesAToleranceThatIsNoNumberOfPixels_data()
{
    QTest::addColumn<double>("tolerance");
    QTest::newRow("infinite") << qInf();
    QTest::newRow("not a number") << qQNaN();
    QTest::newRow("negative") << -2.0;
}

void SceneQuickViewTest::identifyRefusesAToleranceThatIsNoNumberOfPixels()
{
    QFETCH(double, tolerance);
    auto *overlay = new GraphicsOverlay(m_view);
    m_view->graphicsOverlays()->append(overlay);
    addMarker(overlay, kCentre);
    // The expected warning is also a requirement: a row in which the view stays silent fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("identifyGraphicsOverlay: tolerance"));
    // Still answered, later, as every identify is: with nothing.
    QCOMPARE(identifyNow(overlay, kCentre, tolerance), QList<Graphic *>());
}

void SceneQuickViewTest::identifySkipsInvisible()
{
    auto *overlay = new GraphicsOverlay(m_view);
    m_view->graphicsOverlays()->append(overlay);
    Graphic *a = addMarker(overlay, QPointF(400, 300));
    // Added later at the same spot, so b would be first in the result if it were visible.
    Graphic *b = addMarker(overlay, QPointF(400, 300));
    b->setVisible(false);
    QCOMPARE(identifyNow(overlay, QPointF(400, 300), 5.0, 5), QList<Graphic *>({a}));
    // Hiding the overlay hides a as well, though a itself is still marked visible.
    overlay->setVisible(false);
    QCOMPARE(identifyNow(overlay, QPointF(400, 300), 5.0, 5), QList<Graphic *>());
}

void SceneQuickViewTest::identifyPlacesRelativeAboveTerrain()
{
    QVERIFY(m_view->setViewpointCameraAndWait(kObliqueCamera));
    const Point ground = m_view->screenToBaseSurface(kCentre.x(), kCentre.y());
    // Above the plateau when taken as absolute too: under the ground it would be hidden.
    const Point lifted(ground.x(), ground.y(), kPlateauM + 80.0);
    const QPointF relativePixel =
        m_view->locationToScreen(Point(ground.x(), ground.y(), kPlateauM + lifted.z()));
    const QPointF absolutePixel = m_view->locationToScreen(lifted);
    // The places must be far apart: a marker of size 10 with a tolerance of 1 reaches 6 px, so a
    // hit at one place cannot come from a graphic drawn at another.
    QVERIFY(pixelsBetween(relativePixel, absolutePixel) > 40.0);
    QVERIFY(pixelsBetween(relativePixel, kCentre) > 40.0);

    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 10, m_view);
    struct Case
    {
        SurfacePlacement placement;
        QPointF drawnAt;
    };
    for (const Case &c : {Case{SurfacePlacement::Relative, relativePixel},
                          Case{SurfacePlacement::Absolute, absolutePixel},
                          Case{SurfacePlacement::Draped, kCentre}}) {
        // Never added to the view's list: identify searches the overlay it is given, whether or
        // not the view draws it.
        auto *overlay = new GraphicsOverlay(m_view);
        overlay->setSceneProperties(LayerSceneProperties(c.placement));
        auto *graphic = new Graphic(lifted, symbol, overlay);
        overlay->graphics()->append(graphic);
        QCOMPARE(identifyNow(overlay, c.drawnAt, 1.0), QList<Graphic *>({graphic}));
        for (const QPointF &other : {relativePixel, absolutePixel, kCentre}) {
            // Each placement has to be found at its own pixel and missed at the other two.
            if (other != c.drawnAt) {
                QCOMPARE(identifyNow(overlay, other, 1.0), QList<Graphic *>());
            }
        }
    }
}

void SceneQuickViewTest::identifyLinesAndModels()
{
    auto *overlay = new GraphicsOverlay(m_view);
    const Point left = m_view->screenToBaseSurface(100, 300);
    const Point right = m_view->screenToBaseSurface(700, 300);
    auto *lineSymbol = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, Qt::blue, 6, overlay);
    auto *line = new Graphic(Polyline({{left.x(), left.y(), 0.0}, {right.x(), right.y(), 0.0}},
                                      SpatialReference::wgs84()),
                             lineSymbol, overlay);
    overlay->graphics()->append(line);
    // Half the width counts as drawn: 3 px, then the tolerance.
    QCOMPARE(identifyNow(overlay, QPointF(400, 303), 0.5), QList<Graphic *>({line}));
    // 8 px from the middle of the line is 5 px from its edge, within 5.5. At 310 the gap is 7 px,
    // more than the tolerance of 4.
    QCOMPARE(identifyNow(overlay, QPointF(400, 308), 5.5), QList<Graphic *>({line}));
    QCOMPARE(identifyNow(overlay, QPointF(400, 310), 4.0), QList<Graphic *>());
    // On the line's extension but 50 px past its end: the distance is to the segment, not to an
    // endless line.
    QCOMPARE(identifyNow(overlay, QPointF(750, 300), 10.0), QList<Graphic *>());
    // A line of the null style has a place but no drawing, so it cannot be hit even at its middle.
    lineSymbol->setStyle(SimpleLineSymbolStyle::Null);
    QCOMPARE(identifyNow(overlay, QPointF(400, 300), 5.0), QList<Graphic *>());

    // A model reaching 1 m from its origin at scale 50, seen from 880 m straight above,
    // covers a disc about 68 px across. One that cannot be read is drawn, and hit, as nothing.
    QTemporaryDir folder;
    const QString path = folder.filePath("octahedron.obj");
    QFile obj(path);
    QVERIFY(obj.open(QIODevice::WriteOnly));
    obj.write("v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\n"
              "f 1 3 5\nf 3 2 5\nf 2 4 5\nf 4 1 5\nf 3 1 6\nf 2 3 6\nf 4 2 6\nf 1 4 6\n");
    // Closed before the model is first asked for, so the loader finds the whole text on disk.
    obj.close();
    auto *model = new ModelSceneSymbol(QUrl::fromLocalFile(path), 50.0f, overlay);
    auto *airframe = new Graphic(m_view->screenToBaseSurface(200, 150), model, overlay);
    overlay->graphics()->append(airframe);
    // Found once loaded, off the GUI thread.
    QTRY_COMPARE(identifyNow(overlay, QPointF(225, 150), 0.0), QList<Graphic *>({airframe}));
    QCOMPARE(identifyNow(overlay, QPointF(200, 185), 2.0), QList<Graphic *>({airframe}));
    QCOMPARE(identifyNow(overlay, QPointF(290, 150), 5.0), QList<Graphic *>());
    auto *missing =
        new ModelSceneSymbol(QUrl::fromLocalFile(folder.filePath("none.obj")), 50.0f, overlay);
    airframe->setSymbol(missing);
    // Started before the first request for the missing file, so the warning cannot come too early
    // to be counted.
    MessageRecorder log;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot read model.*none.obj"));
    QCOMPARE(identifyNow(overlay, QPointF(200, 150), 5.0), QList<Graphic *>());
    // Waits until the load has failed. The request before it may have met a model still loading,
    // the one after it is sure to meet a failed one, and both must find nothing.
    QTRY_COMPARE(log.countInCategory(QtWarningMsg, "globe.data", "none.obj"), 1);
    QCOMPARE(identifyNow(overlay, QPointF(200, 150), 5.0), QList<Graphic *>());
}

void SceneQuickViewTest::identifySkipsWhatTheGroundHides_data()
{
    QTest::addColumn<Ground>("ground");
    QTest::addColumn<double>("eastDeg");
    QTest::addColumn<double>("heightM");
    QTest::addColumn<bool>("seen");
    // Heights relative to the terrain. Eastwards the ridge's crest is 3.7 km away, the
    // plateau's horizon 32 km, the ellipsoid's 50 km; a degree is 75 km. Over the plateau only
    // the curve of the Earth hides, and as drawn a point must sink a few pixels below the
    // horizon line to be hidden: hence 150 km.
    QTest::newRow("in front of the ridge") << Ground::Ridge << 0.02 << 10.0 << true;
    QTest::newRow("on the slope facing the eye") << Ground::Ridge << 0.04 << 0.0 << true;
    QTest::newRow("behind the ridge") << Ground::Ridge << 0.1 << 10.0 << false;
    // The line from the eye at 200 m over the crest, 1000 m high at half the way, is 200 + 2 * 800
    // = 1800 m up at this distance. A marker at 2500 m clears it.
    QTest::newRow("behind the ridge, above its crest") << Ground::Ridge << 0.1 << 2500.0 << true;
    // The same place as the hidden marker but with no ridge, which shows that it is the terrain
    // that hides it and not the distance.
    QTest::newRow("where the ridge would be") << Ground::Ellipsoid << 0.1 << 10.0 << true;
    QTest::newRow("past the plateau's horizon") << Ground::Plateau << 2.0 << 0.0 << false;
    // 150 km is 118 km past the horizon, where the curve hides roughly the lowest 1100 m, so 3000
    // m shows.
    QTest::newRow("above the plateau's horizon") << Ground::Plateau << 2.0 << 3000.0 << true;
    QTest::newRow("past the globe's horizon") << Ground::Ellipsoid << 1.0 << 0.0 << false;
    // Here only 25 km lie past the horizon, and the curve hides about 50 m.
    QTest::newRow("above the globe's horizon") << Ground::Ellipsoid << 1.0 << 1000.0 << true;
}

void SceneQuickViewTest::identifySkipsWhatTheGroundHides()
{
    QFETCH(Ground, ground);
    QFETCH(double, eastDeg);
    QFETCH(double, heightM);
    QFETCH(bool, seen);
    setGround(ground);
    QVERIFY(m_view->setViewpointCameraAndWait(kEastwardCamera));
    auto *overlay = new GraphicsOverlay(m_view);
    overlay->setSceneProperties(LayerSceneProperties(SurfacePlacement::Relative));
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 16, overlay);
    auto *graphic = new Graphic(Point(kLongitude + eastDeg, kLatitude, heightM), symbol, overlay);
    overlay->graphics()->append(graphic);
    const QPointF drawnAt = relativeToScreen(kLongitude + eastDeg, kLatitude, heightM);
    // Makes sure that a marker expected to be hidden is missed because of the ground and not
    // because it lies outside the picture.
    QVERIFY(QRectF(QPointF(0, 0), kViewSize).contains(drawnAt));
    QCOMPARE(identifyNow(overlay, drawnAt, 2.0),
             seen ? QList<Graphic *>({graphic}) : QList<Graphic *>());

    // Found exactly where it is drawn.
    m_view->graphicsOverlays()->append(overlay);
    const QImage frame = m_window->grabWindow();
    int red = 0;
    for (int y = int(drawnAt.y()) - 10; y <= int(drawnAt.y()) + 10; ++y) {
        for (int x = int(drawnAt.x()) - 10; x <= int(drawnAt.x()) + 10; ++x) {
            // The scanned square can reach over the edge of the image, where a pixel is counted as
            // black.
            const QRgb c = frame.valid(x, y) ? frame.pixel(x, y) : 0;
            red += qRed(c) > 190 && qGreen(c) < 70 && qBlue(c) < 70;
        }
    }
    // The square marker covers 16 * 16 = 256 px. Asking for more than 150 leaves room for blended
    // edges, while a hidden marker must stay below that.
    QCOMPARE(red > 150, seen);
}

void SceneQuickViewTest::identifyPassesOverHiddenToTheNextSeen()
{
    // A marker behind the ridge, and one on the ridge's face a little beside where the first
    // is projected: the cursor on the hidden one finds the seen one, the nearest drawn.
    setGround(Ground::Ridge);
    QVERIFY(m_view->setViewpointCameraAndWait(kEastwardCamera));
    auto *overlay = new GraphicsOverlay(m_view);
    overlay->setSceneProperties(LayerSceneProperties(SurfacePlacement::Relative));
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 10, overlay);
    auto *hidden = new Graphic(Point(kLongitude + 0.1, kLatitude, 0.0), symbol, overlay);
    overlay->graphics()->append(hidden);
    const QPointF cursor = relativeToScreen(kLongitude + 0.1, kLatitude, 0.0);
    // 15 px beside the cursor with a disc of radius 5 leaves a gap of 10 px, within the tolerance
    // of 12 used below. The hidden marker is right under the cursor and would come first if it
    // counted.
    const Point face = m_view->screenToBaseSurface(cursor.x() + 15.0, cursor.y());
    // The point picked must be on the near side of the crest, or the second marker would be hidden
    // as well.
    QVERIFY(face.x() < kLongitude + kRidgeEastDeg);
    auto *seen = new Graphic(Point(face.x(), face.y(), 0.0), symbol, overlay);
    overlay->graphics()->append(seen);
    QCOMPARE(identifyNow(overlay, cursor, 12.0, 2), QList<Graphic *>({seen}));
    // With a limit of one, hidden graphics have to be dropped before the limit is applied. Cutting
    // the list first would keep only the hidden marker and return nothing.
    QCOMPARE(identifyNow(overlay, cursor, 12.0, 1), QList<Graphic *>({seen}));
}

void SceneQuickViewTest::identifyResultIsDeletedAfterTheSignal()
{
    auto *overlay = new GraphicsOverlay(m_view);
    Graphic *a = addMarker(overlay, kCentre);
    // Becomes null by itself when the result is deleted, so the test can watch an object it does
    // not own.
    QPointer<IdentifyGraphicsOverlayResult> seen;
    int answers = 0;
    connect(m_view, &SceneQuickView::identifyGraphicsOverlayCompleted,
            [&](QUuid, IdentifyGraphicsOverlayResult *result) {
                seen = result;
                ++answers;
                QCOMPARE(result->graphicsOverlay(), overlay);
                QCOMPARE(result->graphics(), QList<Graphic *>({a}));
                // A request made while answering is answered in a later turn.
                if (answers == 1) {
                    m_view->identifyGraphicsOverlay(overlay, 400, 300, 1, false);
                }
            });
    m_view->identifyGraphicsOverlay(overlay, 400, 300, 1, false);
    QCOMPARE(answers, 0);
    // Only the queued call runs here, no deferred deletion: a deleteLater would still be alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Still one: the request made inside the handler was queued while this batch was being
    // delivered and waits for the next.
    QCOMPARE(answers, 1);
    QVERIFY(seen.isNull());
    QTRY_COMPARE(answers, 2);
}

void SceneQuickViewTest::identifyOfDestroyedOverlayIsEmpty()
{
    auto *overlay = new GraphicsOverlay(m_view);
    addMarker(overlay, kCentre);
    m_view->graphicsOverlays()->append(overlay);
    bool answered = false;
    connect(m_view, &SceneQuickView::identifyGraphicsOverlayCompleted,
            [&](QUuid, IdentifyGraphicsOverlayResult *result) {
                QVERIFY(!result->graphicsOverlay());
                QVERIFY(result->graphics().isEmpty());
                answered = true;
            });
    m_view->identifyGraphicsOverlay(overlay, 400, 300, 5, false);
    // Deleted while the request is pending. The marker is a child of the overlay and goes with it,
    // so an answer listing it would hand out a dead pointer.
    delete overlay;
    // The view's list drops the overlay by itself when it is destroyed.
    QCOMPARE(m_view->graphicsOverlays()->size(), 0);
    QTRY_VERIFY(answered);
}

void SceneQuickViewTest::viewDestroyedWhileAnswering()
{
    // A handler that closes the view on the first answer: the other pending requests are
    // dropped with it.
    auto *overlay = new GraphicsOverlay(m_window.get());
    addMarker(overlay, kCentre);
    int answers = 0;
    connect(m_view, &SceneQuickView::identifyGraphicsOverlayCompleted, [&]() {
        ++answers;
        // Deletes the sender while its signal is still being delivered, so the view must not touch
        // its own members after emitting.
        delete m_view;
    });
    for (int i = 0; i < 3; ++i) {
        m_view->identifyGraphicsOverlay(overlay, 400, 300, 5, false);
    }
    // The first answer may come late on a busy machine; none may follow it.
    QTRY_COMPARE(answers, 1);
    QTest::qWait(50);
    QCOMPARE(answers, 1);
    // The view is gone, and the pointer must not go on leading to it.
    m_view = nullptr;
}

void SceneQuickViewTest::overlayChangeSchedulesAFrame()
{
    // A window of its own whose view has no scene: no imagery or place loading asks for
    // frames, so every frame here comes from the view's own scheduling.
    QQuickWindow window;
    window.resize(kViewSize);
    auto *view = new SceneQuickView(window.contentItem());
    view->setSize(kViewSize);
    auto *overlay = new GraphicsOverlay(view);
    view->graphicsOverlays()->append(overlay);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
    // Waits for a stretch of 150 ms without a frame and gives up after 20 tries, about 3 s. Each
    // step below starts from such a stretch, so a frame seen afterwards belongs to the change just
    // made.
    auto quiet = [&frames]() {
        for (int i = 0; i < 20; ++i) {
            frames.clear();
            QTest::qWait(150);
            if (frames.isEmpty()) {
                return true;
            }
        }
        return false;
    };
    QVERIFY(quiet());
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 10, overlay);
    overlay->graphics()->append(new Graphic(Point(0.0, 0.0, 0.0), symbol, overlay));
    QTRY_VERIFY(!frames.isEmpty());
    QVERIFY(quiet());
    // A camera change has to ask for a frame as well, even in a view without a scene.
    QVERIFY(view->setViewpointCameraAndWait(kDownCamera));
    QTRY_VERIFY(!frames.isEmpty());

    // Once out of the list, its changes cost no frame. Taking it out costs one, which may come
    // late on a busy machine: wait for it, or it would land in the window watched below.
    QVERIFY(quiet());
    frames.clear();
    view->graphicsOverlays()->removeAt(0);
    QTRY_VERIFY(!frames.isEmpty());
    QVERIFY(quiet());
    // The view's own frames, not the window's: the window also redraws when the X server
    // exposes it, say when another test's window on the same display goes away.
    const int drawn = SceneRenderer::renderedFrameCount();
    symbol->setSize(30);
    // Both kinds of change are tried, to a symbol and to the list of graphics. The overlay itself
    // is still alive as a child of the view, so only its removal from the list can keep these
    // quiet.
    overlay->graphics()->append(new Graphic(Point(1.0, 1.0, 0.0), symbol, overlay));
    QTest::qWait(150);
    QCOMPARE(SceneRenderer::renderedFrameCount(), drawn);
}

QTEST_MAIN(SceneQuickViewTest)

#include "SceneQuickViewTest.moc"
