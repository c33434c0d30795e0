/*
 * Measures what dragging one waypoint of a long route costs, in time per move and in objects and
 * memory left behind. Both benchmarks build a DragScene and feed it synthetic mouse moves through
 * dragMove, skipping event delivery. The scene's handler on UpdateWaypoints redraws the
 * neighbouring lines as part of the move, so that work is included in the measurement. Posted
 * events pile up between moves, so both loops drain them by hand. main must create the application
 * before any benchmark runs.
 */
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "Globe/Graphic.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/SceneQuickView.h"
#include "scene/SkyvaneDronesoftware.h"

using namespace Globe;

namespace {

constexpr int kWaypoints = 1000;
// Index 500 lies inside the route, so the dragged waypoint has a neighbour on both sides.
constexpr int kDragged = kWaypoints / 2;

// A controller on an unshown view with 1,000 waypoints and their expected-path lines, the
// middle one being dragged, and the simulator's answer to each move stood in for.
struct DragScene
{
    DragScene()
    {
        view = std::make_unique<SceneQuickView>();
        view->setSize(QSizeF(1280, 800));
        controller = std::make_unique<SkyvaneDronesoftware>();
        controller->setSceneView(view.get());
        // Lines start with the second waypoint, so 1,000 waypoints get 999 line records. The
        // latitude repeats every seven points, which keeps the route from being straight.
        for (int i = 0; i < kWaypoints; ++i) {
            const Point p(-122.2 + 0.0001 * i, 47.7 + 0.00005 * (i % 7), 50.0);
            if (i > 0) {
                const QVector<double> record = {p.x(), p.y(), 50.0, 0.0};
                controller->drawMidpointLines({p.x(), p.y(), 50.0}, record, record);
            }
            controller->addWaypoint(p);
        }
        // As the simulator does inside the emission: replace both neighbouring pairs.
        QObject::connect(controller.get(), &SkyvaneDronesoftware::UpdateWaypoints, controller.get(),
                         [this](int k, Point p) {
                             const QVector<double> moved = {p.x(), p.y(), p.z(), 0.0};
                             const QVector<double> corner = {p.x(), p.y(), p.z()};
                             controller->updateMidpointLines(k, corner, moved, moved);
                             controller->updateMidpointLines(k + 1, corner, moved, moved);
                         });
        // Puts the controller in mid-drag by hand, in place of a mouse press. The start height of
        // 50 matches the altitude given to the waypoints above.
        controller->selected = kDragged;
        controller->dragging = true;
        controller->pressY = 400;
        controller->dragStartZ = 50;
    }

    void move(int step)
    {
        // Keeps the pointer in a 40 by 50 pixel patch around pressY: step 45 gives (605, 425).
        // Positions repeat after 200 steps, so a long run never leaves the view.
        const QPointF at(600 + (step % 40), 380 + (step % 50));
        QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        controller->dragMove(event);
    }

    // Declared before the controller, so it is destroyed after it: the controller never outlives
    // the view it was given.
    std::unique_ptr<SceneQuickView> view;
    std::unique_ptr<SkyvaneDronesoftware> controller;
};

int objectsUnder(const QObject *root)
{
    // The search is recursive and leaves out the root itself.
    return root->findChildren<QObject *>().size();
}

double residentMiB()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    // statm counts in pages: 25,600 resident pages of 4,096 bytes make 100 MiB. The result is 0
    // when the file can't be opened or parsed.
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void dragMoveWithThousandWaypoints(benchmark::State &state)
{
    DragScene scene;
    scene.controller->viewMode = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        scene.move(step++);
        // Drains posted events with the clock stopped, so the queue stays bounded without its
        // handling counting towards the move time.
        if (step % 256 == 0) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    state.SetLabel(scene.controller->viewMode ? "3D mode" : "planning mode");
}
BENCHMARK(dragMoveWithThousandWaypoints)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void memoryAfterDragMoves(benchmark::State &state)
{
    const int moves = int(state.range(0));
    for (auto _ : state) {
        DragScene scene;
        // Settles what the set-up posted, so that it doesn't show up as growth caused by the
        // moves.
        QCoreApplication::processEvents();
        const int objectsBefore = objectsUnder(scene.controller.get());
        const int pointGraphicsBefore = objectsUnder(scene.controller->graphicParent);
        const double rssBefore = residentMiB();
        for (int i = 0; i < moves; ++i) {
            scene.move(i);
            if (i % 100 == 0)
                QCoreApplication::processEvents();
        }
        // The last drain in the loop comes at move 99,900 of 100,000; this one handles what the
        // remaining 99 posted before the counts are taken.
        QCoreApplication::processEvents();
        state.counters["objects_before"] = objectsBefore;
        state.counters["objects_after"] = objectsUnder(scene.controller.get());
        state.counters["point_objects_before"] = pointGraphicsBefore;
        state.counters["point_objects_after"] = objectsUnder(scene.controller->graphicParent);
        state.counters["rss_before_MiB"] = rssBefore;
        state.counters["rss_after_MiB"] = residentMiB();
    }
}
// One iteration is enough: the counters are assigned, not summed, so a further pass would only
// overwrite them.
BENCHMARK(memoryAfterDragMoves)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QGuiApplication, whose constructor picks the platform plugin. A value set
    // by the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The count line of each expected-path drawing would flood the set-up.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
