#include <QtTest>

#include <cmath>

#include "geometry/Geodesy.h"
#include "render/LinePass.h"
#include "scene/ViewProjection.h"

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
const QSizeF kViewport(1280, 800);

} // namespace

/// The line triangles, built on the CPU before they are uploaded.
class LinePassTest : public QObject
{
    Q_OBJECT

private slots:
    void linesPassingBehindTheEyeAreClippedToTheNearPlane();
};

void LinePassTest::linesPassingBehindTheEyeAreClippedToTheNearPlane()
{
    const Camera camera(kLat, kLon, 100.0, 0.0, 80.0, 0.0);
    const ViewProjection projection(camera, kViewport);
    // From far behind the camera to far ahead of it, along the ground.
    LineItem line;
    line.points = std::make_shared<std::vector<Vec3d>>(std::vector<Vec3d>{
        Geodesy::toEcef(kLon, kLat - 0.01, 0.0), Geodesy::toEcef(kLon, kLat + 0.01, 0.0)});
    line.color = Qt::red;
    line.width = 3.0f;
    std::vector<float> vertices;
    LinePass::build(projection, {line}, 1.0, kViewport.toSize(), &vertices);
    QCOMPARE(int(vertices.size()), 6 * LinePass::kFloatsPerVertex);
    for (size_t v = 0; v < vertices.size(); v += LinePass::kFloatsPerVertex) {
        const float w = vertices[v + 3];
        QVERIFY(w >= projection.nearPlaneM());
        QVERIFY(std::isfinite(vertices[v]) && std::isfinite(vertices[v + 1]));
    }
    // A line wholly behind the eye makes no triangles.
    line.points = std::make_shared<std::vector<Vec3d>>(std::vector<Vec3d>{
        Geodesy::toEcef(kLon, kLat - 0.02, 0.0), Geodesy::toEcef(kLon, kLat - 0.01, 0.0)});
    vertices.clear();
    LinePass::build(projection, {line}, 1.0, kViewport.toSize(), &vertices);
    QVERIFY(vertices.empty());
}

QTEST_MAIN(LinePassTest)
#include "LinePassTest.moc"
