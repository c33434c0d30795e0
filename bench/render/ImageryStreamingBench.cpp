#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <QTimer>
#include <QBuffer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

#include "Globe/Basemap.h"
#include "Globe/Scene.h"
#include "Globe/SceneQuickView.h"
#include "TileServer.h"
#include "data/ImageryProvider.h"
#include "data/PlaceIndex.h"
#include "data/TiledImageryProvider.h"
#include "render/SceneRenderer.h"

// Frames while the program's start view (1280x800, 1,000 m) streams in from a local tile
// server answering after 50 ms, against the steady frame once it is in; then the memory
// after panning 50 km. Run under xvfb-run.

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
const QSize kWindowSize(1280, 800);
constexpr int kLatencyMs = 50;

/// Milliseconds of the window's next frame after asking for one.
double frameMs(QQuickWindow &window, QQuickItem *dirty)
{
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    dirty->update();
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

double residentMegabytes()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
        }
    }
    return 0.0;
}

/// A photo-like tile: noise over a gradient, so that it compresses as imagery does.
QByteArray imageryTile(const QString &path)
{
    QImage image(256, 256, QImage::Format_RGB32);
    const uint seed = qHash(path);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const uint n = (uint(x) * 73856093u) ^ (uint(y) * 19349663u) ^ seed;
            image.setPixel(x, y, qRgb(60 + int(n % 40), 90 + x / 8, 50 + y / 8));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

void startViewStreamsIn(benchmark::State &state)
{
    for (auto _ : state) {
        TileServer server;
        server.latencyMs = kLatencyMs;
        server.answer = [](const QString &path) {
            return TileServer::Answer{200, imageryTile(path)};
        };
        QObject owner;
        QQuickWindow window;
        window.resize(kWindowSize);
        auto *view = new SceneQuickView(window.contentItem());
        view->setSize(kWindowSize);
        Basemap *basemap = Basemap::imageryWithLabels(&owner);
        TileFetcher::Settings settings = TiledImageryProvider::defaultSettings();
        settings.cacheFolder.clear();
        auto *provider = new TiledImageryProvider(server.url().toString() + "/{z}/{x}/{y}.jpg",
                                                  QString(), 19, settings);
        basemap->setTiledImagery(provider);
        view->setScene(new Scene(basemap, &owner));
        // Start-up (shaders, the offline picture, the texture array) is done far out in
        // space, over the ocean, where the service has nothing to send.
        view->setViewpointCameraAndWait(Camera(0.0, -150.0, 2.0e7, 0.0, 0.0, 0.0));
        window.show();
        for (int i = 0; i < 20 || basemap->imagery()->state() == ImageryProvider::State::Loading ||
                        !basemap->places()->isReady() || provider->fetcher().pendingCount() > 0;
             ++i) {
            frameMs(window, view);
        }
        server.paths.clear();
        state.counters["start_rss_mb"] = residentMegabytes();
        view->setViewpointCameraAndWait(Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0));
        // Streaming: frames until nothing has been pending for a few frames in a row.
        std::vector<double> streaming;
        QElapsedTimer loading;
        loading.start();
        for (int calm = 0; calm < 5 && streaming.size() < 5000;) {
            streaming.push_back(frameMs(window, view));
            calm = provider->fetcher().pendingCount() == 0 ? calm + 1 : 0;
        }
        const double loadedMs = loading.elapsed();
        if (qEnvironmentVariableIsSet("GLOBE_BENCH_FRAMES")) {
            QStringList times;
            for (double ms : streaming) {
                times << QString::number(ms, 'f', 1);
            }
            qInfo("Frames while streaming (ms): %s", qPrintable(times.join(' ')));
        }
        std::vector<double> steady;
        for (int i = 0; i < 60; ++i) {
            steady.push_back(frameMs(window, view));
        }
        std::sort(steady.begin(), steady.end());
        const double steadyMs = steady[steady.size() / 2];
        const double meanStreaming =
            std::accumulate(streaming.begin(), streaming.end(), 0.0) / streaming.size();
        state.counters["tiles"] = double(server.paths.size());
        state.counters["load_ms"] = loadedMs;
        state.counters["stream_fps"] = 1000.0 / meanStreaming;
        state.counters["stream_worst_ms"] = *std::max_element(streaming.begin(), streaming.end());
        state.counters["steady_ms"] = steadyMs;
        // The fastest frame: what a frame costs when the machine leaves it alone.
        state.counters["steady_min_ms"] = steady.front();
        state.counters["worst_over_steady"] =
            *std::max_element(streaming.begin(), streaming.end()) / steadyMs;

        // 50 km eastwards, a kilometre a step, each step loaded before the next.
        const double stepDeg = 1.0 / (111.32 * std::cos(kLat * 3.14159265358979 / 180.0));
        for (int km = 1; km <= 50; ++km) {
            view->setViewpointCameraAndWait(
                Camera(kLat, kLon + km * stepDeg, 1000.0, 0.0, 0.0, 0.0));
            for (int calm = 0; calm < 3;) {
                frameMs(window, view);
                calm = provider->fetcher().pendingCount() == 0 ? calm + 1 : 0;
            }
        }
        state.counters["pan_rss_mb"] = residentMegabytes();
        state.counters["pan_gpu_tiles"] = SceneRenderer::imageryTextureCount();
        state.counters["pan_gpu_mb"] = SceneRenderer::imageryTextureBytes() / (1024.0 * 1024.0);
    }
}

} // namespace

BENCHMARK(startViewStreamsIn)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // No vertical sync: frames are timed by their own cost.
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(0);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
