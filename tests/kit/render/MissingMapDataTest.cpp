#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QtTest>

#include <memory>
#include <mutex>

#include "Globe/Basemap.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/Scene.h"
#include "Globe/SceneQuickView.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "MessageRecorder.h"
#include "data/BlueMarbleImageryProvider.h"

using namespace Globe;

namespace {

/// A view filling a small window, looking straight down at the ground.
SceneQuickView *groundView(QQuickWindow *window, QObject *owner)
{
    window->resize(320, 240);
    auto *view = new SceneQuickView(window->contentItem());
    view->setSize(QSizeF(320, 240));
    view->setScene(new Scene(Basemap::imageryWithLabels(owner), owner));
    view->setViewpointCameraAndWait(Camera(47.74, -122.15, 1000.0, 0.0, 0.0, 0.0));
    return view;
}

/// A grey-blue ground rather than the imagery's green, and no black hole.
bool isPlainGround(const QColor &colour)
{
    return colour.blue() > colour.green() && colour.green() > colour.red() && colour.blue() > 50;
}

} // namespace

/// Without the offline map data the globe is still drawn, in a plain colour, and the missing
/// folder is reported once.
class MissingMapDataTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void globeIsDrawnInAPlainColour();
    void firstFrameIsTheGroundThenTheSceneFollows();

private:
    std::unique_ptr<MessageRecorder> m_log;
};

void MissingMapDataTest::initTestCase()
{
    qputenv("GLOBE_MAP_DATA_DIR", "/nonexistent/map-data");
    m_log = std::make_unique<MessageRecorder>();
}

void MissingMapDataTest::cleanupTestCase()
{
    m_log.reset();
}

void MissingMapDataTest::globeIsDrawnInAPlainColour()
{
    QObject owner;
    QQuickWindow window;
    SceneQuickView *view = groundView(&window, &owner);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(view->scene()->basemap()->imagery()->state(), ImageryProvider::State::Failed);
    for (int i = 0; i < 3; ++i) {
        view->update();
        const QImage frame = window.grabWindow();
        const QColor centre = frame.pixelColor(160, 120);
        QVERIFY2(isPlainGround(centre), qPrintable(centre.name()));
    }
    QCOMPARE(m_log->countInCategory("globe.data", "is missing"), 1);
}

void MissingMapDataTest::firstFrameIsTheGroundThenTheSceneFollows()
{
    // The centre of every frame drawn, read on the render thread as it is drawn.
    std::mutex mutex;
    QVector<QColor> centres;
    QObject owner;
    QQuickWindow window;
    SceneQuickView *view = groundView(&window, &owner);
    auto *overlay = new GraphicsOverlay(&owner);
    auto *marker = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 40, &owner);
    overlay->graphics()->append(new Graphic(view->screenToBaseSurface(160, 120), marker, &owner));
    view->graphicsOverlays()->append(overlay);
    connect(
        &window, &QQuickWindow::afterRendering, &window,
        [&] {
            uchar pixel[4] = {};
            QOpenGLContext::currentContext()->functions()->glReadPixels(160, 120, 1, 1, GL_RGBA,
                                                                        GL_UNSIGNED_BYTE, pixel);
            std::lock_guard<std::mutex> lock(mutex);
            centres.append(QColor(pixel[0], pixel[1], pixel[2]));
        },
        Qt::DirectConnection);
    window.show();
    const auto drawn = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return centres;
    };
    // The scene comes without anything changing: no grab, no new camera.
    QTRY_VERIFY(!drawn().isEmpty() && drawn().constLast() == QColor(Qt::red));
    // Before it, the ground's plain colour: neither black nor the marker.
    const QColor first = drawn().constFirst();
    QVERIFY2(isPlainGround(first), qPrintable(first.name()));
}

QTEST_MAIN(MissingMapDataTest)
#include "MissingMapDataTest.moc"
