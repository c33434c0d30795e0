/*
 * Pins down how a Camera's heading, pitch and roll map to directions in space, and that moving a
 * camera keeps them consistent. A camera goes through CameraFrame::fromCamera and is read either
 * in earth-centred axes or, through localForward and localUp, in the east-north-up axes of its own
 * place. A slot with a _data twin runs once for each row the twin adds. The cases share no state:
 * moveForward, rotateTo and elevate return new cameras and leave the old one for comparison.
 */
#include <QtTest>

#include <cmath>

#include "Globe/Camera.h"
#include "geometry/Geodesy.h"
#include "scene/CameraFrame.h"

using namespace Globe;

namespace {

// The camera's view direction and picture up in its own east-north-up frame.
Vec3d localForward(const Camera &camera)
{
    const EnuFrame enu = Geodesy::enuFrame(camera.longitude(), camera.latitude());
    // Each dot product is the vector's length along one local axis, so looking north gives (0, 1,
    // 0) at whatever latitude, while the earth-centred vector differs from place to place.
    const Vec3d f = CameraFrame::fromCamera(camera).forward;
    return Vec3d{f.dot(enu.east), f.dot(enu.north), f.dot(enu.up)};
}

Vec3d localUp(const Camera &camera)
{
    const EnuFrame enu = Geodesy::enuFrame(camera.longitude(), camera.latitude());
    const Vec3d u = CameraFrame::fromCamera(camera).up;
    return Vec3d{u.dot(enu.east), u.dot(enu.north), u.dot(enu.up)};
}

// Smallest angle between two directions in degrees, 0 to 180. For 359.9 and 0.1 the difference
// 359.8 leaves a remainder of -0.2, hence 0.2; plain subtraction would fail across north or the
// antimeridian.
double angleDifference(double a, double b)
{
    return std::abs(std::remainder(a - b, 360.0));
}

} // namespace

/// Camera conventions: angles, their ranges and moving along the view direction.
class CameraTest : public QObject
{
    Q_OBJECT

private slots:
    void viewDirection_data();
    void viewDirection();
    void rollTurnsPictureUpClockwise();
    void anglesAreKeptInRange_data();
    void anglesAreKeptInRange();
    void validity();
    void straightDownLowersAltitude_data();
    void straightDownLowersAltitude();
    void forwardThenBackReturns_data();
    void forwardThenBackReturns();
    void moveForwardKeepsDirectionInSpace();
    void frameGivesTheHeadingBackAtAnyPitch_data();
    void frameGivesTheHeadingBackAtAnyPitch();
    void levelFlightClimbsOverTheCurvedEarth();
    void rotateToAndElevateKeepTheRest();
};

void CameraTest::viewDirection_data()
{
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("east");
    QTest::addColumn<double>("north");
    QTest::addColumn<double>("up");
    // The rows follow east = sin(heading) sin(pitch), north = cos(heading) sin(pitch), up =
    // -cos(pitch), so pitch counts from straight down. Heading 270 with pitch 45 gives (-0.707, 0,
    // -0.707).
    const double h = std::sqrt(0.5);
    QTest::newRow("pitch 0 looks down") << 0.0 << 0.0 << 0.0 << 0.0 << -1.0;
    QTest::newRow("heading 0 at the horizon looks north") << 0.0 << 90.0 << 0.0 << 1.0 << 0.0;
    QTest::newRow("heading 90 looks east") << 90.0 << 90.0 << 1.0 << 0.0 << 0.0;
    QTest::newRow("heading 180 looks south") << 180.0 << 90.0 << 0.0 << -1.0 << 0.0;
    QTest::newRow("heading 270, pitch 45: west and down") << 270.0 << 45.0 << -h << 0.0 << -h;
    QTest::newRow("pitch 135 looks up") << 0.0 << 135.0 << 0.0 << h << h;
    QTest::newRow("pitch 180 looks straight up") << 0.0 << 180.0 << 0.0 << 0.0 << 1.0;
}

void CameraTest::viewDirection()
{
    QFETCH(double, heading);
    QFETCH(double, pitch);
    QFETCH(double, east);
    QFETCH(double, north);
    QFETCH(double, up);
    // The expected direction is relative to the local axes, so one row must hold at the equator
    // and in both hemispheres; mixed-up axes could go unnoticed at latitude 0 alone.
    for (const double latitude : {0.0, 47.7, -60.0}) {
        const Vec3d f = localForward(Camera(latitude, -122.0, 1000.0, heading, pitch, 0.0));
        QVERIFY2(std::abs(f.x - east) < 1e-12 && std::abs(f.y - north) < 1e-12 &&
                     std::abs(f.z - up) < 1e-12,
                 qPrintable(QStringLiteral("at latitude %1: %2 %3 %4")
                                .arg(latitude)
                                .arg(f.x)
                                .arg(f.y)
                                .arg(f.z)));
    }
}

// Heading and pitch stay fixed at the horizon while roll goes from 0 to 90. East is on the right
// when looking north, so a top that moves from up to east has turned clockwise as seen from behind
// the camera.
void CameraTest::rollTurnsPictureUpClockwise()
{
    // Looking north at the horizon: up is up; rolled 90 the picture's top points east.
    const Vec3d level = localUp(Camera(10.0, 20.0, 500.0, 0.0, 90.0, 0.0));
    QVERIFY(std::abs(level.z - 1.0) < 1e-12);
    const Vec3d rolled = localUp(Camera(10.0, 20.0, 500.0, 0.0, 90.0, 90.0));
    QVERIFY(std::abs(rolled.x - 1.0) < 1e-12);
    // Looking straight down with heading 0 the picture's top points north.
    const Vec3d down = localUp(Camera(10.0, 20.0, 500.0, 0.0, 0.0, 0.0));
    QVERIFY(std::abs(down.y - 1.0) < 1e-12);
}

// Heading, roll and longitude wrap: 725 - 720 = 5 and 190 - 360 = -170. Pitch is clamped instead,
// so 200 becomes 180 and -5 becomes 0. Of the two ends of a range, heading keeps 0 and roll keeps
// 180.
void CameraTest::anglesAreKeptInRange_data()
{
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("roll");
    QTest::addColumn<double>("wantLongitude");
    QTest::addColumn<double>("wantHeading");
    QTest::addColumn<double>("wantPitch");
    QTest::addColumn<double>("wantRoll");
    QTest::newRow("in range is kept exactly")
        << -122.153204 << 359.5 << 80.0 << -179.5 << -122.153204 << 359.5 << 80.0 << -179.5;
    QTest::newRow("negative heading") << 0.0 << -90.0 << 10.0 << 0.0 << 0.0 << 270.0 << 10.0 << 0.0;
    QTest::newRow("heading 360 is 0") << 0.0 << 360.0 << 10.0 << 0.0 << 0.0 << 0.0 << 10.0 << 0.0;
    QTest::newRow("heading past a turn")
        << 0.0 << 725.0 << 10.0 << 0.0 << 0.0 << 5.0 << 10.0 << 0.0;
    QTest::newRow("pitch below 0") << 0.0 << 0.0 << -5.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("pitch above 180") << 0.0 << 0.0 << 200.0 << 0.0 << 0.0 << 0.0 << 180.0 << 0.0;
    QTest::newRow("roll -180 is 180")
        << 0.0 << 0.0 << 10.0 << -180.0 << 0.0 << 0.0 << 10.0 << 180.0;
    QTest::newRow("roll past 180") << 0.0 << 0.0 << 10.0 << 190.0 << 0.0 << 0.0 << 10.0 << -170.0;
    QTest::newRow("longitude past the antimeridian")
        << 190.0 << 0.0 << 10.0 << 0.0 << -170.0 << 0.0 << 10.0 << 0.0;
}

void CameraTest::anglesAreKeptInRange()
{
    QFETCH(double, longitude);
    QFETCH(double, heading);
    QFETCH(double, pitch);
    QFETCH(double, roll);
    const Camera camera(47.0, longitude, 100.0, heading, pitch, roll);
    // QTEST compares with the named column of the current row. For doubles the tolerance is
    // relative, so a wanted 0 is met only by an exact zero.
    QTEST(camera.longitude(), "wantLongitude");
    QTEST(camera.heading(), "wantHeading");
    QTEST(camera.pitch(), "wantPitch");
    QTEST(camera.roll(), "wantRoll");
}

void CameraTest::validity()
{
    QVERIFY(!Camera().isValid());
    // The negation binds first: (!isEmpty()) == false, so a default camera's location has to be
    // empty.
    QVERIFY(!Camera().location().isEmpty() == false);
    // One NaN makes the camera invalid, in an angle as much as in the altitude, so keeping angles
    // in range must not turn it into a number.
    QVERIFY(!Camera(0.0, 0.0, std::nan(""), 0.0, 0.0, 0.0).isValid());
    QVERIFY(!Camera(0.0, 0.0, 10.0, std::nan(""), 0.0, 0.0).isValid());
    const Camera camera(47.741574, -122.153204, 1000.0, 0.0, 0.0, 0.0);
    QVERIFY(camera.isValid());
    // The constructor takes latitude first, but the point holds longitude in x and latitude in y.
    QCOMPARE(camera.location().x(), -122.153204);
    QCOMPARE(camera.location().y(), 47.741574);
    QCOMPARE(camera.location().z(), 1000.0);
    QVERIFY(Camera() == Camera());
    QVERIFY(camera != Camera());
    QVERIFY(!Camera().moveForward(10.0).isValid());
}

void CameraTest::straightDownLowersAltitude_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("heading");
    QTest::newRow("equator") << 0.0 << 0.0 << 0.0;
    QTest::newRow("mid latitude, heading kept") << 47.741574 << -122.153204 << 37.0;
    QTest::newRow("south, heading kept") << -70.0 << 150.0 << 300.0;
}

// At pitch 0 the view runs along the ellipsoid's normal, on which altitude is measured, so 100 m
// forward takes 1000 to 900 and leaves the place alone. Heading for the earth's centre instead
// would shift the latitude at the two rows off the equator by more than the 1e-9 degrees allowed.
void CameraTest::straightDownLowersAltitude()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, heading);
    const Camera camera(latitude, longitude, 1000.0, heading, 0.0, 0.0);
    const Camera moved = camera.moveForward(100.0);
    QVERIFY(std::abs(moved.altitude() - 900.0) < 1e-6);
    QVERIFY(std::abs(moved.latitude() - latitude) < 1e-9);
    QVERIFY(std::abs(moved.longitude() - longitude) < 1e-9);
    QVERIFY(moved.pitch() < 1e-6);
    // The vertical view direction does not define a heading: the old one stays.
    QVERIFY(angleDifference(moved.heading(), heading) < 1e-6);
    QVERIFY(std::abs(moved.roll()) < 1e-6);
}

void CameraTest::forwardThenBackReturns_data()
{
    QTest::addColumn<Camera>("camera");
    QTest::addColumn<double>("distance");
    QTest::newRow("looking down") << Camera(47.7, -122.1, 1000.0, 10.0, 0.0, 0.0) << 500.0;
    QTest::newRow("oblique") << Camera(47.7, -122.1, 1000.0, 250.0, 60.0, 0.0) << 5000.0;
    QTest::newRow("at the horizon, rolled")
        << Camera(-33.0, 151.0, 300.0, 120.0, 90.0, 25.0) << 20000.0;
    QTest::newRow("looking up, far") << Camera(60.0, 10.0, 1.0e5, 45.0, 150.0, -60.0) << 3.0e5;
    QTest::newRow("across the antimeridian")
        << Camera(0.0, 179.99, 1000.0, 90.0, 90.0, 0.0) << 5000.0;
}

void CameraTest::forwardThenBackReturns()
{
    QFETCH(Camera, camera);
    QFETCH(double, distance);
    const Camera away = camera.moveForward(distance);
    // Without this, a moveForward that did nothing would pass the checks below.
    QVERIFY(away != camera);
    // The way back uses the moved camera's angles, so it ends at the start only if they were
    // worked out anew for the axes of the new place.
    const Camera back = away.moveForward(-distance);
    QVERIFY(std::abs(back.latitude() - camera.latitude()) < 1e-9);
    // Values that wrap are compared as directions: 5 km east of 179.99 on the equator lies near
    // -179.965, and the way back crosses the antimeridian again.
    QVERIFY(angleDifference(back.longitude(), camera.longitude()) < 1e-9);
    QVERIFY(std::abs(back.altitude() - camera.altitude()) < 1e-5);
    QVERIFY(angleDifference(back.heading(), camera.heading()) < 1e-7);
    QVERIFY(std::abs(back.pitch() - camera.pitch()) < 1e-7);
    QVERIFY(angleDifference(back.roll(), camera.roll()) < 1e-7);
}

void CameraTest::moveForwardKeepsDirectionInSpace()
{
    const Camera camera(47.7, -122.1, 2000.0, 300.0, 70.0, 15.0);
    const Camera moved = camera.moveForward(50000.0);
    const CameraFrame before = CameraFrame::fromCamera(camera);
    const CameraFrame after = CameraFrame::fromCamera(moved);
    // Over 50 km the local axes tilt with the ground and the angles change, but the vectors in
    // earth-centred space must not. Checking up as well as forward catches a lost roll.
    QVERIFY((after.forward - before.forward).length() < 1e-9);
    QVERIFY((after.up - before.up).length() < 1e-9);
    QVERIFY(((after.eye - before.eye) - before.forward * 50000.0).length() < 1e-4);
}

void CameraTest::frameGivesTheHeadingBackAtAnyPitch_data()
{
    QTest::addColumn<Camera>("camera");
    QTest::newRow("straight down, rolled") << Camera(47.7, -122.1, 1000.0, 200.0, 0.0, 30.0);
    QTest::newRow("straight up, rolled") << Camera(-10.0, 5.0, 50.0, 75.0, 180.0, -100.0);
    // Here the forward vector's horizontal part is only about 1.7e-11, so rounding near 1e-16
    // could turn a heading read from it by some 3e-4 degrees, far beyond the 1e-7 allowed.
    QTest::newRow("nearly down") << Camera(0.0, 0.0, 10.0, 310.0, 1e-9, 0.0);
    QTest::newRow("oblique") << Camera(60.0, 100.0, 9000.0, 15.0, 70.0, 5.0);
}

void CameraTest::frameGivesTheHeadingBackAtAnyPitch()
{
    // Navigation keeps pitch and roll and reads the heading from the orientation in space.
    QFETCH(Camera, camera);
    // With a vertical view, heading and roll turn the picture about the same axis, and the frame
    // alone can't tell them apart. Handing in pitch and roll leaves the heading as the one
    // unknown.
    const Camera back =
        CameraFrame::fromCamera(camera).toCameraWithTilt(camera.pitch(), camera.roll());
    QVERIFY(angleDifference(back.heading(), camera.heading()) < 1e-7);
    QCOMPARE(back.pitch(), camera.pitch());
    QCOMPARE(back.roll(), camera.roll());
    QVERIFY(std::abs(back.altitude() - camera.altitude()) < 1e-6);
}

void CameraTest::levelFlightClimbsOverTheCurvedEarth()
{
    // 10 km north along a level line: the ground falls away (about d^2 / 2R, 7.8 m) and the
    // same direction in space now points above the new local horizon.
    const Camera moved = Camera(0.0, 0.0, 100.0, 0.0, 90.0, 0.0).moveForward(10000.0);
    // Along the meridian 10 km is about 0.09 degrees, so the latitude ends near 0.0904, and the
    // pitch, measured from the new vertical, grows by as much to about 90.09.
    QVERIFY(moved.latitude() > 0.08 && moved.latitude() < 0.1);
    QVERIFY(std::abs(moved.altitude() - 107.8) < 0.2);
    QVERIFY(moved.pitch() > 90.05);
    QVERIFY(angleDifference(moved.heading(), 0.0) < 1e-9);
}

void CameraTest::rotateToAndElevateKeepTheRest()
{
    const Camera camera(47.741574, -122.153204, 1000.0, 0.0, 0.0, 0.0);
    const Camera turned = camera.rotateTo(-90.0, 80.0, 5.0);
    QCOMPARE(turned.latitude(), camera.latitude());
    QCOMPARE(turned.longitude(), camera.longitude());
    QCOMPARE(turned.altitude(), camera.altitude());
    QCOMPARE(turned.heading(), 270.0);
    QCOMPARE(turned.pitch(), 80.0);
    QCOMPARE(turned.roll(), 5.0);
    const Camera raised = turned.elevate(2500.0);
    QCOMPARE(raised.altitude(), 2500.0);
    // Turning to the angles it already has, or returning to the old altitude, must give an equal
    // camera, so neither call may disturb what it does not set.
    QCOMPARE(raised.rotateTo(270.0, 80.0, 5.0), raised);
    QCOMPARE(raised.elevate(1000.0), turned);
}

QTEST_APPLESS_MAIN(CameraTest)

#include "CameraTest.moc"
