/*
 * Drives a controller through its scene view and checks the selection, flags, graphics and camera
 * that result. Gestures go through the ControllerWindow fixture as mouse events that wait for the
 * identify answers; where the order of answers matters, the emit helpers send the view's signals
 * directly. The tests rest on one flow: a press asks what lies under it, and its answer selects a
 * marker, or starts a drag if that marker was selected already, while a click on open ground sets
 * clickPending and its empty answer adds a waypoint. viewMode false is planning, true is 3D.
 */
#include <QPointer>
#include <QtTest>

#include "ControllerWindow.h"
#include "Globe/Graphic.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/IdentifyGraphicsOverlayResult.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/TextSymbol.h"
#include "WaypointRecorder.h"
#include "simulator/WaypointSimulator.h"

using namespace Globe;

namespace {

Point positionOf(const Graphic *graphic)
{
    return Point(graphic->geometry());
}

// x and y are compared directly, but z is shifted by one, because qFuzzyCompare() cannot match a
// zero with a tiny rounding error and the ground end of a line has z 0.
bool samePosition(const Vertex &v, const Point &p)
{
    return qFuzzyCompare(v.x, p.x()) && qFuzzyCompare(v.y, p.y()) &&
           qFuzzyCompare(1.0 + v.z, 1.0 + p.z());
}

QColor colorOf(const Graphic *marker)
{
    // The cast is unchecked, so this is for graphics of the marker overlay, whose symbols are
    // simple markers.
    return static_cast<SimpleMarkerSymbol *>(marker->symbol())->color();
}

QString altitudeTextOf(SkyvaneDronesoftware *c, int n)
{
    return static_cast<TextSymbol *>(c->altitudeOverlay->graphics()->at(n)->symbol())->text();
}

} // namespace

/// The controller driven through the scene view as a user drives it: presses, clicks and
/// their identify answers, drags in both modes, the wheel and the camera's tilt.
class SkyvaneDronesoftwareInputTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickOnGroundAddsWaypoint();
    void clickIn3DModeAddsNothing();
    void clickOnSkyAddsNothing();
    void clickOnMarkerAddsNothing();
    void rightButtonPressSelects();
    void pressOnSelectedMarkerStartsDrag();
    void answerOrders();
    void doubleClickIsAccepted();

    void planningDragMovesWaypointAndNeighbours_data();
    void planningDragMovesWaypointAndNeighbours();
    void planningDragOntoSkyKeepsWaypoint();
    void dragIn3DModeChangesAltitude();
    void moveWithoutDragLeavesWaypoints();
    void dragWithSimulatorReplacesExpectedPath();

    void wheelMovesCamera_data();
    void wheelMovesCamera();
    void wheelThrottle();
    void tiltRules_data();
    void tiltRules();
    void setCameraView();

private:
    // Emits the view's own signals, for orders of answers that timing alone would not give.
    void emitPress(const QPoint &pos);
    void emitClick(const QPoint &pos);
    void emitAnswer(const QList<Graphic *> &graphics);
    void setCamera(const Camera &camera);

    std::unique_ptr<ControllerWindow> m_world;
};

void SkyvaneDronesoftwareInputTest::init()
{
    // A new window and controller for each test keeps waypoints, mode and camera from carrying
    // over.
    m_world = std::make_unique<ControllerWindow>();
}

void SkyvaneDronesoftwareInputTest::cleanup()
{
    m_world.reset();
}

void SkyvaneDronesoftwareInputTest::emitPress(const QPoint &pos)
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Qt events start out accepted, so the flag is cleared to see whether a handler sets it. After
    // a press it has to stay clear.
    event.setAccepted(false);
    emit m_world->view()->mousePressed(event);
    QVERIFY(!event.isAccepted());
}

void SkyvaneDronesoftwareInputTest::emitClick(const QPoint &pos)
{
    QMouseEvent event(QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    event.setAccepted(false);
    emit m_world->view()->mouseClicked(event);
    QVERIFY(!event.isAccepted());
}

void SkyvaneDronesoftwareInputTest::emitAnswer(const QList<Graphic *> &graphics)
{
    // The result lives on the stack and is valid only during the emit. The random id matches no
    // request, so the controller has to tell answers apart by its own flags.
    IdentifyGraphicsOverlayResult result(m_world->controller()->markerOverlay, graphics);
    emit m_world->view()->identifyGraphicsOverlayCompleted(QUuid::createUuid(), &result);
}

void SkyvaneDronesoftwareInputTest::setCamera(const Camera &camera)
{
    m_world->view()->setViewpointCameraAndWait(camera);
}

void SkyvaneDronesoftwareInputTest::clickOnGroundAddsWaypoint()
{
    SkyvaneDronesoftware *c = m_world->controller();
    WaypointRecorder recorder(c);
    const QPoint at(300, 250);
    const Point ground = m_world->view()->screenToBaseSurface(at.x(), at.y());
    m_world->click(at);
    QCOMPARE(recorder.added.size(), 1);
    // Announced before any graphic of the new waypoint exists.
    QCOMPARE(recorder.markersWhenAdded.first(), 0);
    QCOMPARE(recorder.added.first().x(), ground.x());
    QCOMPARE(recorder.added.first().y(), ground.y());
    // A click gives only x and y; the new waypoint starts 50 metres above the terrain.
    QCOMPARE(recorder.added.first().z(), 50.0);
    QCOMPARE(c->clickX, ground.x());
    QCOMPARE(c->clickY, ground.y());
    QCOMPARE(m_world->waypointCount(), 1);
    QCOMPARE(c->selected, 0);
    QVERIFY(!c->clickPending);
    QCOMPARE(c->pressY, 250.0);
}

void SkyvaneDronesoftwareInputTest::clickIn3DModeAddsNothing()
{
    SkyvaneDronesoftware *c = m_world->controller();
    WaypointRecorder recorder(c);
    // Set directly, so the mode changes while the camera stays as it was and the click still lands
    // on ground.
    c->viewMode = true;
    m_world->click(QPoint(400, 300));
    QVERIFY(recorder.added.isEmpty());
    QCOMPARE(m_world->waypointCount(), 0);
    QVERIFY(!c->clickPending);
}

void SkyvaneDronesoftwareInputTest::clickOnSkyAddsNothing()
{
    SkyvaneDronesoftware *c = m_world->controller();
    WaypointRecorder recorder(c);
    setCamera(Camera(47.741574, -122.153204, 1000, 0, 80, 0));
    QVERIFY(c->viewMode);
    // Tilting past 0.1 degrees has just switched to 3D mode, where clicks add nothing anyway;
    // planning mode is put back so that the sky is the reason.
    c->viewMode = false;
    const QPoint sky(400, 5);
    QVERIFY(m_world->view()->screenToBaseSurface(sky.x(), sky.y()).isEmpty());

    // Sent directly, because click() would wait for the answers, which this test does not count
    // on.
    QTest::mouseClick(m_world->window(), Qt::LeftButton, Qt::NoModifier, sky);
    QVERIFY(!c->clickPending);
    QVERIFY(m_world->waypointCount() == 0);
    // Nothing signals that a waypoint was not added, so a late answer gets 50 ms to show itself.
    QTest::qWait(50);
    QVERIFY(recorder.added.isEmpty());
    QCOMPARE(m_world->waypointCount(), 0);
}

void SkyvaneDronesoftwareInputTest::clickOnMarkerAddsNothing()
{
    SkyvaneDronesoftware *c = m_world->controller();
    m_world->addWaypoints(2);
    // Waypoint 1 is selected after the adding, so the first round's press selects marker 0 and the
    // second round's press starts a drag on it. Both clicks hit the marker and add nothing.
    for (bool mode : {false, true}) {
        c->viewMode = mode;
        m_world->pressAndWait(m_world->markerScreen(0));
        m_world->release(m_world->markerScreen(0));
        QCOMPARE(m_world->waypointCount(), 2);
        QVERIFY(!c->clickPending);
    }
}

void SkyvaneDronesoftwareInputTest::rightButtonPressSelects()
{
    SkyvaneDronesoftware *c = m_world->controller();
    WaypointRecorder recorder(c);
    m_world->addWaypoints(2);
    const QPoint at = m_world->markerScreen(0);
    m_world->pressAndWait(at, Qt::RightButton);
    QCOMPARE(c->selected, 0);
    // The last waypoint added was the selected one, so this press on the first only moves the
    // selection.
    QVERIFY(!c->dragging);
    QCOMPARE(c->pressY, double(at.y()));
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(0)), QColor("green"));
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(1)), QColor("red"));
    m_world->release(at, Qt::RightButton);
    // A right release asks for no answer that could be waited for. The recorder saw the two added
    // at the start, so a size of 2 means no third.
    QTest::qWait(30);
    QCOMPARE(recorder.added.size(), 2);

    // The marker is selected now, so the same press starts a drag, with the right button too.
    m_world->pressAndWait(at, Qt::RightButton);
    QVERIFY(c->dragging);
    m_world->release(at, Qt::RightButton);
}

void SkyvaneDronesoftwareInputTest::pressOnSelectedMarkerStartsDrag()
{
    SkyvaneDronesoftware *c = m_world->controller();
    m_world->addWaypoints(2);
    // A QPointer turns null when its object is deleted, which shows below that the replaced symbol
    // was freed.
    QPointer<Symbol> oldGreen = c->markerOverlay->graphics()->at(1)->symbol();
    m_world->pressAndWait(m_world->markerScreen(1));
    QVERIFY(c->dragging);
    QCOMPARE(c->dragStartZ, 50.0);
    QCOMPARE(c->selected, 1);
    QCOMPARE(c->previousSelected, 1);
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(1)), QColor("green"));
    QVERIFY(!oldGreen);
    m_world->release(m_world->markerScreen(1));
    // Releasing clears nothing; the click's hit only ends the drag flag.
    QVERIFY(!c->dragging);
    QCOMPARE(c->selected, 1);
}

// The blocks build on each other: flags, selection and waypoint count left by one are the start of
// the next, so they cannot be reordered.
void SkyvaneDronesoftwareInputTest::answerOrders()
{
    SkyvaneDronesoftware *c = m_world->controller();
    WaypointRecorder recorder(c);
    m_world->addWaypoints(2);
    Graphic *marker0 = c->markerOverlay->graphics()->at(0);
    Graphic *marker1 = c->markerOverlay->graphics()->at(1);
    const QPoint ground(100, 500);

    // The press's empty answer before the click changes nothing; the click's adds.
    emitPress(ground);
    emitAnswer({});
    QCOMPARE(m_world->waypointCount(), 2);
    emitClick(ground);
    // The click alone adds nothing; it waits for its answer to say that no marker is there.
    QVERIFY(c->clickPending);
    emitAnswer({});
    QCOMPARE(m_world->waypointCount(), 3);
    QVERIFY(!c->clickPending);
    QCOMPARE(c->selected, 2);

    // Press near an unselected marker, the click misses it: select, then add.
    emitPress(ground + QPoint(0, 40));
    emitAnswer({marker0});
    QCOMPARE(c->selected, 0);
    QVERIFY(!c->dragging);
    emitClick(ground + QPoint(0, 40));
    emitAnswer({});
    QCOMPARE(m_world->waypointCount(), 4);
    QCOMPARE(c->selected, 3);
    QCOMPARE(colorOf(marker0), QColor("red"));

    // Press near the selected marker starts a drag; the click's empty answer waits.
    Graphic *marker3 = c->markerOverlay->graphics()->at(3);
    emitPress(ground + QPoint(0, -40));
    emitAnswer({marker3});
    QVERIFY(c->dragging);
    emitClick(ground + QPoint(0, -40));
    // An empty answer during a drag is put aside: no waypoint is added and both flags stay set,
    // which the next block starts from.
    emitAnswer({});
    QCOMPARE(m_world->waypointCount(), 4);
    QVERIFY(c->clickPending);
    QVERIFY(c->dragging);

    // A hit while a click is pending: both flags drop, no selection changes.
    emitPress(ground);
    emitClick(ground);
    // The hit clears the flags left above and, since a click was pending, is not read as a press
    // on marker 1.
    emitAnswer({marker1, marker0});
    QVERIFY(!c->clickPending);
    QVERIFY(!c->dragging);
    QCOMPARE(c->selected, 3);
    QCOMPARE(colorOf(marker1), QColor("red"));

    // Only the first graphic of an answer counts.
    emitPress(ground);
    emitAnswer({marker1, marker0});
    QCOMPARE(c->selected, 1);
    QCOMPARE(colorOf(marker0), QColor("red"));

    // Two from addWaypoints() and two from the emitted clicks on open ground.
    QCOMPARE(recorder.added.size(), 4);
}

void SkyvaneDronesoftwareInputTest::doubleClickIsAccepted()
{
    SkyvaneDronesoftware *c = m_world->controller();
    QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(10, 10), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    event.setAccepted(false);
    emit m_world->view()->mouseDoubleClicked(event);
    QVERIFY(event.isAccepted());
    QVERIFY(!c->clickPending);
    QCOMPARE(c->selected, -1);
}

void SkyvaneDronesoftwareInputTest::planningDragMovesWaypointAndNeighbours_data()
{
    QTest::addColumn<int>("dragged");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

void SkyvaneDronesoftwareInputTest::planningDragMovesWaypointAndNeighbours()
{
    QFETCH(int, dragged);
    SkyvaneDronesoftware *c = m_world->controller();
    m_world->addWaypoints(3);
    WaypointRecorder recorder(c);
    const QPoint from = m_world->markerScreen(dragged);
    // Adding leaves waypoint 2 selected, and a press starts a drag only on the selected marker.
    // Rows "first" and "middle" therefore need this extra press and release to select theirs.
    if (c->selected != dragged) {
        m_world->pressAndWait(from);
        m_world->release(from);
    }
    QList<Geometry> pathsBefore;
    for (int i = 0; i < 2; ++i)
        pathsBefore.append(c->pathOverlay->graphics()->at(i)->geometry());
    QPointer<Symbol> blackBackground = c->altitudeOverlay->graphics()->at(dragged)->symbol();
    const Camera cameraBefore = m_world->view()->currentViewpointCamera();

    m_world->pressAndWait(from);
    QVERIFY(c->dragging);
    // The travel is hypot(30, 70), about 76 pixels, well beyond a click.
    const QPoint to = from + QPoint(30, 70);
    m_world->move(from + QPoint(15, 35));
    m_world->move(to);
    const Point ground = m_world->view()->screenToBaseSurface(to.x(), to.y());
    m_world->release(to);

    // The view did not navigate, and the release after the drag was no click.
    QCOMPARE(m_world->view()->currentViewpointCamera(), cameraBefore);
    QCOMPARE(m_world->waypointCount(), 3);
    QCOMPARE(recorder.updated.size(), 2);
    QCOMPARE(recorder.updated.last().first, dragged);

    const Point p = positionOf(c->markerOverlay->graphics()->at(dragged));
    // Exact equality works because the expected ground point comes from the same pixel and the
    // same camera.
    QCOMPARE(p.x(), ground.x());
    QCOMPARE(p.y(), ground.y());
    QCOMPARE(p.z(), 50.0);
    QCOMPARE(recorder.updated.last().second, p);
    for (GraphicsOverlay *overlay : {c->labelOverlay, c->altitudeOverlay, c->pinOverlay})
        QCOMPARE(positionOf(overlay->graphics()->at(dragged)), p);
    const QVector<Vertex> groundLine =
        c->groundLineOverlay->graphics()->at(dragged)->geometry().vertices();
    QVERIFY(samePosition(groundLine.at(0), p));
    // z is relative to the terrain, so 0 is the foot of the line.
    QVERIFY(samePosition(groundLine.at(1), Point(p.x(), p.y(), 0)));
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(dragged)), QColor("green"));

    // The altitude label keeps its text and loses its black background; the old one is freed.
    auto *altitude =
        static_cast<TextSymbol *>(c->altitudeOverlay->graphics()->at(dragged)->symbol());
    QCOMPARE(altitude->text(), QStringLiteral("50.0 [m]"));
    QVERIFY(!altitude->backgroundColor().isValid());
    QCOMPARE(altitude->offsetX(), 40.0f);
    QVERIFY(!blackBackground);

    for (int line = 0; line < 2; ++line) {
        const bool neighbour = line == dragged - 1 || line == dragged;
        const Geometry now = c->pathOverlay->graphics()->at(line)->geometry();
        if (!neighbour) {
            QCOMPARE(now, pathsBefore.at(line));
            continue;
        }
        QVERIFY(
            samePosition(now.vertices().at(0), positionOf(c->markerOverlay->graphics()->at(line))));
        QVERIFY(samePosition(now.vertices().at(1),
                             positionOf(c->markerOverlay->graphics()->at(line + 1))));
    }
}

void SkyvaneDronesoftwareInputTest::planningDragOntoSkyKeepsWaypoint()
{
    SkyvaneDronesoftware *c = m_world->controller();
    // A pitch of 70 shows ground at the bottom and sky at the top of one view. The tilt switches
    // to 3D mode, so planning mode is set again afterwards.
    setCamera(Camera(47.741574, -122.153204, 1000, 0, 70, 0));
    c->viewMode = false;
    m_world->click(QPoint(400, 500));
    QCOMPARE(m_world->waypointCount(), 1);
    WaypointRecorder recorder(c);
    const Point before = positionOf(c->markerOverlay->graphics()->at(0));
    const QPoint from = m_world->markerScreen(0);
    m_world->pressAndWait(from);
    QVERIFY(c->dragging);
    const Camera cameraBefore = m_world->view()->currentViewpointCamera();

    const QPoint sky(from.x(), 3);
    QVERIFY(m_world->view()->screenToBaseSurface(sky.x(), sky.y()).isEmpty());
    // There is no ground under the cursor to move to, so the waypoint stays and nothing is
    // announced. The drag goes on, and the next move over ground counts as the first update.
    m_world->move(sky);
    QCOMPARE(positionOf(c->markerOverlay->graphics()->at(0)), before);
    QVERIFY(recorder.updated.isEmpty());
    QCOMPARE(m_world->view()->currentViewpointCamera(), cameraBefore);

    m_world->move(from + QPoint(20, 20));
    QCOMPARE(recorder.updated.size(), 1);
    m_world->release(from + QPoint(20, 20));
}

void SkyvaneDronesoftwareInputTest::dragIn3DModeChangesAltitude()
{
    SkyvaneDronesoftware *c = m_world->controller();
    m_world->addWaypoints(2);
    WaypointRecorder recorder(c);
    c->viewMode = true;
    const Point start = positionOf(c->markerOverlay->graphics()->at(1));
    const QPoint from = m_world->markerScreen(1);
    m_world->pressAndWait(from);
    QVERIFY(c->dragging);

    struct Step
    {
        QPoint offset;
        double altitude;
        const char *text;
    };
    // A pixel is worth 0.2 metres, measured from the press and not from the last move: 50 up gives
    // 50 + 10 = 60, and 0 gives 50 again. Sideways travel has no effect. 249 down leaves 50 - 49.8
    // = 0.2, and 290 down would be -8 and is held at 0.
    const Step steps[] = {{{0, -50}, 60.0, "60.0 [m]"}, {{37, -52}, 60.4, "60.4 [m]"},
                          {{-60, 0}, 50.0, "50.0 [m]"}, {{0, 249}, 0.2, "0.2 [m]"},
                          {{0, 250}, 0.0, "0.0 [m]"},   {{80, 290}, 0.0, "0.0 [m]"}};
    for (const Step &step : steps) {
        m_world->move(from + step.offset);
        const Point p = positionOf(c->markerOverlay->graphics()->at(1));
        QCOMPARE(p.x(), start.x());
        QCOMPARE(p.y(), start.y());
        QVERIFY2(qFuzzyCompare(1.0 + p.z(), 1.0 + step.altitude),
                 qPrintable(QString::number(p.z())));
        QCOMPARE(altitudeTextOf(c, 1), QString::fromLatin1(step.text));
        const QVector<Vertex> groundLine =
            c->groundLineOverlay->graphics()->at(1)->geometry().vertices();
        QVERIFY(samePosition(groundLine.at(0), p));
        QCOMPARE(groundLine.at(1).z, 0.0);
        QCOMPARE(recorder.updated.last().first, 1);
        QCOMPARE(recorder.updated.last().second, p);
        QVERIFY(samePosition(c->pathOverlay->graphics()->at(0)->geometry().vertices().at(1), p));
    }
    // Each move is announced, even the last one, which leaves the altitude at 0.
    QCOMPARE(recorder.updated.size(), 6);
    m_world->release(from + steps[5].offset);
}

void SkyvaneDronesoftwareInputTest::moveWithoutDragLeavesWaypoints()
{
    SkyvaneDronesoftware *c = m_world->controller();
    m_world->addWaypoints(2);
    WaypointRecorder recorder(c);
    const Point before = positionOf(c->markerOverlay->graphics()->at(1));
    // A press on an unselected marker selects it without starting a drag.
    const QPoint from = m_world->markerScreen(0);
    m_world->pressAndWait(from);
    QVERIFY(!c->dragging);
    // Without a drag nothing follows the cursor, and a travel of about 85 pixels keeps the release
    // from being a click.
    m_world->move(from + QPoint(60, 60));
    m_world->release(from + QPoint(60, 60));
    QVERIFY(recorder.updated.isEmpty());
    QCOMPARE(positionOf(c->markerOverlay->graphics()->at(1)), before);
    QCOMPARE(m_world->waypointCount(), 2);
}

void SkyvaneDronesoftwareInputTest::dragWithSimulatorReplacesExpectedPath()
{
    SkyvaneDronesoftware *c = m_world->controller();
    WaypointSimulator simulator;
    // The simulator has to know the controller before the waypoints are added, because the
    // expected path grows as they are announced.
    simulator.setWorld(c);
    // Two lines belong to each pair of neighbours: none for one waypoint, 2 for two and 4 for
    // three.
    QTest::ignoreMessage(QtDebugMsg, "Number of midpointlines:  2");
    QTest::ignoreMessage(QtDebugMsg, "Number of midpointlines:  4");
    m_world->addWaypoints(3);
    GraphicListModel *lines = c->midpointOverlay->graphics();
    QCOMPARE(lines->size(), 4);

    const QPoint from = m_world->markerScreen(1);
    m_world->pressAndWait(from);
    m_world->release(from);
    m_world->pressAndWait(from);
    QVERIFY(c->dragging);
    QList<QPointer<Graphic>> old;
    for (int i = 0; i < 4; ++i)
        old.append(lines->at(i));
    m_world->move(from + QPoint(0, 60));
    m_world->release(from + QPoint(0, 60));

    // Both pairs around the moved waypoint are new, the old lines are gone, none were added.
    QCOMPARE(lines->size(), 4);
    for (const QPointer<Graphic> &line : old)
        QVERIFY(!line);
    const Point moved = positionOf(c->markerOverlay->graphics()->at(1));
    QVERIFY(samePosition(lines->at(1)->geometry().vertices().at(1), moved));
    QVERIFY(samePosition(lines->at(2)->geometry().vertices().at(0), moved));
}

void SkyvaneDronesoftwareInputTest::wheelMovesCamera_data()
{
    QTest::addColumn<QPoint>("angleDelta");
    QTest::addColumn<double>("forward");
    // The distance is the vertical delta divided by 8, rounded to the nearest whole number with
    // halves going up: 120 gives 15, 4 gives 0.5 and so 1, -4 gives -0.5 and so 0, and -12 gives
    // -1.5 and so -1.
    QTest::newRow("one notch in") << QPoint(0, 120) << 15.0;
    QTest::newRow("one notch out") << QPoint(0, -120) << -15.0;
    QTest::newRow("4") << QPoint(0, 4) << 1.0;
    QTest::newRow("-4 rounds up to 0") << QPoint(0, -4) << 0.0;
    QTest::newRow("12") << QPoint(0, 12) << 2.0;
    QTest::newRow("-12") << QPoint(0, -12) << -1.0;
    QTest::newRow("horizontal only") << QPoint(120, 0) << 0.0;
}

void SkyvaneDronesoftwareInputTest::wheelMovesCamera()
{
    QFETCH(QPoint, angleDelta);
    QFETCH(double, forward);
    SkyvaneDronesoftware *c = m_world->controller();
    // Backdated by half a second, so the throttle lets the event through.
    c->wheelTimer = QTime::currentTime().addMSecs(-500);
    const Camera own = c->camera;
    const Camera before = m_world->view()->currentViewpointCamera();
    const QPointF at(400, 300);
    QWheelEvent wheel(at, m_world->window()->mapToGlobal(at.toPoint()), QPoint(), angleDelta,
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the window, so the event takes the whole way through the view before it reaches the
    // controller.
    QCoreApplication::sendEvent(m_world->window(), &wheel);

    // Accepted, so the view's own zoom did not move the camera as well.
    QCOMPARE(m_world->view()->currentViewpointCamera(), before.moveForward(forward));
    QCOMPARE(c->camera, own);
    // The 500 ms set above would still show if the stopwatch had not been restarted, which happens
    // even for a movement of 0.
    QVERIFY(c->wheelTimer.msecsTo(QTime::currentTime()) < 400);
}

void SkyvaneDronesoftwareInputTest::wheelThrottle()
{
    SkyvaneDronesoftware *c = m_world->controller();
    const auto wheel = [this]() {
        QWheelEvent event(QPointF(400, 300), QPointF(400, 300), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Cleared so that the returned value tells whether the controller used the event or passed
        // it over.
        event.setAccepted(false);
        emit m_world->view()->mouseWheelChanged(event);
        return event.isAccepted();
    };
    const Camera before = m_world->view()->currentViewpointCamera();

    // As just after the scene view was set: passed over, and the stopwatch runs on.
    const QTime justSet = QTime::currentTime();
    c->wheelTimer = justSet;
    QVERIFY(!wheel());
    QCOMPARE(c->wheelTimer, justSet);
    QCOMPARE(m_world->view()->currentViewpointCamera(), before);

    // 50 ms since the last move is too soon and 90 ms is enough, so the limit lies between them.
    c->wheelTimer = QTime::currentTime().addMSecs(-50);
    QVERIFY(!wheel());
    QCOMPARE(m_world->view()->currentViewpointCamera(), before);

    c->wheelTimer = QTime::currentTime().addMSecs(-90);
    QVERIFY(wheel());
    QCOMPARE(m_world->view()->currentViewpointCamera(), before.moveForward(15));
    // The move restarted the stopwatch: an immediate second event is passed over.
    QVERIFY(!wheel());
    QTest::qWait(100);
    QVERIFY(wheel());
    QCOMPARE(m_world->view()->currentViewpointCamera(), before.moveForward(15).moveForward(15));
}

void SkyvaneDronesoftwareInputTest::tiltRules_data()
{
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("heading");
    QTest::addColumn<bool>("threeD");
    QTest::addColumn<double>("resultPitch");
    QTest::newRow("0.1 stays planning") << 0.1 << 0.0 << false << 0.1;
    // The mode changes strictly above 0.1, and the camera is turned back strictly above 80, to
    // exactly 80 with its heading kept.
    QTest::newRow("just above 0.1") << 0.1001 << 0.0 << true << 0.1001;
    QTest::newRow("80 stays") << 80.0 << 10.0 << true << 80.0;
    QTest::newRow("85 turned back") << 85.0 << 30.0 << true << 80.0;
    QTest::newRow("upwards turned back") << 150.0 << 200.0 << true << 80.0;
}

void SkyvaneDronesoftwareInputTest::tiltRules()
{
    QFETCH(double, pitch);
    QFETCH(double, heading);
    QFETCH(bool, threeD);
    QFETCH(double, resultPitch);
    SkyvaneDronesoftware *c = m_world->controller();
    const Camera own = c->camera;
    setCamera(Camera(47.741574, -122.153204, 1000, heading, pitch, 0));
    const Camera now = m_world->view()->currentViewpointCamera();
    QCOMPARE(c->viewMode, threeD);
    QVERIFY(qFuzzyCompare(now.pitch(), resultPitch));
    QVERIFY(qFuzzyCompare(1.0 + now.heading(), 1.0 + heading));
    QVERIFY(qFuzzyIsNull(now.roll()));
    // A corrected camera is also stored in the controller, as pitches of 85 and 150 show; up to 80
    // its own camera stays untouched.
    if (pitch > 80.0)
        QCOMPARE(c->camera, now);
    else
        QCOMPARE(c->camera, own);

    // Tilting back never returns to planning mode.
    setCamera(Camera(47.741574, -122.153204, 1000, 0, 0, 0));
    QCOMPARE(c->viewMode, threeD);
}

void SkyvaneDronesoftwareInputTest::setCameraView()
{
    SkyvaneDronesoftware *c = m_world->controller();
    c->setCameraView(false);
    QVERIFY(!c->viewMode);
    QCOMPARE(m_world->view()->currentViewpointCamera(), Camera(0, 0, 1000, 0, 0, 0));
    QCOMPARE(c->camera, Camera(0, 0, 1000, 0, 0, 0));

    c->setCameraView(true);
    QVERIFY(c->viewMode);
    // 3D view sets these fixed angles itself and keeps the position.
    QCOMPARE(c->cameraHeading, -90.0);
    QCOMPARE(c->cameraPitch, 80.0);
    QCOMPARE(m_world->view()->currentViewpointCamera(), Camera(0, 0, 1000, -90, 80, 0));

    // The stored angles stay, and the view's report of pitch 80 sets 3D mode again at once.
    c->setCameraView(false);
    QCOMPARE(m_world->view()->currentViewpointCamera(), Camera(0, 0, 1000, -90, 80, 0));
    QVERIFY(c->viewMode);
}

QTEST_MAIN(SkyvaneDronesoftwareInputTest)
#include "SkyvaneDronesoftwareInputTest.moc"
