/*
 * Builds a window holding a scene view and its controller, and turns gestures into QTest mouse
 * events while tracking how many identify answers they should bring. A press raises the expected
 * total by one, and so does a left release that counts as a click. The waits compare that total
 * with a counter the view's signal feeds, so a press must come first: move() and release() measure
 * travel from it.
 */
#include "ControllerWindow.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QtTest>

#include <cmath>

#include "Globe/GraphicsOverlay.h"
#include "Globe/Scene.h"
#include "Globe/Surface.h"

using namespace Globe;

ControllerWindow::ControllerWindow()
    : m_window(std::make_unique<QQuickWindow>()),
      m_controller(std::make_unique<SkyvaneDronesoftware>()), m_answers(std::make_shared<int>(0))
{
    m_window->resize(kWidthPx, kHeightPx);
    m_view = new SceneQuickView(m_window->contentItem());
    m_view->setSize(QSizeF(kWidthPx, kHeightPx));
    m_controller->setSceneView(m_view);
    // Connected after the controller, so an answer counts once the controller has seen it.
    std::shared_ptr<int> answers = m_answers;
    // The lambda holds its own share of the counter, so an answer during teardown still has one to
    // raise.
    QObject::connect(m_view, &SceneQuickView::identifyGraphicsOverlayCompleted, m_view,
                     [answers](QUuid, IdentifyGraphicsOverlayResult *) { ++*answers; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

ControllerWindow::~ControllerWindow()
{
    // The controller goes while the window still exists.
    m_controller.reset();
    m_window.reset();
}

bool ControllerWindow::waitForAnswers(int count)
{
    // The count is a running total, so answers that came earlier are included and may end the wait
    // at once.
    return QTest::qWaitFor([&]() { return *m_answers >= count; }, 5000);
}

QPoint ControllerWindow::markerScreen(int n) const
{
    const Point p(m_controller->markerOverlay->graphics()->at(n)->geometry());
    const double ground = m_controller->scene->baseSurface()->elevationAt(p.x(), p.y());
    // Terrain at 120 with a marker z of 50 is looked up at height 170.
    const QPointF screen = m_view->locationToScreen(Point(p.x(), p.y(), ground + p.z()));
    return QPoint(int(std::lround(screen.x())), int(std::lround(screen.y())));
}

int ControllerWindow::waypointCount() const
{
    return m_controller->markerOverlay->graphics()->size();
}

void ControllerWindow::click(const QPoint &pos)
{
    // As a hand clicks: the press's answer arrives while the button is still down.
    pressAndWait(pos);
    release(pos);
}

void ControllerWindow::pressAndWait(const QPoint &pos, Qt::MouseButton button)
{
    QTest::mousePress(m_window.get(), button, Qt::NoModifier, pos);
    m_pressPos = pos;
    m_travelPx = 0;
    m_lastPos = pos;
    ++m_requests;
    QVERIFY(waitForAnswers(m_requests));
}

void ControllerWindow::move(const QPoint &pos)
{
    QTest::mouseMove(m_window.get(), pos);
    // The farthest distance counts: 40 pixels out and back stays a drag.
    m_travelPx = qMax(
        m_travelPx, int(std::ceil(std::hypot(pos.x() - m_pressPos.x(), pos.y() - m_pressPos.y()))));
    m_lastPos = pos;
}

void ControllerWindow::release(const QPoint &pos, Qt::MouseButton button)
{
    QTest::mouseRelease(m_window.get(), button, Qt::NoModifier, pos);
    m_travelPx = qMax(
        m_travelPx, int(std::ceil(std::hypot(pos.x() - m_pressPos.x(), pos.y() - m_pressPos.y()))));
    // A release near its press is a click, and a left click asks for one more answer.
    if (button == Qt::LeftButton &&
        m_travelPx < QGuiApplication::styleHints()->startDragDistance()) {
        ++m_requests;
        QVERIFY(waitForAnswers(m_requests));
    }
}

void ControllerWindow::addWaypoints(int count)
{
    // Far enough apart that no press lands within the pick tolerance of another marker.
    const int stepPx = 90;
    // Three waypoints start at 400 - 90 = 310 and follow at 400 and 490.
    const int startX = kWidthPx / 2 - stepPx * (count - 1) / 2;
    for (int i = 0; i < count; ++i) {
        const int expected = waypointCount() + 1;
        click(QPoint(startX + stepPx * i, kHeightPx / 2 + (i % 2 == 0 ? 0 : 60)));
        QCOMPARE(waypointCount(), expected);
    }
}
