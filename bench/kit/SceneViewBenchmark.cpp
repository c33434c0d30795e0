/*
 * Times two questions put to a scene view: which graphics lie near a pixel, and where a pixel
 * meets the terrain. Each benchmark builds its own fixture outside the timed loop, so set-up is
 * not counted. The marker benchmark also uses the terrain question itself, to place its markers
 * before the timing starts.
 */
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "Globe/Basemap.h"
#include "Globe/ElevationSource.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/SceneQuickView.h"
#include "Globe/SimpleMarkerSymbol.h"

using namespace Globe;

namespace {

/// Gentle hills, so that every height lookup does some work.
class HillSource : public ElevationSource
{
public:
    // Heights stay between 80 and 160 m, and there is an answer everywhere. The angles are
    // radians, so one wave is 2 pi / 300, about 0.021 degrees, or some 2.3 km from south to north.
    bool heightAt(double longitude, double latitude, double *heightM) const override
    {
        *heightM = 120.0 + 40.0 * std::sin(longitude * 300.0) * std::cos(latitude * 300.0);
        return true;
    }
};

/// An offscreen window with a sized view over a hilly scene; nothing is drawn.
struct ViewFixture
{
    ViewFixture()
    {
        window.resize(1280, 800);
        view = new SceneQuickView(window.contentItem());
        view->setSize(QSizeF(1280, 800));
        scene = new Scene(Basemap::imageryWithLabels(view), view);
        scene->baseSurface()->elevationSources()->append(&hills);
        view->setScene(scene);
        view->setViewpointCameraAndWait(Camera(47.741574, -122.153204, 1500.0, 20.0, 50.0, 0.0));
    }

    // Declared before the window and so destroyed after it: the surface is given a bare pointer to
    // this member.
    HillSource hills;
    QQuickWindow window;
    SceneQuickView *view = nullptr;
    Scene *scene = nullptr;
};

// Markers scattered over the picture, relative to the terrain as the program's waypoints are.
void identifyMarkers(benchmark::State &state)
{
    ViewFixture fixture;
    auto *overlay = new GraphicsOverlay(fixture.view);
    overlay->setSceneProperties(LayerSceneProperties(SurfacePlacement::Relative));
    fixture.view->graphicsOverlays()->append(overlay);
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 20.0f, overlay);
    // A fixed seed, so that repeated runs draw the same numbers and their times can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> x(0.0, 1280.0);
    std::uniform_real_distribution<double> y(100.0, 800.0);
    const int count = int(state.range(0));
    for (int i = 0; i < count; ++i) {
        const Point ground = fixture.view->screenToBaseSurface(x(random), y(random));
        // Only the ground point's position is kept; the height is 30 m for every marker, counted
        // from the terrain by the overlay's relative placement.
        overlay->graphics()->append(
            new Graphic(Point(ground.x(), ground.y(), 30.0), symbol, overlay));
    }
    int answers = 0;
    QObject::connect(fixture.view, &SceneQuickView::identifyGraphicsOverlayCompleted,
                     [&answers](QUuid, IdentifyGraphicsOverlayResult *result) {
                         answers += result->graphics().size();
                     });
    for (auto _ : state) {
        fixture.view->identifyGraphicsOverlay(overlay, 640, 400, 20, false, 1);
        // No event loop runs here, so queued calls are delivered by hand; left waiting, they would
        // pile up and their cost would be missing from the time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    benchmark::DoNotOptimize(answers);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(identifyMarkers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Both pixels lie in the middle column, so the two cases differ only in the row and thus in how
// far off the ground is.
void screenToBaseSurface(benchmark::State &state)
{
    ViewFixture fixture;
    // Arg 0: a pixel low in the picture, near the camera; arg 1: one near the horizon.
    const double y = state.range(0) == 0 ? 700.0 : 260.0;
    double sum = 0.0;
    for (auto _ : state) {
        sum += fixture.view->screenToBaseSurface(640.0, y).x();
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(screenToBaseSurface)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Built after the platform is chosen and before any benchmark runs, since the fixture's window
    // needs it.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
