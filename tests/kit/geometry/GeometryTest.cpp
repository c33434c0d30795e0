/*
 * Checks points and polylines as values: when they count as empty, how z and the spatial reference
 * survive a trip through Geometry, what makes two of them equal and that copies share one vertex
 * buffer. A function ending in _data fills a table, and Qt Test runs the function it is named
 * after once for each row, where QFETCH reads the columns by name. The builder tests add vertices
 * one at a time and compare the finished polyline with what went in. The class has no fields, so
 * no test depends on another having run.
 */
#include <QtTest>

#include <cmath>
#include <limits>

#include "Globe/Point.h"
#include "Globe/Polyline.h"
#include "Globe/PolylineBuilder.h"

using namespace Globe;

namespace {

// NaN compares unequal even to itself, so a missing coordinate is tested through isEmpty, hasZ or
// std::isnan and not with ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

/// Points, polylines and the builder: emptiness, z, conversions and equality.
class GeometryTest : public QObject
{
    Q_OBJECT

private slots:
    void pointEmptiness_data();
    void pointEmptiness();
    void pointZ();
    void conversionsKeepOrEmpty();
    void equality();
    void builderKeepsEachZ();
    void builderRefusesEmptyPoints_data();
    void builderRefusesEmptyPoints();
    void copiesShareVertices();
};

void GeometryTest::pointEmptiness_data()
{
    QTest::addColumn<Point>("point");
    QTest::addColumn<bool>("empty");

    QTest::newRow("default") << Point() << true;
    QTest::newRow("NaN x") << Point(kNaN, 10.0) << true;
    QTest::newRow("NaN y") << Point(10.0, kNaN, 5.0) << true;
    // Only x and y decide emptiness. A missing z leaves a usable flat point.
    QTest::newRow("NaN z only") << Point(10.0, 20.0, kNaN) << false;
    // Zero is a real position, so emptiness must not be derived from zero coordinates.
    QTest::newRow("origin") << Point(0.0, 0.0) << false;
    QTest::newRow("with z and reference")
        << Point(-122.15, 47.74, 50.0, SpatialReference::wgs84()) << false;
}

void GeometryTest::pointEmptiness()
{
    QFETCH(Point, point);
    QFETCH(bool, empty);

    QCOMPARE(point.isEmpty(), empty);
    QCOMPARE(point.geometryType(), GeometryType::Point);
    // An empty point still carries one vertex, so the vertex count cannot tell whether a point is
    // empty.
    QCOMPARE(point.vertices().size(), 1);
}

void GeometryTest::pointZ()
{
    const Point flat(-122.15, 47.74);
    QVERIFY(!flat.hasZ());
    QVERIFY(std::isnan(flat.z()));
    QCOMPARE(flat.x(), -122.15);
    QCOMPARE(flat.y(), 47.74);

    const Point raised(-122.15, 47.74, 50.0);
    QVERIFY(raised.hasZ());
    QCOMPARE(raised.z(), 50.0);
    // Without the fourth argument the point has no reference. It does not fall back to WGS84.
    QVERIFY(!raised.spatialReference().isValid());
}

void GeometryTest::conversionsKeepOrEmpty()
{
    const Point point(1.0, 2.0, 3.0, SpatialReference::wgs84());
    const Geometry asGeometry = point;
    const Point back(asGeometry);
    QCOMPARE(back.z(), 3.0);
    QCOMPARE(back.spatialReference(), SpatialReference::wgs84());
    // Converting to the wrong kind gives an empty object of the requested kind, so callers check
    // isEmpty after such a conversion.
    QVERIFY(Polyline(asGeometry).isEmpty());
    QCOMPARE(Polyline(asGeometry).geometryType(), GeometryType::Polyline);

    const Polyline line({{1, 2, 3}, {4, 5, 6}}, SpatialReference::wgs84());
    const Geometry lineGeometry = line;
    QVERIFY(Point(lineGeometry).isEmpty());
    QCOMPARE(Polyline(lineGeometry).pointCount(), 2);
    QCOMPARE(Polyline(lineGeometry).pointAt(1).z(), 6.0);
    QCOMPARE(Polyline(lineGeometry).pointAt(1).spatialReference(), SpatialReference::wgs84());
    // Valid indexes here are 0 and 1. One past the end and a negative index both yield an empty
    // point.
    QVERIFY(line.pointAt(2).isEmpty());
    QVERIFY(line.pointAt(-1).isEmpty());
    QVERIFY(Point(Geometry()).isEmpty());
}

void GeometryTest::equality()
{
    // A point without z equals itself: NaN z stands for "not given", not for "unequal".
    QCOMPARE(Point(1.0, 2.0), Point(1.0, 2.0));
    QCOMPARE(Point(), Point());
    // A z that was not given differs from a given z of 0.
    QVERIFY(Point(1.0, 2.0) != Point(1.0, 2.0, 0.0));
    QVERIFY(Point(1.0, 2.0, 3.0) != Point(1.0, 2.0, 3.0, SpatialReference::wgs84()));
    // Held as Geometry so that the comparison runs across kinds: the coordinates are the same, yet
    // a line of one vertex is not a point.
    const Geometry onePointLine = Polyline({{1.0, 2.0, 3.0}}, {});
    QVERIFY(onePointLine != Point(1.0, 2.0, 3.0));
    QCOMPARE(Polyline({{1, 2, 3}, {4, 5, 6}}, {}), Polyline({{1, 2, 3}, {4, 5, 6}}, {}));
    QVERIFY(Polyline({{1, 2, 3}, {4, 5, 6}}, {}) != Polyline({{1, 2, 3}}, {}));
}

void GeometryTest::builderKeepsEachZ()
{
    PolylineBuilder builder(SpatialReference::wgs84());
    builder.addPoint(Point(-122.0, 47.0, 10.0));
    builder.addPoint(-122.1, 47.1, 120.0);
    // A vertex without z is accepted between vertices that have one, and must not pick up the 120
    // before it.
    builder.addPoint(Point(-122.2, 47.2));

    const Polyline line = builder.toPolyline();
    QCOMPARE(line.pointCount(), 3);
    QCOMPARE(line.pointAt(0).z(), 10.0);
    QCOMPARE(line.pointAt(1).z(), 120.0);
    QVERIFY(!line.pointAt(2).hasZ());
    QCOMPARE(line.spatialReference(), SpatialReference::wgs84());
    // The last vertex has a NaN z, so this also relies on polyline equality treating two missing z
    // values as equal.
    QCOMPARE(Polyline(builder.toGeometry()), line);
}

void GeometryTest::builderRefusesEmptyPoints_data()
{
    QTest::addColumn<Point>("point");

    QTest::newRow("empty point") << Point();
    QTest::newRow("NaN x") << Point(kNaN, 47.0, 10.0);
    QTest::newRow("NaN y") << Point(-122.0, kNaN);
}

void GeometryTest::builderRefusesEmptyPoints()
{
    QFETCH(Point, point);

    PolylineBuilder builder(SpatialReference::wgs84());
    // One good vertex goes in first, so the count of 1 below shows both that the bad point was
    // left out and that the earlier vertex stayed.
    builder.addPoint(1.0, 2.0, 3.0);
    // Must be registered before the call that warns. The test fails if the message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused an empty point"));
    builder.addPoint(point);
    QCOMPARE(builder.pointCount(), 1);
    // The vertex was added as bare numbers, and comes back with the builder's spatial reference.
    QCOMPARE(builder.toPolyline().pointAt(0), Point(1.0, 2.0, 3.0, SpatialReference::wgs84()));
}

void GeometryTest::copiesShareVertices()
{
    PolylineBuilder builder(SpatialReference::wgs84());
    for (int i = 0; i < 100; ++i) {
        builder.addPoint(i, i, i);
    }
    const Geometry line = builder.toGeometry();
    const Geometry copy = line;
    // Equal addresses prove sharing, which equal contents would not. constData is used because it
    // does not detach a shared vector.
    QCOMPARE(copy.vertices().constData(), line.vertices().constData());
    QCOMPARE(Polyline(copy).vertices().constData(), line.vertices().constData());
}

QTEST_APPLESS_MAIN(GeometryTest)
#include "GeometryTest.moc"
