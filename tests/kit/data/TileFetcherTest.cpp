#include <QDir>
#include <QImage>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include "MessageRecorder.h"
#include "TileServer.h"
#include "data/TileFetcher.h"

using namespace Globe;

namespace {

/// Limits short enough for a test to see timeouts and pauses pass.
TileFetcher::Settings quickSettings()
{
    TileFetcher::Settings settings;
    settings.name = QStringLiteral("Test service");
    settings.fallback = QStringLiteral("nothing else");
    settings.transferTimeoutMs = 500;
    settings.deadlineMs = 1200;
    settings.pauseMs = 400;
    return settings;
}

/// Tiles of the tests: any picture of 2 to 512 pixels a side.
std::shared_ptr<const void> pictureOf(quint64, const QByteArray &bytes, QString *problem)
{
    const QImage image = TileFetcher::readPicture(bytes, 2, 512, problem);
    return image.isNull() ? nullptr : std::make_shared<const QImage>(image);
}

/// A fetcher of pictures from a server's `/{key}.png`, recording the keys that arrived.
class Fetching
{
public:
    explicit Fetching(const TileServer &server,
                      const TileFetcher::Settings &settings = quickSettings())
        : m_server(server), fetcher(server.url(), QString(), settings, &pictureOf)
    {
        QObject::connect(
            &fetcher, &TileFetcher::tileReady, &fetcher,
            [this](quint64 key, const std::shared_ptr<const void> &) { ready << int(key); });
    }

    void request(int key, double priority = 0.0)
    {
        fetcher.request(quint64(key), m_server.url(QString("/%1.png").arg(key)), priority);
    }

    const TileServer &m_server;
    TileFetcher fetcher;
    QList<int> ready;
};

QSet<QString> setOf(const QStringList &paths)
{
    return QSet<QString>(paths.begin(), paths.end());
}

QSet<QString> pathsOf(std::initializer_list<int> keys)
{
    QSet<QString> paths;
    for (int key : keys) {
        paths << QString("/%1.png").arg(key);
    }
    return paths;
}

} // namespace

/// The shared tile fetcher: bounded and ordered requests, what leaves the view is dropped,
/// trouble with the server pauses it without a storm of retries, and the disk cache serves a
/// later start.
class TileFetcherTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void servesTheHighestPriorityFirst();
    void dropsWhatLeftTheView();
    void troubleWithTheServerPausesIt_data();
    void troubleWithTheServerPausesIt();
    void diskCacheServesALaterStart_data();
    void diskCacheServesALaterStart();

private:
    int warnings() const { return m_log->countInCategory(QtWarningMsg, "globe.data"); }

    std::unique_ptr<MessageRecorder> m_log;
};

void TileFetcherTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    m_log = std::make_unique<MessageRecorder>();
}

void TileFetcherTest::servesTheHighestPriorityFirst()
{
    TileServer server;
    server.answer = [](const QString &) {
        return TileServer::Answer{200, TileServer::png(256, 256, qRgb(0, 128, 0))};
    };
    server.hold = true;
    Fetching fetching(server);
    for (int key = 0; key < 10; ++key) {
        fetching.request(key, key % 2 ? key : -key);
    }
    QTRY_COMPARE(server.open, 6);
    QCOMPARE(setOf(server.paths), pathsOf({1, 3, 5, 7, 9, 0}));
    QCOMPARE(fetching.fetcher.pendingCount(), 10);
    server.release();
    QTRY_COMPARE(fetching.ready.size(), 10);
    QCOMPARE(server.mostOpen, 6);
    // Every request names the program and its version, as tile services require.
    QVERIFY2(server.userAgents.first().startsWith("SkyvaneDroneSoftware/1.0"),
             server.userAgents.first().constData());
}

void TileFetcherTest::dropsWhatLeftTheView()
{
    TileServer server;
    server.answer = [](const QString &) {
        return TileServer::Answer{200, TileServer::png(256, 256, qRgb(0, 128, 0))};
    };
    server.hold = true;
    const int before = warnings();
    Fetching fetching(server);
    for (int key = 0; key < 10; ++key) {
        fetching.request(key);
    }
    QTRY_COMPARE(server.open, 6);
    // The view moved on: only these two are wanted now.
    fetching.request(20);
    fetching.request(21);
    QTRY_COMPARE(setOf(server.heldPaths()), pathsOf({20, 21}));
    QCOMPARE(fetching.fetcher.pendingCount(), 2);
    server.release();
    QTRY_COMPARE(fetching.ready.size(), 2);
    QCOMPARE(QSet<int>(fetching.ready.begin(), fetching.ready.end()), QSet<int>({20, 21}));
    QCOMPARE(server.paths.size(), 8);
    // Dropping is no problem of the service's.
    QCOMPARE(warnings() - before, 0);
}

void TileFetcherTest::troubleWithTheServerPausesIt_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::newRow("busy") << "503";
    QTest::newRow("too many requests") << "429";
    // A byte now and then keeps the transfer timeout from firing; the deadline cuts it off.
    QTest::newRow("trickling") << "trickle";
    QTest::newRow("silent") << "silent";
    QTest::newRow("refused") << "refused";
}

void TileFetcherTest::troubleWithTheServerPausesIt()
{
    QFETCH(QString, trouble);
    constexpr int kTiles = 8;
    TileServer server;
    int answered = 0;
    server.answer = [&answered, trouble](const QString &) {
        const QByteArray tile = TileServer::png(256, 256, qRgb(0, 128, 0));
        if (++answered > 6 || trouble == "refused") {
            return TileServer::Answer{200, tile};
        }
        if (trouble == "trickle") {
            return TileServer::Answer{200, tile, "no-store", 100};
        }
        if (trouble == "silent") {
            return TileServer::Answer{200, tile, "no-store", 100000};
        }
        return TileServer::Answer{trouble.toInt(), "later"};
    };
    if (trouble == "refused") {
        server.close();
    }
    const int before = warnings();
    Fetching fetching(server);
    for (int key = 0; key < kTiles; ++key) {
        fetching.request(key);
    }
    QTRY_COMPARE_WITH_TIMEOUT(warnings() - before, 1, 5000);
    if (trouble == "refused") {
        QVERIFY(server.reopen());
    }
    // After the pause one request tries the server; once it answers, the rest follow.
    QTRY_COMPARE_WITH_TIMEOUT(fetching.ready.size(), kTiles, 10000);
    QCOMPARE(warnings() - before, 1);
    const int troubled = trouble == "refused" ? 0 : 6;
    QCOMPARE(server.paths.size(), troubled + kTiles);
    QCOMPARE(server.paths.value(troubled + 1).isEmpty(), false);
    QCOMPARE(fetching.fetcher.pendingCount(), 0);
}

void TileFetcherTest::diskCacheServesALaterStart_data()
{
    QTest::addColumn<QByteArray>("cacheControl");
    QTest::addColumn<int>("warningLines");
    // A fresh copy is used without asking; one that must be checked with the server first
    // stands in when the server is gone.
    QTest::newRow("fresh") << QByteArray("max-age=3600") << 0;
    QTest::newRow("to be checked") << QByteArray("max-age=3600, must-revalidate") << 1;
}

void TileFetcherTest::diskCacheServesALaterStart()
{
    QFETCH(QByteArray, cacheControl);
    QFETCH(int, warningLines);
    TileFetcher::Settings settings = quickSettings();
    settings.cacheFolder = QString("tiles-") + QTest::currentDataTag();
    auto server = std::make_unique<TileServer>();
    server->answer = [cacheControl](const QString &) {
        return TileServer::Answer{200, TileServer::png(256, 256, qRgb(0, 0, 200)), cacheControl};
    };
    const QUrl address = server->url("/7.png");
    {
        Fetching fetching(*server, settings);
        fetching.request(7);
        QTRY_COMPARE(fetching.ready, QList<int>({7}));
    }
    server->close();
    const int before = warnings();
    TileFetcher later(address, QString(), settings, &pictureOf);
    std::shared_ptr<const QImage> arrived;
    connect(&later, &TileFetcher::tileReady, this,
            [&arrived](quint64, const std::shared_ptr<const void> &tile) {
                arrived = std::static_pointer_cast<const QImage>(tile);
            });
    later.request(7, address, 0.0);
    QTRY_VERIFY(arrived);
    QCOMPARE(arrived->pixel(10, 10), qRgb(0, 0, 200));
    QCOMPARE(server->paths.size(), 1);
    QCOMPARE(warnings() - before, warningLines);
}

QTEST_GUILESS_MAIN(TileFetcherTest)
#include "TileFetcherTest.moc"
