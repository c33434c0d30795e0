/*
 * Checks drag, orbit and wheel navigation as camera arithmetic. The tests feed made-up input
 * events and a state of camera, viewport size and surface to a navigation object and judge the
 * optional camera it returns, where an empty result means nothing to do. Expected ground points
 * are cast from pixels with the starting camera and projected again through the new one. init()
 * rebuilds the state first, and a press has to come before the moves it anchors.
 */
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest>

#include "Globe/Surface.h"
#include "PlateauSource.h"
#include "scene/SurfaceIntersector.h"
#include "scene/ViewProjection.h"
#include "view/SceneViewNavigation.h"

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
const QSizeF kViewSize(800, 600);
const QPointF kCentre(400, 300);

QMouseEvent mouse(QEvent::Type type, const QPointF &at, Qt::MouseButton button)
{
    // Qt leaves the releasing button out of the held buttons, while a press or move still reports
    // it.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    return QMouseEvent(type, at, button, held, Qt::NoModifier);
}

QWheelEvent wheelAt(const QPointF &at, int notches)
{
    // An angle delta of 120 is one notch of a common wheel, so zero notches give an event without
    // movement.
    return QWheelEvent(at, at, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
}

Vec3d surfacePoint(const SceneViewNavigation::State &state, const QPointF &pixel)
{
    Geodetic at;
    if (!SurfaceIntersector(state.surface)
             .pointAt(ViewProjection(state.camera, state.viewportSize), pixel, &at)) {
        // A pixel that misses the ground gives the zero vector, so callers pass pixels that hit
        // it.
        return Vec3d{};
    }
    return Geodesy::toEcef(at.longitude, at.latitude, at.height);
}

} // namespace

/// Navigation as camera in, camera out: no view, no window.
class SceneViewNavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void panKeepsTheGrabbedGroundUnderTheCursor();
    void orbitTiltsAboutTheCentreAndStopsBelowTheHorizon();
    void wheelMovesTowardsThePointUnderTheCursor();
    void pressingTheSkyGrabsNothing();

private:
    Surface m_surface;
    PlateauSource m_plateau{400.0};
    SceneViewNavigation::State m_state;
};

void SceneViewNavigationTest::init()
{
    // Qt Test runs the tests on one object, so m_surface outlives each test and must not get the
    // plateau twice.
    if (m_surface.elevationSources()->isEmpty()) {
        m_surface.elevationSources()->append(&m_plateau);
    }
    m_state = {Camera(kLat, kLon, 3000.0, 0.0, 30.0, 0.0), kViewSize, &m_surface};
}

void SceneViewNavigationTest::panKeepsTheGrabbedGroundUnderTheCursor()
{
    SceneViewNavigation navigation;
    const Vec3d grabbed = surfacePoint(m_state, kCentre);
    navigation.press(m_state, mouse(QEvent::MouseButtonPress, kCentre, Qt::LeftButton));
    const QPointF to(520, 380);
    const std::optional<Camera> moved =
        navigation.move(m_state, mouse(QEvent::MouseMove, to, Qt::LeftButton));
    QVERIFY(moved);
    QPointF seen;
    QVERIFY(ViewProjection(*moved, kViewSize).project(grabbed, &seen));
    // Manhattan length adds both axes, so neither is off by a whole pixel.
    QVERIFY2((seen - to).manhattanLength() < 1.0,
             qPrintable(QString("%1 %2").arg(seen.x()).arg(seen.y())));
    // Panning never tilts the view.
    QVERIFY(std::abs(moved->pitch() - m_state.camera.pitch()) < 1e-6);
    // After the release a move is no drag.
    navigation.release(mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton));
    // The event still claims a held left button, so the empty result has to come from what
    // release() did.
    QVERIFY(!navigation.move(m_state, mouse(QEvent::MouseMove, kCentre, Qt::LeftButton)));
}

void SceneViewNavigationTest::orbitTiltsAboutTheCentreAndStopsBelowTheHorizon()
{
    SceneViewNavigation navigation;
    const Vec3d pivot = surfacePoint(m_state, kCentre);
    navigation.press(m_state, mouse(QEvent::MouseButtonPress, kCentre, Qt::RightButton));
    // 40 pixels up: 10 degrees towards the horizon; 80 right: 20 degrees round.
    const std::optional<Camera> turned = navigation.move(
        m_state, mouse(QEvent::MouseMove, kCentre + QPointF(80, -40), Qt::RightButton));
    QVERIFY(turned);
    QVERIFY(std::abs(turned->pitch() - 40.0) < 0.5);
    QVERIFY(std::abs(turned->heading() - 20.0) < 0.5);
    QPointF seen;
    QVERIFY(ViewProjection(*turned, kViewSize).project(pivot, &seen));
    QVERIFY((seen - kCentre).manhattanLength() < 1.0);
    const std::optional<Camera> far = navigation.move(
        m_state, mouse(QEvent::MouseMove, kCentre + QPointF(0, -1000), Qt::RightButton));
    // At a quarter degree per pixel, 1000 pixels would take the pitch of 30 to 280, so the result
    // shows a cap.
    QVERIFY(far && far->pitch() < 90.0);
}

void SceneViewNavigationTest::wheelMovesTowardsThePointUnderTheCursor()
{
    SceneViewNavigation navigation;
    const QPointF at(300, 350);
    const Vec3d target = surfacePoint(m_state, at);
    const double before = (Geodesy::toEcef(kLon, kLat, 3000.0) - target).length();
    const std::optional<Camera> zoomed = navigation.wheel(m_state, wheelAt(at, 1));
    QVERIFY(zoomed);
    const Vec3d eye = Geodesy::toEcef(zoomed->longitude(), zoomed->latitude(), zoomed->altitude());
    // One notch covers a fifth of the way, leaving 0.8 of the distance.
    QVERIFY2(std::abs((eye - target).length() / before - 0.8) < 0.01,
             qPrintable(QString::number((eye - target).length() / before)));
    QVERIFY(!navigation.wheel(m_state, wheelAt(at, 0)));
}

void SceneViewNavigationTest::pressingTheSkyGrabsNothing()
{
    SceneViewNavigation navigation;
    // At pitch 89 the horizon lies near mid-view, which leaves row 5 in the sky.
    m_state.camera = Camera(kLat, kLon, 3000.0, 0.0, 89.0, 0.0);
    const QPointF sky(400, 5);
    navigation.press(m_state, mouse(QEvent::MouseButtonPress, sky, Qt::LeftButton));
    QVERIFY(!navigation.move(m_state, mouse(QEvent::MouseMove, kCentre, Qt::LeftButton)));
}

QTEST_GUILESS_MAIN(SceneViewNavigationTest)
#include "SceneViewNavigationTest.moc"
