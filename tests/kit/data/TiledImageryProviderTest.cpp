/*
 * Drives an imagery provider from address template to decoded tile, against a local test server
 * where requests are made. A template is judged when the provider is built; an unusable one costs
 * one warning and leaves a provider that asks for nothing. Requested tiles arrive through the
 * fetcher and are announced by tilesChanged, after which they can be read by key. The message
 * recorder is shared by all tests and never cleared here, so each test compares counts taken
 * before and after its own work.
 */
#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include "MessageRecorder.h"
#include "TileServer.h"
#include "data/TiledImageryProvider.h"

using namespace Globe;
using Key = WebMercator::TileKey;

namespace {

// Starts from the provider's own defaults, so the tests run with its limits except for the two
// values changed here.
TileFetcher::Settings quickSettings()
{
    TileFetcher::Settings settings = TiledImageryProvider::defaultSettings();
    // The tests count the requests that reach the server, and a reply from a disk cache of an
    // earlier run would falsify those counts.
    settings.cacheFolder.clear();
    settings.pauseMs = 300;
    return settings;
}

} // namespace

/// Imagery tiles from an address template: addresses, what a template may hold, tiles that
/// arrive decoded, and bad tiles logged once per source without being asked for again.
class TiledImageryProviderTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tileAddressesFollowTheTemplate_data();
    void tileAddressesFollowTheTemplate();
    void unusableTemplatesAreLoggedOnce_data();
    void unusableTemplatesAreLoggedOnce();
    void tilesArriveDecoded();
    void badTilesAreLoggedOnce_data();
    void badTilesAreLoggedOnce();

private:
    // Counts the warnings that name the imagery service. The total grows over the whole run, so
    // only differences between two calls mean anything.
    int serviceLines() const
    {
        return m_log->countInCategory(QtWarningMsg, "globe.data", "Imagery service");
    }

    std::unique_ptr<MessageRecorder> m_log;
};

// Runs before all tests: test mode keeps the standard paths away from the user's own folders, and
// the recorder has to exist before the first provider logs or a count is taken.
void TiledImageryProviderTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    m_log = std::make_unique<MessageRecorder>();
}

void TiledImageryProviderTest::tileAddressesFollowTheTemplate_data()
{
    QTest::addColumn<QString>("urlTemplate");
    QTest::addColumn<QString>("tile");
    QTest::newRow("xyz") << "https://tiles.example/{z}/{x}/{y}.png"
                         << "https://tiles.example/12/2138/1457.png";
    // TMS rows count from the south: 2^12 - 1 - 1457.
    QTest::newRow("tms") << "http://tiles.example:8080/tms/{z}/{x}/{-y}.jpg"
                         << "http://tiles.example:8080/tms/12/2138/2638.jpg";
    // The escaped blank in the key has to survive the filling in of the placeholders unchanged.
    QTest::newRow("query") << "https://tiles.example/tile?l={z}&c={x}&r={y}&key=a%20b"
                           << "https://tiles.example/tile?l=12&c=2138&r=1457&key=a%20b";
}

void TiledImageryProviderTest::tileAddressesFollowTheTemplate()
{
    QFETCH(QString, urlTemplate);
    QFETCH(QString, tile);
    const TiledImageryProvider provider(urlTemplate, "Tiles Example", 19);
    QVERIFY(provider.isUsable());
    QCOMPARE(provider.attribution(), QString("Tiles Example"));
    // Fully encoded, because the default form of toString would show %20 as a blank and the
    // comparison would fail.
    QCOMPARE(provider.tileUrl(Key{12, 2138, 1457}).toString(QUrl::FullyEncoded), tile);
}

void TiledImageryProviderTest::unusableTemplatesAreLoggedOnce_data()
{
    QTest::addColumn<QString>("urlTemplate");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no zoom") << "https://tiles.example/{x}/{y}.png"
                             << "no {z}";
    QTest::newRow("no row") << "https://tiles.example/{z}/{x}.png"
                            << "neither {y} nor {-y}";
    QTest::newRow("unknown placeholder") << "https://tiles.example/{z}/{x}/{y}{r}.png"
                                         << "placeholder other than";
    // The path holds a complete set of placeholders, so the one in the host is the only thing
    // wrong.
    QTest::newRow("placeholder in the host") << "https://{x}.tiles.example/{z}/{x}/{y}.png"
                                             << "placeholder in its host";
    // This address has no host either; the scheme is the problem that must be reported.
    QTest::newRow("a file") << "file:///var/tiles/{z}/{x}/{y}.png"
                            << "not http or https";
    QTest::newRow("another scheme") << "ftp://tiles.example/{z}/{x}/{y}.png"
                                    << "not http or https";
    QTest::newRow("no host") << "https:///{z}/{x}/{y}.png"
                             << "no host";
}

void TiledImageryProviderTest::unusableTemplatesAreLoggedOnce()
{
    QFETCH(QString, urlTemplate);
    QFETCH(QString, problem);
    const int before = serviceLines();
    // Two rows expect the same text, "not http or https", so the count may already be above zero
    // when this row starts.
    const int named = m_log->countInCategory(QtWarningMsg, "globe.data", problem);
    TiledImageryProvider provider(urlTemplate, QString(), 19, quickSettings());
    QVERIFY(!provider.isUsable());
    QCOMPARE(serviceLines() - before, 1);
    QCOMPARE(m_log->countInCategory(QtWarningMsg, "globe.data", problem) - named, 1);
    QVERIFY(provider.tileUrl(Key{3, 1, 1}).isEmpty());
    // Asking an unusable provider must neither queue a request nor log a second line, which the
    // two checks below confirm.
    provider.request(Key{3, 1, 1}, 1.0);
    QCOMPARE(provider.fetcher().pendingCount(), 0);
    QCOMPARE(serviceLines() - before, 1);
}

void TiledImageryProviderTest::tilesArriveDecoded()
{
    TileServer server;
    server.answer = [](const QString &path) {
        // The colour says which zoom was asked for; the tiles are of the double size.
        const int zoom = path.section('/', 2, 2).toInt();
        // Zoom 4 gives a red of 40. In "/tiles/4/3/5.png" section 0 is the empty text before the
        // first slash, so section 2 is the zoom.
        return TileServer::Answer{200, TileServer::png(512, 512, qRgb(zoom * 10, 0, 0))};
    };
    TiledImageryProvider provider(server.url().toString() + "/tiles/{z}/{x}/{y}.png", QString(), 5,
                                  quickSettings());
    QSignalSpy arrived(&provider, &TiledImageryProvider::tilesChanged);
    provider.request(Key{4, 3, 5}, 1.0);
    // Beyond the highest zoom or outside the world nothing is asked for.
    provider.request(Key{6, 3, 5}, 1.0);
    // Zoom 2 has columns 0 to 3, so column 4 lies outside the world.
    provider.request(Key{2, 4, 0}, 1.0);
    QVERIFY(arrived.wait());
    QCOMPARE(arrived.first().first().toULongLong(), (Key{4, 3, 5}).packed());
    // A single path proves that the two requests out of range never reached the server.
    QCOMPARE(server.paths, QStringList("/tiles/4/3/5.png"));
    QVERIFY(provider.holds(Key{4, 3, 5}));
    const std::shared_ptr<const TiledImageryProvider::Tile> tile = provider.tile(Key{4, 3, 5});
    QVERIFY(tile);
    // Every level down to one pixel, for drawing from afar.
    QCOMPARE(int(tile->levels.size()), 9);
    // Halving from 256 pixels down to 1 gives nine levels, and from 512 it would give ten: the
    // count above expects the double-sized picture to be reduced to 256 first.
    QCOMPARE(tile->levels.front().format(), QImage::Format_RGBA8888);
    QCOMPARE(tile->levels.front().pixel(100, 100), qRgb(40, 0, 0));
    QCOMPARE(tile->levels.back().size(), QSize(1, 1));
    QCOMPARE(tile->levels.back().pixel(0, 0), qRgb(40, 0, 0));
    QVERIFY(!provider.tile(Key{4, 3, 6}));
    // A held tile is not fetched again.
    provider.request(Key{4, 3, 5}, 1.0);
    QCOMPARE(provider.fetcher().pendingCount(), 0);
}

void TiledImageryProviderTest::badTilesAreLoggedOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("absent") << 404 << QByteArray("no such tile");
    QTest::newRow("not a picture") << 200 << QByteArray("<html>hello</html>");
    // Eight signature bytes, seven of text and the closing zero of the literal make 16. The reply
    // begins like a PNG and has no picture behind it.
    QTest::newRow("broken picture") << 200 << QByteArray("\x89PNG\r\n\x1a\n broken", 16);
    QTest::newRow("one pixel") << 200 << TileServer::png(1, 1, qRgb(1, 2, 3));
    // The header says 10,000 pixels: it is refused before anything is decoded.
    QTest::newRow("10,000 pixels wide") << 200 << TileServer::png(10000, 8, qRgb(1, 2, 3));
    QTest::newRow("not square") << 200 << TileServer::png(256, 128, qRgb(1, 2, 3));
    // The picture itself is good; the blanks appended to it push the reply over the byte limit, so
    // its length alone must get it refused.
    QTest::newRow("more bytes than a tile")
        << 200
        << TileServer::png(256, 256, qRgb(1, 2, 3)) +
               QByteArray(int(TiledImageryProvider::kMaxReplyBytes), ' ');
}

void TiledImageryProviderTest::badTilesAreLoggedOnce()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    TileServer server;
    server.answer = [status, body](const QString &) { return TileServer::Answer{status, body}; };
    const int before = serviceLines();
    TiledImageryProvider provider(server.url().toString() + "/{z}/{x}/{y}.png", QString(), 19,
                                  quickSettings());
    for (int x = 0; x < 3; ++x) {
        provider.request(Key{5, x, 7}, 1.0);
    }
    // First all three requests have to reach the server, then their replies have to be dealt with;
    // warnings counted earlier could miss one.
    QTRY_COMPARE(server.paths.size(), 3);
    QTRY_COMPARE(provider.fetcher().pendingCount(), 0);
    QCOMPARE(serviceLines() - before, 1);
    // A tile that failed is not asked for again.
    for (int x = 0; x < 3; ++x) {
        provider.request(Key{5, x, 7}, 1.0);
        QVERIFY(!provider.holds(Key{5, x, 7}));
    }
    // Nothing is pending straight after the second round of requests, so the failed keys were
    // turned away at once and not queued.
    QCOMPARE(provider.fetcher().pendingCount(), 0);
    QCOMPARE(server.paths.size(), 3);
    QCOMPARE(serviceLines() - before, 1);
}

QTEST_GUILESS_MAIN(TiledImageryProviderTest)
#include "TiledImageryProviderTest.moc"
