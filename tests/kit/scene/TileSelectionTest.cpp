/*
 * Runs the tile choice for a fixed place and viewport and inspects the returned keys and the calls
 * made to a height function. One test compares all pairs of keys for nesting and counts the tiles
 * under the camera. The other repeats one selection on a single object, because it is about what
 * that object remembers between calls.
 */
#include <QtTest>

#include "Globe/Camera.h"
#include "scene/TileSelection.h"
#include "scene/ViewProjection.h"

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
const QSizeF kViewport(1280, 800);

// Shifting the finer tile's x and y right by the level difference gives its ancestor at the
// coarser level: x 5 at level 3 becomes 2 at level 2. A tile contains itself. The shift >= 0 test
// must come first, since shifting by a negative count is undefined.
bool contains(const TileKey &outer, const TileKey &inner)
{
    const int shift = inner.level - outer.level;
    return shift >= 0 && (inner.x >> shift) == outer.x && (inner.y >> shift) == outer.y;
}

} // namespace

/// The choice of tiles alone, without meshes or GL.
class TileSelectionTest : public QObject
{
    Q_OBJECT

private slots:
    void tilesNeitherOverlapNorLeaveTheCameraUncovered_data();
    void tilesNeitherOverlapNorLeaveTheCameraUncovered();
    void heightsAreSampledOnlyOverTerrain();
};

void TileSelectionTest::tilesNeitherOverlapNorLeaveTheCameraUncovered_data()
{
    QTest::addColumn<double>("altitude");
    QTest::addColumn<double>("pitch");
    QTest::newRow("low, looking down") << 500.0 << 0.0;
    QTest::newRow("low, towards the horizon") << 500.0 << 80.0;
    QTest::newRow("whole globe") << 2.0e7 << 0.0;
}

void TileSelectionTest::tilesNeitherOverlapNorLeaveTheCameraUncovered()
{
    QFETCH(double, altitude);
    QFETCH(double, pitch);
    TileSelection selection;
    const ViewProjection projection(Camera(kLat, kLon, altitude, 0.0, pitch, 0.0), kViewport);
    const std::vector<TileKey> keys = selection.select(projection, {}, false);
    QVERIFY(!keys.empty());
    int under = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        // QRectF::contains counts edges as inside, so a camera exactly on a shared edge would be
        // counted twice.
        under += TileSelection::areaOf(keys[i]).contains(kLon, kLat) ? 1 : 0;
        for (size_t j = 0; j < keys.size(); ++j) {
            // Both orders of each pair are visited, so nesting is caught whichever tile is the
            // coarser; a tile is not compared with itself.
            QVERIFY(i == j || !contains(keys[i], keys[j]));
        }
    }
    QCOMPARE(under, 1);
}

void TileSelectionTest::heightsAreSampledOnlyOverTerrain()
{
    TileSelection selection;
    const ViewProjection projection(Camera(kLat, kLon, 5000.0, 0.0, 0.0, 0.0), kViewport);
    int calls = 0;
    // The constant height makes the expected maximum exact, and the counter shows when sampling
    // happens.
    const TileSelection::HeightFunction plateau = [&calls](double, double) {
        ++calls;
        return 700.0;
    };
    // Must run before any terrain selection, so that the highest ground is still 0.
    selection.select(projection, plateau, false);
    QCOMPARE(calls, 0);
    QCOMPARE(selection.highestGroundM(), 0.0);
    selection.select(projection, plateau, true);
    QVERIFY(calls > 0);
    QCOMPARE(selection.highestGroundM(), 700.0);
    // Ranges are kept until the heights change.
    const int measured = calls;
    selection.select(projection, plateau, true);
    QCOMPARE(calls, measured);
    // Drops the kept ranges, so the same view has to sample again.
    selection.invalidate();
    selection.select(projection, plateau, true);
    QVERIFY(calls > measured);
}

QTEST_GUILESS_MAIN(TileSelectionTest)
#include "TileSelectionTest.moc"
