/*
 * Draws a globe in a real window and judges the grabbed pixels by counting colours and measuring
 * where they lie. init() builds a new window, view, scene and owner for every test and data row,
 * and cleanup() takes them down again, window first. A typical test adds graphics through
 * addOverlay(), takes a frame with grab() and compares it with projected(), which works out from
 * the view's current camera where a point should appear. Imagery, places, pictures and models load
 * in the background, so tests that depend on them poll until they have arrived. Run with
 * GLOBE_TEST_ARTIFACTS set, two of the tests also save pictures for people to look at.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPainter>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include "Globe/Basemap.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/ModelSceneSymbol.h"
#include "Globe/PictureMarkerSymbol.h"
#include "Globe/Polyline.h"
#include "Globe/Scene.h"
#include "Globe/SceneQuickView.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/SimpleRenderer.h"
#include "Globe/TextSymbol.h"
#include "Globe/TiledElevationSource.h"
#include "MessageRecorder.h"
#include "data/BlueMarbleImageryProvider.h"
#include "data/ModelLibrary.h"
#include "data/PlaceIndex.h"
#include "graphics/SymbolLayout.h"
#include "PlateauSource.h"
#include "RidgeSource.h"
#include "render/SceneRenderer.h"
#include "scene/ViewProjection.h"

using namespace Globe;

namespace {

constexpr double kLat = 47.741574;
constexpr double kLon = -122.153204;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Strict enough to leave out pixels blended half and half with the ground, so counts come out a
// little below the symbol's full area.
bool isRed(QRgb c)
{
    return qRed(c) > 190 && qGreen(c) < 70 && qBlue(c) < 70;
}

// Takes darkened magenta as well, since it serves both thin lines and model faces: red and blue
// need only pass 90 and lie within 40 of each other. (150, 20, 130) counts, (200, 20, 120) does
// not.
bool isMagenta(QRgb c)
{
    return qRed(c) > 90 && qBlue(c) > 90 && qGreen(c) < 60 && std::abs(qRed(c) - qBlue(c)) < 40;
}

bool isGreen(QRgb c)
{
    return qGreen(c) > 200 && qRed(c) < 50 && qBlue(c) < 50;
}

bool isBlue(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 50 && qGreen(c) < 50;
}

/// The ridge the terrain tests look at, east of the test place.
constexpr double kRidgeEastDeg = 0.05;
constexpr double kRidgeHeightM = 1000.0;
/// A plateau higher than any of the places.
constexpr double kPlateauM = 2000.0;

bool isLabelWhite(QRgb c)
{
    return qRed(c) > 230 && qGreen(c) > 230 && qBlue(c) > 230;
}

/// Pixels of the picture that pass `test`, and their bounding box.
int countPixels(const QImage &image, bool (*test)(QRgb), QRect *bounds = nullptr,
                const QRect &within = QRect())
{
    int count = 0;
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel. With no match
    // it stays null, and that is what the caller receives.
    QRect box;
    // Clipped to the picture so that no pixel outside it is read; a rectangle wholly outside gives
    // an empty area and a count of 0.
    const QRect area = within.isNull() ? image.rect() : within.intersected(image.rect());
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence "<=".
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test(image.pixel(x, y))) {
                ++count;
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    if (bounds) {
        *bounds = box;
    }
    return count;
}

/// An OBJ box 2 m wide, 2 m high and 20 m long from nose (-Z) to tail, in magenta.
QString writeLongBox(const QString &folder)
{
    QFile mtl(folder + "/box.mtl");
    mtl.open(QIODevice::WriteOnly);
    mtl.write("newmtl paint\nKd 1.0 0.0 1.0\n");
    // Closed here so that the material is on disk before a model that names it is loaded.
    mtl.close();
    QFile obj(folder + "/box.obj");
    obj.open(QIODevice::WriteOnly);
    // Vertices 1 to 4 are the nose end at z = -10 and 5 to 8 the tail end at z = 10; the faces
    // count vertices from 1. The origin lies midway along the length, which the heading test
    // relies on.
    obj.write("mtllib box.mtl\n"
              "v -1 0 -10\nv 1 0 -10\nv 1 2 -10\nv -1 2 -10\n"
              "v -1 0 10\nv 1 0 10\nv 1 2 10\nv -1 2 10\n"
              "usemtl paint\n"
              "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 4 3 7 8\nf 1 4 8 5\nf 2 6 7 3\n");
    obj.close();
    return folder + "/box.obj";
}

} // namespace

// Symbols, graphics and overlays are created with m_owner as parent, so a test need not delete
// them; objects a test puts on its own stack must be out of the scene before it ends.
class SceneRendererTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void markerShowsWhereProjected_data();
    void markerShowsWhereProjected();
    void hiddenGraphicsDrawNothing_data();
    void hiddenGraphicsDrawNothing();
    void changedSymbolsShowInTheNextFrame();
    void lineDashPatterns_data();
    void lineDashPatterns();
    void textBackgroundFillsFootprint();
    void pictureIsTheRightWayUp();
    void symbolsTooLargeToDrawLeaveTheOthersDrawn();
    void manySymbolPicturesAreDrawnInOneFrame();
    void modelTurnsWithHeadingAttribute();
    void aModelIsDrawnWhenLoadedAndAHugeOneNever();
    void aLineWithoutAWidthDrawsNothing_data();
    void aLineWithoutAWidthDrawsNothing();
    void graphicsBehindTheGlobeAreHidden();
    void linesUnderTheGroundAreHidden();
    void laterOverlaysDrawOnTop();
    void aGraphicWithoutAPositionIsLeftOut();
    void idleViewRendersNoFrames();
    void symbolsBehindTerrainAreHidden_data();
    void symbolsBehindTerrainAreHidden();
    void placeLabelsStandOnTheTerrain();
    void screenshots();
    void terrainScreenshot();

private:
    // Overlays draw in the order of these calls, later ones on top.
    GraphicsOverlay *addOverlay(SurfacePlacement placement = SurfacePlacement::Relative);
    void setCamera(const Camera &camera);
    QImage grab();
    QPointF projected(double lon, double lat, double height) const;
    void waitForData();

    std::unique_ptr<QQuickWindow> m_window;
    // Belongs to the window's content item and goes with the window, so it is valid only between
    // init() and cleanup().
    SceneQuickView *m_view = nullptr;
    Scene *m_scene = nullptr;
    // Parent of the scene and of what the tests add to it; made anew for each test.
    QObject *m_owner = nullptr;
    // Lives for the whole run and is shared by the tests, so the files they write need different
    // names unless their content is the same.
    QTemporaryDir m_folder;
};

void SceneRendererTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
#ifdef GLOBE_TEST_CORE_PROFILE
    QOpenGLContext context;
    QVERIFY(context.create());
    // Asking for a core profile is only a request: the platform may return another kind of
    // context. Skipping here skips the whole run instead of testing the wrong profile.
    if (context.format().profile() != QSurfaceFormat::CoreProfile) {
        QSKIP("The platform gives no core-profile context");
    }
#endif
}

void SceneRendererTest::init()
{
    // Screenshots are taken at the size the benchmarks use.
    const QByteArray name = QTest::currentTestFunction();
    const bool large = name == "screenshots" || name == "terrainScreenshot";
    // Tests that lay out pixels by hand count on 640 x 480; see the grid in
    // manySymbolPicturesAreDrawnInOneFrame().
    const QSize size = large ? QSize(1280, 800) : QSize(kWidth, kHeight);
    m_window = std::make_unique<QQuickWindow>();
    m_window->resize(size);
    m_view = new SceneQuickView(m_window->contentItem());
    m_view->setSize(size);
    m_owner = new QObject;
    m_scene = new Scene(Basemap::imageryWithLabels(m_owner), m_owner);
    m_view->setScene(m_scene);
    // The last three numbers are heading, pitch and roll in degrees. Pitch 0 looks straight down
    // and 90 at the horizon, so each test starts 1000 m above the test place, north up, with that
    // place at the centre.
    setCamera(Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void SceneRendererTest::cleanup()
{
    // The window goes first because it takes the view with it, and the view still refers to the
    // scene and overlays that m_owner deletes next.
    m_window.reset();
    delete m_owner;
    m_owner = nullptr;
}

GraphicsOverlay *SceneRendererTest::addOverlay(SurfacePlacement placement)
{
    auto *overlay = new GraphicsOverlay(m_owner);
    overlay->setSceneProperties(LayerSceneProperties(placement));
    // The view only lists the overlay; m_owner keeps it alive, so a test may take it out of the
    // list and put it back.
    m_view->graphicsOverlays()->append(overlay);
    return overlay;
}

void SceneRendererTest::setCamera(const Camera &camera)
{
    // Inside a helper a failed QVERIFY records the failure and leaves the helper only; the calling
    // test carries on.
    QVERIFY(m_view->setViewpointCameraAndWait(camera));
}

QImage SceneRendererTest::grab()
{
    // Grabbing renders a frame, so changes made just before the call are in the picture. RGB32
    // gives the colour tests one pixel layout on every platform.
    return m_window->grabWindow().convertToFormat(QImage::Format_RGB32);
}

// Height is counted from the ellipsoid, so a marker placed Relative at 50 is found at 50 only
// while the ground there is at 0. The result is in view units, which the tests use directly as
// pixel indices.
QPointF SceneRendererTest::projected(double lon, double lat, double height) const
{
    const ViewProjection projection(m_view->currentViewpointCamera(), m_view->size());
    QPointF pixel;
    projection.project(Geodesy::toEcef(lon, lat, height), &pixel);
    return pixel;
}

void SceneRendererTest::waitForData()
{
    // A failed load counts as finished too, so that tests can run on a machine without map data.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_scene->basemap()->imagery()->state() == ImageryProvider::State::Ready ||
            m_scene->basemap()->imagery()->state() == ImageryProvider::State::Failed,
        10000);
    // Without map data there are no places to wait for; with it, the places are empty until
    // they are read, so only their readiness says they will bring no later frame.
    if (m_scene->basemap()->imagery()->state() == ImageryProvider::State::Ready) {
        QTRY_VERIFY_WITH_TIMEOUT(m_scene->basemap()->places()->isReady(), 10000);
    }
}

void SceneRendererTest::markerShowsWhereProjected_data()
{
    // Kept as an int, which QTest can store without declaring the enum as a meta-type.
    QTest::addColumn<int>("style");
    QTest::newRow("circle") << int(SimpleMarkerSymbolStyle::Circle);
    QTest::newRow("cross") << int(SimpleMarkerSymbolStyle::Cross);
    QTest::newRow("diamond") << int(SimpleMarkerSymbolStyle::Diamond);
    QTest::newRow("square") << int(SimpleMarkerSymbolStyle::Square);
    QTest::newRow("triangle") << int(SimpleMarkerSymbolStyle::Triangle);
    QTest::newRow("x") << int(SimpleMarkerSymbolStyle::X);
}

void SceneRendererTest::markerShowsWhereProjected()
{
    QFETCH(int, style);
    // Off the centre, so that a marker drawn at the centre by mistake would fail.
    const double lon = kLon + 0.002;
    const double lat = kLat + 0.001;
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle(style), Qt::red, 20, m_owner);
    addOverlay()->graphics()->append(new Graphic(Point(lon, lat, 50.0), symbol, m_owner));
    const QImage frame = grab();
    const QPointF at = projected(lon, lat, 50.0);
    // Reaches 11 pixels each way, one more than half of the 20-pixel marker.
    const QRect near(int(at.x()) - 11, int(at.y()) - 11, 23, 23);
    QRect bounds;
    const int inside = countPixels(frame, isRed, &bounds, near);
    // Low on purpose: the cross and the X are thin strokes and cover far less than the square.
    QVERIFY2(inside > 30, qPrintable(QString("%1 red pixels near the point").arg(inside)));
    QVERIFY(std::abs(bounds.center().x() - at.x()) <= 2.0);
    QVERIFY(std::abs(bounds.center().y() - at.y()) <= 2.0);
    // Every red pixel of the frame lies in the box near the point, so the marker was not drawn a
    // second time elsewhere.
    QCOMPARE(countPixels(frame, isRed), inside);
}

void SceneRendererTest::hiddenGraphicsDrawNothing_data()
{
    QTest::addColumn<bool>("hideOverlay");
    QTest::newRow("overlay hidden") << true;
    QTest::newRow("graphic hidden") << false;
}

void SceneRendererTest::hiddenGraphicsDrawNothing()
{
    QFETCH(bool, hideOverlay);
    GraphicsOverlay *overlay = addOverlay();
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 30, m_owner);
    auto *graphic = new Graphic(Point(kLon, kLat, 50.0), symbol, m_owner);
    overlay->graphics()->append(graphic);
    // A 30 x 30 square has 900 pixels. Seeing it first gives the zero below its meaning: the
    // graphic vanished because it was hidden.
    QVERIFY(countPixels(grab(), isRed) > 400);
    if (hideOverlay) {
        overlay->setVisible(false);
    } else {
        graphic->setVisible(false);
    }
    QCOMPARE(countPixels(grab(), isRed), 0);
}

void SceneRendererTest::changedSymbolsShowInTheNextFrame()
{
    // What the overlays draw is kept between frames while none of it changes.
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 30, m_owner);
    addOverlay()->graphics()->append(new Graphic(Point(kLon, kLat, 50.0), symbol, m_owner));
    QVERIFY(countPixels(grab(), isRed) > 400);
    // Only the camera moves here, so kept symbol data may be used again but must still come out on
    // screen.
    setCamera(Camera(kLat, kLon, 1100.0, 0.0, 0.0, 0.0));
    QVERIFY(countPixels(grab(), isRed) > 400);
    // A change inside the symbol, with overlay and graphic untouched, must still reach what was
    // kept: no red may remain.
    symbol->setColor(QColor(0, 255, 0));
    const QImage frame = grab();
    QCOMPARE(countPixels(frame, isRed), 0);
    QVERIFY(countPixels(frame, isGreen) > 400);
}

void SceneRendererTest::lineDashPatterns_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("gaps");
    QTest::addColumn<bool>("drawn");
    QTest::newRow("solid") << int(SimpleLineSymbolStyle::Solid) << false << true;
    QTest::newRow("dash") << int(SimpleLineSymbolStyle::Dash) << true << true;
    QTest::newRow("dash-dot") << int(SimpleLineSymbolStyle::DashDot) << true << true;
    QTest::newRow("dash-dot-dot") << int(SimpleLineSymbolStyle::DashDotDot) << true << true;
    QTest::newRow("dot") << int(SimpleLineSymbolStyle::Dot) << true << true;
    QTest::newRow("null") << int(SimpleLineSymbolStyle::Null) << false << false;
}

void SceneRendererTest::lineDashPatterns()
{
    QFETCH(int, style);
    QFETCH(bool, gaps);
    QFETCH(bool, drawn);
    // East-west through the view centre: a horizontal line on screen.
    const double west = kLon - 0.004;
    const double east = kLon + 0.004;
    auto *symbol = new SimpleLineSymbol(SimpleLineSymbolStyle(style), Qt::magenta, 3, m_owner);
    const Polyline line({Vertex{west, kLat, 50.0}, Vertex{east, kLat, 50.0}},
                        SpatialReference::wgs84());
    addOverlay()->graphics()->append(new Graphic(line, symbol, m_owner));
    const QImage frame = grab();
    const QPointF a = projected(west, kLat, 50.0);
    const QPointF b = projected(east, kLat, 50.0);
    // Makes sure the line is long enough on screen for a dash pattern to repeat.
    QVERIFY(b.x() - a.x() > 200);
    const int row = int(std::lround((a.y() + b.y()) / 2.0));
    int inked = 0;
    int longestGap = 0;
    int gap = 0;
    // Leaves out five pixels at either end, where the line's ends could pass for gaps.
    for (int x = int(a.x()) + 5; x < int(b.x()) - 5; ++x) {
        if (isMagenta(frame.pixel(x, row))) {
            ++inked;
            gap = 0;
        } else {
            // Counts the current pixel before comparing, so three bare pixels in a row give 1, 2,
            // 3 and a longest gap of 3.
            longestGap = std::max(longestGap, ++gap);
        }
    }
    if (!drawn) {
        // Looks at the whole frame and not just the sampled row, so a line drawn in the wrong
        // place is noticed too.
        QCOMPARE(countPixels(frame, isMagenta), 0);
        return;
    }
    QVERIFY2(inked > 40, qPrintable(QString("%1 inked pixels").arg(inked)));
    if (gaps) {
        QVERIFY2(longestGap >= 3, qPrintable(QString("longest gap %1").arg(longestGap)));
    } else {
        QCOMPARE(longestGap, 0);
    }
}

void SceneRendererTest::textBackgroundFillsFootprint()
{
    auto *symbol = new TextSymbol("88.0 [m]", Qt::white, 20, HorizontalAlignment::Center,
                                  VerticalAlignment::Middle, m_owner);
    // Shifts the text off its point, so the box compared below is right only if drawing and layout
    // both apply the offset.
    symbol->setOffsetX(40);
    symbol->setBackgroundColor(QColor(0, 255, 0));
    addOverlay()->graphics()->append(new Graphic(Point(kLon, kLat, 50.0), symbol, m_owner));
    const QImage frame = grab();
    const QRectF box = SymbolLayout::footprint(*symbol, projected(kLon, kLat, 50.0));
    QRect greenBounds;
    const int green = countPixels(frame, isGreen, &greenBounds);
    // Well below the full area because the white glyphs and their blended edges cover part of the
    // background.
    QVERIFY2(green > box.width() * box.height() * 0.4, qPrintable(QString::number(green)));
    QVERIFY(std::abs(greenBounds.left() - box.left()) <= 1.5);
    // QRect's right() is the last pixel inside while QRectF's is the edge itself: from 100 with a
    // width of 50 they are 149 and 150. Adding 1 makes them comparable, and likewise for the
    // bottom.
    QVERIFY(std::abs(greenBounds.right() + 1 - box.right()) <= 1.5);
    QVERIFY(std::abs(greenBounds.top() - box.top()) <= 1.5);
    QVERIFY(std::abs(greenBounds.bottom() + 1 - box.bottom()) <= 1.5);
    // The text itself shows over the background.
    const int white = countPixels(
        frame, [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200; }, nullptr,
        box.toAlignedRect());
    QVERIFY(white > 20);
}

void SceneRendererTest::pictureIsTheRightWayUp()
{
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    // The painter is a temporary that ends with this statement, so the picture is finished before
    // it is saved. Red is the upper half.
    QPainter(&picture).fillRect(0, 0, 40, 20, Qt::red);
    const QString path = m_folder.filePath("halves.png");
    QVERIFY(picture.save(path));
    auto *symbol = new PictureMarkerSymbol(QUrl::fromLocalFile(path), m_owner);
    symbol->setWidth(40);
    symbol->setHeight(40);
    addOverlay()->graphics()->append(new Graphic(Point(kLon, kLat, 50.0), symbol, m_owner));
    // Read on a worker thread; the frame after it arrived shows it.
    QTRY_VERIFY(!symbol->image().isNull());
    const QImage frame = grab();
    const QPointF at = projected(kLon, kLat, 50.0);
    // 10 pixels above and below the point are the middles of the two 20-pixel halves. OpenGL
    // counts rows from the bottom and QImage from the top, so a missed flip would swap the
    // colours.
    const QRgb above = frame.pixel(int(at.x()), int(at.y()) - 10);
    const QRgb below = frame.pixel(int(at.x()), int(at.y()) + 10);
    QVERIFY2(isRed(above), qPrintable(QColor(above).name()));
    QVERIFY2(qBlue(below) > 200 && qRed(below) < 60, qPrintable(QColor(below).name()));
}

void SceneRendererTest::symbolsTooLargeToDrawLeaveTheOthersDrawn()
{
    MessageRecorder log;
    GraphicsOverlay *overlay = addOverlay();
    auto *small = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 20, m_owner);
    // Green marks the two symbols that must not appear, at 3000 pixels each, and red the one that
    // must.
    auto *huge = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::green, 3000, m_owner);
    auto *tall = new TextSymbol("W", Qt::green, 3000, HorizontalAlignment::Center,
                                VerticalAlignment::Middle, m_owner);
    overlay->graphics()->append(new Graphic(Point(kLon, kLat, 50.0), small, m_owner));
    overlay->graphics()->append(new Graphic(Point(kLon + 0.001, kLat, 50.0), huge, m_owner));
    overlay->graphics()->append(new Graphic(Point(kLon - 0.001, kLat, 50.0), tall, m_owner));
    for (int frame = 0; frame < 3; ++frame) {
        // The height changes by a metre each time, so every pass draws a new view and a warning
        // repeated per frame would show in the counts below.
        setCamera(Camera(kLat, kLon, 1000.0 + frame, 0.0, 0.0, 0.0));
        const QImage picture = grab();
        QVERIFY(countPixels(picture, isRed) > 300);
        QCOMPARE(countPixels(picture, isGreen), 0);
    }
    // Refused once each, never by emptying the atlas of the others.
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.graphics", "drawn as nothing"), 2);
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.render"), 0);
}

void SceneRendererTest::manySymbolPicturesAreDrawnInOneFrame()
{
    // Twenty squares of as many sizes, each its own picture: more than the symbol atlas of a
    // new view holds.
    MessageRecorder log;
    GraphicsOverlay *overlay = addOverlay();
    QVector<QPoint> centres;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Centres of a grid of 128 x 120 pixel cells that fills the 640 x 480 window, from
            // (64, 60) to (576, 420).
            const QPoint at(64 + 128 * column, 60 + 120 * row);
            // Finds the ground point under the pixel. The marker is then placed at height 0 there,
            // so it should project back onto the same pixel.
            const Point ground = m_view->screenToBaseSurface(at.x(), at.y());
            QVERIFY(!ground.isEmpty());
            // Sizes run from 110 to 129 with no two alike, which makes twenty separate pictures.
            // The larger squares overlap their neighbours, which does no harm since all are red
            // and only the centres are read.
            auto *square = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red,
                                                  110 + 5 * row + column, m_owner);
            overlay->graphics()->append(
                new Graphic(Point(ground.x(), ground.y(), 0.0), square, m_owner));
            centres.append(at);
        }
    }
    const QImage picture = grab();
    for (const QPoint &at : qAsConst(centres)) {
        QVERIFY2(isRed(picture.pixel(at)),
                 qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
    }
    QCOMPARE(log.countInCategory(QtWarningMsg, "globe.render"), 0);
}

void SceneRendererTest::modelTurnsWithHeadingAttribute()
{
    const QString path = writeLongBox(m_folder.path());
    auto *renderer = new SimpleRenderer(m_owner);
    // This is a copy, so the changed properties have to be set on the renderer again to take
    // effect.
    RendererSceneProperties properties = renderer->sceneProperties();
    // The brackets name an attribute of the graphic, so each graphic can turn by its own value.
    properties.setHeadingExpression("[heading]");
    renderer->setSceneProperties(properties);
    GraphicsOverlay *overlay = addOverlay();
    overlay->setRenderer(renderer);
    auto *symbol = new ModelSceneSymbol(QUrl(path), 5.0f, m_owner);
    auto *graphic = new Graphic(Point(kLon, kLat, 50.0), symbol, m_owner);
    graphic->attributes()->insertAttribute("heading", 0.0);
    overlay->graphics()->append(graphic);

    // Models load on a thread of their own: drawn from a frame after that.
    QRect northward;
    // Each try grabs a new frame and overwrites the bounds, so they end up describing a frame in
    // which the model was there.
    QTRY_VERIFY(countPixels(grab(), isMagenta, &northward) > 100);
    graphic->attributes()->replaceAttribute("heading", 90.0);
    QRect eastward;
    // Replacing the attribute must show in the very next frame; the model is already loaded, so
    // nothing is polled.
    QVERIFY(countPixels(grab(), isMagenta, &eastward) > 100);
    // 100 m long and 10 m wide: tall on screen when the nose points north, wide when east.
    QVERIFY2(northward.height() > northward.width() * 4,
             qPrintable(QString("%1x%2").arg(northward.width()).arg(northward.height())));
    QVERIFY2(eastward.width() > eastward.height() * 4,
             qPrintable(QString("%1x%2").arg(eastward.width()).arg(eastward.height())));
    const QPointF at = projected(kLon, kLat, 50.0);
    // The box reaches equally far both ways along its length, so the middle of its long side must
    // stay on the point if it turns about its own origin.
    QVERIFY(std::abs(eastward.center().x() - at.x()) < 3);
    QVERIFY(std::abs(northward.center().y() - at.y()) < 3);
}

void SceneRendererTest::aModelIsDrawnWhenLoadedAndAHugeOneNever()
{
    // Sparse, so written at once; read, it would block for seconds.
    const QString huge = m_folder.filePath("huge.obj");
    {
        // The braces close the file before it is resized. Its content is a valid triangle, so its
        // size is the only reason to refuse it.
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("v 0 0 0\nv 1 0 0\nv 0 0 -1\nf 1 2 3\n");
    }
    // One byte above the limit, the smallest file that must be refused.
    QVERIFY(QFile::resize(huge, ModelLibrary::kMaxFileBytes + 1));
    // Comes before the spy, so that frames brought by imagery or places are not taken for those
    // the models bring.
    waitForData();
    QSignalSpy swapped(m_window.get(), &QQuickWindow::frameSwapped);
    GraphicsOverlay *overlay = addOverlay();
    overlay->graphics()->append(new Graphic(
        Point(kLon, kLat, 50.0), new ModelSceneSymbol(QUrl(huge), 5.0f, m_owner), m_owner));
    overlay->graphics()->append(new Graphic(
        Point(kLon, kLat, 50.0),
        new ModelSceneSymbol(QUrl(writeLongBox(m_folder.path())), 5.0f, m_owner), m_owner));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("huge.obj.*more than"));
    // The frame that asks for the models, then the one they are ready for, unasked.
    QTRY_VERIFY(swapped.count() >= 2);
    // The huge model in the same overlay must not keep the other one from being drawn.
    QVERIFY(countPixels(grab(), isMagenta) > 100);
}

void SceneRendererTest::aLineWithoutAWidthDrawsNothing_data()
{
    QTest::addColumn<float>("width");
    QTest::newRow("not a number") << std::nanf("");
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity();
    QTest::newRow("negative") << -6.0f;
}

void SceneRendererTest::aLineWithoutAWidthDrawsNothing()
{
    QFETCH(float, width);
    // Refused where it enters: the line is made without a width.
    auto *symbol = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, Qt::magenta, width, m_owner);
    const Polyline across({Vertex{kLon - 0.002, kLat, 50.0}, Vertex{kLon + 0.002, kLat, 50.0}},
                          SpatialReference::wgs84());
    addOverlay()->graphics()->append(new Graphic(across, symbol, m_owner));
    QCOMPARE(countPixels(grab(), isMagenta), 0);
    // The same graphic appears once its symbol has a usable width, so the empty frame before was
    // due to the width alone.
    symbol->setWidth(6);
    QVERIFY(countPixels(grab(), isMagenta) > 100);
    // Refused again: the line keeps the width it has.
    symbol->setWidth(width);
    QVERIFY(countPixels(grab(), isMagenta) > 100);
}

void SceneRendererTest::graphicsBehindTheGlobeAreHidden()
{
    // From 20,000 km up the whole disc of the globe is in view.
    setCamera(Camera(kLat, kLon, 2.0e7, 0.0, 0.0, 0.0));
    // Straight through the Earth from the camera: the antipode lies behind the view centre.
    const double lon = kLon + 180.0;
    const double lat = -kLat;
    // Absolute, so the heights of 1000 m do not depend on any ground height.
    GraphicsOverlay *overlay = addOverlay(SurfacePlacement::Absolute);
    auto *marker = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 30, m_owner);
    auto *graphic = new Graphic(Point(lon, lat, 1000.0), marker, m_owner);
    overlay->graphics()->append(graphic);
    auto *lineSymbol = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, Qt::magenta, 6, m_owner);
    const Polyline line({Vertex{lon - 20, lat, 1000.0}, Vertex{lon + 20, lat, 1000.0}},
                        SpatialReference::wgs84());
    overlay->graphics()->append(new Graphic(line, lineSymbol, m_owner));
    const QImage farSide = grab();
    QCOMPARE(countPixels(farSide, isRed), 0);
    QCOMPARE(countPixels(farSide, isMagenta), 0);
    // The same graphics on this side show.
    graphic->setGeometry(Point(kLon, kLat, 1000.0));
    // The same marker moved to the near side is seen, so it was the globe that hid it and not the
    // distance.
    QVERIFY(countPixels(grab(), isRed) > 400);
}

void SceneRendererTest::linesUnderTheGroundAreHidden()
{
    auto *symbol = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, Qt::magenta, 5, m_owner);
    // Builds the same east-west line at any height, so the two halves of the test differ in height
    // alone.
    auto line = [](double height) {
        return Polyline({Vertex{kLon - 0.003, kLat, height}, Vertex{kLon + 0.003, kLat, height}},
                        SpatialReference::wgs84());
    };
    // No elevation source is set, so the ground is at 0 and an absolute height of -100 m lies
    // under it.
    auto *graphic = new Graphic(line(-100.0), symbol, m_owner);
    addOverlay(SurfacePlacement::Absolute)->graphics()->append(graphic);
    QCOMPARE(countPixels(grab(), isMagenta), 0);
    graphic->setGeometry(line(100.0));
    QVERIFY(countPixels(grab(), isMagenta) > 500);
}

void SceneRendererTest::laterOverlaysDrawOnTop()
{
    GraphicsOverlay *first = addOverlay();
    GraphicsOverlay *second = addOverlay();
    auto *red = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 30, m_owner);
    auto *green =
        new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, QColor(0, 255, 0), 30, m_owner);
    // The later overlay wins even where its graphic stands lower.
    first->graphics()->append(new Graphic(Point(kLon, kLat, 300.0), red, m_owner));
    second->graphics()->append(new Graphic(Point(kLon, kLat, 50.0), green, m_owner));
    // Looking straight down, both markers fall on the view's centre although one stands 250 m
    // higher, so this pixel shows which was drawn last.
    const QPointF at = projected(kLon, kLat, 50.0);
    QVERIFY(isGreen(grab().pixel(at.toPoint())));
    m_view->graphicsOverlays()->removeAt(1);
    // The list is now second, first, so red has to win. Taking the overlay out did not delete it,
    // and it can be inserted again.
    m_view->graphicsOverlays()->insert(0, second);
    QVERIFY(isRed(grab().pixel(at.toPoint())));
}

void SceneRendererTest::aGraphicWithoutAPositionIsLeftOut()
{
    GraphicsOverlay *overlay = addOverlay();
    auto *red = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 20, m_owner);
    // An empty point has no coordinates, so nothing can be placed for it; the graphic after it
    // must still be drawn.
    overlay->graphics()->append(new Graphic(Point(), red, m_owner));
    overlay->graphics()->append(new Graphic(Point(kLon, kLat, 50.0), red, m_owner));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("without a position"));
    const int drawn = countPixels(grab(), isRed);
    // A circle 20 pixels across covers about 314. The upper bound would catch a second marker
    // drawn for the graphic without a position.
    QVERIFY(drawn > 200 && drawn < 500);
    // Logged once, not on every frame.
    m_view->update();
    QVERIFY(countPixels(grab(), isRed) > 200);
}

void SceneRendererTest::idleViewRendersNoFrames()
{
    auto *symbol = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 20, m_owner);
    addOverlay()->graphics()->append(new Graphic(Point(kLon, kLat, 50.0), symbol, m_owner));
    waitForData();
    // The frames that loading brings may come late on a busy machine: wait until they are
    // done, then an idle view must draw nothing at all.
    QSignalSpy swapped(m_window.get(), &QQuickWindow::frameSwapped);
    QElapsedTimer settling;
    settling.start();
    // Waits in steps of 300 ms until one passes without a frame, and gives up after 10 s so that a
    // view that never rests cannot hang the test.
    do {
        swapped.clear();
        QTest::qWait(300);
    } while (swapped.count() > 0 && settling.elapsed() < 10000);
    swapped.clear();
    // The counter is static and goes on across tests, so only differences from this value mean
    // anything.
    const int before = SceneRenderer::renderedFrameCount();
    QTest::qWait(300);
    // The view's own frames: the window also redraws when the X server exposes it, say
    // when another test's window on the same display goes away.
    QCOMPARE(SceneRenderer::renderedFrameCount(), before);
    // A change brings exactly the frames it needs.
    setCamera(Camera(kLat, kLon, 1200.0, 0.0, 0.0, 0.0));
    QTRY_VERIFY(SceneRenderer::renderedFrameCount() >= before + 1);
    QTest::qWait(300);
    // One frame or two are allowed for a camera change; the wait before gives a further one time
    // to show up.
    QVERIFY(SceneRenderer::renderedFrameCount() <= before + 2);
}

void SceneRendererTest::symbolsBehindTerrainAreHidden_data()
{
    // A few symbols are tested along their sightlines, many against the ground's depth.
    QTest::addColumn<int>("hiddenExtras");
    QTest::newRow("few") << 0;
    // Makes 63 markers with the three that both rows have, enough to bring the second way of
    // testing into use.
    QTest::newRow("many") << 60;
}

void SceneRendererTest::symbolsBehindTerrainAreHidden()
{
    QFETCH(int, hiddenExtras);
    // A local whose address goes into the scene's list; it has to be cleared from there before the
    // test ends.
    RidgeSource ridge(kLon + kRidgeEastDeg, kRidgeHeightM);
    m_scene->baseSurface()->elevationSources()->append(&ridge);
    // Low, looking east just below the horizon, at the ridge 3.7 km away.
    setCamera(Camera(kLat, kLon, 200.0, 90.0, 88.0, 0.0));
    GraphicsOverlay *overlay = addOverlay();
    auto *red = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 16, m_owner);
    auto *green =
        new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, QColor(0, 255, 0), 16, m_owner);
    auto *blue = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::blue, 16, m_owner);
    // In front of the ridge, on the slope facing the camera, and behind the ridge.
    overlay->graphics()->append(new Graphic(Point(kLon + 0.02, kLat, 10.0), red, m_owner));
    // Height 0 above the ground puts the marker on the slope itself, where too strict a depth test
    // would let the ground swallow it.
    overlay->graphics()->append(new Graphic(Point(kLon + 0.04, kLat, 0.0), green, m_owner));
    auto *behind = new Graphic(Point(kLon + 0.1, kLat, 10.0), blue, m_owner);
    overlay->graphics()->append(behind);
    // Spreads the extras from 0.1 to 0.159 degrees east and at most 0.003 degrees north, so all
    // stay behind the ridge and any blue pixel is a failure.
    for (int i = 0; i < hiddenExtras; ++i) {
        overlay->graphics()->append(new Graphic(
            Point(kLon + 0.1 + 0.001 * i, kLat + 0.0005 * (i % 7), 10.0), blue, m_owner));
    }

    // Read just before the grab, so that the difference shows whether this one frame read back the
    // ground's depth. It must for many symbols and must not for few.
    const int readsBefore = SceneRenderer::groundDepthReadCount();
    QImage frame = grab();
    QCOMPARE(SceneRenderer::groundDepthReadCount() > readsBefore, hiddenExtras > 0);
    // Each marker has 16 x 16 = 256 pixels, so 150 asks for more than half to be visible.
    QVERIFY(countPixels(frame, isRed) > 150);
    QVERIFY(countPixels(frame, isGreen) > 150);
    QCOMPARE(countPixels(frame, isBlue), 0);
    // The slope's height at the green marker: 1000 m times exp(-1), about 368 m. A marker left at
    // height 0 would miss the 21-pixel box below.
    const QPointF slope = projected(kLon + 0.04, kLat, kRidgeHeightM * std::exp(-1.0));
    QVERIFY(countPixels(frame, isGreen, nullptr,
                        QRect(slope.toPoint() - QPoint(10, 10), QSize(21, 21))) > 150);

    // Raised above the crest, the same marker shows; so it does with the ridge gone.
    behind->setGeometry(Point(kLon + 0.1, kLat, 2500.0));
    // Seen from 200 m up, the crest rises 800 m over 3.7 km, about 0.21 per metre, and the marker
    // 2300 m over 7.5 km, about 0.31, so it clears the crest.
    QVERIFY(countPixels(grab(), isBlue) > 150);
    behind->setGeometry(Point(kLon + 0.1, kLat, 10.0));
    // Takes away the ridge with the marker back at 10 m, which shows that the ridge was what hid
    // it. It also drops the pointer to the local source.
    m_scene->baseSurface()->elevationSources()->clear();
    frame = grab();
    QVERIFY(countPixels(frame, isBlue) > 150);
    QVERIFY(countPixels(frame, isRed) > 150);
}

void SceneRendererTest::placeLabelsStandOnTheTerrain()
{
    waitForData();
    // An empty list means missing map data here and not slow loading, since waitForData() has
    // already waited for the places.
    if (m_scene->basemap()->places()->places().isEmpty()) {
        QSKIP("No place data");
    }
    setCamera(Camera(kLat, kLon, 300000.0, 0.0, 0.0, 0.0));
    // Above the credit line in the bottom corner, which is no place label.
    const QRect labels(0, 0, kWidth, kHeight - 40);
    // Labels over flat ground are the yardstick for the raised ground, as their number depends on
    // the map data installed.
    const int onTheEllipsoid = countPixels(grab(), isLabelWhite, nullptr, labels);
    QVERIFY(onTheEllipsoid > 200);

    // Raised with the ground, the places are not buried under it.
    PlateauSource plateau(kPlateauM);
    m_scene->baseSurface()->elevationSources()->append(&plateau);
    const int onThePlateau = countPixels(grab(), isLabelWhite, nullptr, labels);
    // Half leaves room for labels that shift or drop out when the ground rises, while buried
    // labels would bring the count far lower.
    QVERIFY2(onThePlateau > onTheEllipsoid / 2,
             qPrintable(QString("%1 against %2").arg(onThePlateau).arg(onTheEllipsoid)));
    // The plateau is a local, so it has to leave the scene before it is destroyed.
    m_scene->baseSurface()->elevationSources()->clear();
}

void SceneRendererTest::terrainScreenshot()
{
    const QString folder = qEnvironmentVariable("GLOBE_TEST_ARTIFACTS");
    // The pictures are for looking at, so an ordinary run without a folder to put them in skips
    // this test.
    if (folder.isEmpty()) {
        QSKIP("GLOBE_TEST_ARTIFACTS is not set");
    }
    QDir().mkpath(folder);
    waitForData();
    // No host: the offline base elevation alone shapes the ground.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no host"));
    // The three slashes leave the URL's host empty, which is what the expected warning is about.
    auto *elevation =
        new TiledElevationSource(QUrl("https:///terrain", QUrl::TolerantMode), m_owner);
    m_scene->baseSurface()->elevationSources()->append(elevation);
    // From over the plains of Nepal north towards the Himalaya, and from the Po valley to the
    // Alps; a waypoint marker on a far summit shows over the ridges before it.
    GraphicsOverlay *markers = addOverlay();
    auto *pin = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::red, 14, m_owner);
    // Point takes longitude first and Camera latitude first: this is 86.925 east, 27.988 north,
    // and the cameras below start with the latitude. The marker stands 200 m above the ground
    // there.
    markers->graphics()->append(new Graphic(Point(86.925, 27.988, 200.0), pin, m_owner));
    const struct
    {
        const char *name;
        Camera camera;
    } views[] = {
        {"terrain-himalaya-low.png", Camera(27.45, 86.9, 3000.0, 0.0, 89.0, 0.0)},
        {"terrain-himalaya-high.png", Camera(26.9, 86.9, 20000.0, 0.0, 65.0, 0.0)},
        {"terrain-alps.png", Camera(45.4, 7.9, 1500.0, 0.0, 88.0, 0.0)},
    };
    for (const auto &view : views) {
        setCamera(view.camera);
        // Only the saving is checked; what the picture shows is left to the person who looks at
        // it.
        QVERIFY(grab().save(QDir(folder).filePath(view.name)));
    }
}

void SceneRendererTest::screenshots()
{
    const QString folder = qEnvironmentVariable("GLOBE_TEST_ARTIFACTS");
    if (folder.isEmpty()) {
        QSKIP("GLOBE_TEST_ARTIFACTS is not set");
    }
    QDir().mkpath(folder);
    waitForData();

    // Created in drawing order: the numbers come over the markers, the markers over the lines, and
    // the drone's overlay, added further down, over them all.
    GraphicsOverlay *paths = addOverlay();
    GraphicsOverlay *ground = addOverlay();
    GraphicsOverlay *markers = addOverlay();
    GraphicsOverlay *labels = addOverlay();
    auto *path = new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, QColor("orange"), 3, m_owner);
    auto *drop = new SimpleLineSymbol(SimpleLineSymbolStyle::Dash, QColor("yellow"), 3, m_owner);
    auto *green = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::green, 20, m_owner);
    // x is the longitude and y the latitude, in degrees, as Point and Vertex expect them.
    const QVector<QPointF> waypoints = {
        {kLon - 0.004, kLat - 0.002}, {kLon + 0.001, kLat + 0.001}, {kLon + 0.004, kLat - 0.0015}};
    for (int i = 0; i < waypoints.size(); ++i) {
        const QPointF w = waypoints[i];
        markers->graphics()->append(new Graphic(Point(w.x(), w.y(), 50.0), green, m_owner));
        auto *text = new TextSymbol(QString::number(i), Qt::white, 20, HorizontalAlignment::Center,
                                    VerticalAlignment::Middle, m_owner);
        // Moves the number 20 pixels aside, clear of the marker's radius of 10.
        text->setOffsetX(20);
        labels->graphics()->append(new Graphic(Point(w.x(), w.y(), 50.0), text, m_owner));
        const Polyline down({Vertex{w.x(), w.y(), 50.0}, Vertex{w.x(), w.y(), 0.0}},
                            SpatialReference::wgs84());
        ground->graphics()->append(new Graphic(down, drop, m_owner));
        // The first waypoint has none before it, so three waypoints give two legs.
        if (i > 0) {
            const QPointF v = waypoints[i - 1];
            const Polyline leg({Vertex{v.x(), v.y(), 50.0}, Vertex{w.x(), w.y(), 50.0}},
                               SpatialReference::wgs84());
            paths->graphics()->append(new Graphic(leg, path, m_owner));
        }
    }
    auto *renderer = new SimpleRenderer(m_owner);
    RendererSceneProperties properties = renderer->sceneProperties();
    properties.setHeadingExpression("[heading]");
    renderer->setSceneProperties(properties);
    GraphicsOverlay *drone = addOverlay();
    drone->setRenderer(renderer);
    auto *model = new ModelSceneSymbol(QUrl(writeLongBox(m_folder.path())), 5.0f, m_owner);
    auto *airframe = new Graphic(Point(kLon, kLat + 0.0005, 50.0), model, m_owner);
    airframe->attributes()->insertAttribute("heading", 60.0);
    drone->graphics()->append(airframe);

    // The first camera stands 0.0012 degrees, about 133 m, south of the airframe and 100 m above
    // it, so that a pitch of 50 looks towards it.
    const struct
    {
        const char *name;
        Camera camera;
    } views[] = {
        {"model-view.png", Camera(kLat + 0.0005 - 0.0012, kLon, 150.0, 0.0, 50.0, 0.0)},
        {"start-view.png", Camera(kLat, kLon, 1000.0, 0.0, 0.0, 0.0)},
        {"tilted-view.png", Camera(kLat - 0.012, kLon, 900.0, 0.0, 70.0, 0.0)},
        {"regional-view.png", Camera(kLat, kLon, 300000.0, 0.0, 0.0, 0.0)},
        {"globe-view.png", Camera(kLat, kLon, 2.0e7, 0.0, 0.0, 0.0)},
    };
    // The airframe loads on a thread of its own.
    setCamera(views[0].camera);
    // Waits at the first view because the airframe is in sight there. Another view put first must
    // show more than 100 of its pixels too, or this wait runs out.
    QTRY_VERIFY(countPixels(grab(), isMagenta) > 100);
    for (const auto &view : views) {
        setCamera(view.camera);
        QVERIFY(grab().save(QDir(folder).filePath(view.name)));
    }
}

int main(int argc, char **argv)
{
    // Built twice: once with the platform's default context, once asking for a core profile,
    // where the shaders must build under "#version 330 core".
#ifdef GLOBE_TEST_CORE_PROFILE
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    // The default format has to be in place before the application and the first window or context
    // are created, as they take it over; that is why a main of its own replaces QTEST_MAIN.
    QSurfaceFormat::setDefaultFormat(format);
#endif
    QGuiApplication app(argc, argv);
    // Created after the application and so destroyed before it.
    SceneRendererTest test;
    // Returns the number of failed tests, so the process ends with 0 only when none failed.
    return QTest::qExec(&test, argc, argv);
}
#include "SceneRendererTest.moc"
