#include <QtTest>

#include <limits>

#include "Globe/Camera.h"
#include "Globe/Graphic.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/Point.h"
#include "Globe/Polyline.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/SimpleRenderer.h"
#include "Globe/Surface.h"
#include "PlateauSource.h"
#include "data/ModelLibrary.h"
#include "geometry/Geodesy.h"
#include "scene/ViewProjection.h"
#include "view/GraphicsHitTester.h"

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const QSizeF kViewSize(800, 600);
const QPointF kCentre(400, 300);

} // namespace

/// Picking without a window: a projection, a surface and an overlay are all it takes.
class GraphicsHitTesterTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void findsWhatIsDrawnUnderTheCursorNearestFirst();
    void theRendererSymbolIsFound();
    void whatIsNotDrawnIsNotFound_data();
    void whatIsNotDrawnIsNotFound();
    void aPlateauHidesMarkersBelowIt();

private:
    QList<Graphic *> identify(const Surface *surface = nullptr, int maxResults = 5);
    QPointF pixelOf(double lon, double lat, double height) const;

    ViewProjection m_projection{Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0), kViewSize};
    ModelLibrary m_models;
    QObject *m_owner = nullptr;
    GraphicsOverlay *m_overlay = nullptr;
    SimpleMarkerSymbol *m_marker = nullptr;
};

void GraphicsHitTesterTest::init()
{
    m_owner = new QObject;
    m_overlay = new GraphicsOverlay(m_owner);
    m_overlay->setSceneProperties(LayerSceneProperties(SurfacePlacement::Absolute));
    m_marker = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 20, m_owner);
}

void GraphicsHitTesterTest::cleanup()
{
    delete m_owner;
    m_owner = nullptr;
}

QList<Graphic *> GraphicsHitTesterTest::identify(const Surface *surface, int maxResults)
{
    GraphicsHitTester tester(m_projection, surface, m_models);
    return tester.identify(*m_overlay, kCentre, 2.0, maxResults);
}

QPointF GraphicsHitTesterTest::pixelOf(double lon, double lat, double height) const
{
    QPointF pixel;
    m_projection.project(Geodesy::toEcef(lon, lat, height), &pixel);
    return pixel;
}

void GraphicsHitTesterTest::findsWhatIsDrawnUnderTheCursorNearestFirst()
{
    auto *atCentre = new Graphic(Point(kLon, kLat, 0.0), m_marker, m_owner);
    // Its disc still reaches the cursor, a few pixels off.
    auto *beside = new Graphic(Point(kLon + 0.00005, kLat, 0.0), m_marker, m_owner);
    auto *far = new Graphic(Point(kLon + 0.01, kLat, 0.0), m_marker, m_owner);
    m_overlay->graphics()->append(far);
    m_overlay->graphics()->append(beside);
    m_overlay->graphics()->append(atCentre);
    QVERIFY((pixelOf(kLon + 0.00005, kLat, 0.0) - kCentre).manhattanLength() > 2.0);
    QCOMPARE(identify(), (QList<Graphic *>{atCentre, beside}));
    QCOMPARE(identify(nullptr, 1), QList<Graphic *>{atCentre});
}

void GraphicsHitTesterTest::theRendererSymbolIsFound()
{
    m_overlay->setRenderer(new SimpleRenderer(m_marker, m_owner));
    auto *plain = new Graphic(Point(kLon, kLat, 0.0), m_owner);
    m_overlay->graphics()->append(plain);
    QCOMPARE(identify(), QList<Graphic *>{plain});
}

void GraphicsHitTesterTest::whatIsNotDrawnIsNotFound_data()
{
    QTest::addColumn<double>("farLon");
    QTest::addColumn<double>("farLat");
    // A line across the cursor whose far end is no place: drawing leaves all of it out.
    QTest::newRow("far end not a number") << kNaN << kLat;
    QTest::newRow("far end past the pole") << kLon << 95.0;
    QTest::newRow("drawable line") << kLon + 0.01 << kLat;
}

void GraphicsHitTesterTest::whatIsNotDrawnIsNotFound()
{
    QFETCH(double, farLon);
    QFETCH(double, farLat);
    auto *line = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, Qt::blue, 3, m_owner);
    const Polyline path({Vertex{kLon - 0.01, kLat, 0.0}, Vertex{kLon + 0.01, kLat, 0.0},
                         Vertex{farLon, farLat, 0.0}},
                        SpatialReference::wgs84());
    auto *graphic = new Graphic(path, line, m_owner);
    m_overlay->graphics()->append(graphic);
    const bool drawable = std::isfinite(farLon) && farLat <= 90.0;
    QCOMPARE(identify(), drawable ? QList<Graphic *>{graphic} : QList<Graphic *>{});
}

void GraphicsHitTesterTest::aPlateauHidesMarkersBelowIt()
{
    Surface surface;
    PlateauSource plateau(120.0);
    surface.elevationSources()->append(&plateau);
    auto *above = new Graphic(Point(kLon, kLat, 200.0), m_marker, m_owner);
    m_overlay->graphics()->append(above);
    QCOMPARE(identify(&surface), QList<Graphic *>{above});
    above->setGeometry(Point(kLon, kLat, 20.0));
    QCOMPARE(identify(&surface), QList<Graphic *>{});
    surface.elevationSources()->removeAt(0);
}

QTEST_GUILESS_MAIN(GraphicsHitTesterTest)
#include "GraphicsHitTesterTest.moc"
