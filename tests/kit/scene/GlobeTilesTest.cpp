/*
 * Checks which tiles GlobeTiles picks for a view and the meshes it builds for them. A call of
 * select takes a projection and a height function and returns shared meshes; the object keeps
 * meshes and measured heights between calls, and invalidate, for everything or for listed areas,
 * makes the next select renew them. Several cases therefore select, invalidate and select again,
 * then compare mesh pointers, generations or the number of height calls.
 */
#include <QtTest>

#include <cmath>

#include "geometry/Geodesy.h"
#include "scene/GlobeTiles.h"
#include "scene/ViewProjection.h"

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
const QSizeF kViewport(1280, 800);

// A tile reaches south from its north edge and east from its west edge. The slack of 1e-9 degrees,
// about 0.1 mm, lets a point on a shared edge belong to both neighbours instead of being lost to
// rounding.
bool tileHolds(const TileKey &key, double lon, double lat)
{
    const double size = key.sizeDeg();
    return lon >= key.west() - 1e-9 && lon <= key.west() + size + 1e-9 &&
           lat <= key.north() + 1e-9 && lat >= key.north() - size - 1e-9;
}

// Gives the first tile that holds the point, or null. The pointer is borrowed, so it is good only
// while the vector or another owner keeps the mesh alive.
const TileMesh *tileAt(const std::vector<std::shared_ptr<const TileMesh>> &tiles, double lon,
                       double lat)
{
    for (const auto &tile : tiles) {
        if (tileHolds(tile->key, lon, lat)) {
            return tile.get();
        }
    }
    return nullptr;
}

// Positions are floats relative to a double-precision origin. An earth-centred coordinate of
// 6,000,000 m held in a float would move in steps of 0.5 m; small offsets keep the centimetres.
Vec3d vertexAt(const TileMesh &mesh, int index)
{
    const float *v = mesh.vertices.data() + index * GlobeTiles::kFloatsPerVertex;
    return mesh.origin + Vec3d{v[0], v[1], v[2]};
}

} // namespace

// Cases that select tiles make their own GlobeTiles, so no cached mesh passes from one case to
// another.
class GlobeTilesTest : public QObject
{
    Q_OBJECT

private slots:
    void tilesCoverEverySeenPoint_data();
    void tilesCoverEverySeenPoint();
    void tilesOutsideTheViewAreLeftOut();
    void tilesGetFinerTowardsTheCamera();
    void changedAreaRebuildsOnlyTheTilesThere();
    void changedAreaMeasuresOnlyTheReliefThere();
    void meshesKeepCentimetresAndFollowTheHeights();
    void meshesAreCachedUntilInvalidated();
};

void GlobeTilesTest::tilesCoverEverySeenPoint_data()
{
    QTest::addColumn<Camera>("camera");
    QTest::newRow("start view") << Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0);
    QTest::newRow("tilted") << Camera(kLat, kLon, 900.0, 30.0, 75.0, 0.0);
    QTest::newRow("low over the horizon") << Camera(kLat, kLon, 5.0, 200.0, 89.0, 0.0);
    QTest::newRow("regional") << Camera(kLat, kLon, 300000.0, 0.0, 40.0, 0.0);
    QTest::newRow("globe") << Camera(kLat, kLon, 2.0e7, 0.0, 0.0, 0.0);
    QTest::newRow("over the pole") << Camera(89.9, 10.0, 50000.0, 0.0, 60.0, 0.0);
    QTest::newRow("date line") << Camera(0.0, 179.999, 2000.0, 90.0, 60.0, 0.0);
}

void GlobeTilesTest::tilesCoverEverySeenPoint()
{
    QFETCH(Camera, camera);
    const ViewProjection projection(camera, kViewport);
    GlobeTiles tiles;
    const auto selected = tiles.select(projection, {}, false);
    QVERIFY(!selected.empty());
    // The upper bound keeps full coverage from being bought with a flood of tiles.
    QVERIFY(selected.size() <= 700);
    int seen = 0;
    for (int y = 0; y <= 16; ++y) {
        for (int x = 0; x <= 16; ++x) {
            const QPointF pixel(kViewport.width() * x / 16.0, kViewport.height() * y / 16.0);
            const Ray ray = projection.rayThroughPixel(pixel);
            const double t = Geodesy::rayEllipsoidIntersection(ray.origin, ray.direction, 0.0);
            // A negative distance means the ray misses the ellipsoid and shows sky, where no tile
            // is needed. The grid is 17 by 17 rays, the view's edges included.
            if (t < 0.0) {
                continue;
            }
            ++seen;
            const Geodetic ground = Geodesy::fromEcef(ray.origin + ray.direction * t);
            QVERIFY2(tileAt(selected, ground.longitude, ground.latitude),
                     qPrintable(
                         QString("no tile at %1, %2").arg(ground.longitude).arg(ground.latitude)));
        }
    }
    // Guards against a view of nothing but sky, which would pass without a single point checked.
    QVERIFY(seen > 0);
}

void GlobeTilesTest::tilesOutsideTheViewAreLeftOut()
{
    // Looking straight down from 1 km the view spans about a kilometre: large tiles far away,
    // whose bounding spheres still reach the view's edges, are not drawn.
    GlobeTiles tiles;
    const auto selected = tiles.select(
        ViewProjection(Camera(kLat, kLon, 1000.0, 0, 0, 0), kViewport),
        [](double, double) { return 100.0; }, true);
    // Half a degree each way is about 56 km north-south and 37 km east-west here. A large tile
    // under the camera still passes; only tiles wholly outside this box fail.
    const QRectF near(kLon - 0.5, kLat - 0.5, 1.0, 1.0);
    for (const auto &tile : selected) {
        QVERIFY2(GlobeTiles::areaOf(tile->key).intersects(near),
                 qPrintable(QString("level %1 tile %2, %3")
                                .arg(tile->key.level)
                                .arg(tile->key.x)
                                .arg(tile->key.y)));
    }
}

void GlobeTilesTest::tilesGetFinerTowardsTheCamera()
{
    GlobeTiles tiles;
    const auto near =
        tiles.select(ViewProjection(Camera(kLat, kLon, 1000.0, 0, 0, 0), kViewport), {}, false);
    const TileMesh *below = tileAt(near, kLon, kLat);
    QVERIFY(below);
    // Under the camera a cell of the grid stays well under a kilometre.
    QVERIFY2(below->key.level >= 8, qPrintable(QString::number(below->key.level)));

    const auto far =
        tiles.select(ViewProjection(Camera(kLat, kLon, 2.0e7, 0, 0, 0), kViewport), {}, false);
    for (const auto &tile : far) {
        QVERIFY(tile->key.level <= 5);
    }
    // Rough terrain asks for finer tiles than the bare ellipsoid; flat terrain does not.
    const ViewProjection low(Camera(kLat, kLon, 1000.0, 0, 0, 0), kViewport);
    const auto flat = tiles.select(
        low, [](double, double) { return 50.0; }, true);
    QCOMPARE(tileAt(flat, kLon, kLat)->key.level, below->key.level);
    // Heights measured for the flat ground are kept between calls, so they are dropped before the
    // same tiles are judged with the hill.
    tiles.invalidate();
    // A hill a few hundred metres wide right under the camera.
    const auto hill = [](double lon, double lat) {
        const double d2 = (lon - kLon) * (lon - kLon) + (lat - kLat) * (lat - kLat);
        // The hill is 300 m high at the camera's place and falls to 300 / e, about 110 m, at 0.003
        // degrees, which is some 330 m to the north.
        return 300.0 * std::exp(-d2 / (0.003 * 0.003));
    };
    const auto rough = tiles.select(low, hill, true);
    QVERIFY(tileAt(rough, kLon, kLat)->key.level > below->key.level);
}

void GlobeTilesTest::changedAreaRebuildsOnlyTheTilesThere()
{
    GlobeTiles tiles;
    const ViewProjection view(Camera(kLat, kLon, 1000.0, 0, 0, 0), kViewport);
    const auto before = tiles.select(view, {}, true);
    const TileMesh *centre = tileAt(before, kLon, kLat);
    // A box of about 22 m by 15 m around the point under the camera, small enough to leave other
    // tiles of the view untouched.
    const QRectF changed(kLon - 1e-4, kLat - 1e-4, 2e-4, 2e-4);
    tiles.invalidate({changed});
    const auto after = tiles.select(view, {}, true);
    int rebuilt = 0;
    for (const auto &tile : after) {
        const auto old = std::find_if(before.begin(), before.end(),
                                      [&](const auto &b) { return b->key == tile->key; });
        const bool touches = GlobeTiles::areaOf(tile->key).intersects(changed);
        if (old != before.end()) {
            // A new mesh is expected exactly where the tile overlaps the changed box. Since the
            // first selection still holds its meshes, a rebuilt one cannot reuse an old address,
            // and comparing pointers is sound. Tiles found only in the second selection have
            // nothing to be compared with.
            QCOMPARE(old->get() != tile.get(), touches);
        }
        rebuilt += touches ? 1 : 0;
    }
    // At least one tile must overlap the box and at least one must not, or the comparison above
    // would prove only half the rule.
    QVERIFY(rebuilt >= 1 && rebuilt < int(after.size()));
    QVERIFY(tileAt(after, kLon, kLat) != centre);
}

void GlobeTilesTest::changedAreaMeasuresOnlyTheReliefThere()
{
    // Tiles of elevation data arrive one by one while the view stands still; each must cost
    // the heights of its own area, not a new survey of every tile the selection looks at.
    GlobeTiles tiles;
    const ViewProjection view(Camera(kLat, kLon, 3000.0, 0, 70.0, 0), kViewport);
    int calls = 0;
    const GlobeTiles::HeightFunction hills = [&calls](double lon, double lat) {
        ++calls;
        return 500.0 * std::sin(lon * 40.0) * std::cos(lat * 40.0);
    };
    tiles.select(view, hills, true);
    const int firstCalls = calls;
    // A small area about the ground at the centre of the view.
    const Ray ray = view.rayThroughPixel(QPointF(kViewport.width() / 2, kViewport.height() / 2));
    // At pitch 70 from 3 km up, the centre ray meets the ground about 8 km north of the camera, so
    // the change lies well away from the point below it.
    const Geodetic centre =
        Geodesy::fromEcef(ray.origin + ray.direction * Geodesy::rayEllipsoidIntersection(
                                                           ray.origin, ray.direction, 0.0));
    const QRectF changed(centre.longitude - 1e-3, centre.latitude - 1e-3, 2e-3, 2e-3);
    // Counting starts again here, so that only the heights asked for after the change are compared
    // with those of the first selection.
    calls = 0;
    tiles.invalidate({changed});
    const auto after = tiles.select(view, hills, true);
    // Some calls must happen, or the change was ignored; a quarter of the first count or more
    // would mean that ground outside the area was measured again.
    QVERIFY2(calls > 0 && calls < firstCalls / 4,
             qPrintable(QString("%1 of %2").arg(calls).arg(firstCalls)));
    // And the view is tiled as if it had started afresh.
    GlobeTiles fresh;
    const auto expected = fresh.select(view, hills, true);
    // Relief kept from before and relief measured again must lead to the same choice as an empty
    // cache, with the keys in the same order.
    QCOMPARE(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i) {
        QVERIFY(after[i]->key == expected[i]->key);
    }
}

void GlobeTilesTest::meshesKeepCentimetresAndFollowTheHeights()
{
    const TileKey key{14, 0, 0};
    // Somewhere near the camera's place: find the level-14 tile holding it.
    const double size = key.sizeDeg();
    // Columns count east from -180 and rows south from 90. Both quotients are positive, so the
    // cast to int rounds down to the tile that holds the place.
    const TileKey here{14, int((kLon + 180.0) / size), int((90.0 - kLat) / size)};
    // The height is twice the latitude, about 95 m here, so swapped arguments would show at once
    // as a height near -244 m. The 3 is the generation the mesh must carry.
    const auto mesh = GlobeTiles::buildMesh(
        here, [](double, double latitude) { return latitude * 2.0; }, 3);
    QCOMPARE(mesh->generation, 3);
    QCOMPARE(int(mesh->vertices.size()), GlobeTiles::vertexCount() * GlobeTiles::kFloatsPerVertex);
    const int side = GlobeTiles::kGridSegments + 1;
    // Vertices run in rows from the north-west corner: the remainder by side is the column
    // eastwards, the whole quotient the row southwards. Tested are both northern corners, one
    // vertex about half way and the south-east corner.
    for (int index : {0, side - 1, side * side / 2, side * side - 1}) {
        const double lon = here.west() + (index % side) * size / GlobeTiles::kGridSegments;
        const double lat = here.north() - (index / side) * size / GlobeTiles::kGridSegments;
        const Vec3d expected = Geodesy::toEcef(lon, lat, lat * 2.0);
        QVERIFY2((vertexAt(*mesh, index) - expected).length() < 0.01,
                 qPrintable(QString::number((vertexAt(*mesh, index) - expected).length())));
    }
    // Skirt vertices hang below the edge they close.
    const Geodetic skirt = Geodesy::fromEcef(vertexAt(*mesh, side * side));
    QVERIFY(skirt.height < here.north() * 2.0 - 5.0);
}

void GlobeTilesTest::meshesAreCachedUntilInvalidated()
{
    GlobeTiles tiles;
    const ViewProjection projection(Camera(kLat, kLon, 1000.0, 0, 0, 0), kViewport);
    int calls = 0;
    const GlobeTiles::HeightFunction counting = [&calls](double, double) {
        ++calls;
        return 0.0;
    };
    const auto first = tiles.select(projection, counting, false);
    const int callsForFirst = calls;
    QVERIFY(callsForFirst > 0);
    const auto second = tiles.select(projection, counting, false);
    // The same view again must not ask for a single height, and must hand out the very same mesh
    // object.
    QCOMPARE(calls, callsForFirst);
    QCOMPARE(second.front(), first.front());
    tiles.invalidate();
    const auto third = tiles.select(
        projection, [](double, double) { return 100.0; }, false);
    // The first selection is still held, so a different pointer proves a new mesh; the changed
    // generation lets a holder of the old one tell them apart.
    QVERIFY(third.front() != first.front());
    QVERIFY(third.front()->generation != first.front()->generation);
    const TileMesh *below = tileAt(third, kLon, kLat);
    // Vertex 0 is the tile's north-west corner. Its height of 100 m instead of 0 shows that the
    // new mesh was built from the new height function.
    QVERIFY(std::abs(Geodesy::fromEcef(vertexAt(*below, 0)).height - 100.0) < 0.01);
}

QTEST_MAIN(GlobeTilesTest)
#include "GlobeTilesTest.moc"
