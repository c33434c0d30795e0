/*
 * Counts change signals to show that an edit to a symbol, a geometry, an attribute or a renderer
 * travels up to the overlay once. Qt Test calls init before each test function and cleanup after
 * it, so every test starts with a new overlay listing one graphic with one marker symbol. A spy is
 * attached once the setup is done, and the expected totals are cumulative: a step added in the
 * middle shifts the counts after it. The other half of the tests destroys or removes objects and
 * checks that nobody still points at them or listens to them.
 */
#include <QtTest>

#include <memory>

#include "Globe/GraphicsOverlay.h"
#include "Globe/IdentifyGraphicsOverlayResult.h"
#include "Globe/Point.h"
#include "Globe/Polyline.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/SimpleRenderer.h"

using namespace Globe;

/// Graphic and overlay change notification: whatever changes the picture reaches the overlay
/// exactly once, and nothing leaves a dangling pointer behind.
class GraphicTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachChangeReachesTheOverlayOnce();
    void unchangedValuesAreSilent();
    void geometryIsSharedNotCopied();
    void emptyPointIsKeptAndWarned();
    void destroyedSymbolLeavesTheGraphicWithout();
    void removedGraphicNoLongerReachesTheOverlay();
    void rendererChangesAndDestruction();
    void identifyResultDropsDestroyedObjects();

private:
    // Parent of the symbol and the graphic below, which are plain pointers into its object tree. A
    // test that deletes one of them must also null the pointer.
    std::unique_ptr<GraphicsOverlay> m_overlay;
    SimpleMarkerSymbol *m_symbol = nullptr;
    Graphic *m_graphic = nullptr;
};

void GraphicTest::init()
{
    m_overlay = std::make_unique<GraphicsOverlay>();
    m_symbol =
        new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, Qt::green, 20.0f, m_overlay.get());
    m_graphic = new Graphic(Point(-122.15, 47.74, 50.0), m_symbol, m_overlay.get());
    m_overlay->graphics()->append(m_graphic);
}

// Deletes the symbol and the graphic along with their parent. A test may already have reset the
// overlay, in which case this does nothing.
void GraphicTest::cleanup()
{
    m_overlay.reset();
}

void GraphicTest::eachChangeReachesTheOverlayOnce()
{
    QSignalSpy graphicChanged(m_graphic, &Graphic::changed);
    QSignalSpy overlayChanged(m_overlay.get(), &GraphicsOverlay::changed);

    int expected = 0;
    // Each call raises the expected total by one and checks both spies, so a lost signal and a
    // doubled one are both caught. The text names the failing step. A failed check returns from
    // the lambda only, so the test function carries on.
    auto step = [&](const char *what) {
        ++expected;
        QVERIFY2(graphicChanged.count() == expected, what);
        QVERIFY2(overlayChanged.count() == expected, what);
    };
    m_symbol->setColor(Qt::red);
    step("symbol colour");
    m_symbol->setOffsetX(20.0f);
    step("symbol offset");
    m_graphic->setGeometry(Point(-122.16, 47.75, 60.0));
    step("geometry");
    m_graphic->attributes()->insertAttribute("heading", 90.0f);
    step("attribute insert");
    // Matches the "heading" inserted above in spite of the capital, so it counts as one
    // replacement.
    m_graphic->attributes()->replaceAttribute("Heading", 45.0);
    step("attribute replace");
    m_graphic->setVisible(false);
    step("visibility");
    // A child of the graphic, so it is deleted with it.
    auto *line = new SimpleLineSymbol(SimpleLineSymbolStyle::Dash, Qt::blue, 3.0f, m_graphic);
    m_graphic->setSymbol(line);
    step("symbol");

    // The old symbol is no longer watched; the new one is.
    m_symbol->setSize(30.0f);
    // The old symbol is still alive and did change, but the graphic dropped its connection when
    // the new symbol was set.
    QCOMPARE(overlayChanged.count(), expected);
    line->setWidth(5.0f);
    step("new symbol's width");

    m_overlay->setVisible(false);
    m_overlay->setSceneProperties(LayerSceneProperties(SurfacePlacement::Relative));
    // Two overlay settings give two more signals. They do not pass through the graphic, so its own
    // count stays put.
    QCOMPARE(overlayChanged.count(), expected + 2);
    QCOMPARE(graphicChanged.count(), expected);
}

void GraphicTest::unchangedValuesAreSilent()
{
    QSignalSpy overlayChanged(m_overlay.get(), &GraphicsOverlay::changed);
    // The values in this test repeat what init set or what a new overlay starts with. Setters
    // compare before they notify, so nothing may be emitted.
    m_symbol->setColor(Qt::green);
    m_symbol->setSize(20.0f);
    m_graphic->setSymbol(m_symbol);
    m_graphic->setVisible(true);
    m_overlay->setVisible(true);
    m_overlay->setSceneProperties(LayerSceneProperties(SurfacePlacement::Draped));
    QCOMPARE(overlayChanged.count(), 0);
}

void GraphicTest::geometryIsSharedNotCopied()
{
    QVector<Vertex> vertices;
    for (int i = 0; i < 1000; ++i) {
        vertices.append(Vertex{double(i), 0.0, 0.0});
    }
    const Polyline line(vertices, SpatialReference::wgs84());
    m_graphic->setGeometry(line);
    // The same buffer address means that the 1000 vertices were not copied on the way into the
    // graphic and out again.
    QCOMPARE(m_graphic->geometry().vertices().constData(), line.vertices().constData());
    QCOMPARE(m_graphic->geometry(), Geometry(line));
}

void GraphicTest::emptyPointIsKeptAndWarned()
{
    QSignalSpy changed(m_graphic, &Graphic::changed);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("empty point"));
    m_graphic->setGeometry(Point());
    QVERIFY(m_graphic->geometry().isEmpty());
    QCOMPARE(changed.count(), 1);

    // Warned on the way onto no position, not again while it stays there.
    m_graphic->setGeometry(Point());
    // Setting an equal geometry still notifies, unlike the other setters, which stay silent when
    // nothing changes.
    QCOMPARE(changed.count(), 2);
    m_graphic->setGeometry(Point(1.0, 2.0));
    QVERIFY(!m_graphic->geometry().isEmpty());
}

void GraphicTest::destroyedSymbolLeavesTheGraphicWithout()
{
    QSignalSpy overlayChanged(m_overlay.get(), &GraphicsOverlay::changed);
    delete m_symbol;
    m_symbol = nullptr;
    // The graphic clears its pointer when the symbol dies, and the overlay hears of it as one
    // change.
    QVERIFY(!m_graphic->symbol());
    QCOMPARE(overlayChanged.count(), 1);

    // Has no parent, so the test deletes it itself. The graphic does not take ownership of a
    // symbol it is given.
    auto *square = new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Square, Qt::red, 10.0f);
    m_graphic->setSymbol(square);
    QCOMPARE(m_graphic->symbol(), square);
    delete square;
    QVERIFY(!m_graphic->symbol());
}

void GraphicTest::removedGraphicNoLongerReachesTheOverlay()
{
    auto *other = new Graphic(Point(1.0, 2.0), m_overlay.get());
    m_overlay->graphics()->append(other);
    QSignalSpy overlayChanged(m_overlay.get(), &GraphicsOverlay::changed);

    m_overlay->graphics()->removeAt(0);
    QCOMPARE(overlayChanged.count(), 1);
    // The graphic still exists, as removal from the list does not delete it, but neither its
    // changes nor those of its symbol may reach the overlay.
    m_graphic->setVisible(false);
    m_symbol->setColor(Qt::red);
    QCOMPARE(overlayChanged.count(), 1);

    other->setVisible(false);
    QCOMPARE(overlayChanged.count(), 2);
    m_overlay->graphics()->clear();
    other->setVisible(true);
    // The third signal came from clear itself. The change to the unlisted graphic adds none.
    QCOMPARE(overlayChanged.count(), 3);

    // Listed again after a removal: watched once, not twice.
    m_overlay->graphics()->append(other);
    other->setVisible(false);
    // One signal for the append and one for the visibility: 3 + 2 = 5. A connection left over from
    // the first listing would make it 6.
    QCOMPARE(overlayChanged.count(), 5);

    // Deleting a listed graphic takes it out of the list, which counts as one more change.
    delete other;
    QVERIFY(m_overlay->graphics()->isEmpty());
    QCOMPARE(overlayChanged.count(), 6);
}

void GraphicTest::rendererChangesAndDestruction()
{
    QSignalSpy overlayChanged(m_overlay.get(), &GraphicsOverlay::changed);
    // Stays owned by the test. The overlay gets a bare pointer and has to notice when the renderer
    // is destroyed.
    auto renderer = std::make_unique<SimpleRenderer>();
    m_overlay->setRenderer(renderer.get());
    QCOMPARE(overlayChanged.count(), 1);

    RendererSceneProperties properties;
    properties.setHeadingExpression("[heading]");
    renderer->setSceneProperties(properties);
    QCOMPARE(overlayChanged.count(), 2);

    SimpleMarkerSymbol fallback(SimpleMarkerSymbolStyle::Circle, Qt::red, 10.0f);
    renderer->setSymbol(&fallback);
    QCOMPARE(overlayChanged.count(), 3);
    // The graphic has a symbol of its own, yet symbolFor returns the renderer's.
    QCOMPARE(renderer->symbolFor(m_graphic), &fallback);
    fallback.setSize(12.0f);
    QCOMPARE(overlayChanged.count(), 4);

    renderer->setSymbol(nullptr);
    QVERIFY(!renderer->symbolFor(m_graphic));
    renderer.reset();
    QVERIFY(!m_overlay->renderer());
    // Clearing the symbol was the fifth change and destroying the renderer the sixth.
    QCOMPARE(overlayChanged.count(), 6);
}

void GraphicTest::identifyResultDropsDestroyedObjects()
{
    auto *other = new Graphic(Point(1.0, 2.0), m_overlay.get());
    IdentifyGraphicsOverlayResult result(m_overlay.get(), {m_graphic, other});
    QCOMPARE(result.graphics(), QList<Graphic *>({m_graphic, other}));
    delete m_graphic;
    m_graphic = nullptr;
    // The result drops the destroyed graphic and keeps the rest, so a caller can hold it for
    // longer than the objects live.
    QCOMPARE(result.graphics(), QList<Graphic *>({other}));
    QCOMPARE(result.graphicsOverlay(), m_overlay.get());
    // Takes the second graphic with it, being its parent, so the result ends up empty.
    m_overlay.reset();
    QVERIFY(!result.graphicsOverlay());
    QVERIFY(result.graphics().isEmpty());
}

QTEST_GUILESS_MAIN(GraphicTest)
#include "GraphicTest.moc"
