#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "Globe/Basemap.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/PictureMarkerSymbol.h"
#include "Globe/Polyline.h"
#include "Globe/Scene.h"
#include "Globe/SceneQuickView.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/Surface.h"
#include "Globe/TextSymbol.h"
#include "Globe/TiledElevationSource.h"
#include "data/BlueMarbleImageryProvider.h"
#include "data/PlaceIndex.h"

// Milliseconds per frame at 1280x800 (run under xvfb-run): an empty Qt Quick window as the
// floor, then the program's start view empty and with 100 and 1,000 waypoints, straight down
// (still, and with one waypoint dragged) and, over the terrain, tilted towards the horizon.

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
const QSize kWindowSize(1280, 800);
// Four fifths of what the start view shows at 1280x800.
constexpr double kViewSpanLonDeg = 0.014;
constexpr double kViewSpanLatDeg = 0.006;

/// Waits for the window's next frame after asking for one.
void renderOneFrame(QQuickWindow &window, QQuickItem *dirty)
{
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (dirty) {
        dirty->update();
    } else {
        window.update();
    }
    loop.exec();
}

void runFrames(benchmark::State &state, QQuickWindow &window, QQuickItem *dirty)
{
    for (int i = 0; i < 20; ++i) {
        renderOneFrame(window, dirty);
    }
    for (auto _ : state) {
        renderOneFrame(window, dirty);
    }
}

void emptyQuickWindow(benchmark::State &state)
{
    QQuickWindow window;
    window.resize(kWindowSize);
    window.show();
    runFrames(state, window, nullptr);
}

/// The program's nine-overlay scene with `waypoints` waypoints in the start view; with
/// `terrain`, over the offline base elevation (which also reads the ground's depth back to
/// hide symbols behind it).
struct MissionScene
{
    explicit MissionScene(int waypoints, bool terrain = false)
    {
        window.resize(kWindowSize);
        view = new SceneQuickView(window.contentItem());
        view->setSize(kWindowSize);
        auto *scene = new Scene(Basemap::imageryWithLabels(&owner), &owner);
        view->setScene(scene);
        if (terrain) {
            scene->baseSurface()->elevationSources()->append(
                new TiledElevationSource(QUrl("https:///terrain", QUrl::TolerantMode), &owner));
        }
        view->setViewpointCameraAndWait(Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0));
        for (int i = 0; i < 9; ++i) {
            auto *overlay = new GraphicsOverlay(&owner);
            overlay->setSceneProperties(LayerSceneProperties(SurfacePlacement::Relative));
            view->graphicsOverlays()->append(overlay);
        }
        QImage pin(44, 44, QImage::Format_ARGB32);
        pin.fill(QColor(40, 90, 220));
        pin.save(folder.filePath("pin.png"));
        auto *pinSymbol =
            new PictureMarkerSymbol(QUrl::fromLocalFile(folder.filePath("pin.png")), &owner);
        pinSymbol->setWidth(36);
        pinSymbol->setHeight(36);
        pinSymbol->setOffsetX(25.5f);
        pinSymbol->setOffsetY(-5.0f);
        auto *path =
            new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, QColor("orange"), 3, &owner);
        auto *ground =
            new SimpleLineSymbol(SimpleLineSymbolStyle::Dash, QColor("yellow"), 3, &owner);
        auto *expected =
            new SimpleLineSymbol(SimpleLineSymbolStyle::Dash, QColor("blue"), 3, &owner);
        auto *green =
            new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::green, 20, &owner);
        auto *altitude = new TextSymbol("50.0 [m]", Qt::white, 20, HorizontalAlignment::Center,
                                        VerticalAlignment::Middle, &owner);
        altitude->setOffsetX(40);
        altitude->setBackgroundColor(Qt::black);
        auto overlay = [this](int index) {
            return view->graphicsOverlays()->at(index)->graphics();
        };
        // Waypoints clicked row by row across the view, each row the other way round.
        const int columns = std::max(1, int(std::ceil(std::sqrt(waypoints * 1.6))));
        const int rows = std::max(1, (waypoints + columns - 1) / columns);
        Point previous;
        for (int i = 0; i < waypoints; ++i) {
            const int row = i / columns;
            const int column = row % 2 == 0 ? i % columns : columns - 1 - i % columns;
            const Point p(kLon + kViewSpanLonDeg * ((column + 0.5) / columns - 0.5),
                          kLat + kViewSpanLatDeg * (0.5 - (row + 0.5) / rows), 50.0);
            auto *number =
                new TextSymbol(QString::number(i), Qt::white, 20, HorizontalAlignment::Center,
                               VerticalAlignment::Middle, &owner);
            number->setOffsetX(20);
            overlay(8)->append(new Graphic(p, pinSymbol, &owner));
            overlay(3)->append(new Graphic(p, number, &owner));
            overlay(4)->append(new Graphic(p, altitude, &owner));
            overlay(1)->append(new Graphic(p, green, &owner));
            const auto line = [](const Point &a, const Point &b) {
                return Polyline({Vertex{a.x(), a.y(), a.z()}, Vertex{b.x(), b.y(), b.z()}},
                                SpatialReference::wgs84());
            };
            overlay(5)->append(new Graphic(line(p, Point(p.x(), p.y(), 0.0)), ground, &owner));
            if (i > 0) {
                overlay(2)->append(new Graphic(line(previous, p), path, &owner));
                const Point corner((previous.x() + p.x()) / 2, previous.y(), 50.0);
                overlay(6)->append(new Graphic(line(previous, corner), expected, &owner));
                overlay(6)->append(new Graphic(line(corner, p), expected, &owner));
            }
            previous = p;
        }
        window.show();
        // Imagery and places load once; frames after that are the steady state.
        const Basemap &basemap = *view->scene()->basemap();
        while (basemap.imagery()->state() == ImageryProvider::State::Loading ||
               (!basemap.places()->isReady() &&
                basemap.imagery()->state() == ImageryProvider::State::Ready)) {
            renderOneFrame(window, view);
        }
    }

    QObject owner;
    QTemporaryDir folder;
    QQuickWindow window;
    SceneQuickView *view = nullptr;
};

void startView(benchmark::State &state)
{
    MissionScene scene(int(state.range(0)));
    runFrames(state, scene.window, scene.view);
}

void startViewOverTerrain(benchmark::State &state)
{
    MissionScene scene(int(state.range(0)), true);
    runFrames(state, scene.window, scene.view);
}

/// The start view while one waypoint's marker is dragged: every frame has an overlay that
/// changed, so the overlays are collected again each time.
void startViewDraggingAWaypoint(benchmark::State &state)
{
    MissionScene scene(int(state.range(0)));
    GraphicListModel *markers = scene.view->graphicsOverlays()->at(1)->graphics();
    Graphic *dragged = markers->at(markers->size() / 2);
    const Vertex start = dragged->geometry().vertices().front();
    int step = 0;
    for (auto _ : state) {
        ++step;
        dragged->setGeometry(Point(start.x + 1e-6 * (step % 100), start.y, start.z));
        renderOneFrame(scene.window, nullptr);
    }
}

/// The start scene over the terrain seen tilted: pitch (degrees) from `height` metres above the
/// ground, south of the waypoints and looking north, so that the view's centre stays on them
/// as when the user orbits about it.
void obliqueViewOverTerrain(benchmark::State &state)
{
    MissionScene scene(int(state.range(0)), true);
    const double pitchDeg = double(state.range(1));
    const double heightM = double(state.range(2));
    const double southM = heightM * std::tan(pitchDeg * M_PI / 180.0);
    const double latitude = kLat - southM / 111200.0;
    const double ground = scene.view->scene()->baseSurface()->elevationAt(kLon, latitude);
    scene.view->setViewpointCameraAndWait(
        Camera(latitude, kLon, ground + heightM, 0.0, pitchDeg, 0.0));
    runFrames(state, scene.window, scene.view);
}

} // namespace

BENCHMARK(emptyQuickWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(startView)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(startViewDraggingAWaypoint)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(startViewOverTerrain)
    ->Arg(0)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(obliqueViewOverTerrain)
    ->ArgNames({"waypoints", "pitch", "height"})
    ->Args({0, 60, 1000})
    ->Args({0, 80, 400})
    ->Args({0, 80, 150})
    ->Args({100, 60, 1000})
    ->Args({100, 80, 400})
    ->Args({100, 80, 150})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // No vertical sync: frames are timed by their own cost.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
