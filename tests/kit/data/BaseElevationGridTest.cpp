/*
 * Checks heights from BaseElevationGrid against two kinds of source: the installed map data, and
 * synthetic pairs of tiles written to a temporary folder. Tests on installed data go through
 * shared(), which loads the grid once and keeps it for the rest of the run. The others build tiles
 * with flatTile(), damage them, save them with writeTiles() and load a grid of their own. One
 * MessageRecorder listens from initTestCase() to cleanupTestCase(), so a check on the log has to
 * compare counts taken before and after a load.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include "MessageRecorder.h"
#include "data/BaseElevationGrid.h"
#include "data/SharedMapData.h"
#include "data/MapDataFolder.h"

using namespace Globe;

namespace {

/// A 675 x 675 tile of the grid's encoding, every cell `height` metres.
QImage flatTile(int height)
{
    QImage tile(BaseElevationGrid::kRows, BaseElevationGrid::kRows, QImage::Format_RGB32);
    // The cast to qint16 keeps the two's complement bits of a negative height. The high byte goes
    // to green and the low byte to blue: 1000 is 0x03E8, so green 3 and blue 232.
    const quint16 bits = quint16(qint16(height));
    tile.fill(qRgb(0, bits >> 8, bits & 0xff));
    return tile;
}

void writeTiles(const QString &folder, const QImage &west, const QImage &east)
{
    const QString westPath = QDir(folder).filePath(BaseElevationGrid::kWestTilePath);
    // Saving an image does not create directories. Only the west tile's is made here, so both tile
    // paths have to share one parent.
    QDir().mkpath(QFileInfo(westPath).path());
    QVERIFY(west.save(westPath, "PNG"));
    QVERIFY(east.save(QDir(folder).filePath(BaseElevationGrid::kEastTilePath), "PNG"));
}

} // namespace

/// The offline base elevation: heights where the world has them, the sea at 0, and flat
/// ground (never a crash) when the files are missing or broken.
class BaseElevationGridTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void knownPlaces_data();
    void knownPlaces();
    void continuousAcrossTheAntimeridianAndTheHalves();
    void spikesAndGapsAreFilledFromNeighbours();
    void unreadableTilesGiveFlatGround_data();
    void unreadableTilesGiveFlatGround();

private:
    const BaseElevationGrid &shared();
    int baseElevationLines() const;

    std::unique_ptr<MessageRecorder> m_log;
    // Null until shared() first needs it, then held so that the references shared() returns stay
    // valid between tests.
    std::shared_ptr<const BaseElevationGrid> m_grid;
};

void BaseElevationGridTest::initTestCase()
{
    m_log = std::make_unique<MessageRecorder>();
}

void BaseElevationGridTest::cleanupTestCase()
{
    m_log.reset();
}

/// The lines about the base elevation logged since the test case began.
int BaseElevationGridTest::baseElevationLines() const
{
    return m_log->countInCategory("globe.data", "base elevation");
}

const BaseElevationGrid &BaseElevationGridTest::shared()
{
    // Loaded on demand, so a run of only the synthetic tests never asks for the installed data.
    if (!m_grid) {
        m_grid = SharedMapData::baseElevation();
    }
    const BaseElevationGrid &grid = *m_grid;
    if (grid.isEmpty()) {
        // QSKIP contains a plain return, which does not compile in a function returning a
        // reference, so the function behind the macro is called directly.
        QTest::qSkip("The map data folder has no base elevation", __FILE__, __LINE__);
    }
    return grid;
}

void BaseElevationGridTest::knownPlaces_data()
{
    // The grid is coarse (about 30 km): peaks come out lower, and ranges generous.
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("lowest");
    QTest::addColumn<double>("highest");
    // Equal bounds ask for exactly 0: over open sea even a small height fails.
    QTest::newRow("Pacific") << -150.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("Atlantic") << -30.0 << 30.0 << 0.0 << 0.0;
    QTest::newRow("Everest") << 86.925 << 27.988 << 4000.0 << 8850.0;
    QTest::newRow("Tibetan plateau") << 90.0 << 32.0 << 4000.0 << 6000.0;
    QTest::newRow("Altiplano") << -68.0 << -17.0 << 2500.0 << 4500.0;
    // The whole range is negative, so the row fails if the sign is lost in decoding or if land
    // below sea level is flattened to 0.
    QTest::newRow("Dead Sea") << 35.5 << 31.5 << -430.0 << -20.0;
    QTest::newRow("Amazon basin") << -60.0 << -3.0 << 0.0 << 300.0;
    QTest::newRow("Denver") << -104.99 << 39.74 << 1200.0 << 2200.0;
}

void BaseElevationGridTest::knownPlaces()
{
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(double, lowest);
    QFETCH(double, highest);
    const double height = shared().heightAt(longitude, latitude);
    QVERIFY2(height >= lowest && height <= highest, qPrintable(QString::number(height)));
}

void BaseElevationGridTest::continuousAcrossTheAntimeridianAndTheHalves()
{
    const BaseElevationGrid &grid = shared();
    // Chukotka at the antimeridian, the Sahara at the seam of the two tiles.
    for (double latitude : {65.0, 66.0}) {
        // The points are 0.002 degrees apart, under a hundredth of a cell (180 / 675 is about
        // 0.267 degrees), though their longitudes differ by almost 360. A larger step in height
        // would mean that the lookup does not wrap.
        QVERIFY(std::abs(grid.heightAt(179.999, latitude) - grid.heightAt(-179.999, latitude)) <
                1.0);
    }
    QVERIFY(std::abs(grid.heightAt(-0.001, 20.0) - grid.heightAt(0.001, 20.0)) < 1.0);
    // Flat ground would also pass the continuity check above, so this makes sure that there is
    // real land at the seam.
    QVERIFY(grid.heightAt(0.0, 20.0) > 100.0);
    // A place is the same place any number of turns around.
    const double everest = grid.heightAt(86.925, 27.988);
    // At 1e9 turns the longitude is about 3.6e11 degrees, where neighbouring doubles lie some
    // 0.00006 degrees apart. That is still tiny against a cell, so the height has to agree within
    // a metre.
    for (double turns : {1.0, -2.0, 1.0e7, -1.0e9}) {
        const double height = grid.heightAt(86.925 + 360.0 * turns, 27.988);
        QVERIFY2(std::abs(height - everest) < 1.0,
                 qPrintable(QString("%1 turns: %2 m").arg(turns).arg(height)));
    }
    // Beyond exact sums of turns a longitude is still some place on the grid.
    for (double longitude : {1e16, 1.4e25, std::numeric_limits<double>::max()}) {
        // From 1e16 on, neighbouring doubles are at least 2 degrees apart, so no particular place
        // can be expected, only a height within the grid's limits. A NaN would fail both
        // comparisons.
        const double height = grid.heightAt(longitude, 27.988);
        QVERIFY2(height >= BaseElevationGrid::kLowestM && height <= BaseElevationGrid::kHighestM,
                 qPrintable(QString("%1 degrees: %2 m").arg(longitude).arg(height)));
    }
}

void BaseElevationGridTest::spikesAndGapsAreFilledFromNeighbours()
{
    QTemporaryDir folder;
    QImage west = flatTile(1000);
    QImage east = flatTile(1000);
    // Packs a height as flatTile() does, into the west tile only. It has to be called before
    // writeTiles(), which saves the pixels as they are then.
    const auto put = [&west](int column, int row, int height) {
        const quint16 bits = quint16(qint16(height));
        west.setPixel(column, row, qRgb(0, bits >> 8, bits & 0xff));
    };
    put(100, 100, 30000);  // out of range
    put(200, 200, -32768); // no data
    // This cell stands 6000 m above its neighbours and the next one 500 m: the limit for a spike
    // has to lie between the two, as the first is replaced and the second kept.
    put(300, 300, 7000);   // a damaged cell standing alone
    put(400, 400, 1500);   // a real rise
    writeTiles(folder.path(), west, east);
    const BaseElevationGrid grid = BaseElevationGrid::load(folder.path());
    QVERIFY(!grid.isEmpty());
    // Columns count east from -180 and rows south from 90; the added half moves from the cell's
    // corner to its centre, where its own height is expected without any share of its neighbours'.
    const auto centre = [&grid](int column, int row) {
        return grid.heightAt(-180.0 + (column + 0.5) * BaseElevationGrid::kCellDeg,
                             90.0 - (row + 0.5) * BaseElevationGrid::kCellDeg);
    };
    QCOMPARE(centre(100, 100), 1000.0);
    QCOMPARE(centre(200, 200), 1000.0);
    QCOMPARE(centre(300, 300), 1000.0);
    QCOMPARE(centre(400, 400), 1500.0);
    QCOMPARE(centre(10, 10), 1000.0);
}

void BaseElevationGridTest::unreadableTilesGiveFlatGround_data()
{
    QTest::addColumn<QString>("broken");
    QTest::newRow("folder missing") << QString("no folder");
    QTest::newRow("east tile missing") << QString("no east");
    QTest::newRow("west tile not a picture") << QString("garbage");
    QTest::newRow("wrong size") << QString("small");
}

void BaseElevationGridTest::unreadableTilesGiveFlatGround()
{
    QFETCH(QString, broken);
    QTemporaryDir folder;
    QString path = folder.path();
    if (broken == "no folder") {
        path = folder.path() + "/nothing-here";
    } else {
        // Each other case starts from a good pair and then spoils one file, so that file alone
        // explains the refusal.
        writeTiles(path, flatTile(1000), flatTile(1000));
    }
    if (broken == "no east") {
        QVERIFY(QFile::remove(QDir(path).filePath(BaseElevationGrid::kEastTilePath)));
    } else if (broken == "garbage") {
        QFile file(QDir(path).filePath(BaseElevationGrid::kWestTilePath));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a picture at all");
    } else if (broken == "small") {
        QVERIFY(QImage(10, 10, QImage::Format_RGB32)
                    .save(QDir(path).filePath(BaseElevationGrid::kWestTilePath), "PNG"));
    }
    const int before = baseElevationLines();
    const BaseElevationGrid grid = BaseElevationGrid::load(path);
    // Exactly one line for each failed load, even when both tiles are missing.
    QCOMPARE(baseElevationLines() - before, 1);
    QVERIFY(grid.isEmpty());
    // Both points lie in the eastern half. Where only the west tile is broken, the intact east
    // tile would give 1000 here, so 0 shows that one bad tile empties the whole grid.
    QCOMPARE(grid.heightAt(86.925, 27.988), 0.0);
    QCOMPARE(grid.heightAt(10.0, 10.0), 0.0);
}

QTEST_GUILESS_MAIN(BaseElevationGridTest)
#include "BaseElevationGridTest.moc"
