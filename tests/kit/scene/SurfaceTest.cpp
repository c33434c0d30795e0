/*
 * Checks how a surface turns an ordered list of elevation sources into one height, and how changes
 * to that list or its sources travel on. A query takes the first source in list order that
 * answers, and gives 0 when none does. Small fake sources with a fixed height make it visible
 * which one replied. List edits, source announcements and source deletion are followed through the
 * surface's signal, and in one test up to the scene's.
 */
#include <QtTest>

#include <memory>

#include "Globe/Scene.h"
#include "Globe/TiledElevationSource.h"

using namespace Globe;

namespace {

/// Answers `height` west of `eastLimit` longitude, nothing elsewhere.
class RegionSource : public ElevationSource
{
public:
    RegionSource(double eastLimit, double height) : m_eastLimit(eastLimit), m_height(height) {}

    bool heightAt(double longitude, double, double *heightM) const override
    {
        // The limit itself counts as outside. On refusal the output height is left untouched, so
        // callers must go by the return value.
        if (longitude >= m_eastLimit) {
            return false;
        }
        *heightM = m_height;
        return true;
    }

    // Emits the signal without altering the height, so a test can trigger a notification on its
    // own.
    void announce() { emit heightsChanged(); }

private:
    double m_eastLimit;
    double m_height;
};

} // namespace

/// The surface's choice of source and the change notifications that reach a scene.
class SurfaceTest : public QObject
{
    Q_OBJECT

private slots:
    void firstAnsweringSourceGivesTheHeight();
    void tiledSourceAnswersFromTheBaseElevation();
    void changesReachTheScene();
    void destroyedSourceLeaves();
};

void SurfaceTest::firstAnsweringSourceGivesTheHeight()
{
    // Locals are destroyed in reverse order, so the sources declared below die before the surface
    // while still listed in it.
    Surface surface;
    QCOMPARE(surface.elevationAt(10.0, 10.0), 0.0);

    RegionSource west(0.0, 100.0);
    // A limit of 1000 lies beyond any real longitude, so this source answers everywhere.
    RegionSource everywhere(1000.0, 5.0);
    surface.elevationSources()->append(&west);
    surface.elevationSources()->append(&everywhere);
    // Longitude -10 is west of 0, so the first source gives 100. At 10 it declines and the second
    // gives 5.
    QCOMPARE(surface.elevationAt(-10.0, 0.0), 100.0);
    QCOMPARE(surface.elevationAt(10.0, 0.0), 5.0);

    surface.elevationSources()->removeAt(1);
    QCOMPARE(surface.elevationAt(10.0, 0.0), 0.0);

    // At the front it now hides the other source, which would have given 100 here.
    surface.elevationSources()->insert(0, &everywhere);
    QCOMPARE(surface.elevationAt(-10.0, 0.0), 5.0);
}

void SurfaceTest::tiledSourceAnswersFromTheBaseElevation()
{
    // Holding no tile yet, the tiled source answers everywhere from the offline grid, so a
    // source after it is never asked and one before it still wins.
    Surface surface;
    TiledElevationSource tiled(QUrl("https://tiles.example/terrarium"));
    RegionSource after(1000.0, 42.0);
    surface.elevationSources()->append(&tiled);
    surface.elevationSources()->append(&after);
    QCOMPARE(tiled.url(), QUrl("https://tiles.example/terrarium"));
    const double denver = surface.elevationAt(-104.99, 39.74);
    // The 42 m of the later source lies far outside these bounds, so a pass means that the tiled
    // source replied.
    QVERIFY2(denver > 1200.0 && denver < 2200.0, qPrintable(QString::number(denver)));
    // Open ocean: 0 rather than 42 shows that the tiled source answers with sea level here instead
    // of declining.
    QCOMPARE(surface.elevationAt(-150.0, 0.0), 0.0);

    RegionSource before(1000.0, 7.0);
    surface.elevationSources()->insert(0, &before);
    QCOMPARE(surface.elevationAt(-104.99, 39.74), 7.0);
}

void SurfaceTest::changesReachTheScene()
{
    Basemap *basemap = Basemap::imageryWithLabels();
    Scene scene(basemap);
    // Makes the scene the parent, so the heap-allocated basemap is deleted along with it.
    basemap->setParent(&scene);
    QCOMPARE(scene.basemap()->style(), Basemap::Style::ImageryWithLabels);
    QSignalSpy sceneChanged(&scene, &Scene::changed);
    QSignalSpy surfaceChanged(scene.baseSurface(), &Surface::changed);

    RegionSource source(0.0, 1.0);
    scene.baseSurface()->elevationSources()->append(&source);
    QCOMPARE(surfaceChanged.count(), 1);
    QCOMPARE(sceneChanged.count(), 1);

    source.announce();
    QCOMPARE(surfaceChanged.count(), 2);
    QCOMPARE(sceneChanged.count(), 2);

    // Clearing counts as one change; after it the source is disconnected, so its next announcement
    // moves neither count.
    scene.baseSurface()->elevationSources()->clear();
    QCOMPARE(surfaceChanged.count(), 3);
    source.announce();
    QCOMPARE(surfaceChanged.count(), 3);
    QCOMPARE(sceneChanged.count(), 3);
}

void SurfaceTest::destroyedSourceLeaves()
{
    Surface surface;
    QSignalSpy changed(&surface, &Surface::changed);
    auto source = std::make_unique<RegionSource>(1000.0, 7.0);
    surface.elevationSources()->append(source.get());
    QCOMPARE(surface.elevationAt(0.0, 0.0), 7.0);

    source.reset();
    QCOMPARE(surface.elevationSources()->size(), 0);
    // One change for the append and one for the deletion.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(surface.elevationAt(0.0, 0.0), 0.0);
}

QTEST_GUILESS_MAIN(SurfaceTest)
#include "SurfaceTest.moc"
