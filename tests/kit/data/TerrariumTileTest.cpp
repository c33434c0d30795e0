#include <QImage>
#include <QtTest>

#include "data/TerrariumTile.h"
#include "data/TerrariumTileLoader.h"

using namespace Globe;

/// Terrarium pixels, Web Mercator tile addressing and the zoom a spacing asks for.
class TerrariumTileTest : public QObject
{
    Q_OBJECT

private slots:
    void decodesPixels_data();
    void decodesPixels();
    void keysOfKnownPlaces_data();
    void keysOfKnownPlaces();
    void rejectsPicturesThatAreNoTiles();
    void zoomMatchesTheSpacing();
};

void TerrariumTileTest::decodesPixels_data()
{
    QTest::addColumn<QRgb>("pixel");
    QTest::addColumn<double>("height");
    QTest::newRow("sea level") << qRgb(128, 0, 0) << 0.0;
    QTest::newRow("Everest") << qRgb(162, 144, 0) << 8848.0;
    QTest::newRow("a fraction") << qRgb(128, 10, 128) << 10.5;
    QTest::newRow("Dead Sea") << qRgb(126, 76, 0) << -436.0;
    QTest::newRow("lowest") << qRgb(0, 0, 0) << -32768.0;
}

void TerrariumTileTest::decodesPixels()
{
    QFETCH(QRgb, pixel);
    QFETCH(double, height);
    QCOMPARE(TerrariumTile::decode(pixel), height);
}

void TerrariumTileTest::keysOfKnownPlaces_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("whole world") << 0 << 10.0 << 45.0 << 0 << 0;
    QTest::newRow("north-east quarter") << 1 << 10.0 << 45.0 << 1 << 0;
    QTest::newRow("south-west quarter") << 1 << -10.0 << -45.0 << 0 << 1;
    // Zurich at zoom 10 and Everest at zoom 12, as any XYZ map addresses them.
    QTest::newRow("Zurich") << 10 << 8.5417 << 47.3769 << 536 << 358;
    QTest::newRow("Everest") << 12 << 86.925 << 27.988 << 3037 << 1716;
    QTest::newRow("antimeridian wraps") << 2 << 180.0 << 0.0 << 0 << 2;
}

void TerrariumTileTest::keysOfKnownPlaces()
{
    QFETCH(int, zoom);
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(int, x);
    QFETCH(int, y);
    TerrariumTile::Key key;
    QVERIFY(TerrariumTile::keyAt(zoom, longitude, latitude, &key));
    QCOMPARE(key.zoom, zoom);
    QCOMPARE(key.x, x);
    QCOMPARE(key.y, y);
}

void TerrariumTileTest::rejectsPicturesThatAreNoTiles()
{
    QVERIFY(TerrariumTile::fromImage({}, QImage()).isNull());
    QVERIFY(TerrariumTile::fromImage({}, QImage(256, 128, QImage::Format_RGB32)).isNull());
    QVERIFY(TerrariumTile::fromImage({}, QImage(1, 1, QImage::Format_RGB32)).isNull());
    QVERIFY(!TerrariumTile::fromImage({}, QImage(512, 512, QImage::Format_RGB32)).isNull());
    TerrariumTile::Key key;
    QVERIFY(!TerrariumTile::keyAt(3, 0.0, 86.0, &key));
    QVERIFY(!TerrariumTile::keyAt(3, qQNaN(), 0.0, &key));
}

void TerrariumTileTest::zoomMatchesTheSpacing()
{
    // The coarsest zoom whose pixels are no further apart than asked.
    for (double spacing : {1.0, 0.1, 0.01, 0.0005, 1e-5}) {
        const int zoom = TerrariumTileLoader::zoomFor(spacing);
        const double pixelDeg = 360.0 / (256.0 * (1 << zoom));
        if (zoom < TerrariumTile::kMaxZoom) {
            QVERIFY2(pixelDeg <= spacing && pixelDeg * 2.0 > spacing,
                     qPrintable(QString("%1 -> %2").arg(spacing).arg(zoom)));
        }
    }
    QCOMPARE(TerrariumTileLoader::zoomFor(1e-9), TerrariumTile::kMaxZoom);
    QCOMPARE(TerrariumTileLoader::zoomFor(100.0), 0);
}

QTEST_GUILESS_MAIN(TerrariumTileTest)
#include "TerrariumTileTest.moc"
