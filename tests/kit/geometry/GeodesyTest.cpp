/*
 * Checks the conversions between geodetic and Earth-centred coordinates, the local east-north-up
 * frame and the ray intersection against the ellipsoid's own geometry. Expected values come from
 * the semi-axes, from converting there and back, or from small steps taken with toEcef, so a fault
 * in toEcef can show up in several tests at once. Angles are in degrees and lengths in metres. Ray
 * directions have unit length, which makes the ray parameter a distance.
 */
#include <QtTest>

#include <cmath>

#include "geometry/Geodesy.h"

// Lets Vec3d travel through QVariant, which the columns and QFETCH of the ray tests rely on. It
// has to stand outside any namespace and ahead of its first use.
Q_DECLARE_METATYPE(Globe::Vec3d)

using namespace Globe;

/// WGS 84 conversions and the ray/ellipsoid intersection that picking relies on.
class GeodesyTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void knownPositions();
    void enuFrameFollowsTheEllipsoid_data();
    void enuFrameFollowsTheEllipsoid();
    void rayIntersection_data();
    void rayIntersection();
    void rayDownTheNormalMeetsTheGroundAtTheHeight_data();
    void rayDownTheNormalMeetsTheGroundAtTheHeight();
};

void GeodesyTest::roundTrip_data()
{
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("height");

    QTest::newRow("equator") << 0.0 << 0.0 << 0.0;
    QTest::newRow("north pole") << 0.0 << 90.0 << 0.0;
    QTest::newRow("south pole, high") << 0.0 << -90.0 << 12000.0;
    QTest::newRow("Seattle") << -122.3321 << 47.6062 << 50.0;
    QTest::newRow("Seattle, 1 m") << -122.153204 << 47.741574 << 1.0;
    // Close to 180 degrees the longitude must come back as 179.9 and not as the equivalent -180.1.
    QTest::newRow("antimeridian, orbit") << 179.9 << -33.0 << 400000.0;
    QTest::newRow("below the ellipsoid") << 35.5 << 31.5 << -430.0;
}

void GeodesyTest::roundTrip()
{
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(double, height);

    const Geodetic back = Geodesy::fromEcef(Geodesy::toEcef(longitude, latitude, height));
    // 1e-9 degrees of latitude is about 0.1 mm on the ground; the height is held to a thousandth
    // of a millimetre.
    QVERIFY2(std::abs(back.latitude - latitude) < 1e-9, qPrintable(QString::number(back.latitude)));
    QVERIFY2(std::abs(back.height - height) < 1e-6, qPrintable(QString::number(back.height)));
    // At a pole all longitudes meet in one point, so the one put in cannot be recovered and is not
    // compared.
    if (std::abs(latitude) < 90.0) {
        QVERIFY2(std::abs(back.longitude - longitude) < 1e-9,
                 qPrintable(QString::number(back.longitude)));
    }
}

void GeodesyTest::knownPositions()
{
    const double a = Geodesy::equatorialRadius();
    const double b = Geodesy::polarRadius();
    QCOMPARE(a, 6378137.0);
    QVERIFY(std::abs(b - 6356752.314245) < 1e-6);

    // These three places fix the axes: x leaves through longitude 0 on the equator, y through 90
    // degrees east and z through the north pole.
    const Vec3d equator = Geodesy::toEcef(0.0, 0.0, 100.0);
    QVERIFY(std::abs(equator.x - (a + 100.0)) < 1e-6);
    QVERIFY(std::abs(equator.y) < 1e-6 && std::abs(equator.z) < 1e-6);

    const Vec3d east = Geodesy::toEcef(90.0, 0.0, 0.0);
    QVERIFY(std::abs(east.y - a) < 1e-6);

    const Vec3d pole = Geodesy::toEcef(0.0, 90.0, 0.0);
    QVERIFY(std::abs(pole.z - b) < 1e-6);
}

void GeodesyTest::enuFrameFollowsTheEllipsoid_data()
{
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");

    QTest::newRow("equator") << 0.0 << 0.0;
    QTest::newRow("Seattle") << -122.3321 << 47.6062;
    QTest::newRow("southern") << 151.2 << -33.9;
    QTest::newRow("near the pole") << 10.0 << 89.0;
}

void GeodesyTest::enuFrameFollowsTheEllipsoid()
{
    QFETCH(double, longitude);
    QFETCH(double, latitude);

    const EnuFrame frame = Geodesy::enuFrame(longitude, latitude);
    const Vec3d here = Geodesy::toEcef(longitude, latitude, 0.0);
    // The expected axes are the directions in which the position moves for 1 m of height and for
    // 1e-5 degrees of latitude or longitude, the latitude step being about 1.1 m.
    const Vec3d up = (Geodesy::toEcef(longitude, latitude, 1.0) - here).normalized();
    const Vec3d north = (Geodesy::toEcef(longitude, latitude + 1e-5, 0.0) - here).normalized();
    const Vec3d east = (Geodesy::toEcef(longitude + 1e-5, latitude, 0.0) - here).normalized();

    QVERIFY(frame.up.dot(up) > 1.0 - 1e-12);
    // North and east get a looser bound than up: their steps are chords of a curved surface, and
    // at 89 degrees the step east is only about 2 cm long, so rounding weighs more.
    QVERIFY(frame.north.dot(north) > 1.0 - 1e-9);
    QVERIFY(frame.east.dot(east) > 1.0 - 1e-9);
    QVERIFY(std::abs(frame.east.dot(frame.north)) < 1e-12);
    // The triple product is +1 for a right-handed frame of perpendicular unit vectors and would be
    // -1 if one axis were flipped.
    QVERIFY(std::abs(frame.east.cross(frame.north).dot(frame.up) - 1.0) < 1e-12);
}

void GeodesyTest::rayIntersection_data()
{
    const double a = Geodesy::equatorialRadius();
    const double b = Geodesy::polarRadius();

    QTest::addColumn<Vec3d>("origin");
    QTest::addColumn<Vec3d>("direction");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("expected");

    QTest::newRow("towards the centre") << Vec3d{2 * a, 0, 0} << Vec3d{-1, 0, 0} << 0.0 << a;
    // The raised surface has its equator at a + 1000, so the way from 2a is a - 1000.
    QTest::newRow("towards the centre, raised")
        << Vec3d{2 * a, 0, 0} << Vec3d{-1, 0, 0} << 1000.0 << a - 1000.0;
    QTest::newRow("down on the pole") << Vec3d{0, 0, b + 5000} << Vec3d{0, 0, -1} << 0.0 << 5000.0;
    QTest::newRow("down on the pole, raised")
        << Vec3d{0, 0, b + 5000} << Vec3d{0, 0, -1} << 100.0 << 4900.0;
    // From inside there is one crossing ahead, and the distance to it is expected: b from the
    // centre, and 50 m from a + 50 to a surface at a + 100.
    QTest::newRow("from the centre") << Vec3d{0, 0, 0} << Vec3d{0, 0, 1} << 0.0 << b;
    QTest::newRow("just under the raised surface")
        << Vec3d{a + 50, 0, 0} << Vec3d{1, 0, 0} << 100.0 << 50.0;
    QTest::newRow("passing beside") << Vec3d{2 * a, 0, 0} << Vec3d{0, 1, 0} << 0.0 << -1.0;
    QTest::newRow("looking away") << Vec3d{2 * a, 0, 0} << Vec3d{1, 0, 0} << 0.0 << -1.0;
    QTest::newRow("over the pole, just missing")
        << Vec3d{2 * a, 0, b + 1} << Vec3d{-1, 0, 0} << 0.0 << -1.0;
    // At b - 1 the ray would meet the ellipsoid itself, but the lowered surface ends at b - 10, so
    // it passes 9 m above the top.
    QTest::newRow("under the top of the lowered surface")
        << Vec3d{2 * a, 0, b - 1} << Vec3d{-1, 0, 0} << -10.0 << -1.0;
}

void GeodesyTest::rayIntersection()
{
    QFETCH(Vec3d, origin);
    QFETCH(Vec3d, direction);
    QFETCH(double, height);
    QFETCH(double, expected);

    const double t = Geodesy::rayEllipsoidIntersection(origin, direction, height);
    // A negative expectation marks a miss, for which the function must return exactly -1. There is
    // no hit point to examine then.
    if (expected < 0.0) {
        QCOMPARE(t, -1.0);
        return;
    }
    QVERIFY2(std::abs(t - expected) < 1e-6, qPrintable(QString::number(t, 'f', 9)));
    const Geodetic hit = Geodesy::fromEcef(origin + direction * t);
    // The raised rows hit on the equator or at a pole, where the surface with semi-axes a + h and
    // b + h is exactly at height h. Elsewhere this bound would be too tight.
    QVERIFY2(std::abs(hit.height - height) < 1e-6, qPrintable(QString::number(hit.height)));
}

void GeodesyTest::rayDownTheNormalMeetsTheGroundAtTheHeight_data()
{
    QTest::addColumn<double>("altitude");
    QTest::addColumn<double>("surfaceHeight");

    QTest::newRow("1 m") << 1.0 << 0.0;
    QTest::newRow("1000 m") << 1000.0 << 0.0;
    QTest::newRow("1000 m over a 300 m surface") << 1000.0 << 300.0;
    QTest::newRow("from orbit") << 20000000.0 << 0.0;
}

void GeodesyTest::rayDownTheNormalMeetsTheGroundAtTheHeight()
{
    QFETCH(double, altitude);
    QFETCH(double, surfaceHeight);

    // Height is measured along the normal, so looking straight down travels the rest: exactly
    // onto the ellipsoid, and within 2 mm per km of height onto the raised one (semi-axes
    // a + h, b + h is not quite the surface of constant height h).
    const double longitude = -122.153204;
    const double latitude = 47.741574;
    const Vec3d eye = Geodesy::toEcef(longitude, latitude, altitude);
    const Vec3d down = -Geodesy::enuFrame(longitude, latitude).up;
    const double t = Geodesy::rayEllipsoidIntersection(eye, down, surfaceHeight);
    // The first term allows for rounding, which grows with distance: 1e-6 m up to 10 km and 2 mm
    // from 20,000 km. The second is the 2 mm per km for the raised surface, 0.6 mm at 300 m.
    const double tolerance = 1e-6 * std::max(1.0, altitude / 1e4) + 2e-6 * surfaceHeight;
    QVERIFY2(std::abs(t - (altitude - surfaceHeight)) < tolerance,
             qPrintable(QString::number(t, 'f', 9)));
}

// Pure arithmetic needs no application object or event loop.
QTEST_APPLESS_MAIN(GeodesyTest)
#include "GeodesyTest.moc"
