/*
 * Tests picking of graphics by pixel, with the cursor fixed at the centre of an 800 by 600 view
 * whose camera looks straight down from 1000 m. A case puts graphics into one overlay, asks a
 * fresh hit tester what lies within a tolerance of the cursor, and compares the list and its
 * order. The common rule is that what is not drawn is never found, however wide the tolerance.
 * Models load in the background through a shared library, so those cases wait for its ready
 * handler before they ask again. The overlay, symbols and library are made anew for each run.
 */
#include <QtTest>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

#include "Globe/Camera.h"
#include "Globe/Graphic.h"
#include "Globe/ModelSceneSymbol.h"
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

// The camera stands over this place, so a graphic here is projected onto kCentre. One degree of
// longitude is about 75 km at this latitude.
constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// An octahedron reaching 1 m from its origin.
const QByteArray kOctahedron = "v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\nv 0 0 1\nv 0 0 -1\n"
                               "f 1 3 5\nf 3 2 5\nf 2 4 5\nf 4 1 5\n"
                               "f 3 1 6\nf 2 3 6\nf 4 2 6\nf 1 4 6\n";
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
    void aToleranceThatIsNoNumberOfPixelsFindsNothing_data();
    void aToleranceThatIsNoNumberOfPixelsFindsNothing();
    void aMissIsNoHitWhateverTheTolerance_data();
    void aMissIsNoHitWhateverTheTolerance();
    void aLineIsFoundOnlyWhereItIsDrawn_data();
    void aLineIsFoundOnlyWhereItIsDrawn();
    void aModelIsFoundOnlyOnceItIsDrawn_data();
    void aModelIsFoundOnlyOnceItIsDrawn();
    void aPlateauHidesMarkersBelowIt();

private:
    // Without a surface there is no terrain to hide anything. The default tolerance is in pixels.
    QList<Graphic *> identify(const Surface *surface = nullptr, int maxResults = 5,
                              double tolerance = 2.0);
    QPointF pixelOf(double lon, double lat, double height) const;
    /// A model file in a folder that lasts for the test.
    QString writeModel(const QByteArray &content);

    // Never changed by a case, so it can outlive the runs while the other members are rebuilt.
    ViewProjection m_projection{Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0), kViewSize};
    QTemporaryDir m_folder;
    std::unique_ptr<ModelLibrary> m_models;
    // Atomic because the ready handler may count on a loading thread while the test thread polls
    // the value.
    std::atomic<int> m_modelsReady{0};
    QObject *m_owner = nullptr;
    GraphicsOverlay *m_overlay = nullptr;
    SimpleMarkerSymbol *m_marker = nullptr;
};

// Runs before every test function and every data row. Absolute placement makes the heights in the
// points count as they stand, without asking for terrain.
void GraphicsHitTesterTest::init()
{
    m_owner = new QObject;
    m_overlay = new GraphicsOverlay(m_owner);
    m_overlay->setSceneProperties(LayerSceneProperties(SurfacePlacement::Absolute));
    m_marker = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 20, m_owner);
    m_modelsReady = 0;
    m_models = std::make_unique<ModelLibrary>();
    m_models->setReadyHandler([this]() { ++m_modelsReady; });
}

void GraphicsHitTesterTest::cleanup()
{
    // Deletes the overlay, the marker and the graphics and symbols a case made, as they all have
    // this object as their parent.
    delete m_owner;
    m_owner = nullptr;
    m_models.reset();
}

QList<Graphic *> GraphicsHitTesterTest::identify(const Surface *surface, int maxResults,
                                                 double tolerance)
{
    // A new tester for every call, so a later call sees changes to the overlay or the models and
    // nothing remembered from an earlier one.
    GraphicsHitTester tester(m_projection, surface, *m_models);
    return tester.identify(*m_overlay, kCentre, tolerance, maxResults);
}

QString GraphicsHitTesterTest::writeModel(const QByteArray &content)
{
    // The counter runs on across data rows while the folder stays the same, so every model gets a
    // path of its own: model1.obj, model2.obj and so on.
    static int serial = 0;
    QFile file(m_folder.filePath(QString("model%1.obj").arg(++serial)));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(content);
    }
    // The file is flushed and closed when it goes out of scope here, so the whole content is on
    // disk before a caller loads it.
    return file.fileName();
}

QPointF GraphicsHitTesterTest::pixelOf(double lon, double lat, double height) const
{
    QPointF pixel;
    // The result of project() is not checked: for a point that is not projected the pixel may stay
    // at (0, 0). Use it for points in front of the camera.
    m_projection.project(Geodesy::toEcef(lon, lat, height), &pixel);
    return pixel;
}

void GraphicsHitTesterTest::findsWhatIsDrawnUnderTheCursorNearestFirst()
{
    auto *atCentre = new Graphic(Point(kLon, kLat, 0.0), m_marker, m_owner);
    // Its disc still reaches the cursor, a few pixels off.
    auto *beside = new Graphic(Point(kLon + 0.00005, kLat, 0.0), m_marker, m_owner);
    auto *far = new Graphic(Point(kLon + 0.01, kLat, 0.0), m_marker, m_owner);
    // Appended in the opposite order to the expected one, so returning the graphics in list order
    // would fail.
    m_overlay->graphics()->append(far);
    m_overlay->graphics()->append(beside);
    m_overlay->graphics()->append(atCentre);
    // The offset of 0.00005 degrees is about 3.7 m, or 2.7 px from this height. That is more than
    // the 2 px tolerance, so only the size of the disc, 10 px in radius, can explain the hit.
    QVERIFY((pixelOf(kLon + 0.00005, kLat, 0.0) - kCentre).manhattanLength() > 2.0);
    QCOMPARE(identify(), (QList<Graphic *>{atCentre, beside}));
    QCOMPARE(identify(nullptr, 1), QList<Graphic *>{atCentre});
}

void GraphicsHitTesterTest::theRendererSymbolIsFound()
{
    m_overlay->setRenderer(new SimpleRenderer(m_marker, m_owner));
    // Made without a symbol of its own, so the overlay's renderer is the only source of something
    // to draw.
    auto *plain = new Graphic(Point(kLon, kLat, 0.0), m_owner);
    m_overlay->graphics()->append(plain);
    QCOMPARE(identify(), QList<Graphic *>{plain});
}

void GraphicsHitTesterTest::aToleranceThatIsNoNumberOfPixelsFindsNothing_data()
{
    QTest::addColumn<double>("tolerance");
    QTest::newRow("infinite") << kInf;
    QTest::newRow("minus infinite") << -kInf;
    QTest::newRow("not a number") << kNaN;
    QTest::newRow("negative") << -1.0;
}

void GraphicsHitTesterTest::aToleranceThatIsNoNumberOfPixelsFindsNothing()
{
    QFETCH(double, tolerance);
    m_overlay->graphics()->append(new Graphic(Point(kLon, kLat, 0.0), m_marker, m_owner));
    QCOMPARE(identify(nullptr, 5, tolerance), QList<Graphic *>{});
    // The counterpart: the marker does lie under the cursor, so a tolerance of exactly 0 is valid
    // and finds it. Without this the empty result above would prove little.
    QCOMPARE(identify(nullptr, 5, 0.0).size(), 1);
}

void GraphicsHitTesterTest::aMissIsNoHitWhateverTheTolerance_data()
{
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<bool>("reachesFarMarker");
    QTest::newRow("a few pixels") << 2.0 << false;
    QTest::newRow("a million pixels") << 1e6 << true;
    // The hardest case for a tester that marks a miss with a huge distance: any finite value is
    // within this tolerance, so a miss must be told apart in another way.
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << true;
}

void GraphicsHitTesterTest::aMissIsNoHitWhateverTheTolerance()
{
    QFETCH(double, tolerance);
    QFETCH(bool, reachesFarMarker);
    auto *thin = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, Qt::blue, 3, m_owner);
    auto *unbounded = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, Qt::blue,
                                           std::numeric_limits<float>::infinity(), m_owner);
    const Polyline across({Vertex{kLon - 0.01, kLat, 0.0}, Vertex{kLon + 0.01, kLat, 0.0}},
                          SpatialReference::wgs84());
    // The first two vertices cross the cursor and would be hit by themselves. The third has no
    // longitude, and that one vertex keeps the whole line from being drawn.
    const Polyline broken(
        {Vertex{kLon - 0.01, kLat, 0.0}, Vertex{kLon + 0.01, kLat, 0.0}, Vertex{kNaN, kLat, 0.0}},
        SpatialReference::wgs84());
    auto *missingModel =
        new ModelSceneSymbol(QUrl::fromLocalFile(m_folder.filePath("none.obj")), 10.0f, m_owner);
    // Nothing here is drawn, and the one far marker is drawn 300 px from the cursor.
    QTest::ignoreMessage(QtWarningMsg, "Graphic: made with an empty point; it is not drawn");
    const QList<Graphic *> undrawn{
        new Graphic(Geometry(), m_marker, m_owner),
        new Graphic(Point(), m_marker, m_owner),
        new Graphic(across, unbounded, m_owner),
        new Graphic(broken, thin, m_owner),
        new Graphic(Point(kLon, kLat, 0.0), missingModel, m_owner),
    };
    auto *far = new Graphic(Point(kLon + 0.01, kLat, 0.0), m_marker, m_owner);
    QVERIFY((pixelOf(kLon + 0.01, kLat, 0.0) - kCentre).manhattanLength() > 100.0);
    for (Graphic *graphic : undrawn) {
        m_overlay->graphics()->append(graphic);
    }
    m_overlay->graphics()->append(far);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot read model.*none.obj"));
    const QList<Graphic *> expected = reachesFarMarker ? QList<Graphic *>{far} : QList<Graphic *>{};
    // The limit of 10 is above the six graphics in the overlay, so it cannot cut off a wrong hit.
    QCOMPARE(identify(nullptr, 10, tolerance), expected);
    // Once more when the model has failed to load.
    QTRY_COMPARE(m_modelsReady.load(), 1);
    QCOMPARE(identify(nullptr, 10, tolerance), expected);
}

void GraphicsHitTesterTest::aLineIsFoundOnlyWhereItIsDrawn_data()
{
    QTest::addColumn<double>("farLon");
    QTest::addColumn<double>("farLat");
    QTest::addColumn<float>("width");
    QTest::addColumn<bool>("drawn");
    const float inf = std::numeric_limits<float>::infinity();
    // A line across the cursor whose far end is no place: drawing leaves all of it out.
    QTest::newRow("far end not a number") << kNaN << kLat << 3.0f << false;
    QTest::newRow("far end infinite") << kInf << kLat << 3.0f << false;
    QTest::newRow("far end latitude not a number") << kLon << kNaN << 3.0f << false;
    QTest::newRow("far end past the pole") << kLon << 95.0 << 3.0f << false;
    // A width that is no number of pixels above 0 draws nothing.
    QTest::newRow("width not a number") << kLon + 0.02 << kLat << std::nanf("") << false;
    QTest::newRow("width infinite") << kLon + 0.02 << kLat << inf << false;
    QTest::newRow("width minus infinite") << kLon + 0.02 << kLat << -inf << false;
    QTest::newRow("width negative") << kLon + 0.02 << kLat << -3.0f << false;
    QTest::newRow("width 0") << kLon + 0.02 << kLat << 0.0f << false;
    QTest::newRow("drawable line") << kLon + 0.02 << kLat << 3.0f << true;
}

void GraphicsHitTesterTest::aLineIsFoundOnlyWhereItIsDrawn()
{
    QFETCH(double, farLon);
    QFETCH(double, farLat);
    QFETCH(float, width);
    QFETCH(bool, drawn);
    auto *line = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, Qt::blue, width, m_owner);
    // The first two vertices run across the cursor in every row. Only the third vertex and the
    // width vary, so an empty result comes from them and not from a line that misses.
    const Polyline path({Vertex{kLon - 0.01, kLat, 0.0}, Vertex{kLon + 0.01, kLat, 0.0},
                         Vertex{farLon, farLat, 0.0}},
                        SpatialReference::wgs84());
    auto *graphic = new Graphic(path, line, m_owner);
    m_overlay->graphics()->append(graphic);
    QCOMPARE(identify(), drawn ? QList<Graphic *>{graphic} : QList<Graphic *>{});
    // Nor is it found from afar by a wide tolerance.
    QCOMPARE(identify(nullptr, 5, 1e9), drawn ? QList<Graphic *>{graphic} : QList<Graphic *>{});
}

void GraphicsHitTesterTest::aModelIsFoundOnlyOnceItIsDrawn_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<float>("scale");
    QTest::addColumn<bool>("drawn");
    QTest::addColumn<bool>("broken");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("drawable model") << kOctahedron << 10.0f << true << false;
    // Parsed as infinity: a model of unbounded size, drawn as nothing.
    QTest::newRow("vertex beyond float range")
        << QByteArray(kOctahedron).replace("v 0 1 0", "v 0 1e39 0") << 10.0f << false << true;
    QTest::newRow("scale not a number") << kOctahedron << std::nanf("") << false << false;
    QTest::newRow("scale infinite") << kOctahedron << inf << false << false;
    QTest::newRow("scale 0") << kOctahedron << 0.0f << false << false;
    QTest::newRow("scale negative") << kOctahedron << -10.0f << false << false;
    // Each is a float, their product (the bounds in metres) is beyond what drawing can place.
    QTest::newRow("scaled bounds beyond float range")
        << QByteArray(kOctahedron).replace("v 0 1 0", "v 0 1e38 0") << 1e10f << false << false;
}

void GraphicsHitTesterTest::aModelIsFoundOnlyOnceItIsDrawn()
{
    QFETCH(QByteArray, content);
    QFETCH(float, scale);
    QFETCH(bool, drawn);
    QFETCH(bool, broken);
    const QString path = writeModel(content);
    auto *model = new ModelSceneSymbol(QUrl::fromLocalFile(path), scale, m_owner);
    auto *graphic = new Graphic(Point(kLon, kLat, 0.0), model, m_owner);
    m_overlay->graphics()->append(graphic);
    if (broken) {
        // Only the row marked broken is expected to warn. The rows with a bad scale read a sound
        // file, and the warning has to name the path.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(path)));
    }
    // Not found while it loads; a broken model is never found, however far the cursor reaches.
    QCOMPARE(identify(), QList<Graphic *>{});
    // Asks for the mesh directly, so the wait below does not depend on identify() having requested
    // it for a symbol whose scale rules out drawing.
    m_models->mesh(path);
    QTRY_COMPARE(m_modelsReady.load(), 1);
    QCOMPARE(identify(nullptr, 5, 1e9), drawn ? QList<Graphic *>{graphic} : QList<Graphic *>{});
}

void GraphicsHitTesterTest::aPlateauHidesMarkersBelowIt()
{
    Surface surface;
    PlateauSource plateau(120.0);
    surface.elevationSources()->append(&plateau);
    auto *above = new Graphic(Point(kLon, kLat, 200.0), m_marker, m_owner);
    m_overlay->graphics()->append(above);
    QCOMPARE(identify(&surface), QList<Graphic *>{above});
    // Moves the same graphic from 80 m above the plateau to 100 m below it. It is still under the
    // cursor, so only the terrain can remove it from the result.
    above->setGeometry(Point(kLon, kLat, 20.0));
    QCOMPARE(identify(&surface), QList<Graphic *>{});
    // The source list holds a pointer to a local. The plateau is destroyed before the surface,
    // being declared after it, so it is taken out first.
    surface.elevationSources()->removeAt(0);
}

// Gives the event loop that the waits need, but no GUI application, so the cases run without a
// display.
QTEST_GUILESS_MAIN(GraphicsHitTesterTest)
#include "GraphicsHitTesterTest.moc"
