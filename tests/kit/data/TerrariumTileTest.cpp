/*
 * Turns known pixels, places and spacings into heights, tile keys and zooms and compares them with
 * worked-out values. Qt Test calls a slot ending in _data first, and its namesake then runs once
 * per row of that table. Pictures are built and encoded in memory, so no disk or network is
 * involved. Tiles that fromPng accepts are judged by a height, those it refuses by a fragment of
 * its problem text.
 */
#include <QBuffer>
#include <QImage>
#include <QtTest>

#include <cmath>
#include <limits>

#include "data/TerrariumTile.h"
#include "data/TerrariumTileLoader.h"

using namespace Globe;

namespace {

/// A picture of `side` pixels of one colour (with one pixel of another when `odd` is valid),
/// encoded as `format`.
QByteArray encoded(int side, QRgb colour, const char *format = "PNG", QRgb odd = 0, int height = 0)
{
    // ARGB32 keeps the alpha channel that the rows about transparent tiles need.
    QImage image(side, height > 0 ? height : side, QImage::Format_ARGB32);
    image.fill(colour);
    // Zero stands for "no odd pixel", so a fully transparent black one cannot be asked for this
    // way. The odd pixel ends the first row, where a check of pixel (0, 0) alone would miss it.
    if (odd != 0) {
        image.setPixel(side - 1, 0, odd);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Sea level, the Dead Sea's shore and Everest: terrain every service sends.
const QRgb kSeaLevel = qRgb(128, 0, 0);

} // namespace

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
    void decodesTilesOfTheEarth_data();
    void decodesTilesOfTheEarth();
    void refusesTilesThatAreNoTerrain_data();
    void refusesTilesThatAreNoTerrain();
    void keysOfFarTurns_data();
    void keysOfFarTurns();
    void zoomMatchesTheSpacing();
};

// The heights follow red * 256 + green + blue / 256 - 32768. Everest: 162 * 256 + 144 = 41616,
// less 32768 is 8848. In the fraction row blue adds 128 / 256, half a metre.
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

// Columns count eastwards from -180 degrees and rows southwards from the north edge, 2^zoom of
// each. Zurich: (8.5417 + 180) / 360 * 1024 = 536.3, so column 536.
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
    // 180 degrees would be column 4 where only 0 to 3 exist, so it becomes column 0. The equator
    // is the border of rows 1 and 2 and counts to the southern one.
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
    QImage sea(512, 512, QImage::Format_RGB32);
    sea.fill(kSeaLevel);
    // The same empty key with a good square picture is accepted, so the refusals above come from
    // size and shape.
    QVERIFY(!TerrariumTile::fromImage({}, sea).isNull());
    TerrariumTile::Key key;
    // The square world of Web Mercator ends near 85.05 degrees, so latitude 86 has no row.
    QVERIFY(!TerrariumTile::keyAt(3, 0.0, 86.0, &key));
    QVERIFY(!TerrariumTile::keyAt(3, qQNaN(), 0.0, &key));
}

void TerrariumTileTest::decodesTilesOfTheEarth_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<double>("height");
    QTest::newRow("sea level") << encoded(256, kSeaLevel) << 0.0;
    QTest::newRow("Everest") << encoded(2, qRgb(162, 144, 0)) << 8848.0;
    // 85 * 256 + 76 - 32768 = -10932 must pass, while -11264 is refused further down: the lower
    // limit lies between the two.
    QTest::newRow("deepest trench") << encoded(2, qRgb(85, 76, 0)) << -10932.0;
    QTest::newRow("largest tile") << encoded(TerrariumTile::kMaxSidePx, kSeaLevel) << 0.0;
}

void TerrariumTileTest::decodesTilesOfTheEarth()
{
    QFETCH(QByteArray, bytes);
    QFETCH(double, height);
    QString problem;
    const TerrariumTile tile = TerrariumTile::fromPng({}, bytes, &problem);
    QVERIFY2(!tile.isNull(), qPrintable(problem));
    QCOMPARE(double(tile.pixel(0, 0)), height);
}

void TerrariumTileTest::refusesTilesThatAreNoTerrain_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    // The "no data" tiles of tile services: they would put the ground at -32 km or +32 km.
    QTest::newRow("black") << encoded(256, qRgb(0, 0, 0)) << "heights of -32768 m";
    // White decodes to 32767.996 m; the fragment stops at 3276 so that it also fits a value
    // rounded to 32768.
    QTest::newRow("white") << encoded(256, qRgb(255, 255, 255)) << "heights of 3276";
    QTest::newRow("transparent") << encoded(256, qRgba(0, 0, 0, 0)) << "transparent";
    QTest::newRow("one pixel deeper than the sea")
        << encoded(2, kSeaLevel, "PNG", qRgb(84, 0, 0)) << "heights of -11264 m";
    QTest::newRow("one pixel higher than Everest")
        << encoded(2, kSeaLevel, "PNG", qRgb(164, 0, 0)) << "heights of 9216 m";
    // The colour is good sea level and alpha is one step short of opaque, so only the alpha can
    // cause the refusal.
    QTest::newRow("one transparent pixel")
        << encoded(2, kSeaLevel, "PNG", qRgba(128, 0, 0, 254)) << "transparent";
    // Other formats never reach their decoders, good terrain or not.
    QTest::newRow("JPEG") << encoded(2, kSeaLevel, "JPEG") << "not a PNG";
    QTest::newRow("BMP") << encoded(2, kSeaLevel, "BMP") << "not a PNG";
    QTest::newRow("nothing") << QByteArray() << "not a PNG";
    // The cut takes the end and leaves the PNG signature, so the problem is a broken PNG and not
    // another format.
    QTest::newRow("cut short") << encoded(256, kSeaLevel).chopped(20) << "broken PNG";
    QTest::newRow("oblong") << encoded(4, kSeaLevel, "PNG", 0, 2) << "not a square";
    QTest::newRow("one pixel") << encoded(1, kSeaLevel) << "not a square";
    QTest::newRow("larger than a tile")
        << encoded(TerrariumTile::kMaxSidePx + 1, kSeaLevel) << "larger than 512 pixels";
}

void TerrariumTileTest::refusesTilesThatAreNoTerrain()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QString said;
    QVERIFY(TerrariumTile::fromPng({}, bytes, &said).isNull());
    QVERIFY2(said.contains(problem), qPrintable(said));
}

// 450 degrees is 90 after one turn, and (90 + 180) / 360 of the 32768 columns is 24576.
void TerrariumTileTest::keysOfFarTurns_data()
{
    QTest::addColumn<double>("longitude");
    QTest::addColumn<int>("x");
    // Tile columns at the finest zoom; -1: beyond exact sums, any column will do.
    QTest::newRow("one turn east of 90") << 450.0 << 24576;
    QTest::newRow("a thousand turns west of 90") << 90.0 - 360.0 * 1000.0 << 24576;
    // 1e16 is 27,777,777,777,777 turns and 280 degrees, that is -80.
    QTest::newRow("1e16") << 1e16 << 9102;
    // Whole turns taken away by subtraction would leave -2^31 degrees of this one.
    QTest::newRow("1.4e25") << 1.4e25 << -1;
    QTest::newRow("largest") << -std::numeric_limits<double>::max() << -1;
}

void TerrariumTileTest::keysOfFarTurns()
{
    QFETCH(double, longitude);
    QFETCH(int, x);
    TerrariumTile::Key key;
    QVERIFY(TerrariumTile::keyAt(TerrariumTile::kMaxZoom, longitude, 0.0, &key));
    // Rows marked -1 are held to this too: a column outside the grid would address no tile.
    QVERIFY(key.x >= 0 && key.x < (1 << TerrariumTile::kMaxZoom));
    if (x >= 0) {
        QCOMPARE(key.x, x);
    }
}

void TerrariumTileTest::zoomMatchesTheSpacing()
{
    // The coarsest zoom whose pixels are no further apart than asked.
    for (double spacing : {1.0, 0.1, 0.01, 0.0005, 1e-5}) {
        const int zoom = TerrariumTileLoader::zoomFor(spacing);
        // A tile of 256 pixels spans 360 / 2^zoom degrees. For a spacing of 0.1 zoom 4 fits with
        // 0.088 degrees a pixel, and zoom 3 with 0.176 does not.
        const double pixelDeg = 360.0 / (256.0 * (1 << zoom));
        // At the highest zoom the pixels may still be wider than asked, as for 1e-5, so the bounds
        // are not checked there.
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
