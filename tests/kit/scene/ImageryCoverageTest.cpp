#include <QSet>
#include <QtTest>

#include <cmath>

#include "data/WebMercator.h"
#include "scene/ImageryCoverage.h"

using namespace Globe;
using Key = WebMercator::TileKey;

namespace {

constexpr int kMaxZoom = 19;

/// A square area of `sizeDeg` whose north-west corner is at that place.
QRectF areaAt(double west, double north, double sizeDeg)
{
    return QRectF(west, north - sizeDeg, sizeDeg, sizeDeg);
}

ImageryCoverage::Holds holding(const QList<Key> &held)
{
    return [held](const Key &key) { return held.contains(key); };
}

Key tileAt(int zoom, double longitude, double latitude)
{
    return Key{zoom, int(WebMercator::tileX(zoom, longitude)),
               int(WebMercator::tileY(zoom, latitude))};
}

} // namespace

/// Which imagery tiles a globe tile draws: the zoom that matches the screen's pixels, the
/// nearest held ancestor while a tile is missing, nothing beyond the projection's limit.
class ImageryCoverageTest : public QObject
{
    Q_OBJECT

private slots:
    void zoomMatchesTheScreensPixels_data();
    void zoomMatchesTheScreensPixels();
    void missingTilesFallBackToTheNearestHeldAncestor();
    void nothingBeyondTheMercatorLimit_data();
    void nothingBeyondTheMercatorLimit();
    void neverMoreThanAFewPieces();
};

void ImageryCoverageTest::zoomMatchesTheScreensPixels_data()
{
    QTest::addColumn<double>("metresPerPixel");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<int>("zoom");
    // 1,000 m above the ground with a 45 degree view 800 pixels high: about 1.04 m a pixel.
    QTest::newRow("start camera at the equator") << 1.0355 << 0.0 << 17;
    // Mercator tiles are smaller on the ground towards the poles: one zoom less at 60 degrees.
    QTest::newRow("start camera at 60 degrees") << 1.0355 << 60.0 << 16;
    QTest::newRow("from far away") << 40000.0 << 0.0 << 2;
    QTest::newRow("the whole earth in a pixel") << 1e8 << 0.0 << 0;
    QTest::newRow("finer than the service") << 0.01 << 0.0 << kMaxZoom;
    QTest::newRow("no size") << 0.0 << 0.0 << 0;
}

void ImageryCoverageTest::zoomMatchesTheScreensPixels()
{
    QFETCH(double, metresPerPixel);
    QFETCH(double, latitude);
    QFETCH(int, zoom);
    QCOMPARE(ImageryCoverage::zoomFor(metresPerPixel, latitude, kMaxZoom), zoom);
    if (zoom > 0 && zoom < kMaxZoom) {
        // The texels of the chosen zoom are within a factor of sqrt(2) of the pixels.
        const double ratio = WebMercator::metresPerPixel(zoom, latitude) / metresPerPixel;
        QVERIFY2(ratio > 1.0 / std::sqrt(2.0) && ratio < std::sqrt(2.0),
                 qPrintable(QString::number(ratio)));
    }
}

void ImageryCoverageTest::missingTilesFallBackToTheNearestHeldAncestor()
{
    // A globe tile over exactly one zoom-17 tile near Zurich, drawn at 1 m a pixel.
    const Key tile = tileAt(17, 8.54, 47.37);
    const QRectF area = WebMercator::areaOf(tile).adjusted(1e-9, 1e-9, -1e-9, -1e-9);
    const double mpp = WebMercator::metresPerPixel(17, 47.37);

    ImageryCoverage::Choice nothing = ImageryCoverage::choose(area, mpp, kMaxZoom, holding({}));
    QCOMPARE(nothing.zoom, 17);
    QVERIFY(nothing.drawn.empty());
    QCOMPARE(int(nothing.wanted.size()), 1);
    QCOMPARE(nothing.wanted.front().key, tile);
    QCOMPARE(nothing.wanted.front().gapLevels, 18);

    // The finest held ancestor serves, not a coarser one.
    const ImageryCoverage::Choice fallback =
        ImageryCoverage::choose(area, mpp, kMaxZoom, holding({tile.ancestor(9), tile.ancestor(3)}));
    QCOMPARE(int(fallback.drawn.size()), 1);
    QCOMPARE(fallback.drawn.front(), tile.ancestor(3));
    QCOMPARE(fallback.wanted.front().gapLevels, 3);

    // A tile the service does not have is wanted as its parent, which then serves.
    const ImageryCoverage::Choice absent =
        ImageryCoverage::choose(area, mpp, kMaxZoom, holding({tile.ancestor(1)}), holding({tile}));
    QVERIFY(absent.wanted.empty());
    QCOMPARE(int(absent.drawn.size()), 1);
    QCOMPARE(absent.drawn.front(), tile.ancestor(1));
    const ImageryCoverage::Choice absentToo = ImageryCoverage::choose(
        area, mpp, kMaxZoom, holding({}), holding({tile, tile.ancestor(1)}));
    QCOMPARE(int(absentToo.wanted.size()), 1);
    QCOMPARE(absentToo.wanted.front().key, tile.ancestor(2));

    // Once it is held the tile itself draws, alone, and nothing is wanted.
    const ImageryCoverage::Choice held =
        ImageryCoverage::choose(area, mpp, kMaxZoom, holding({tile, tile.ancestor(3)}));
    QCOMPARE(int(held.drawn.size()), 1);
    QCOMPARE(held.drawn.front(), tile);
    QVERIFY(held.wanted.empty());
}

void ImageryCoverageTest::nothingBeyondTheMercatorLimit_data()
{
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<int>("tiles");
    QTest::newRow("the north pole") << areaAt(0.0, 90.0, 4.0) << 0;
    QTest::newRow("the south pole") << areaAt(0.0, -86.0, 4.0) << 0;
    // Only the part below the limit has tiles: one row of zoom 3 at 85 degrees.
    QTest::newRow("across the limit") << areaAt(0.0, 88.0, 8.0) << 1;
}

void ImageryCoverageTest::nothingBeyondTheMercatorLimit()
{
    QFETCH(QRectF, area);
    QFETCH(int, tiles);
    QCOMPARE(int(WebMercator::tilesOver(area, 3).size()), tiles);
    const ImageryCoverage::Choice choice = ImageryCoverage::choose(
        area, WebMercator::metresPerPixel(3, 0.0), kMaxZoom, [](const Key &) { return true; });
    QCOMPARE(choice.zoom == -1, tiles == 0);
    for (const Key &key : choice.drawn) {
        QVERIFY(WebMercator::areaOf(key).bottom() <= WebMercator::kMaxLatitudeDeg + 1e-9);
    }
}

void ImageryCoverageTest::neverMoreThanAFewPieces()
{
    // A globe tile of a degree drawn at 1 m a pixel would want thousands of zoom-17 tiles.
    const QRectF area = areaAt(8.0, 47.0, 1.0);
    QVERIFY(ImageryCoverage::needsSplit(area, 1.0, kMaxZoom));
    const ImageryCoverage::Choice choice =
        ImageryCoverage::choose(area, 1.0, kMaxZoom, holding({}));
    QVERIFY(choice.zoom < 17);
    QVERIFY(int(choice.wanted.size()) <= ImageryCoverage::kMaxPieces);
    // A tile about as large as the screen needs no split at the zoom its pixels want.
    const Key tile = tileAt(16, 8.54, 47.37);
    QVERIFY(!ImageryCoverage::needsSplit(WebMercator::areaOf(tile).adjusted(0, 1e-9, 0, 0),
                                         WebMercator::metresPerPixel(17, 47.37), kMaxZoom));
}

QTEST_GUILESS_MAIN(ImageryCoverageTest)
#include "ImageryCoverageTest.moc"
