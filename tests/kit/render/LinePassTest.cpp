#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include "geometry/Geodesy.h"
#include "render/GlBufferSize.h"
#include "render/LinePass.h"
#include "scene/ViewProjection.h"

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
const QSizeF kViewport(1280, 800);
/// Six vertices of LinePass::kFloatsPerVertex floats a segment.
constexpr qint64 kSegmentBytes = 6 * LinePass::kFloatsPerVertex * qint64(sizeof(float));
constexpr qint64 kMostSegments = GlBufferSize::kMaxBytes / kSegmentBytes;

} // namespace

/// The line triangles, built on the CPU before they are uploaded; lines whose vertices would
/// not fit one GL buffer (byte counts are ints) are left out.
class LinePassTest : public QObject
{
    Q_OBJECT

private slots:
    void linesPassingBehindTheEyeAreClippedToTheNearPlane();
    void segmentsOffTheScreenAreLeftOutKeepingTheDashes();
    void fitsOneBuffer_data();
    void fitsOneBuffer();
    void linesBeyondOneBufferAreLeftOut_data();
    void linesBeyondOneBufferAreLeftOut();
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

void LinePassTest::segmentsOffTheScreenAreLeftOutKeepingTheDashes()
{
    const ViewProjection projection(Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0), kViewport);
    // West to east: far off the screen's left, across it, then off its right.
    const std::vector<Vec3d> points = {
        Geodesy::toEcef(kLon - 0.1, kLat, 0.0), Geodesy::toEcef(kLon - 0.05, kLat, 0.0),
        Geodesy::toEcef(kLon + 0.05, kLat, 0.0), Geodesy::toEcef(kLon + 0.1, kLat, 0.0)};
    LineItem line;
    line.points = std::make_shared<std::vector<Vec3d>>(points);
    line.color = Qt::red;
    line.width = 3.0f;
    line.style = SimpleLineSymbolStyle::Dash;
    std::vector<float> vertices;
    LinePass::build(projection, {line}, 1.0, kViewport.toSize(), &vertices);
    QCOMPARE(int(vertices.size()), 6 * LinePass::kFloatsPerVertex);
    // The drawn segment's dashes start where they would had the first been drawn too.
    QPointF start;
    QPointF end;
    double depthM = 0.0;
    QVERIFY(projection.project(points[0], &start, &depthM));
    QVERIFY(projection.project(points[1], &end, &depthM));
    const double firstLengthPx = std::hypot(end.x() - start.x(), end.y() - start.y());
    QVERIFY(firstLengthPx > kViewport.width());
    QVERIFY(std::abs(vertices[8] - (firstLengthPx - line.width / 2.0)) < 0.05);
}

void LinePassTest::fitsOneBuffer_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("elementBytes");
    QTest::addColumn<bool>("fits");
    QTest::newRow("most floats") << GlBufferSize::kMaxBytes / 4 << qint64(4) << true;
    QTest::newRow("a float more") << GlBufferSize::kMaxBytes / 4 + 1 << qint64(4) << false;
    QTest::newRow("most segments") << kMostSegments << kSegmentBytes << true;
    QTest::newRow("a segment more") << kMostSegments + 1 << kSegmentBytes << false;
    // The product would overflow 64 bits.
    QTest::newRow("largest count") << std::numeric_limits<qint64>::max() << qint64(4) << false;
    QTest::newRow("negative count") << qint64(-1) << qint64(4) << false;
}

void LinePassTest::fitsOneBuffer()
{
    QFETCH(qint64, count);
    QFETCH(qint64, elementBytes);
    QFETCH(bool, fits);
    QCOMPARE(GlBufferSize::fits(count, elementBytes), fits);
}

void LinePassTest::linesBeyondOneBufferAreLeftOut_data()
{
    QTest::addColumn<qint64>("segments");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("two segments") << qint64(2) << true;
    // 179 MB of points: the smallest line whose vertices overflow an int byte count.
    QTest::newRow("a segment beyond one buffer") << kMostSegments + 1 << false;
}

void LinePassTest::linesBeyondOneBufferAreLeftOut()
{
    QFETCH(qint64, segments);
    QFETCH(bool, drawn);
    const double lat = kLat;
    const double lon = kLon;
    const ViewProjection projection(Camera(lat, lon, 1000.0, 0.0, 0.0, 0.0), kViewport);
    auto points = std::make_shared<std::vector<Vec3d>>(size_t(segments + 1));
    for (size_t k = 0; k < points->size(); ++k) {
        (*points)[k] = Geodesy::toEcef(lon + (k % 2) * 0.001, lat, 0.0);
    }
    LineItem line;
    line.points = points;
    line.color = Qt::red;
    line.width = 3.0f;
    LineItem small = line;
    small.points = std::make_shared<std::vector<Vec3d>>(
        std::vector<Vec3d>{Geodesy::toEcef(lon, lat, 0.0), Geodesy::toEcef(lon, lat + 0.001, 0.0)});
    std::vector<float> vertices;
    QCOMPARE(LinePass::build(projection, {line, small}, 1.0, kViewport.toSize(), &vertices), drawn);
    // The line that fits is drawn either way.
    const qint64 smallFloats = 6 * LinePass::kFloatsPerVertex;
    QCOMPARE(qint64(vertices.size()), drawn ? (segments + 1) * smallFloats : smallFloats);
}

QTEST_MAIN(LinePassTest)
#include "LinePassTest.moc"
