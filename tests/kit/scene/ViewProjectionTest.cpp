/*
 * Tests a camera projection by sending values through it and back: a pixel becomes a ray, a point
 * on that ray becomes a pixel again, and the two must match. The same kind of point also goes
 * through the view and projection matrices, which ties the double precision path to the float
 * path. Every case builds its own projection from a camera and a viewport size, so the cases share
 * no state and need no order. The rest pins down the axes, the sign of depth, the near and far
 * planes and the scale.
 */
#include <QtTest>

#include <QVector4D>

#include <cmath>

#include "scene/ViewProjection.h"

using namespace Globe;

/// The projection shared by drawing and picking: rays, pixels, matrices and depth range.
class ViewProjectionTest : public QObject
{
    Q_OBJECT

private slots:
    void rayHitProjectsBackToItsPixel_data();
    void rayHitProjectsBackToItsPixel();
    void matricesAgreeWithProject();
    void centreRayIsTheViewDirection();
    void pointBehindTheEyeIsNotProjected();
    void depthRangeHoldsGroundAndHorizon_data();
    void depthRangeHoldsGroundAndHorizon();
    void pixelsPerMetreMatchesProjectedSize();
    void fieldOfViewIsVertical();
};

void ViewProjectionTest::rayHitProjectsBackToItsPixel_data()
{
    QTest::addColumn<Camera>("camera");
    QTest::addColumn<QPointF>("pixel");
    // Camera takes latitude before longitude, then altitude, heading, pitch and roll. Pitch 0
    // looks straight down and 90 looks level.
    const Camera down(47.741574, -122.153204, 1000.0, 0.0, 0.0, 0.0);
    const Camera oblique(10.0, 20.0, 350.0, 135.0, 70.0, 12.0);
    const Camera space(0.0, 0.0, 2.0e7, 0.0, 0.0, 0.0);
    QTest::newRow("down, centre") << down << QPointF(400, 300);
    QTest::newRow("down, corner") << down << QPointF(0, 0);
    QTest::newRow("down, fractional") << down << QPointF(799.5, 12.25);
    QTest::newRow("oblique, rolled") << oblique << QPointF(100, 550);
    QTest::newRow("from space") << space << QPointF(650, 150);
}

void ViewProjectionTest::rayHitProjectsBackToItsPixel()
{
    QFETCH(Camera, camera);
    QFETCH(QPointF, pixel);
    const ViewProjection projection(camera, QSizeF(800, 600));
    const Ray ray = projection.rayThroughPixel(pixel);
    QVERIFY(std::abs(ray.direction.length() - 1.0) < 1e-12);
    // The same pixel must come back at each distance, since a ray through the eye covers one pixel
    // over its whole length. Depth is measured along the view direction, so off centre it is
    // shorter than the distance.
    for (const double distance : {1.0, 700.0, 1.0e6}) {
        QPointF projected;
        double depth = 0.0;
        QVERIFY(projection.project(ray.origin + ray.direction * distance, &projected, &depth));
        // ECEF rounding near the eye: micrometres.
        QVERIFY(depth > 0.0 && depth <= distance + 1e-6);
        QVERIFY2(std::abs(projected.x() - pixel.x()) < 1e-6 &&
                     std::abs(projected.y() - pixel.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1, %2").arg(projected.x()).arg(projected.y())));
    }
}

void ViewProjectionTest::matricesAgreeWithProject()
{
    // The renderer draws with the matrices, picking uses project(): both must put a point on
    // the same pixel.
    const QSizeF size(1280, 800);
    const ViewProjection projection(Camera(47.7, -122.1, 800.0, 30.0, 75.0, -8.0), size);
    const QMatrix4x4 clip = projection.projectionMatrix() * projection.viewMatrix();
    for (const QPointF &pixel : {QPointF(640, 400), QPointF(10, 20), QPointF(1200, 700)}) {
        const Ray ray = projection.rayThroughPixel(pixel);
        // The view matrix takes positions relative to the eye, so the eye is not added here. ECEF
        // coordinates are millions of metres, where a float resolves only about half a metre.
        const Vec3d relative = ray.direction * 2500.0;
        const QVector4D c =
            clip * QVector4D(float(relative.x), float(relative.y), float(relative.z), 1.0f);
        // Clip space has y upwards and runs from -1 to 1, pixels have y downwards. A point at x =
        // 0, y = 0 lands on (0 + 1) * 0.5 * 1280 = 640 and (1 - 0) * 0.5 * 800 = 400. The wider
        // tolerance of 0.05 px allows for float matrices.
        const QPointF drawn((c.x() / c.w() + 1.0) * 0.5 * size.width(),
                            (1.0 - c.y() / c.w()) * 0.5 * size.height());
        QVERIFY2(std::abs(drawn.x() - pixel.x()) < 0.05 && std::abs(drawn.y() - pixel.y()) < 0.05,
                 qPrintable(QStringLiteral("%1, %2").arg(drawn.x()).arg(drawn.y())));
        const double ndcDepth = c.z() / c.w();
        QVERIFY(ndcDepth > -1.0 && ndcDepth < 1.0);
    }
}

void ViewProjectionTest::centreRayIsTheViewDirection()
{
    const ViewProjection projection(Camera(-33.0, 151.0, 300.0, 200.0, 40.0, 30.0),
                                    QSizeF(640, 480));
    const Ray ray = projection.rayThroughPixel(QPointF(320, 240));
    QVERIFY((ray.direction - projection.forward()).length() < 1e-12);
    QVERIFY(std::abs(projection.forward().dot(projection.up())) < 1e-12);
    // Fixes the handedness: forward cross up gives right. Swapped operands would mirror the
    // picture.
    QVERIFY((projection.forward().cross(projection.up()) - projection.right()).length() < 1e-12);
    // Up and right of the picture: a point above the centre is drawn higher on screen.
    QPointF above;
    QVERIFY(projection.project(
        projection.eye() + projection.forward() * 100.0 + projection.up() * 10.0, &above));
    QVERIFY(above.y() < 240.0 && std::abs(above.x() - 320.0) < 1e-6);
}

void ViewProjectionTest::pointBehindTheEyeIsNotProjected()
{
    const ViewProjection projection(Camera(0.0, 0.0, 1000.0, 0.0, 90.0, 0.0), QSizeF(800, 600));
    QPointF pixel(-1, -1);
    double depth = 0.0;
    QVERIFY(!projection.project(projection.eye() - projection.forward() * 50.0, &pixel, &depth));
    // The depth is written even when the point is refused, and its sign tells that the point is
    // behind.
    QVERIFY(depth < 0.0);
}

void ViewProjectionTest::depthRangeHoldsGroundAndHorizon_data()
{
    QTest::addColumn<double>("altitude");
    QTest::newRow("1 m") << 1.0;
    QTest::newRow("1 km") << 1000.0;
    QTest::newRow("100 km") << 1.0e5;
    QTest::newRow("whole globe") << 2.0e7;
}

void ViewProjectionTest::depthRangeHoldsGroundAndHorizon()
{
    QFETCH(double, altitude);
    const ViewProjection down(Camera(47.0, 8.0, altitude, 0.0, 0.0, 0.0), QSizeF(800, 600));
    // The ground below (and a summit up to 1 m below the eye when it is low) lies inside.
    QVERIFY(down.nearPlaneM() >= 0.5);
    // The near plane may grow to a hundredth of the altitude: 10 m at 1 km. At 1 m the two limits
    // meet, so it has to be exactly 0.5 m.
    QVERIFY(down.nearPlaneM() <= std::max(0.5, altitude * 0.01));
    QVERIFY(down.farPlaneM() > altitude);
    // Looking at the horizon, the farthest ellipsoid point seen still lies before the far
    // plane.
    const ViewProjection level(Camera(47.0, 8.0, altitude, 0.0, 90.0, 0.0), QSizeF(800, 600));
    const double radius = Geodesy::equatorialRadius();
    // Length of the tangent from the eye to a sphere of the equatorial radius: about 3.6 km from 1
    // m up and 113 km from 1 km up.
    const double horizon = std::sqrt(altitude * (2.0 * radius + altitude));
    QVERIFY(level.farPlaneM() > horizon);
    // Depth precision: the range stays within what a 24-bit buffer resolves near the eye.
    QVERIFY(level.farPlaneM() / level.nearPlaneM() < 1.0e6);
}

void ViewProjectionTest::pixelsPerMetreMatchesProjectedSize()
{
    const ViewProjection projection(Camera(47.0, 8.0, 500.0, 10.0, 60.0, 0.0), QSizeF(800, 600));
    // A step along right() leaves the depth at 250 m, so the shift in x is the scale alone,
    // without any perspective change.
    const Vec3d centre = projection.eye() + projection.forward() * 250.0;
    QPointF a;
    QPointF b;
    QVERIFY(projection.project(centre, &a));
    QVERIFY(projection.project(centre + projection.right(), &b));
    QVERIFY(std::abs((b.x() - a.x()) - projection.pixelsPerMetreAt(250.0)) < 1e-9);
}

void ViewProjectionTest::fieldOfViewIsVertical()
{
    // The top and bottom edges are 45 degrees apart whatever the width.
    for (const QSizeF &size : {QSizeF(800, 600), QSizeF(300, 900)}) {
        const ViewProjection projection(Camera(0.0, 0.0, 100.0, 0.0, 90.0, 0.0), size);
        const Vec3d top = projection.rayThroughPixel(QPointF(size.width() / 2, 0)).direction;
        const Vec3d bottom =
            projection.rayThroughPixel(QPointF(size.width() / 2, size.height())).direction;
        // Both directions have unit length, so their dot product is the cosine of the angle
        // between them.
        const double angle = std::acos(top.dot(bottom)) * kRadToDeg;
        QVERIFY(std::abs(angle - ViewProjection::kVerticalFovDeg) < 1e-9);
    }
}

QTEST_APPLESS_MAIN(ViewProjectionTest)

#include "ViewProjectionTest.moc"
