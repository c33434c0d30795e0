#include <QColor>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <memory>

#include "Globe/Basemap.h"
#include "Globe/Scene.h"
#include "Globe/SceneQuickView.h"
#include "MessageRecorder.h"
#include "TileServer.h"
#include "data/ImageryProvider.h"
#include "data/TiledImageryProvider.h"
#include "data/WebMercator.h"
#include "render/ImageryTextures.h"
#include "render/SceneRenderer.h"
#include "scene/ImageryCoverage.h"
#include "scene/ViewProjection.h"

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kMaxZoom = 19;

/// A colour of its own for each zoom, far apart in hue.
QRgb zoomColour(int zoom)
{
    return QColor::fromHsv((zoom * 7 % 20) * 18, 255, 230).rgb();
}

/// The zoom whose colour a pixel shows, by its hue (the detail texture over coarse imagery
/// changes only its brightness); -1 for none.
int zoomOf(QRgb pixel)
{
    const QColor colour(pixel);
    if (colour.hsvSaturation() < 150) {
        return -1;
    }
    for (int zoom = 0; zoom <= kMaxZoom; ++zoom) {
        const int apart = std::abs(QColor(zoomColour(zoom)).hsvHue() - colour.hsvHue());
        if (std::min(apart, 360 - apart) < 6) {
            return zoom;
        }
    }
    return -1;
}

TileFetcher::Settings quickSettings(const QString &cacheFolder = QString())
{
    TileFetcher::Settings settings = TiledImageryProvider::defaultSettings();
    settings.cacheFolder = cacheFolder;
    settings.pauseMs = 500;
    settings.transferTimeoutMs = 1000;
    settings.deadlineMs = 2000;
    return settings;
}

/// Tiles coloured by their zoom; above `absentFrom` the server has none.
TileServer::Answer colouredTile(const QString &path, int absentFrom = kMaxZoom + 1)
{
    const int zoom = path.section('/', 1, 1).toInt();
    if (zoom >= absentFrom) {
        return TileServer::Answer{404, "no tile"};
    }
    return TileServer::Answer{200, TileServer::png(256, 256, zoomColour(zoom)), "max-age=3600"};
}

/// A window showing a scene whose basemap draws the tiles of `urlTemplate`.
struct ImageryWindow
{
    explicit ImageryWindow(const QString &urlTemplate, const TileFetcher::Settings &settings,
                           const Camera &camera = Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0))
    {
        window.resize(kWidth, kHeight);
        view = new SceneQuickView(window.contentItem());
        view->setSize(QSizeF(kWidth, kHeight));
        Basemap *basemap = Basemap::imageryWithLabels(&owner);
        provider = new TiledImageryProvider(urlTemplate, "Test tiles", kMaxZoom, settings);
        basemap->setTiledImagery(provider);
        view->setScene(new Scene(basemap, &owner));
        view->setViewpointCameraAndWait(camera);
        window.show();
        // The offline picture first, so that what follows is the service's doing.
        basemap->load();
        QTRY_VERIFY(basemap->imagery()->state() != ImageryProvider::State::Loading);
    }

    /// The frame once everything asked for has arrived and been drawn.
    QImage settledFrame()
    {
        QImage frame;
        QImage previous;
        // Loading is done when nothing is pending and three frames in a row agree (a frame
        // that uploads tiles draws them only in the next).
        int same = 0;
        for (int i = 0; i < 300 && same < 2; ++i) {
            view->update();
            frame = window.grabWindow();
            same = provider->fetcher().pendingCount() == 0 && frame == previous ? same + 1 : 0;
            previous = frame;
            QTest::qWait(10);
        }
        return frame;
    }

    QObject owner;
    QQuickWindow window;
    SceneQuickView *view = nullptr;
    TiledImageryProvider *provider = nullptr;
};

} // namespace

/// Imagery of a tile service drawn on the globe, read back from the frame: the zoom that
/// matches the screen, ancestors where tiles are missing, straight lines at 60 degrees, the
/// disk cache after a restart, bad services logged once, textures within their budget.
class TiledImageryTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void theZoomMatchingTheScreenIsDrawn();
    void arrivingTilesBringTheirFramesAndAnIdleViewNone();
    void missingTilesShowTheirAncestor();
    void linesStayStraightAt60Degrees();
    void theDiskCacheServesARestart();
    void badServicesLeaveTheGlobeDrawn_data();
    void badServicesLeaveTheGlobeDrawn();
    void texturesStayWithinTheirBudgetOverAPan();

private:
    int serviceLines() const
    {
        return m_log->countInCategory(QtWarningMsg, "globe.data", "Imagery service");
    }

    std::unique_ptr<MessageRecorder> m_log;
};

void TiledImageryTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    m_log = std::make_unique<MessageRecorder>(MessageRecorder::Forward::AllButDebug);
}

void TiledImageryTest::cleanupTestCase()
{
    m_log.reset();
}

void TiledImageryTest::theZoomMatchingTheScreenIsDrawn()
{
    TileServer server;
    server.answer = [](const QString &path) { return colouredTile(path); };
    ImageryWindow shown(server.url().toString() + "/{z}/{x}/{y}.png", quickSettings());
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    int coarsest = kMaxZoom + 1;
    int seen = -1;
    // While tiles arrive, the centre never shows a coarser picture than it showed before.
    for (int i = 0; i < 200 && !(seen >= 0 && shown.provider->fetcher().pendingCount() == 0); ++i) {
        shown.view->update();
        const int zoom = zoomOf(shown.window.grabWindow().pixel(kWidth / 2, kHeight / 2));
        if (zoom >= 0) {
            QVERIFY2(zoom >= seen, qPrintable(QString("%1 after %2").arg(zoom).arg(seen)));
            seen = zoom;
            coarsest = std::min(coarsest, zoom);
        }
        QTest::qWait(20);
    }
    const QImage frame = shown.settledFrame();
    const int zoom = zoomOf(frame.pixel(kWidth / 2, kHeight / 2));
    // Its pixels are the screen's, within a factor of the square root of two.
    const ViewProjection projection(shown.view->currentViewpointCamera(), QSizeF(kWidth, kHeight));
    const double screenMetres = 1.0 / projection.pixelsPerMetreAt(1000.0);
    const double texelMetres = WebMercator::metresPerPixel(zoom, kLat);
    QVERIFY2(std::abs(std::log2(texelMetres / screenMetres)) <= 0.5,
             qPrintable(QString("zoom %1: %2 m a texel, %3 m a pixel")
                            .arg(zoom)
                            .arg(texelMetres)
                            .arg(screenMetres)));
    // The whole ground is the service's imagery: no hole, no offline picture left.
    for (int y = 10; y < kHeight; y += 47) {
        for (int x = 10; x < kWidth; x += 61) {
            QVERIFY2(
                zoomOf(frame.pixel(x, y)) >= zoom - 1,
                qPrintable(
                    QString("at %1,%2: %3").arg(x).arg(y).arg(QColor(frame.pixel(x, y)).name())));
        }
    }
    QVERIFY(server.userAgents.first().startsWith("SkyvaneDroneSoftware/"));
    QCOMPARE(serviceLines(), 0);
}

void TiledImageryTest::arrivingTilesBringTheirFramesAndAnIdleViewNone()
{
    TileServer server;
    server.answer = [](const QString &path) { return colouredTile(path); };
    ImageryWindow shown(server.url().toString() + "/{z}/{x}/{y}.png", quickSettings());
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    // Nothing here asks for a frame: the tiles that arrive do, until all are drawn.
    QSignalSpy swapped(&shown.window, &QQuickWindow::frameSwapped);
    QTRY_VERIFY(shown.provider->fetcher().pendingCount() > 0);
    QElapsedTimer settling;
    settling.start();
    do {
        swapped.clear();
        QTest::qWait(300);
    } while ((swapped.count() > 0 || shown.provider->fetcher().pendingCount() > 0) &&
             settling.elapsed() < 20000);
    const int before = SceneRenderer::renderedFrameCount();
    QTest::qWait(300);
    // The view's own frames: the window also redraws when the X server exposes it, say
    // when another test's window on the same display goes away.
    QCOMPARE(SceneRenderer::renderedFrameCount(), before);
    // The frames they brought uploaded and drew them: one more frame shows the service's
    // imagery where the first showed the offline picture.
    QVERIFY(zoomOf(shown.window.grabWindow().pixel(kWidth / 2, kHeight / 2)) > 10);
}

void TiledImageryTest::missingTilesShowTheirAncestor()
{
    TileServer server;
    server.answer = [](const QString &path) { return colouredTile(path, 14); };
    ImageryWindow shown(server.url().toString() + "/{z}/{x}/{y}.png", quickSettings());
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    const int before = serviceLines();
    const QImage frame = shown.settledFrame();
    for (int y = 10; y < kHeight; y += 47) {
        for (int x = 10; x < kWidth; x += 61) {
            QCOMPARE(zoomOf(frame.pixel(x, y)), 13);
        }
    }
    // The first missing tile is worth one line; the rest are expected of a service.
    QVERIFY(serviceLines() - before <= 1);
}

void TiledImageryTest::linesStayStraightAt60Degrees()
{
    // Each tile is white with a black cross through its middle: a road north-south and
    // one east-west.
    TileServer server;
    server.answer = [](const QString &) {
        QImage image(256, 256, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.fillRect(127, 0, 2, 256, Qt::black);
        painter.fillRect(0, 127, 256, 2, Qt::black);
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return TileServer::Answer{200, bytes, "max-age=3600"};
    };
    const Camera camera(60.0, 10.0, 1000.0, 0.0, 0.0, 0.0);
    ImageryWindow shown(server.url().toString() + "/{z}/{x}/{y}.png", quickSettings(), camera);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    const QImage frame = shown.settledFrame();
    frame.save(QDir(qEnvironmentVariable("GLOBE_TEST_ARTIFACTS", QDir::tempPath()))
                   .filePath("imagery-at-60-degrees.png"));
    const ViewProjection projection(camera, QSizeF(kWidth, kHeight));
    // Where the roads of the tile under the centre must be seen, at the zoom drawn there.
    const int zoom =
        ImageryCoverage::zoomFor(1.0 / projection.pixelsPerMetreAt(1000.0), 60.0, kMaxZoom);
    const double x = std::floor(WebMercator::tileX(zoom, 10.0)) + 0.5;
    const double y = std::floor(WebMercator::tileY(zoom, 60.0)) + 0.5;
    const double roadLon = x / (1 << zoom) * 360.0 - 180.0;
    const double roadLat = WebMercator::latitudeAt(zoom, y);
    // Along each road, away from the crossing, the road is where the place projects: the
    // pixel there or its neighbour across the road is dark.
    int checked = 0;
    const auto roadSeenAt = [&](double lon, double lat, bool northSouth) {
        QPointF at;
        if (!projection.project(Geodesy::toEcef(lon, lat, 0.0), &at) ||
            !QRectF(2, 2, kWidth - 4, kHeight - 4).contains(at)) {
            return true;
        }
        ++checked;
        const QPoint near = northSouth ? QPoint(int(std::floor(at.x())), int(at.y()))
                                       : QPoint(int(at.x()), int(std::floor(at.y())));
        const QPoint across = near + (northSouth ? QPoint(1, 0) : QPoint(0, 1));
        return qGray(frame.pixel(near)) < 100 || qGray(frame.pixel(across)) < 100;
    };
    for (int step = -4; step <= 4; ++step) {
        if (step == 0) {
            continue;
        }
        QVERIFY2(roadSeenAt(roadLon, roadLat + step * 0.0005, true),
                 qPrintable(QString("north-south road missing %1 steps north").arg(step)));
        QVERIFY2(roadSeenAt(roadLon + step * 0.001, roadLat, false),
                 qPrintable(QString("east-west road missing %1 steps east").arg(step)));
    }
    QVERIFY(checked >= 8);
}

void TiledImageryTest::theDiskCacheServesARestart()
{
    auto server = std::make_unique<TileServer>();
    server->answer = [](const QString &path) { return colouredTile(path); };
    const QString address = server->url().toString() + "/{z}/{x}/{y}.png";
    int zoom = -1;
    {
        ImageryWindow first(address, quickSettings("restart"));
        QVERIFY(QTest::qWaitForWindowExposed(&first.window));
        zoom = zoomOf(first.settledFrame().pixel(kWidth / 2, kHeight / 2));
        QVERIFY(zoom > 10);
    }
    server.reset();
    const int before = serviceLines();
    ImageryWindow second(address, quickSettings("restart"));
    QVERIFY(QTest::qWaitForWindowExposed(&second.window));
    QCOMPARE(zoomOf(second.settledFrame().pixel(kWidth / 2, kHeight / 2)), zoom);
    QCOMPARE(serviceLines() - before, 0);
}

void TiledImageryTest::badServicesLeaveTheGlobeDrawn_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::newRow("nobody listening") << "refused";
    QTest::newRow("template without a zoom") << "template";
    QTest::newRow("broken tiles") << "broken";
    QTest::newRow("huge tiles") << "huge";
    QTest::newRow("slow tiles") << "slow";
}

void TiledImageryTest::badServicesLeaveTheGlobeDrawn()
{
    QFETCH(QString, trouble);
    TileServer server;
    server.answer = [trouble](const QString &) {
        if (trouble == "huge") {
            return TileServer::Answer{200, TileServer::png(10000, 8, zoomColour(3))};
        }
        if (trouble == "slow") {
            return TileServer::Answer{200, TileServer::png(256, 256, zoomColour(3)), "no-store",
                                      200};
        }
        return TileServer::Answer{200, QByteArray("not a picture at all")};
    };
    QString address = server.url().toString() + "/{z}/{x}/{y}.png";
    if (trouble == "refused") {
        server.close();
    } else if (trouble == "template") {
        address = server.url().toString() + "/tiles/{x}/{y}.png";
    }
    const int before = serviceLines();
    ImageryWindow shown(address, quickSettings());
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    QTRY_COMPARE_WITH_TIMEOUT(serviceLines() - before, 1, 10000);
    for (int i = 0; i < 3; ++i) {
        shown.view->update();
        const QColor centre = shown.window.grabWindow().pixelColor(kWidth / 2, kHeight / 2);
        // The offline picture's ground: neither the sky's dark nor a tile's colour.
        QVERIFY2(centre.value() > 30 && zoomOf(centre.rgb()) < 0, qPrintable(centre.name()));
    }
    QCOMPARE(serviceLines() - before, 1);
}

void TiledImageryTest::texturesStayWithinTheirBudgetOverAPan()
{
    TileServer server;
    server.answer = [](const QString &path) { return colouredTile(path); };
    ImageryWindow shown(server.url().toString() + "/{z}/{x}/{y}.png", quickSettings());
    QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
    shown.settledFrame();
    // 50 km eastwards at 1,000 m, a kilometre at a time.
    const double stepDeg = 1.0 / (111.32 * std::cos(kLat * 3.14159265358979 / 180.0));
    int most = 0;
    for (int km = 1; km <= 50; ++km) {
        shown.view->setViewpointCameraAndWait(
            Camera(kLat, kLon + km * stepDeg, 1000.0, 0.0, 0.0, 0.0));
        shown.settledFrame();
        most = std::max(most, SceneRenderer::imageryTextureCount());
        QVERIFY(SceneRenderer::imageryTextureBytes() <= ImageryTextures::kBudgetBytes);
    }
    qInfo("Imagery textures after a 50 km pan: %d tiles, %.1f MB (at most %d tiles of %d)",
          SceneRenderer::imageryTextureCount(),
          SceneRenderer::imageryTextureBytes() / (1024.0 * 1024.0), most,
          ImageryTextures::layerCount());
    QVERIFY(most <= ImageryTextures::layerCount());
    QVERIFY(SceneRenderer::imageryTextureCount() > 0);
    // The centre still shows the service's imagery at the zoom of the start.
    QVERIFY(zoomOf(shown.settledFrame().pixel(kWidth / 2, kHeight / 2)) >= 15);
}

QTEST_MAIN(TiledImageryTest)
#include "TiledImageryTest.moc"
