#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

#include "Globe/TiledElevationSource.h"
#include "MessageRecorder.h"
#include "TileServer.h"
#include "data/BaseElevationGrid.h"
#include "data/SharedMapData.h"
#include "data/TerrariumTile.h"
#include "data/WebMercator.h"
#include "data/TerrariumTileLoader.h"
#include "data/TileFetcher.h"

using namespace Globe;

namespace {

/// A Terrarium tile of 256 x 256 whose heights rise 10 m per column from `base`.
QByteArray terrariumPng(double base)
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int column = 0; column < 256; ++column) {
        const double value = base + 10.0 * column + 32768.0;
        const int whole = int(value);
        const QRgb rgb = qRgb(whole >> 8, whole & 0xff, int((value - whole) * 256.0));
        for (int row = 0; row < 256; ++row) {
            image.setPixel(column, row, rgb);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The Alps near Zermatt, asked for at a spacing of zoom 12 (tiles about 0.09 degrees wide).
constexpr double kLon = 7.75;
constexpr double kLat = 46.0;
constexpr double kSpacingDeg = 0.0005;
constexpr int kZoom = 12;
/// The fetcher's limit on requests at a time, which the loader keeps.
const int kMaxConcurrentRequests = TileFetcher::Settings().maxConcurrent;
constexpr double kTileDeg = 360.0 / (1 << kZoom);

/// A small area in the middle of the zoom-12 tile `east` tiles east of the one at kLon, kLat.
QRectF areaInTile(int east = 0)
{
    const double west = (std::floor(WebMercator::tileX(kZoom, kLon)) + east) * kTileDeg - 180.0;
    return QRectF(west + kTileDeg * 0.4, kLat - 0.001, kTileDeg * 0.2, 0.002);
}

} // namespace

/// Heights from a Terrarium service: tiles the view asks for arrive, are announced and
/// answer; whatever goes wrong is logged once and the offline base elevation answers.
class TiledElevationSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void arrivingTileRaisesTheGround();
    void requestsAreBounded();
    void tricklingRepliesGiveTheirSlotsBack();
    void slopesRunOnAcrossTileEdges();
    void tileAddressesGrowOnlyThePath_data();
    void tileAddressesGrowOnlyThePath();
    void problemsAreLoggedOnceAndTheBaseServes_data();
    void problemsAreLoggedOnceAndTheBaseServes();

private:
    int serviceLines() const;

    std::unique_ptr<MessageRecorder> m_log;
};

void TiledElevationSourceTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    m_log = std::make_unique<MessageRecorder>();
}

void TiledElevationSourceTest::cleanupTestCase()
{
    m_log.reset();
}

/// The warnings about the elevation service logged since the test case began.
int TiledElevationSourceTest::serviceLines() const
{
    return m_log->countInCategory(QtWarningMsg, "globe.data", "Elevation service");
}

void TiledElevationSourceTest::arrivingTileRaisesTheGround()
{
    TileServer server;
    server.answer = [](const QString &) { return TileServer::Answer{200, terrariumPng(2000.0)}; };
    TiledElevationSource source(server.url("/terrain"));
    QSignalSpy changed(&source, &ElevationSource::heightsChanged);
    double height = 0.0;
    QVERIFY(source.heightAt(kLon, kLat, &height));
    QCOMPARE(height, SharedMapData::baseElevation()->heightAt(kLon, kLat));

    QCOMPARE(TerrariumTileLoader::zoomFor(kSpacingDeg), kZoom);
    source.requestArea(areaInTile(), kSpacingDeg);
    QVERIFY(changed.wait(5000));
    TerrariumTile::Key key;
    QVERIFY(TerrariumTile::keyAt(kZoom, kLon, kLat, &key));
    QCOMPARE(server.paths, QStringList(QString("/terrain/12/%1/%2.png").arg(key.x).arg(key.y)));
    const QRectF area = changed.first().first().toRectF();
    QVERIFY(area.contains(kLon, kLat));

    // The tile's columns rise eastwards: the place's column gives its height.
    const double column = (WebMercator::tileX(kZoom, kLon) - key.x) * 256.0 - 0.5;
    QVERIFY(source.heightAt(kLon, kLat, &height));
    QVERIFY2(std::abs(height - (2000.0 + 10.0 * column)) < 0.05,
             qPrintable(QString::number(height)));
    // A place that is not a number finds no tile.
    QVERIFY(source.heightAt(kLon, qQNaN(), &height));
    QCOMPARE(height, SharedMapData::baseElevation()->heightAt(kLon, qQNaN()));
    // So does a place whole turns away beyond exact sums.
    QVERIFY(source.heightAt(1.4e25, kLat, &height));
    QCOMPARE(height, SharedMapData::baseElevation()->heightAt(1.4e25, kLat));
    // Outside the tile the base elevation still answers.
    QVERIFY(source.heightAt(kLon + 1.0, kLat, &height));
    QCOMPARE(height, SharedMapData::baseElevation()->heightAt(kLon + 1.0, kLat));

    // Asked again, a held tile is not fetched again.
    source.requestArea(areaInTile(), kSpacingDeg);
    QTest::qWait(200);
    QCOMPARE(server.paths.size(), 1);
    QCOMPARE(changed.count(), 1);
}

void TiledElevationSourceTest::requestsAreBounded()
{
    TileServer server;
    server.answer = [](const QString &) { return TileServer::Answer{200, terrariumPng(100.0)}; };
    server.hold = true;
    TiledElevationSource source(server.url("/terrain"));
    QSignalSpy changed(&source, &ElevationSource::heightsChanged);
    constexpr int kAreas = 20;
    for (int i = 0; i < kAreas; ++i) {
        source.requestArea(areaInTile(i), kSpacingDeg);
    }
    QTRY_COMPARE(server.open, kMaxConcurrentRequests);
    QTest::qWait(200);
    QCOMPARE(server.open, kMaxConcurrentRequests);
    server.release();
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), kAreas, 10000);
    QCOMPARE(server.mostOpen, kMaxConcurrentRequests);
    QCOMPARE(QSet<QString>(server.paths.begin(), server.paths.end()).size(), kAreas);
    double height = 0.0;
    QVERIFY(source.heightAt(areaInTile(kAreas - 1).center().x(), kLat, &height));
    QVERIFY(height > 100.0 && height < 2700.0);
}

void TiledElevationSourceTest::tricklingRepliesGiveTheirSlotsBack()
{
    // The first six replies send a byte every 100 ms, never silent long enough for the
    // transfer timeout: without a deadline they would hold every request slot for ever.
    TileServer server;
    int answered = 0;
    server.answer = [&answered](const QString &) {
        return TileServer::Answer{200, terrariumPng(100.0), "no-store", ++answered <= 6 ? 100 : 0};
    };
    TileFetcher::Settings settings = TerrariumTileLoader::defaultSettings();
    settings.cacheFolder.clear();
    settings.deadlineMs = 1000;
    settings.pauseMs = 300;
    const int before = serviceLines();
    TerrariumTileLoader loader(server.url("/terrain"), settings);
    QSignalSpy arrived(&loader, &TerrariumTileLoader::tilesChanged);
    constexpr int kAreas = 8;
    for (int i = 0; i < kAreas; ++i) {
        loader.request(areaInTile(i), kSpacingDeg);
    }
    QTRY_COMPARE_WITH_TIMEOUT(serviceLines() - before, 1, 5000);
    QVERIFY(m_log->countInCategory(QtWarningMsg, "globe.data", "took longer than") >= 1);
    // After the pause the ground that waited gets its tiles, each asked for once more.
    QTRY_COMPARE_WITH_TIMEOUT(arrived.count(), kAreas, 10000);
    QCOMPARE(server.paths.size(), 6 + kAreas);
    QCOMPARE(serviceLines() - before, 1);
}

void TiledElevationSourceTest::slopesRunOnAcrossTileEdges()
{
    // Two neighbour tiles of one ramp, rising 10 m per pixel eastwards across both: the
    // ground must keep rising evenly over their shared edge, with no step there.
    const int west = int(std::floor(WebMercator::tileX(kZoom, kLon)));
    TileServer server;
    server.answer = [west](const QString &path) {
        const int x = path.section('/', 3, 3).toInt();
        return TileServer::Answer{200, terrariumPng(2000.0 + 2560.0 * (x - west))};
    };
    TiledElevationSource source(server.url("/terrain"));
    QSignalSpy changed(&source, &ElevationSource::heightsChanged);
    source.requestArea(areaInTile(0), kSpacingDeg);
    source.requestArea(areaInTile(1), kSpacingDeg);
    QTRY_COMPARE(changed.count(), 2);
    const double pixelDeg = kTileDeg / 256.0;
    const double edge = (west + 1) * kTileDeg - 180.0;
    for (double pixels : {-3.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 0.75, 3.0}) {
        const double lon = edge + pixels * pixelDeg;
        const double column = (WebMercator::tileX(kZoom, lon) - west) * 256.0 - 0.5;
        double height = 0.0;
        QVERIFY(source.heightAt(lon, kLat, &height));
        QVERIFY2(std::abs(height - (2000.0 + 10.0 * column)) < 0.05,
                 qPrintable(QString("%1 pixels from the edge: %2 m, not %3 m")
                                .arg(pixels)
                                .arg(height)
                                .arg(2000.0 + 10.0 * column)));
    }
}

void TiledElevationSourceTest::tileAddressesGrowOnlyThePath_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("tile");
    QTest::newRow("path") << "https://tiles.example/terrain"
                          << "https://tiles.example/terrain/12/2138/1457.png";
    QTest::newRow("trailing slash") << "https://tiles.example/terrain/"
                                    << "https://tiles.example/terrain/12/2138/1457.png";
    QTest::newRow("host only") << "http://tiles.example:8080"
                               << "http://tiles.example:8080/12/2138/1457.png";
    QTest::newRow("service key") << "https://tiles.example/terrain?key=a%20b&v=2"
                                 << "https://tiles.example/terrain/12/2138/1457.png?key=a%20b&v=2";
    QTest::newRow("fragment") << "https://tiles.example/terrain#top"
                              << "https://tiles.example/terrain/12/2138/1457.png";
    QTest::newRow("escaped path") << "https://tiles.example/a%2Fb/terrain"
                                  << "https://tiles.example/a%2Fb/terrain/12/2138/1457.png";
}

void TiledElevationSourceTest::tileAddressesGrowOnlyThePath()
{
    QFETCH(QString, service);
    QFETCH(QString, tile);
    const TerrariumTileLoader loader{QUrl(service)};
    QVERIFY(loader.canFetch());
    QCOMPARE(loader.tileUrl(TerrariumTile::Key{12, 2138, 1457}).toString(QUrl::FullyEncoded), tile);
}

void TiledElevationSourceTest::problemsAreLoggedOnceAndTheBaseServes_data()
{
    QTest::addColumn<QString>("problem");
    QTest::newRow("tile not found") << QString("404");
    QTest::newRow("broken picture") << QString("broken");
    QTest::newRow("not a square") << QString("oblong");
    // A service's "no data": black reads as -32,768 m.
    QTest::newRow("no data") << QString("black");
    // Both would be good tiles but for their size, which could exhaust the memory.
    QTest::newRow("more bytes than a tile") << QString("padded");
    QTest::newRow("larger than a tile") << QString("huge");
    QTest::newRow("server busy") << QString("503");
    QTest::newRow("nobody listening") << QString("refused");
    QTest::newRow("no host") << QString("no host");
    QTest::newRow("not http") << QString("ftp");
}

void TiledElevationSourceTest::problemsAreLoggedOnceAndTheBaseServes()
{
    QFETCH(QString, problem);
    TileServer server;
    server.answer = [problem](const QString &) {
        if (problem == "broken") {
            return TileServer::Answer{200, QByteArray("\x89PNG garbage", 12)};
        }
        if (problem == "oblong") {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImage(256, 100, QImage::Format_RGB32).save(&buffer, "PNG");
            return TileServer::Answer{200, bytes};
        }
        if (problem == "black") {
            QImage image(256, 256, QImage::Format_RGB32);
            image.fill(Qt::black);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return TileServer::Answer{200, bytes};
        }
        if (problem == "padded") {
            return TileServer::Answer{
                200,
                terrariumPng(100.0) + QByteArray(int(TerrariumTileLoader::kMaxReplyBytes), ' ')};
        }
        if (problem == "huge") {
            QImage image(4096, 4096, QImage::Format_RGB32);
            image.fill(qRgb(0x80, 0x64, 0));
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return TileServer::Answer{200, bytes};
        }
        if (problem == "503") {
            return TileServer::Answer{503, QByteArray("busy")};
        }
        return TileServer::Answer{404, QByteArray("no such tile")};
    };
    QUrl url = server.url("/terrain");
    if (problem == "refused") {
        server.close();
    } else if (problem == "no host") {
        url = QUrl("https:///services/world-elevation/terrain", QUrl::TolerantMode);
    } else if (problem == "ftp") {
        url = QUrl("ftp://127.0.0.1/terrain");
    }
    const int before = serviceLines();
    TiledElevationSource source(url);
    QSignalSpy changed(&source, &ElevationSource::heightsChanged);
    for (int i = 0; i < 3; ++i) {
        source.requestArea(areaInTile(i), kSpacingDeg);
    }
    QTRY_COMPARE(serviceLines() - before, 1);
    if (problem == "404" || problem == "broken" || problem == "oblong" || problem == "black" ||
        problem == "padded" || problem == "huge") {
        QTRY_COMPARE(server.paths.size(), 3);
    }
    QTest::qWait(300);
    QCOMPARE(serviceLines() - before, 1);
    QCOMPARE(changed.count(), 0);
    for (int i = 0; i < 3; ++i) {
        const QPointF at = areaInTile(i).center();
        double height = 0.0;
        QVERIFY(source.heightAt(at.x(), at.y(), &height));
        QCOMPARE(height, SharedMapData::baseElevation()->heightAt(at.x(), at.y()));
    }
    // A tile that failed is not asked for again, nor anything while the server is in trouble.
    source.requestArea(areaInTile(), kSpacingDeg);
    QTest::qWait(200);
    QVERIFY(server.paths.size() <= 3);
    if (problem == "503") {
        QVERIFY(server.paths.size() <= kMaxConcurrentRequests);
    }
}

QTEST_GUILESS_MAIN(TiledElevationSourceTest)
#include "TiledElevationSourceTest.moc"
