/*
 * Runs QtTest checks of what the controller puts on a scene view, using a window, view and
 * controller built afresh for each test. Waypoints are made and selected through mouse input on
 * the view, while the expected-path lines, the clearing and the airframe are driven by direct
 * calls. The outcome is then read from the controller's overlays, fields and signals and, in the
 * last test, from the rendered pixels. Graphics are found by their index in an overlay, so the
 * order in which waypoints and line pairs are added matters. QPointer watches objects that must be
 * freed or must survive, since it turns null when its object is destroyed.
 */
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QtTest>

#include "ControllerWindow.h"
#include "Globe/Graphic.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/ModelSceneSymbol.h"
#include "Globe/PictureMarkerSymbol.h"
#include "Globe/Polyline.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/SimpleRenderer.h"
#include "Globe/TextSymbol.h"
#include "MessageRecorder.h"
#include "WaypointRecorder.h"

using namespace Globe;

namespace {

// A point graphic yields its position as the first vertex; a line graphic yields its vertices in
// drawing order, so index 0 is the start and index 1 the end.
QVector<Vertex> verticesOf(const Graphic *graphic)
{
    return graphic->geometry().vertices();
}

// Compares with a relative tolerance, about 1e-12 of the smaller value, so rounding in a longitude
// such as -122.15 does not matter. The height is shifted by 1 because qFuzzyCompare has no
// tolerance when one side is zero: a ground height of 1e-15 against 0 would fail, while 1 + 1e-15
// against 1 passes. The x and y values are not shifted, so a zero there matches only an exact
// zero.
bool samePosition(const Vertex &v, const Point &p)
{
    return qFuzzyCompare(v.x, p.x()) && qFuzzyCompare(v.y, p.y()) &&
           qFuzzyCompare(1.0 + v.z, 1.0 + p.z());
}

// Meant for graphics whose geometry is a point, such as markers and the airframe; lines go through
// verticesOf instead.
Point positionOf(const Graphic *graphic)
{
    return Point(graphic->geometry());
}

// The cast is unchecked, so pass only graphics from the marker overlay, whose symbols are
// SimpleMarkerSymbol objects.
QColor colorOf(const Graphic *marker)
{
    return static_cast<SimpleMarkerSymbol *>(marker->symbol())->color();
}

} // namespace

/// What the controller builds on a real scene view: the set-up, each waypoint's graphics,
/// clearing, the expected-path lines and the airframe.
class SkyvaneDronesoftwareSceneTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around each test function, and once more for each data row, so
    // waypoint numbers and the selection start over each time.
    void init();
    void cleanup();

    void setUpBuildsNineOverlays();
    void setUpPlacesAirframeCameraAndPin();
    void nullAndRepeatedViews();
    void secondViewRunsSetUpAgain();
    void qmlBindsTheView();

    void firstWaypoint();
    void secondAndLaterWaypoints();
    void selectionNamesMatchExactly();
    void removeAllClearsAndRenumbers();
    void removeAllAfterSelectingWaypointZero();
    void removeAllEndsADrag();

    void expectedPathLayoutAndCount();
    // QtTest pairs this slot with expectedPathReplacement through the _data suffix and runs it
    // first to collect the rows; rename both together.
    void expectedPathReplacement_data();
    void expectedPathReplacement();
    void airframeFollowsUpdates();
    void airframeIsSeenFromTheStartCamera();

private:
    std::unique_ptr<ControllerWindow> m_world;
};

void SkyvaneDronesoftwareSceneTest::init()
{
    m_world = std::make_unique<ControllerWindow>();
}

// Destroys the world at the end of the test instead of leaving it to the next init. There
// make_unique would build the new window before the assignment freed the old one, and two worlds
// would exist side by side for a while.
void SkyvaneDronesoftwareSceneTest::cleanup()
{
    m_world.reset();
}

// Pins down the order in which overlays are added to the view, since other tests reach them by
// index: the airframe's overlay is at 0 and the markers' at 1. Right after set-up only overlay 0
// holds a graphic, and only overlay 0 is hidden, so the airframe stays out of sight until
// showDrone is called.
void SkyvaneDronesoftwareSceneTest::setUpBuildsNineOverlays()
{
    SkyvaneDronesoftware *c = m_world->controller();
    GraphicsOverlayListModel *overlays = m_world->view()->graphicsOverlays();
    const QList<GraphicsOverlay *> expected = {
        c->droneOverlay,    c->markerOverlay,   c->pathOverlay,
        c->labelOverlay,    c->altitudeOverlay, c->groundLineOverlay,
        c->midpointOverlay, c->spareOverlay,    c->pinOverlay};
    QCOMPARE(overlays->size(), 9);
    // One renderer object serves all nine overlays, so a change to its rotation expressions
    // affects each of them.
    Renderer *shared = overlays->at(0)->renderer();
    QVERIFY(qobject_cast<SimpleRenderer *>(shared));
    for (int i = 0; i < 9; ++i) {
        GraphicsOverlay *overlay = overlays->at(i);
        QCOMPARE(overlay, expected.at(i));
        QCOMPARE(overlay->parent(), c);
        QCOMPARE(overlay->sceneProperties().surfacePlacement(), SurfacePlacement::Relative);
        QCOMPARE(overlay->renderer(), shared);
        QCOMPARE(overlay->graphics()->size(), i == 0 ? 1 : 0);
        QCOMPARE(overlay->isVisible(), i != 0);
    }

    // The bracketed names are attribute names. The airframe turns because the renderer reads its
    // "heading" attribute, so the key used in the attributes and the expression here must stay the
    // same.
    const RendererSceneProperties rotations = shared->sceneProperties();
    QCOMPARE(rotations.headingExpression(), QStringLiteral("[heading]"));
    QCOMPARE(rotations.pitchExpression(), QStringLiteral("[pitch]"));
    QCOMPARE(rotations.rollExpression(), QStringLiteral("[roll]"));
    // The renderer carries no symbol of its own, so what a graphic looks like comes from the
    // symbol set on that graphic.
    QCOMPARE(static_cast<SimpleRenderer *>(shared)->symbol(), nullptr);
    QCOMPARE(m_world->view()->scene(), c->scene);
}

void SkyvaneDronesoftwareSceneTest::setUpPlacesAirframeCameraAndPin()
{
    SkyvaneDronesoftware *c = m_world->controller();
    Graphic *airframe = c->droneOverlay->graphics()->at(0);
    QCOMPARE(airframe->parent(), c->graphicParent);
    // The parent of the graphics has no parent itself, so Qt's object tree does not delete it
    // along with the controller. secondViewRunsSetUpAgain relies on this object outliving a change
    // of view.
    QCOMPARE(c->graphicParent->parent(), nullptr);
    const Point at = positionOf(airframe);
    QCOMPARE(at.x(), -122.153204);
    QCOMPARE(at.y(), 47.741574);
    QCOMPARE(at.z(), 50.0);
    QCOMPARE(airframe->attributes()->attributeNames(),
             QStringList({QStringLiteral("heading"), QStringLiteral("Pointer")}));
    const QVariant heading = airframe->attributes()->attributeValue(QStringLiteral("heading"));
    // The type is checked apart from the value because toFloat would also accept a double or a
    // string. Set-up stores a float here; the first updateDrone replaces it with a double, as
    // airframeFollowsUpdates shows.
    QCOMPARE(heading.userType(), int(QMetaType::Float));
    QCOMPARE(heading.toFloat(), 90.0f);
    const QVariant pointer = airframe->attributes()->attributeValue(QStringLiteral("Pointer"));
    QCOMPARE(pointer.userType(), int(QMetaType::Int));
    QCOMPARE(pointer.toInt(), 1);

    auto *model = qobject_cast<ModelSceneSymbol *>(airframe->symbol());
    QVERIFY(model);
    QCOMPARE(model, c->modelSymbol);
    QCOMPARE(model->scale(), 5.0f);
    QCOMPARE(model->url(),
             QUrl(QCoreApplication::applicationDirPath() + "/airframe0.obj", QUrl::TolerantMode));
    QCOMPARE(c->droneHeading, 90.0);

    // Camera takes the latitude first and Point takes the longitude first as x, so the same place
    // reads (47.74, -122.15) here and (-122.15, 47.74) in the airframe's position.
    const Camera start(47.741574, -122.153204, 1000, 0, 0, 0);
    QCOMPARE(c->camera, start);
    QCOMPARE(m_world->view()->currentViewpointCamera(), start);
    QVERIFY(!c->viewMode);
    // The value -1 stands for no selection. Waypoint numbers start at 0, so 0 could not serve for
    // this.
    QCOMPARE(c->selected, -1);
    QCOMPARE(c->previousSelected, -1);
    QVERIFY(!c->clickPending);
    QVERIFY(!c->dragging);
    QVERIFY(!c->wheelTimer.isNull());

    PictureMarkerSymbol *pin = c->pinSymbol;
    QCOMPARE(pin->parent(), c);
    QCOMPARE(pin->url(), QUrl("qrc:/SkyvaneDroneSoftware/flightscape/bluePinSymbol.png"));
    QCOMPARE(pin->width(), 36.0f);
    QCOMPARE(pin->height(), 36.0f);
    QCOMPARE(pin->offsetX(), 25.5f);
    QCOMPARE(pin->offsetY(), -5.0f);
}

// Passing null or the view already in use must leave everything as it is: no signal, no second set
// of overlays, and the same marker overlay object. Were the set-up repeated on the same view, it
// would show more than nine overlays.
void SkyvaneDronesoftwareSceneTest::nullAndRepeatedViews()
{
    SkyvaneDronesoftware *c = m_world->controller();
    QSignalSpy changed(c, &SkyvaneDronesoftware::sceneViewChanged);
    GraphicsOverlay *marker = c->markerOverlay;
    c->setSceneView(nullptr);
    c->setSceneView(m_world->view());
    QCOMPARE(changed.count(), 0);
    QCOMPARE(c->sceneView(), m_world->view());
    QCOMPARE(c->markerOverlay, marker);
    QCOMPARE(m_world->view()->graphicsOverlays()->size(), 9);

    // Writing the property goes through the same set-up; the QML registration of the view
    // provides this pointer type.
    qRegisterMetaType<SceneQuickView *>();
    // The write reports success although the setter ignores the null, because setProperty only
    // tells whether the property exists and accepts the value's type. The view has to be compared
    // separately.
    QVERIFY(c->setProperty("sceneView", QVariant::fromValue<SceneQuickView *>(nullptr)));
    QCOMPARE(c->sceneView(), m_world->view());
    QCOMPARE(changed.count(), 0);
}

// Giving the controller a different view builds new overlays and a new parent for the graphics,
// and resets the selection and view mode. The controller's fields then refer to the new view
// alone, while the old overlays and their graphics live on in the first view.
void SkyvaneDronesoftwareSceneTest::secondViewRunsSetUpAgain()
{
    SkyvaneDronesoftware *c = m_world->controller();
    m_world->addWaypoints(1);
    QPointer<QObject> firstParent = c->graphicParent;
    QPointer<GraphicsOverlay> firstMarkers = c->markerOverlay;
    // Set to true by hand, because false is also the starting value and the reset could not be
    // seen otherwise. The waypoint added above does the same for the selection, which goes from 0
    // back to -1.
    c->viewMode = true;

    // The window's content item becomes the QObject parent and frees the view, so nothing here
    // deletes it.
    auto *second = new SceneQuickView(m_world->window()->contentItem());
    second->setSize(QSizeF(200, 200));
    QSignalSpy changed(c, &SkyvaneDronesoftware::sceneViewChanged);
    c->setSceneView(second);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(c->sceneView(), second);
    QCOMPARE(second->scene(), c->scene);
    QCOMPARE(second->graphicsOverlays()->size(), 9);
    QCOMPARE(second->graphicsOverlays()->at(1), c->markerOverlay);
    QVERIFY(c->markerOverlay != firstMarkers);
    QCOMPARE(c->markerOverlay->graphics()->size(), 0);
    QVERIFY(c->graphicParent != firstParent);
    QVERIFY(!c->viewMode);
    QCOMPARE(c->selected, -1);

    // The first view keeps what it was showing.
    QVERIFY(firstParent);
    QCOMPARE(m_world->view()->graphicsOverlays()->size(), 9);
    QCOMPARE(firstMarkers->graphics()->size(), 1);
}

void SkyvaneDronesoftwareSceneTest::qmlBindsTheView()
{
    // Registered as the program registers them, so the property's type name resolves.
    qmlRegisterType<SceneQuickView>("SkyvaneDronesoftware", 1, 0, "SceneView");
    qmlRegisterType<SkyvaneDronesoftware>("SkyvaneDronesoftware", 1, 0, "SkyvaneDronesoftware");
    // Declared before the components and the root object, so it is destroyed after them; objects
    // created from QML must not outlive their engine.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.15\n"
                      "import SkyvaneDronesoftware 1.0\n"
                      "Item {\n"
                      "    property alias controller: droneSoftware\n"
                      "    property string limit: droneSoftware.horSpeedMaxString\n"
                      "    SceneView { id: view; width: 100; height: 100 }\n"
                      "    SkyvaneDronesoftware { id: droneSoftware; sceneView: view }\n"
                      "}\n",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // The alias in the QML text exposes the inner object by its id, which gives the test a way to
    // reach the controller the engine created.
    auto *c = root->property("controller").value<SkyvaneDronesoftware *>();
    QVERIFY(c);
    QVERIFY(c->sceneView());
    QCOMPARE(c->sceneView()->graphicsOverlays()->size(), 9);
    QCOMPARE(root->property("limit").toString(), QStringLiteral("0"));

    // Assigning to a read-only property is rejected while the component is compiled, so the error
    // is there right after setData and no object needs to be created.
    QQmlComponent writesString(&engine);
    writesString.setData("import SkyvaneDronesoftware 1.0\n"
                         "SkyvaneDronesoftware { horSpeedMaxString: \"9\" }\n",
                         QUrl());
    QVERIFY(writesString.isError());
    QVERIFY(writesString.errorString().contains(QStringLiteral("read-only")));
}

void SkyvaneDronesoftwareSceneTest::firstWaypoint()
{
    SkyvaneDronesoftware *c = m_world->controller();
    // Must exist before the click, since a signal spy or recorder only sees what is emitted after
    // it is connected.
    WaypointRecorder recorder(c);
    const QPoint click(400, 300);
    // Taken before the click, so the expected longitude and latitude come from the same camera.
    // Only x and y are compared with it; the waypoint's height is 50, whatever the ground point's
    // own height.
    const Point ground = m_world->view()->screenToBaseSurface(click.x(), click.y());
    m_world->click(click);

    QCOMPARE(recorder.added.size(), 1);
    // The recorded count is 0, so the signal is emitted before the waypoint's marker joins the
    // overlay. A slot that looks up the new marker by index would not find it yet.
    QCOMPARE(recorder.markersWhenAdded, QList<int>{0});
    const Point p = recorder.added.first();
    QCOMPARE(p.x(), ground.x());
    QCOMPARE(p.y(), ground.y());
    QCOMPARE(p.z(), 50.0);

    Graphic *pin = c->pinOverlay->graphics()->at(0);
    QCOMPARE(pin->symbol(), c->pinSymbol);
    QCOMPARE(pin->parent(), c->graphicParent);
    QCOMPARE(pin->attributes()->size(), 0);
    QVERIFY(samePosition(verticesOf(pin).first(), p));

    Graphic *label = c->labelOverlay->graphics()->at(0);
    auto *labelText = qobject_cast<TextSymbol *>(label->symbol());
    QVERIFY(labelText);
    QCOMPARE(labelText->text(), QStringLiteral("0"));
    QCOMPARE(labelText->color(), QColor("white"));
    QCOMPARE(labelText->size(), 20.0f);
    QCOMPARE(labelText->horizontalAlignment(), HorizontalAlignment::Center);
    QCOMPARE(labelText->verticalAlignment(), VerticalAlignment::Middle);
    QCOMPARE(labelText->offsetX(), 20.0f);
    QCOMPARE(labelText->offsetY(), 0.0f);
    QVERIFY(!labelText->backgroundColor().isValid());

    Graphic *altitude = c->altitudeOverlay->graphics()->at(0);
    auto *altitudeText = qobject_cast<TextSymbol *>(altitude->symbol());
    QVERIFY(altitudeText);
    QCOMPARE(altitudeText->text(), QStringLiteral("50.0 [m]"));
    QCOMPARE(altitudeText->color(), QColor("white"));
    QCOMPARE(altitudeText->backgroundColor(), QColor("black"));
    QCOMPARE(altitudeText->offsetX(), 40.0f);
    QCOMPARE(altitudeText->horizontalAlignment(), HorizontalAlignment::Center);

    Graphic *marker = c->markerOverlay->graphics()->at(0);
    auto *markerSymbol = qobject_cast<SimpleMarkerSymbol *>(marker->symbol());
    QVERIFY(markerSymbol);
    QCOMPARE(markerSymbol->style(), SimpleMarkerSymbolStyle::Circle);
    QCOMPARE(markerSymbol->color(), QColor("green"));
    QCOMPARE(markerSymbol->size(), 20.0f);

    // Exact names, each with the number as text.
    const struct
    {
        Graphic *graphic;
        const char *name;
    } named[] = {{label, "TextWP0"}, {altitude, "AltitudeValule0"}, {marker, "SymbolWP0"}};
    // The name ends in the waypoint number and the value repeats it as a string. Comparing the
    // whole name list also proves that no further attribute is attached, and the type check is
    // needed because toString would turn an integer 0 into the same text.
    for (const auto &entry : named) {
        QCOMPARE(entry.graphic->attributes()->attributeNames(),
                 QStringList{QString::fromLatin1(entry.name)});
        const QVariant value = entry.graphic->attributes()->attributeValue(entry.name);
        QCOMPARE(value.userType(), int(QMetaType::QString));
        QCOMPARE(value.toString(), QStringLiteral("0"));
        QCOMPARE(entry.graphic->parent(), c->graphicParent);
    }

    // A path line joins a waypoint to the one before it, so the first has none: n waypoints give n
    // - 1 path lines but n ground lines.
    QCOMPARE(c->pathOverlay->graphics()->size(), 0);
    Graphic *groundLine = c->groundLineOverlay->graphics()->at(0);
    // Ground lines belong to the controller itself, unlike the pin, label, altitude and marker
    // graphics, which belong to graphicParent.
    QCOMPARE(groundLine->parent(), c);
    QCOMPARE(groundLine->attributes()->size(), 0);
    const Polyline line(groundLine->geometry());
    QCOMPARE(line.spatialReference().wkid(), 4326);
    QCOMPARE(line.pointCount(), 2);
    QVERIFY(samePosition(line.vertices().at(0), p));
    // The second vertex has the same longitude and latitude at height 0, which makes the line a
    // vertical drop from 50 to the ground reference.
    QVERIFY(samePosition(line.vertices().at(1), Point(p.x(), p.y(), 0.0)));
    auto *groundSymbol = qobject_cast<SimpleLineSymbol *>(groundLine->symbol());
    QCOMPARE(groundSymbol->style(), SimpleLineSymbolStyle::Dash);
    QCOMPARE(groundSymbol->color(), QColor("#FBF2C0"));
    QCOMPARE(groundSymbol->width(), 3.0f);

    QCOMPARE(c->selected, 0);
    QCOMPARE(c->previousSelected, -1);
    QVERIFY(!c->clickPending);
}

// Adding a waypoint selects it: its marker is green, the one selected before turns red, and
// previousSelected takes over the old number. After three waypoints, selected is 2 and
// previousSelected is 1.
void SkyvaneDronesoftwareSceneTest::secondAndLaterWaypoints()
{
    SkyvaneDronesoftware *c = m_world->controller();
    m_world->addWaypoints(2);
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(0)), QColor("red"));
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(1)), QColor("green"));
    QCOMPARE(c->pathOverlay->graphics()->size(), 1);
    Graphic *path = c->pathOverlay->graphics()->at(0);
    auto *pathSymbol = qobject_cast<SimpleLineSymbol *>(path->symbol());
    QCOMPARE(pathSymbol->style(), SimpleLineSymbolStyle::Solid);
    QCOMPARE(pathSymbol->color(), QColor("#FFA500"));
    QCOMPARE(pathSymbol->width(), 3.0f);
    QVERIFY(samePosition(verticesOf(path).at(0), positionOf(c->markerOverlay->graphics()->at(0))));
    QVERIFY(samePosition(verticesOf(path).at(1), positionOf(c->markerOverlay->graphics()->at(1))));

    // A path line starts where its predecessor's marker is now, not where it was placed.
    const Point moved(positionOf(c->markerOverlay->graphics()->at(1)).x() + 0.001,
                      positionOf(c->markerOverlay->graphics()->at(1)).y(), 50.0);
    // The marker is moved directly, without a drag, so its geometry is the only place that holds
    // the new position. The next path line can start there only if the controller reads the marker
    // and not a stored waypoint.
    c->markerOverlay->graphics()->at(1)->setGeometry(moved);
    m_world->addWaypoints(1);
    QCOMPARE(c->pathOverlay->graphics()->size(), 2);
    QVERIFY(samePosition(verticesOf(c->pathOverlay->graphics()->at(1)).at(0), moved));

    const QList<GraphicsOverlay *> perWaypoint = {
        c->pinOverlay, c->labelOverlay, c->altitudeOverlay, c->markerOverlay, c->groundLineOverlay};
    for (GraphicsOverlay *overlay : perWaypoint)
        QCOMPARE(overlay->graphics()->size(), 3);
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(colorOf(c->markerOverlay->graphics()->at(n)), QColor(n == 2 ? "green" : "red"));
        QCOMPARE(static_cast<TextSymbol *>(c->labelOverlay->graphics()->at(n)->symbol())->text(),
                 QString::number(n));
    }
    QCOMPARE(c->selected, 2);
    QCOMPARE(c->previousSelected, 1);
}

// Twelve waypoints are needed because "SymbolWP1" is also the beginning of "SymbolWP10" and
// "SymbolWP11". A lookup by prefix or substring would recolour those markers along with marker 1.
void SkyvaneDronesoftwareSceneTest::selectionNamesMatchExactly()
{
    SkyvaneDronesoftware *c = m_world->controller();
    // Twelve waypoints on a grid; pressing markers selects them as a user does.
    for (int i = 0; i < 12; ++i)
        m_world->click(QPoint(130 + (i % 6) * 110, 200 + (i / 6) * 200));
    // Confirms that each click placed a waypoint. The grid leaves 110 pixels between columns and
    // 200 between rows, from (130, 200) to (680, 400), so that a click does not land on an earlier
    // marker and select it.
    QCOMPARE(m_world->waypointCount(), 12);

    m_world->pressAndWait(m_world->markerScreen(1));
    m_world->release(m_world->markerScreen(1));
    QCOMPARE(c->selected, 1);
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(1)), QColor("green"));
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(11)), QColor("red"));

    // Collected while waypoint 1 is selected. Moving the selection to 5 gives markers 1 and 5 new
    // symbols, so their entries here go stale and are left out of the comparison below; the other
    // ten must keep the very same object.
    QList<Symbol *> before;
    for (int n = 0; n < 12; ++n)
        before.append(c->markerOverlay->graphics()->at(n)->symbol());
    QPointer<Symbol> replaced = before.at(1);

    m_world->pressAndWait(m_world->markerScreen(5));
    m_world->release(m_world->markerScreen(5));
    QCOMPARE(c->selected, 5);
    QCOMPARE(c->previousSelected, 1);
    for (int n = 0; n < 12; ++n) {
        QCOMPARE(colorOf(c->markerOverlay->graphics()->at(n)), QColor(n == 5 ? "green" : "red"));
        if (n != 1 && n != 5)
            QCOMPARE(c->markerOverlay->graphics()->at(n)->symbol(), before.at(n));
    }
    // Replaced marker symbols are freed at once.
    QVERIFY(!replaced);
}

void SkyvaneDronesoftwareSceneTest::removeAllClearsAndRenumbers()
{
    SkyvaneDronesoftware *c = m_world->controller();
    WaypointRecorder recorder(c);
    m_world->addWaypoints(3);
    const QVector<double> corner = {-122.15, 47.74, 50};
    const QVector<double> record = {-122.15, 47.74, 50, 0};
    c->drawMidpointLines(corner, record, record);

    // With three waypoints and one line pair this gathers 19 graphics (3 markers, 3 labels, 3
    // altitudes, 2 paths, 3 ground lines, 2 expected-path lines, 3 pins) and 16 symbols, 35
    // entries in all. They must be collected before removeAll, as the overlays are empty
    // afterwards.
    QList<QPointer<QObject>> removed;
    for (GraphicsOverlay *overlay :
         {c->markerOverlay, c->labelOverlay, c->altitudeOverlay, c->pathOverlay,
          c->groundLineOverlay, c->midpointOverlay, c->pinOverlay}) {
        for (int i = 0; i < overlay->graphics()->size(); ++i) {
            Graphic *graphic = overlay->graphics()->at(i);
            removed.append(graphic);
            // All pins share the controller's one pin symbol, which later waypoints use again, so
            // it must survive the clearing and cannot be listed among the freed objects.
            if (graphic->symbol() != c->pinSymbol)
                removed.append(graphic->symbol());
        }
    }
    const int selectedBefore = c->selected;

    // The waypoints are numbered 0 to 2, so 7 names none of them, and still everything is removed:
    // the argument does not limit what is cleared.
    c->removeAll(7);
    QCOMPARE(recorder.removals, 1);
    // The simulator hears of it while the waypoints still stand.
    QCOMPARE(recorder.markersWhenRemoved, 3);
    for (GraphicsOverlay *overlay :
         {c->markerOverlay, c->labelOverlay, c->altitudeOverlay, c->pathOverlay,
          c->groundLineOverlay, c->midpointOverlay, c->pinOverlay, c->spareOverlay})
        QCOMPARE(overlay->graphics()->size(), 0);
    QCOMPARE(c->droneOverlay->graphics()->size(), 1);
    // Clearing leaves the selection number standing, here 2. Code that runs afterwards must not
    // take it as proof that such a waypoint exists.
    QCOMPARE(c->selected, selectedBefore);
    for (const QPointer<QObject> &object : removed)
        QVERIFY(!object);
    QVERIFY(c->pinSymbol);
    QVERIFY(c->modelSymbol);

    // With nothing left to remove the signal is still emitted, so a listener has to cope with a
    // removal when there are no waypoints.
    c->removeAll(0);
    QCOMPARE(recorder.removals, 2);

    m_world->addWaypoints(1);
    Graphic *marker = c->markerOverlay->graphics()->at(0);
    QCOMPARE(marker->attributes()->attributeNames(), QStringList{QStringLiteral("SymbolWP0")});
    QCOMPARE(static_cast<TextSymbol *>(c->labelOverlay->graphics()->at(0)->symbol())->text(),
             QStringLiteral("0"));
    QCOMPARE(c->pathOverlay->graphics()->size(), 0);
    QCOMPARE(c->selected, 0);
    // Green, because the stale selection is 2 and the new marker is number 0, so turning the old
    // selection red finds no marker. The next test covers the case where the two numbers coincide.
    QCOMPARE(colorOf(marker), QColor("green"));
}

// Here the stale selection is 0, the same number the next waypoint gets. Turning the previous
// selection red therefore hits the new marker itself. The second click brings the usual picture
// back: 0 is red and 1, the new selection, is green.
void SkyvaneDronesoftwareSceneTest::removeAllAfterSelectingWaypointZero()
{
    SkyvaneDronesoftware *c = m_world->controller();
    m_world->addWaypoints(1);
    QCOMPARE(c->selected, 0);
    c->removeAll(0);
    // The new marker 0 bears the name of the selection made before the clearing.
    m_world->click(QPoint(300, 300));
    QCOMPARE(m_world->waypointCount(), 1);
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(0)), QColor("red"));
    m_world->click(QPoint(500, 300));
    QCOMPARE(m_world->waypointCount(), 2);
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(0)), QColor("red"));
    QCOMPARE(colorOf(c->markerOverlay->graphics()->at(1)), QColor("green"));
}

void SkyvaneDronesoftwareSceneTest::removeAllEndsADrag()
{
    SkyvaneDronesoftware *c = m_world->controller();
    WaypointRecorder recorder(c);
    m_world->addWaypoints(2);
    const QPoint at = m_world->markerScreen(1);
    // Held down without a release, so the drag is still running when the waypoints are cleared.
    m_world->pressAndWait(at);
    QVERIFY(c->dragging);
    c->removeAll(0);
    QVERIFY(!c->dragging);
    // The mouse goes on as a user's would after the clearing. The move must not report an update
    // for a marker that is gone, and the release must not count as a click that places a new
    // waypoint.
    m_world->move(at + QPoint(40, 40));
    m_world->release(at + QPoint(40, 40));
    QVERIFY(recorder.updated.isEmpty());
    QCOMPARE(m_world->waypointCount(), 0);
}

// Each call appends two lines, previous to corner and corner to next. Call number a, counted from
// 1, fills indices 2a - 2 and 2a - 1, so the third call fills 4 and 5. For a = 1 the lines run
// from (0, 10, 50) to (0.5, 10, 60) and on to (1, 10, 70).
void SkyvaneDronesoftwareSceneTest::expectedPathLayoutAndCount()
{
    SkyvaneDronesoftware *c = m_world->controller();
    MessageRecorder log(MessageRecorder::Forward::AllButDebug);
    for (int a = 1; a <= 3; ++a) {
        const QVector<double> previous = {double(a - 1), 10.0, 50.0, 0.0};
        const QVector<double> corner = {a - 0.5, 10.0, 60.0};
        const QVector<double> next = {double(a), 10.0, 70.0, 0.0};
        c->drawMidpointLines(corner, previous, next);
        GraphicListModel *lines = c->midpointOverlay->graphics();
        QCOMPARE(lines->size(), 2 * a);
        const QVector<Vertex> first = verticesOf(lines->at(2 * a - 2));
        const QVector<Vertex> second = verticesOf(lines->at(2 * a - 1));
        QVERIFY(samePosition(first.at(0), Point(a - 1, 10, 50)));
        QVERIFY(samePosition(first.at(1), Point(a - 0.5, 10, 60)));
        QVERIFY(samePosition(second.at(0), Point(a - 0.5, 10, 60)));
        QVERIFY(samePosition(second.at(1), Point(a, 10, 70)));
        // Freshly drawn lines have a symbol each, whereas the pair made by updateMidpointLines
        // shares one. Code that frees symbols has to handle both cases.
        QVERIFY(lines->at(2 * a - 2)->symbol() != lines->at(2 * a - 1)->symbol());
        for (Graphic *line : {lines->at(2 * a - 2), lines->at(2 * a - 1)}) {
            auto *symbol = qobject_cast<SimpleLineSymbol *>(line->symbol());
            QCOMPARE(symbol->style(), SimpleLineSymbolStyle::Dash);
            QCOMPARE(symbol->color(), QColor("blue"));
            QCOMPARE(symbol->width(), 3.0f);
            QCOMPARE(line->parent(), c);
            QCOMPARE(line->attributes()->size(), 0);
        }
    }
    QCOMPARE(log.messages(QtDebugMsg),
             QStringList({"Number of midpointlines:  2", "Number of midpointlines:  4",
                          "Number of midpointlines:  6"}));
}

void SkyvaneDronesoftwareSceneTest::expectedPathReplacement_data()
{
    // Three pairs are drawn, so the rows cover the first, middle and last one, at indices 0 and 1,
    // 2 and 3, and 4 and 5.
    QTest::addColumn<int>("waypoint");
    QTest::newRow("pair of waypoint 1") << 1;
    QTest::newRow("middle pair") << 2;
    QTest::newRow("last pair") << 3;
}

void SkyvaneDronesoftwareSceneTest::expectedPathReplacement()
{
    QFETCH(int, waypoint);
    SkyvaneDronesoftware *c = m_world->controller();
    for (int a = 1; a <= 3; ++a) {
        const QVector<double> record = {double(a), 0.0, 50.0, 0.0};
        // Each registration matches one message, so it is repeated for each call, and it has to
        // come before the call that logs.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Number of midpointlines: .*"));
        c->drawMidpointLines({double(a), 0.0, 50.0}, record, record);
    }
    GraphicListModel *lines = c->midpointOverlay->graphics();
    QList<QPointer<QObject>> before;
    QList<QPointer<QObject>> beforeSymbols;
    for (int i = 0; i < 6; ++i) {
        before.append(lines->at(i));
        beforeSymbols.append(lines->at(i)->symbol());
    }

    // Created after the drawing so that the log holds only what the replacements write, which must
    // be nothing at debug level.
    MessageRecorder log(MessageRecorder::Forward::AllButDebug);
    // Twice: the second replacement frees a symbol that both old lines shared.
    for (int round = 0; round < 2; ++round) {
        // The corner height changes from 80 to 81 between the rounds, so a second call that did
        // nothing would fail the position checks.
        const QVector<double> corner = {5.0, 5.0, 80.0 + round};
        const QVector<double> previous = {4.0, 4.0, 70.0, 0.0};
        const QVector<double> next = {6.0, 6.0, 90.0, 0.0};
        c->updateMidpointLines(waypoint, corner, previous, next);
        QCOMPARE(lines->size(), 6);
        const int first = 2 * waypoint - 2;
        for (int i = 0; i < 6; ++i) {
            const bool replaced = i == first || i == first + 1;
            if (replaced) {
                QVERIFY(!before.at(i));
                QVERIFY(!beforeSymbols.at(i));
            } else {
                QCOMPARE(lines->at(i), before.at(i).data());
            }
        }
        QCOMPARE(lines->at(first)->symbol(), lines->at(first + 1)->symbol());
        auto *symbol = qobject_cast<SimpleLineSymbol *>(lines->at(first)->symbol());
        QCOMPARE(symbol->color(), QColor("blue"));
        QCOMPARE(symbol->style(), SimpleLineSymbolStyle::Dash);
        QVERIFY(samePosition(verticesOf(lines->at(first)).at(0), Point(4, 4, 70)));
        QVERIFY(samePosition(verticesOf(lines->at(first)).at(1), Point(5, 5, 80 + round)));
        QVERIFY(samePosition(verticesOf(lines->at(first + 1)).at(0), Point(5, 5, 80 + round)));
        QVERIFY(samePosition(verticesOf(lines->at(first + 1)).at(1), Point(6, 6, 90)));
        // Tracks the new pair, so that the second round can check that the first round's lines and
        // their common symbol are freed in turn.
        before[first] = lines->at(first);
        before[first + 1] = lines->at(first + 1);
        beforeSymbols[first] = symbol;
        beforeSymbols[first + 1] = symbol;
    }
    QVERIFY(log.messages(QtDebugMsg).isEmpty());

    // A waypoint without a pair is refused with a warning; nothing moves.
    for (int missing : {0, 4}) {
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("No expected-path lines for waypoint .*"));
        c->updateMidpointLines(missing, {0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
        QCOMPARE(lines->size(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(lines->at(i), before.at(i).data());
    }
}

void SkyvaneDronesoftwareSceneTest::airframeFollowsUpdates()
{
    SkyvaneDronesoftware *c = m_world->controller();
    Graphic *airframe = c->droneOverlay->graphics()->at(0);
    // Two extra graphics tell the rules apart: this one has a heading but no "Pointer" and must
    // stay untouched, while the next has "Pointer" but no heading and must move without gaining
    // one.
    auto *bystander = new Graphic(Point(1, 2, 3), c->droneOverlay);
    bystander->attributes()->insertAttribute(QStringLiteral("heading"), 5.0);
    c->droneOverlay->graphics()->append(bystander);
    auto *second = new Graphic(Point(1, 2, 3), c->droneOverlay);
    second->attributes()->insertAttribute(QStringLiteral("Pointer"), 1);
    c->droneOverlay->graphics()->append(second);

    // Takes longitude, latitude, height and heading. Position and heading change while the overlay
    // is hidden, and the call leaves visibility alone, both here and after showDrone.
    c->updateDrone(-122.1, 47.7, 120.0, 0.0);
    QVERIFY(!c->droneOverlay->isVisible());
    QCOMPARE(c->droneLongitude, -122.1);
    QCOMPARE(c->droneLatitude, 47.7);
    QCOMPARE(c->droneAltitude, 120.0);
    QCOMPARE(c->droneHeading, 0.0);
    QVERIFY(samePosition(verticesOf(airframe).first(), Point(-122.1, 47.7, 120.0)));
    QCOMPARE(airframe->attributes()->attributeNames(),
             QStringList({QStringLiteral("heading"), QStringLiteral("Pointer")}));
    const QVariant heading = airframe->attributes()->attributeValue(QStringLiteral("heading"));
    QCOMPARE(heading.userType(), int(QMetaType::Double));
    QCOMPARE(heading.toDouble(), 0.0);
    // Asks the renderer for the angle it works out from the attribute. Zero differs from the
    // starting 90, so it shows that the new value is in effect and that 0 counts as a real
    // heading.
    QCOMPARE(c->droneOverlay->renderer()->headingFor(airframe), 0.0);
    // Every graphic that bears "Pointer" moves; one without it stays.
    QVERIFY(samePosition(verticesOf(second).first(), Point(-122.1, 47.7, 120.0)));
    QCOMPARE(second->attributes()->attributeNames(), QStringList{QStringLiteral("Pointer")});
    QVERIFY(samePosition(verticesOf(bystander).first(), Point(1, 2, 3)));
    QCOMPARE(bystander->attributes()->attributeValue("heading").toDouble(), 5.0);

    // Called twice on purpose, as is hideDrone below: a repeated call must keep the state and not
    // toggle it.
    c->showDrone();
    c->showDrone();
    QVERIFY(c->droneOverlay->isVisible());
    c->updateDrone(-122.2, 47.8, 60.0, 45.0);
    QVERIFY(c->droneOverlay->isVisible());
    QCOMPARE(c->droneOverlay->renderer()->headingFor(airframe), 45.0);
    c->hideDrone();
    c->hideDrone();
    QVERIFY(!c->droneOverlay->isVisible());
    QCOMPARE(c->droneOverlay->graphics()->size(), 3);
}

QTEST_MAIN(SkyvaneDronesoftwareSceneTest)
void SkyvaneDronesoftwareSceneTest::airframeIsSeenFromTheStartCamera()
{
    // The program's window at 1280x800, its view 98% of the height.
    m_world->window()->resize(1280, 800);
    m_world->view()->setSize(QSizeF(1280, 784));
    SkyvaneDronesoftware *c = m_world->controller();
    // The overlay places graphics relative to the surface, so the airframe's 50 is a height above
    // the ground. The terrain elevation is added to get the absolute height that is projected to
    // the screen.
    const QPoint at =
        m_world->view()
            ->locationToScreen(Point(c->droneLongitude, c->droneLatitude,
                                     c->droneAltitude + c->scene->baseSurface()->elevationAt(
                                                            c->droneLongitude, c->droneLatitude)))
            .toPoint();
    // A square of 101 pixels a side with the projected point in its middle, so that point is (50,
    // 50) in the cropped pictures.
    const QRect around(at - QPoint(50, 50), QSize(101, 101));
    // Where the picture near the airframe changes as it is shown and hidden.
    const auto airframe = [&]() {
        c->showDrone();
        const QImage shown = m_world->window()->grabWindow().copy(around);
        c->hideDrone();
        const QImage hidden = m_world->window()->grabWindow().copy(around);
        QRect changed;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixel(x, y) != hidden.pixel(x, y)) {
                    changed |= QRect(x, y, 1, 1);
                }
            }
        }
        return changed;
    };
    // The model, the imagery and the places load in the background: twice the same answer.
    QRect drawn;
    const auto settled = [&]() {
        // The new measurement is taken first, then exchanged with the last one, so before holds
        // the previous result. The first call cannot succeed, since drawn starts out empty; two
        // equal results in a row are needed, and neither may be empty.
        const QRect before = std::exchange(drawn, airframe());
        return !drawn.isEmpty() && drawn == before;
    };
    // Repeats the measurement until it settles or the default timeout runs out, and lets the event
    // loop run in between so that background loading can go on.
    QTRY_VERIFY(settled());
    // At least 12 pixels each way, so a few stray pixels that differ between two grabs do not pass
    // for a visible model.
    QVERIFY2(drawn.width() >= 12 && drawn.height() >= 12,
             qPrintable(QStringLiteral("%1x%2 px").arg(drawn.width()).arg(drawn.height())));
    // The changed area must enclose the projected position, which ties the difference to the
    // airframe's place and not to something else within the square.
    QVERIFY(drawn.contains(QPoint(50, 50)));
}

#include "SkyvaneDronesoftwareSceneTest.moc"
