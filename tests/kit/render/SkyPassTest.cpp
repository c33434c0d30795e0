/*
 * Checks, for several cameras, how far down the view the sky pass draws. Each data row pairs a
 * camera with the largest bottom edge allowed; the test then casts rays through a grid of pixels
 * and requires those that miss the ground to lie above that edge. The limit catches a band that is
 * too tall, the grid one that is too short.
 */
#include <QtTest>

#include "geometry/Geodesy.h"
#include "render/SkyPass.h"
#include "scene/ViewProjection.h"

using namespace Globe;

namespace {

const QSizeF kViewport(1280, 800);
/// The lowest ground the sky pass allows for, in metres above the ellipsoid.
constexpr double kLowestSurfaceM = -500.0;
constexpr int kSampleStepPx = 10;

bool missesTheGround(const ViewProjection &projection, const QPointF &pixel)
{
    const Ray ray = projection.rayThroughPixel(pixel);
    // A negative result counts as a miss. A ray that dips below the ellipsoid but stays above -500
    // m is still sky here, as low ground might not cover it.
    return Geodesy::rayEllipsoidIntersection(ray.origin, ray.direction, kLowestSurfaceM) < 0.0;
}

} // namespace

/// The sky is drawn only down to where the ground surely covers the view.
class SkyPassTest : public QObject
{
    Q_OBJECT

private slots:
    void skyBandHoldsEveryPixelOffTheGround_data();
    void skyBandHoldsEveryPixelOffTheGround();
};

void SkyPassTest::skyBandHoldsEveryPixelOffTheGround_data()
{
    QTest::addColumn<Camera>("camera");
    QTest::addColumn<double>("mostBottomPx");
    // With a limit of 0, one sampled miss fails the test, even at y = 0.
    QTest::newRow("straight down") << Camera(47.7, -122.2, 1000.0, 0.0, 0.0, 0.0) << 0.0;
    QTest::newRow("pitch 80") << Camera(47.7, -122.2, 400.0, 0.0, 80.0, 0.0) << 400.0;
    // 800 is the full viewport height, so here the pixel grid is the stricter check.
    QTest::newRow("pitch 80, rolled") << Camera(47.7, -122.2, 400.0, 30.0, 80.0, 25.0) << 800.0;
    QTest::newRow("looking up") << Camera(47.7, -122.2, 150.0, 0.0, 100.0, 0.0) << 800.0;
    QTest::newRow("from space") << Camera(0.0, 0.0, 2.0e7, 0.0, 0.0, 0.0) << 800.0;
    QTest::newRow("globe's rim") << Camera(0.0, 0.0, 2.0e6, 0.0, 60.0, 0.0) << 800.0;
}

void SkyPassTest::skyBandHoldsEveryPixelOffTheGround()
{
    QFETCH(Camera, camera);
    QFETCH(double, mostBottomPx);
    const ViewProjection projection(camera, kViewport);
    const double bottom = SkyPass::skyBottomPx(projection);
    QVERIFY(bottom <= mostBottomPx);
    for (int y = 0; y < int(kViewport.height()); y += kSampleStepPx) {
        for (int x = 0; x < int(kViewport.width()); x += kSampleStepPx) {
            if (missesTheGround(projection, QPointF(x, y))) {
                // The bottom is exclusive: a miss at y = 400 needs a bottom above 400.
                QVERIFY2(
                    y < bottom,
                    qPrintable(QStringLiteral("sky at %1, %2 below %3").arg(x).arg(y).arg(bottom)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(SkyPassTest)
#include "SkyPassTest.moc"
