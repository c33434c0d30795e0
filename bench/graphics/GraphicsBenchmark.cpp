/*
 * Times small steps that drawing and picking repeat for their graphics: reading a geometry, the
 * distance to a marker, a label's footprint and a ray against the ellipsoid. Each benchmark builds
 * its input before the timed loop and hands the results to DoNotOptimize, so that the compiler
 * cannot drop the calls. No window is opened.
 */
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Globe/Graphic.h"
#include "Globe/Point.h"
#include "Globe/PolylineBuilder.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/TextSymbol.h"
#include "geometry/Geodesy.h"
#include "graphics/SymbolLayout.h"

using namespace Globe;

namespace {

// What every frame and every identify does per graphic: read its geometry and first vertex.
void geometryReads(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Graphic>> graphics;
    for (int i = 0; i < count; ++i) {
        PolylineBuilder builder(SpatialReference::wgs84());
        builder.addPoint(i * 1e-3, 47.0, 50.0);
        builder.addPoint(i * 1e-3, 47.1, 60.0);
        graphics.push_back(std::make_unique<Graphic>(builder.toGeometry()));
    }
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto &graphic : graphics) {
            const Geometry geometry = graphic->geometry();
            sum += geometry.vertices().constFirst().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    // Counts single graphics: 10 passes over 1,000 of them make 10,000 items.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(geometryReads)->Arg(1000)->Arg(10000);

void markerDistance(benchmark::State &state)
{
    SimpleMarkerSymbol marker(SimpleMarkerSymbolStyle::Circle, Qt::red, 20.0f);
    marker.setOffsetX(20.0f);
    double x = 0.0;
    for (auto _ : state) {
        // A quarter pixel further each time, so no call repeats the last one's input; after 800
        // steps x reaches the 200 of the first point and then runs on away from it.
        x += 0.25;
        benchmark::DoNotOptimize(
            SymbolLayout::distanceTo(marker, QPointF(200.0, 150.0), QPointF(x, 140.0)));
    }
}
BENCHMARK(markerDistance);

// A label measured once; later frames and picks hit the per-thread cache.
void textFootprint(benchmark::State &state)
{
    TextSymbol text("123.4 [m]", Qt::white, 20.0f, HorizontalAlignment::Center,
                    VerticalAlignment::Middle);
    text.setBackgroundColor(Qt::black);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SymbolLayout::footprint(text, QPointF(200.0, 150.0)));
    }
}
BENCHMARK(textFootprint);

void rayEllipsoid(benchmark::State &state)
{
    // Longitude comes first here. The ray starts 1,000 m up and runs against the local up
    // direction, so it is aimed straight at the ground.
    const Vec3d eye = Geodesy::toEcef(-122.15, 47.74, 1000.0);
    const Vec3d down = -Geodesy::enuFrame(-122.15, 47.74).up;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Geodesy::rayEllipsoidIntersection(eye, down, 120.0));
    }
}
BENCHMARK(rayEllipsoid);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Has to happen before the application object is built, which picks its platform then; a
        // value set by the caller stays.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    benchmark::Initialize(&argc, argv);
    // Text measurement needs the font database of a GUI application.
    QGuiApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
