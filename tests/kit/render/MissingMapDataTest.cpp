#include <QQuickWindow>
#include <QtTest>

#include <memory>

#include "Globe/Basemap.h"
#include "Globe/Scene.h"
#include "Globe/SceneQuickView.h"
#include "MessageRecorder.h"
#include "data/BlueMarbleImageryProvider.h"

using namespace Globe;

/// Without the offline map data the globe is still drawn, in a plain colour, and the missing
/// folder is reported once.
class MissingMapDataTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void globeIsDrawnInAPlainColour();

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
    window.resize(320, 240);
    auto *view = new SceneQuickView(window.contentItem());
    view->setSize(QSizeF(320, 240));
    view->setScene(new Scene(Basemap::imageryWithLabels(&owner), &owner));
    QVERIFY(view->setViewpointCameraAndWait(Camera(47.74, -122.15, 1000.0, 0.0, 0.0, 0.0)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(view->scene()->basemap()->imagery()->state(), ImageryProvider::State::Failed);
    for (int i = 0; i < 3; ++i) {
        view->update();
        const QImage frame = window.grabWindow();
        const QColor centre = frame.pixelColor(160, 120);
        // A grey-blue ground rather than the imagery's green, and no black hole.
        QVERIFY2(centre.blue() > centre.green() && centre.green() > centre.red() &&
                     centre.blue() > 50,
                 qPrintable(centre.name()));
    }
    QCOMPARE(m_log->countInCategory("globe.data", "is missing"), 1);
}

QTEST_MAIN(MissingMapDataTest)
#include "MissingMapDataTest.moc"
