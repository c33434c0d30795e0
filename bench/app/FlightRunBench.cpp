#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqml.h>
#include <QtTest/QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include "Globe/Camera.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/SceneQuickView.h"
#include "Globe/Surface.h"
#include "scene/SkyvaneDronesoftware.h"
#include "simulator/WaypointSimulator.h"

// Simulated time against wall time while the program's own window document flies a mission of
// five waypoints at 1280x800, in the start view and in a low oblique view. Run under a
// display: xvfb-run -a -s "-screen 0 1280x800x24" bench/app/bench_flight_run
//
// Besides the ratio it counts the frames and how long the GUI thread stood in the render
// loop's sync: waiting for the frame in flight, then the sync itself.

using namespace Globe;

namespace {

const QSize kWindowSize(1280, 800);
constexpr int kWaypoints = 5;
constexpr int kMeasuredWallMs = 6000;
constexpr double kStartLatitudeDeg = 47.741574;
constexpr double kStartLongitudeDeg = -122.153204;
// Low oblique: pitch 80 at 400 m above the ground, south of the waypoints, looking north at
// them (the view's centre meets the ground about 2.3 km ahead).
constexpr double kObliquePitchDeg = 80.0;
constexpr double kObliqueHeightM = 400.0;
constexpr double kObliqueSouthDeg = 0.018;

/// Times the GUI thread's part of each sync: from the end of its polish (afterAnimating) to
/// the render thread starting the sync is the wait for the frame in flight.
struct SyncClock
{
    explicit SyncClock(QQuickWindow *window)
    {
        clock.start();
        connections.append(QObject::connect(
            window, &QQuickWindow::afterAnimating, window,
            [this]() { requestedNs = clock.nsecsElapsed(); }, Qt::DirectConnection));
        connections.append(QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window,
            [this]() {
                startedNs = clock.nsecsElapsed();
                if (requestedNs >= 0) {
                    waitNs += startedNs - requestedNs;
                    requestedNs = -1;
                }
            },
            Qt::DirectConnection));
        connections.append(QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [this]() {
                syncNs += clock.nsecsElapsed() - startedNs;
                ++syncs;
            },
            Qt::DirectConnection));
        connections.append(QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [this]() { ++frames; },
            Qt::DirectConnection));
    }
    ~SyncClock()
    {
        for (const QMetaObject::Connection &connection : qAsConst(connections)) {
            QObject::disconnect(connection);
        }
    }

    QElapsedTimer clock;
    QList<QMetaObject::Connection> connections;
    std::atomic<qint64> requestedNs{-1};
    qint64 startedNs = 0;
    std::atomic<qint64> waitNs{0};
    std::atomic<qint64> syncNs{0};
    std::atomic_int syncs{0};
    std::atomic_int frames{0};
};

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        spin(10);
    }
    return true;
}

/// The window document as the program loads it, with its controller and simulator.
struct Program
{
    Program()
    {
        engine.addImportPath(QStringLiteral(GLOBE_QML_MODULE_DIR));
        engine.load(QUrl(QStringLiteral("qrc:/SkyvaneDroneSoftware/main.qml")));
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
        if (!window) {
            return;
        }
        window->resize(kWindowSize);
        if (!QTest::qWaitForWindowExposed(window)) {
            window = nullptr;
            return;
        }
        view = window->findChild<SceneQuickView *>();
        controller = window->findChild<SkyvaneDronesoftware *>();
        simulator = window->findChild<WaypointSimulator *>();
        startButton = window->findChild<QQuickItem *>(QStringLiteral("simulateButton"));
        resetButton = window->findChild<QQuickItem *>(QStringLiteral("resetSimButton"));
        // The imagery and places load in the first seconds.
        spin(3000);
    }

    bool ready() const { return view && controller && simulator && startButton && resetButton; }

    void press(QQuickItem *button)
    {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                          button->mapToScene(QPointF(100, 20)).toPoint());
    }

    /// Clicks waypoints on a zig-zag across the start view, each after the last one's answer.
    bool placeWaypoints()
    {
        QMetaObject::invokeMethod(controller, "removeAll", Q_ARG(int, 0));
        view->setViewpointCameraAndWait(
            Camera(kStartLatitudeDeg, kStartLongitudeDeg, 1000.0, 0.0, 0.0, 0.0));
        spin(300);
        for (int i = 0; i < kWaypoints; ++i) {
            const QPoint at(200 + 160 * i, i % 2 == 0 ? 300 : 500);
            const int before = controller->markerOverlay->graphics()->size();
            QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
            if (!waitFor([&]() { return controller->markerOverlay->graphics()->size() > before; },
                         10000)) {
                return false;
            }
            spin(100);
        }
        return true;
    }

    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
    SceneQuickView *view = nullptr;
    SkyvaneDronesoftware *controller = nullptr;
    WaypointSimulator *simulator = nullptr;
    QQuickItem *startButton = nullptr;
    QQuickItem *resetButton = nullptr;
};

Program *g_program = nullptr;

void flightRun(benchmark::State &state, bool oblique)
{
    Program &program = *g_program;
    if (!program.ready()) {
        state.SkipWithError("the window document did not load");
        return;
    }
    if (!program.placeWaypoints()) {
        state.SkipWithError("a waypoint click was not answered");
        return;
    }
    if (oblique) {
        const double ground = program.view->scene()->baseSurface()->elevationAt(
            kStartLongitudeDeg, kStartLatitudeDeg - kObliqueSouthDeg);
        program.view->setViewpointCameraAndWait(Camera(kStartLatitudeDeg - kObliqueSouthDeg,
                                                       kStartLongitudeDeg, ground + kObliqueHeightM,
                                                       0.0, kObliquePitchDeg, 0.0));
    }
    spin(1000);
    double ratio = 0.0;
    double frames = 0.0;
    double waitMs = 0.0;
    double syncMs = 0.0;
    for (auto _ : state) {
        program.press(program.startButton);
        // From the first tick on, so that the start's own frame is not counted.
        waitFor([&]() { return program.simulator->getSimulationTime() > 0.0; }, 10000);
        SyncClock syncClock(program.window);
        QElapsedTimer wall;
        wall.start();
        const double simStartMs = program.simulator->getSimulationTime();
        spin(kMeasuredWallMs);
        const double simulatedMs = program.simulator->getSimulationTime() - simStartMs;
        const double wallMs = double(wall.nsecsElapsed()) / 1e6;
        state.SetIterationTime(wallMs / 1000.0);
        program.press(program.resetButton);
        ratio = simulatedMs / wallMs;
        frames = syncClock.frames * 1000.0 / wallMs;
        const int syncs = std::max(1, syncClock.syncs.load());
        waitMs = double(syncClock.waitNs) / 1e6 / syncs;
        syncMs = double(syncClock.syncNs) / 1e6 / syncs;
        spin(500);
    }
    state.counters["sim_per_wall"] = ratio;
    state.counters["frames_per_s"] = frames;
    state.counters["wait_ms_per_sync"] = waitMs;
    state.counters["sync_ms"] = syncMs;
}

} // namespace

BENCHMARK_CAPTURE(flightRun, start_view, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK_CAPTURE(flightRun, low_oblique, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    qmlRegisterType<SceneQuickView>("SkyvaneDronesoftware", 1, 0, "SceneView");
    qmlRegisterType<SkyvaneDronesoftware>("SkyvaneDronesoftware", 1, 0, "SkyvaneDronesoftware");
    qmlRegisterType<WaypointSimulator>("SkyvaneDronesoftware", 1, 0, "WaypointSimulator");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    Program program;
    g_program = &program;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_program = nullptr;
    return 0;
}
