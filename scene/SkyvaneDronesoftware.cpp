/*
 * Lets a user plan waypoints on a 3D globe with the mouse and shows an airframe model there.
 * setSceneView must come first: it creates the overlays and connects the view's mouse signals. A
 * press or click sends an identify request for the marker overlay, and its later result selects a
 * waypoint, starts a drag or adds a waypoint. A waypoint has the same index in the marker, label,
 * altitude, pin and ground line overlays, which lets dragMove move its parts together. The flags
 * clickPending, dragging and viewMode carry state between the handlers.
 */
#include "scene/SkyvaneDronesoftware.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QSet>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

#include "Globe/Basemap.h"
#include "Globe/Graphic.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/IdentifyGraphicsOverlayResult.h"
#include "Globe/LayerSceneProperties.h"
#include "Globe/ModelSceneSymbol.h"
#include "Globe/PictureMarkerSymbol.h"
#include "Globe/PolylineBuilder.h"
#include "Globe/Scene.h"
#include "Globe/SceneQuickView.h"
#include "Globe/SimpleLineSymbol.h"
#include "Globe/SimpleMarkerSymbol.h"
#include "Globe/SimpleRenderer.h"
#include "Globe/SpatialReference.h"
#include "Globe/Surface.h"
#include "Globe/TextSymbol.h"
#include "Globe/TiledElevationSource.h"

using namespace Globe;

namespace {

Q_LOGGING_CATEGORY(lcScene, "skyvane.scene")

// Attribute names that the shared renderer's expressions read.
const QString kHeading = QStringLiteral("heading");
const QString kPitch = QStringLiteral("pitch");
const QString kRoll = QStringLiteral("roll");

const double kStartLatitudeDeg = 47.741574;
const double kStartLongitudeDeg = -122.153204;
const double kStartCameraAltitudeM = 1000.0;
const double kDroneStartAltitudeM = 50.0;
const double kDroneStartHeadingDeg = 90.0;
const double kNewWaypointAltitudeM = 50.0;
// In pixels: a press may miss a marker by this much and still take it, whereas the click tolerance
// below is zero, so new waypoints can be placed close to existing ones.
const double kPressTolerancePx = 20.0;
const double kClickTolerancePx = 0.0;
const int kWheelThrottleMs = 75;
// Above this pitch the viewpointChanged handler sets viewMode, and a drag then changes a
// waypoint's altitude instead of its ground position.
const double kPlanningPitchDeg = 0.1;
const double kMaxPitchDeg = 80.0;
const double kPixelsPerMetre = 5.0;
const int kMsPerDay = 24 * 60 * 60 * 1000;

QString altitudeText(double altitudeM)
{
    return QString::number(altitudeM, 'f', 1) + QStringLiteral(" [m]");
}

// Takes the first three values as x, y and z and ignores the rest. A shorter list gives the point
// 0, 0, 0 after a warning, so callers still get a point to draw with.
Point pointOf(const QVector<double> &values)
{
    if (values.size() < 3) {
        qCWarning(lcScene) << "A position needs three values, got" << values.size();
        return Point(0.0, 0.0, 0.0);
    }
    return Point(values.at(0), values.at(1), values.at(2));
}

// The index is not checked here; callers make sure that the marker exists.
Point markerPosition(GraphicsOverlay *markers, int index)
{
    return Point(markers->graphics()->at(index)->geometry());
}

// QTime wraps at midnight; the stopwatch reads forward across it.
int msSince(const QTime &start)
{
    int ms = start.msecsTo(QTime::currentTime());
    // From 23:59:59.950 to 00:00:00.050 msecsTo gives -86399900; adding the 86400000 ms of a day
    // makes it 100.
    if (ms < 0)
        ms += kMsPerDay;
    return ms;
}

} // namespace

// Builds the scene once, and each view passed to setSceneView later shows this same scene. The
// overlays stay null until then.
SkyvaneDronesoftware::SkyvaneDronesoftware(QQuickItem *parent) : QQuickItem(parent)
{
    Basemap *basemap = Basemap::imageryWithLabels(this);
    scene = new Scene(basemap, this);

    m_sceneView = nullptr;
    droneOverlay = nullptr;
    labelOverlay = nullptr;
    altitudeOverlay = nullptr;
    groundLineOverlay = nullptr;
    markerOverlay = nullptr;
    pathOverlay = nullptr;
    midpointOverlay = nullptr;
    pinOverlay = nullptr;
    spareOverlay = nullptr;
    pinSymbol = nullptr;
    graphicParent = nullptr;
    cameraLatitude = 0.0;
    cameraLongitude = 0.0;
    cameraAltitude = 1000.0;
    cameraHeading = 0.0;
    cameraPitch = 0.0;
    cameraRoll = 0.0;
    wheelTimer = QTime();

    const QString elevationAddress = QStringLiteral("https://") +
                                     QStringLiteral(SKYVANE_ELEVATION_HOST) +
                                     QStringLiteral("/services/world-elevation/terrain");
    auto *elevation = new TiledElevationSource(QUrl(elevationAddress, QUrl::TolerantMode), this);
    scene->baseSurface()->elevationSources()->append(elevation);

    // -1 stands for a value that is not set; sysAutoStartString shows it as N.A.
    sysAutoStart = -1;
    horSpeedMax = 0.0;
    verSpeedMax = 0.0;
}

SkyvaneDronesoftware::~SkyvaneDronesoftware()
{
    // graphicParent is created without a parent, so no QObject tree would free it. Deleting it
    // also deletes the point graphics it owns; while it is still null this does nothing.
    delete graphicParent;
}

// The overlays are null before setSceneView, so methods that need them ask here first and return
// on false. The operation is the caller's name for the warning.
bool SkyvaneDronesoftware::isSetUp(const char *operation) const
{
    if (m_sceneView)
        return true;
    qCWarning(lcScene) << operation << "needs a scene view; none is set yet";
    return false;
}

SceneQuickView *SkyvaneDronesoftware::sceneView() const
{
    return m_sceneView;
}

// Null is ignored, and so is the current view, which keeps its overlays and connections. Another
// view gets new, empty overlays and starts with no selection, pending click or drag.
void SkyvaneDronesoftware::setSceneView(SceneQuickView *view)
{
    if (!view || view == m_sceneView)
        return;

    m_sceneView = view;
    m_sceneView->setScene(scene);
    emit sceneViewChanged();

    // Camera takes latitude before longitude, whereas Point takes longitude first, as x. Pitch 0
    // looks straight down, which is the view for placing waypoints.
    camera = Camera(kStartLatitudeDeg, kStartLongitudeDeg, kStartCameraAltitudeM, 0.0, 0.0, 0.0);
    m_sceneView->setViewpointCameraAndWait(camera);

    const QUrl modelAddress(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/airframe0.obj"),
                            QUrl::TolerantMode);
    modelSymbol = new ModelSceneSymbol(modelAddress, 5.0f, this);

    // The point graphics of an earlier view stay alive with the controller.
    if (graphicParent)
        graphicParent->setParent(this);
    graphicParent = new QObject;

    auto *airframe = new Graphic(Point(kStartLongitudeDeg, kStartLatitudeDeg, kDroneStartAltitudeM),
                                 modelSymbol, graphicParent);
    airframe->attributes()->insertAttribute(kHeading, QVariant(float(kDroneStartHeadingDeg)));
    // updateDrone finds the airframe by this attribute; without it the model would stay at its
    // start position.
    airframe->attributes()->insertAttribute(QStringLiteral("Pointer"), QVariant(int(1)));

    droneLatitude = kStartLatitudeDeg;
    droneLongitude = kStartLongitudeDeg;
    droneAltitude = kDroneStartAltitudeM;
    droneHeading = kDroneStartHeadingDeg;

    const LayerSceneProperties relative(SurfacePlacement::Relative);
    droneOverlay = new GraphicsOverlay(this);
    droneOverlay->setSceneProperties(relative);
    droneOverlay->graphics()->append(airframe);
    m_sceneView->graphicsOverlays()->append(droneOverlay);
    // The airframe stays hidden until showDrone is called.
    droneOverlay->setVisible(false);

    // Holding the addresses of the member pointers lets one loop create each overlay and store it
    // in its own field.
    GraphicsOverlay **waypointOverlays[] = {&markerOverlay,   &pathOverlay,       &labelOverlay,
                                            &altitudeOverlay, &groundLineOverlay, &midpointOverlay,
                                            &spareOverlay,    &pinOverlay};
    for (GraphicsOverlay **overlay : waypointOverlays) {
        *overlay = new GraphicsOverlay(this);
        (*overlay)->setSceneProperties(relative);
        m_sceneView->graphicsOverlays()->append(*overlay);
    }

    auto *renderer = new SimpleRenderer(this);
    RendererSceneProperties rotations = renderer->sceneProperties();
    // The expression becomes [heading], which makes the renderer take the angle from that
    // attribute of the graphic. One renderer can thus serve all the overlays, with no angle stored
    // in the symbols.
    rotations.setHeadingExpression(QStringLiteral("[%1]").arg(kHeading));
    rotations.setPitchExpression(QStringLiteral("[%1]").arg(kPitch));
    rotations.setRollExpression(QStringLiteral("[%1]").arg(kRoll));
    renderer->setSceneProperties(rotations);
    for (GraphicsOverlay *overlay :
         {droneOverlay, markerOverlay, pathOverlay, labelOverlay, altitudeOverlay,
          groundLineOverlay, midpointOverlay, pinOverlay, spareOverlay})
        overlay->setRenderer(renderer);

    // Connected after the start camera is set, so on a new view the handlers do not react to that
    // first move.
    connectSceneViewSignals();

    viewMode = false;
    selected = -1;
    previousSelected = -1;
    clickPending = false;
    dragging = false;

    // Counts as the last wheel turn, so wheel events in the next 75 ms are ignored.
    wheelTimer = QTime::currentTime();

    pinSymbol = new PictureMarkerSymbol(
        QUrl(QStringLiteral("qrc:/SkyvaneDroneSoftware/flightscape/bluePinSymbol.png")), this);
    pinSymbol->setHeight(36.0f);
    pinSymbol->setWidth(36.0f);
    pinSymbol->setOffsetX(25.5f);
    pinSymbol->setOffsetY(-5.0f);
}

QString SkyvaneDronesoftware::sysAutoStartString() const
{
    if (sysAutoStart == -1) {
        QMessageLogger().debug() << "Sys autostart default value executed.";
        return QStringLiteral("N.A.");
    }
    return QString::number(sysAutoStart, 10);
}

// Gives up to six significant digits: 12.5 stays 12.5, while 1234567 becomes 1.23457e+06.
QString SkyvaneDronesoftware::horSpeedMaxString() const
{
    return QString::number(horSpeedMax, 'g', 6);
}

QString SkyvaneDronesoftware::verSpeedMaxString() const
{
    return QString::number(verSpeedMax, 'g', 6);
}

// True forces heading -90 and pitch 80. That pitch equals kMaxPitchDeg and is not above it, so the
// viewpointChanged handler has nothing to limit. False changes no angle and builds the camera from
// what the fields hold.
void SkyvaneDronesoftware::setCameraView(bool viewMode_IN)
{
    if (!isSetUp("setCameraView"))
        return;
    viewMode = viewMode_IN;
    if (viewMode_IN) {
        cameraHeading = -90.0;
        cameraPitch = 80.0;
    }
    camera = Camera(cameraLatitude, cameraLongitude, cameraAltitude, cameraHeading, cameraPitch,
                    cameraRoll);
    m_sceneView->setViewpointCameraAndWait(camera);
}

void SkyvaneDronesoftware::simulate()
{
    emit SimulateClicked();
}

// Empties the waypoint overlays but leaves droneOverlay alone, so the airframe stays. The signal
// goes out first, while the graphics still exist; mode_IN has no effect.
void SkyvaneDronesoftware::removeAll(int mode_IN)
{
    Q_UNUSED(mode_IN)
    if (!isSetUp("removeAll"))
        return;
    emit RemoveAllTriggered();

    // Dragged graphics are about to go away.
    dragging = false;

    for (GraphicsOverlay *overlay :
         {markerOverlay, labelOverlay, altitudeOverlay, pathOverlay, groundLineOverlay,
          midpointOverlay, pinOverlay, spareOverlay}) {
        GraphicListModel *graphics = overlay->graphics();
        QList<Graphic *> removed;
        // A set, because updateMidpointLines gives two lines one symbol, and that symbol must be
        // deleted only once.
        QSet<Symbol *> symbols;
        removed.reserve(graphics->size());
        for (int i = 0; i < graphics->size(); ++i) {
            Graphic *graphic = graphics->at(i);
            removed.append(graphic);
            Symbol *symbol = graphic->symbol();
            // The pin and model symbols are shared with graphics that stay.
            if (symbol && symbol != pinSymbol && symbol != modelSymbol)
                symbols.insert(symbol);
        }
        // The list lets go of the graphics before they are deleted, so the overlay holds no
        // dangling pointers. The symbols go last, when none of these graphics is left to refer to
        // them.
        graphics->clear();
        qDeleteAll(removed);
        qDeleteAll(symbols);
    }
}

// The new waypoint's index n is the marker count before the call. One graphic goes to the end of
// each per-waypoint overlay; leaving one out would shift the indexes that dragMove uses for all
// later waypoints.
void SkyvaneDronesoftware::addWaypoint(Point position)
{
    if (!isSetUp("addWaypoint"))
        return;
    const int n = markerOverlay->graphics()->size();
    const QString nText = QString::number(n);

    auto *numberSymbol = new TextSymbol(nText, QColor("white"), 20.0f, HorizontalAlignment::Center,
                                        VerticalAlignment::Middle, this);
    numberSymbol->setOffsetX(20.0f);

    pinOverlay->graphics()->append(new Graphic(position, pinSymbol, graphicParent));

    auto *numberLabel = new Graphic(position, numberSymbol, graphicParent);
    numberLabel->attributes()->insertAttribute(QStringLiteral("TextWP") + nText, nText);
    labelOverlay->graphics()->append(numberLabel);

    auto *altitudeSymbol =
        new TextSymbol(altitudeText(position.z()), QColor("white"), 20.0f,
                       HorizontalAlignment::Center, VerticalAlignment::Middle, this);
    altitudeSymbol->setOffsetX(40.0f);
    altitudeSymbol->setBackgroundColor(QColor("black"));
    auto *altitudeLabel = new Graphic(position, altitudeSymbol, graphicParent);
    altitudeLabel->attributes()->insertAttribute(QStringLiteral("AltitudeValule") + nText, nText);
    altitudeOverlay->graphics()->append(altitudeLabel);

    auto *markerSymbol =
        new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, QColor("green"), 20.0f, this);
    auto *marker = new Graphic(position, markerSymbol, graphicParent);
    // This must stay the marker's first attribute: selectWaypoint compares its name, such as
    // SymbolWP2, and onIdentifyCompleted reads the index back from its value.
    marker->attributes()->insertAttribute(QStringLiteral("SymbolWP") + nText, nText);
    markerOverlay->graphics()->append(marker);

    // The new marker is green already; this call makes it the selection and turns the one selected
    // before it red.
    selectWaypoint(markerOverlay->graphics()->size() - 1);

    if (n > 0) {
        auto *pathSymbol =
            new SimpleLineSymbol(SimpleLineSymbolStyle::Solid, QColor("#FFA500"), 3.0f, this);
        const Point previous = markerPosition(markerOverlay, n - 1);
        pathOverlay->graphics()->append(
            new Graphic(makeLine(previous, position), pathSymbol, this));
    }

    auto *groundSymbol =
        new SimpleLineSymbol(SimpleLineSymbolStyle::Dash, QColor("#FBF2C0"), 3.0f, this);
    // The overlays are placed relative to the surface, so z = 0 is the ground right below the
    // waypoint.
    const Point ground(position.x(), position.y(), 0.0);
    groundLineOverlay->graphics()->append(
        new Graphic(makeLine(position, ground), groundSymbol, this));
}

// The line carries the WGS84 reference, so x and y are longitude and latitude in degrees.
Geometry SkyvaneDronesoftware::makeLine(Point a, Point b)
{
    PolylineBuilder builder(SpatialReference(SpatialReference::kWgs84Wkid));
    builder.addPoint(a);
    builder.addPoint(b);
    return builder.toGeometry();
}

// Turns the marker selected so far red and records id as the selection; making the new marker
// green is left to the caller. The id is stored unchecked, so later uses as an index test it
// against the marker count.
void SkyvaneDronesoftware::selectWaypoint(int id)
{
    if (!isSetUp("selectWaypoint"))
        return;
    previousSelected = selected;
    // With nothing selected this is SymbolWP-1, a name that no marker gets, so no colour changes.
    const QString wanted = QStringLiteral("SymbolWP") + QString::number(previousSelected);

    GraphicListModel *markers = markerOverlay->graphics();
    for (int i = 0; i < markers->size(); ++i) {
        Graphic *marker = markers->at(i);
        const QStringList names = marker->attributes()->attributeNames();
        if (!names.isEmpty() && names.first() == wanted) {
            Symbol *replaced = marker->symbol();
            marker->setSymbol(new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, QColor("red"),
                                                     20.0f, this));
            delete replaced;
            break;
        }
    }

    selected = id;
}

void SkyvaneDronesoftware::connectSceneViewSignals()
{
    SceneQuickView *view = m_sceneView;

    connect(view, &SceneQuickView::mouseDoubleClicked, this,
            [this](QMouseEvent &mouseEvent) { mouseEvent.accept(); });

    connect(view, &SceneQuickView::mouseMoved, this,
            [this](QMouseEvent &mouseEvent) { dragMove(mouseEvent); });

    connect(view, &SceneQuickView::mouseClicked, this, [this](QMouseEvent &mouseEvent) {
        if (mouseEvent.button() != Qt::LeftButton)
            return;
        const Point p = m_sceneView->screenToBaseSurface(mouseEvent.x(), mouseEvent.y());
        // The sky has no ground to put a waypoint on.
        if (p.isEmpty()) {
            clickPending = false;
            return;
        }
        // The identify result comes later and brings no ground position, so the point is kept
        // here: x is the longitude, y the latitude.
        clickX = p.x();
        clickY = p.y();
        // Set before the request goes out, since onIdentifyCompleted tells a click's result from a
        // press's by this flag alone.
        clickPending = true;
        m_sceneView->identifyGraphicsOverlay(markerOverlay, mouseEvent.x(), mouseEvent.y(),
                                             kClickTolerancePx, false);
    });

    // A press ends any earlier drag. Whether it starts a new one is known only when its identify
    // result names the selected marker. pressY is the zero line from which dragMove measures a
    // change of altitude.
    connect(view, &SceneQuickView::mousePressed, this, [this](QMouseEvent &mouseEvent) {
        clickPending = false;
        dragging = false;
        pressY = double(mouseEvent.y());
        m_sceneView->identifyGraphicsOverlay(markerOverlay, mouseEvent.x(), mouseEvent.y(),
                                             kPressTolerancePx, false);
    });

    connect(view, &SceneQuickView::viewpointChanged, this, [this]() {
        const Camera cam = m_sceneView->currentViewpointCamera();
        // The flag is only raised here; setCameraView(false) or a new view lowers it.
        if (cam.pitch() > kPlanningPitchDeg)
            viewMode = true;
        // Setting the camera may signal viewpointChanged again. The limited pitch of 80 is not
        // above the limit, so the correction does not repeat itself.
        if (cam.pitch() > kMaxPitchDeg) {
            const Camera limited = cam.rotateTo(cam.heading(), kMaxPitchDeg, cam.roll());
            camera = limited;
            m_sceneView->setViewpointCameraAndWait(limited);
        }
    });

    connect(view, &SceneQuickView::mouseWheelChanged, this, [this](QWheelEvent &wheelEvent) {
        // At most one wheel event in 75 ms moves the camera; those in between are dropped, not
        // added up.
        if (msSince(wheelTimer) <= kWheelThrottleMs)
            return;
        Camera cam = m_sceneView->currentViewpointCamera();
        // Eighths of a degree to metres, halves rounded upwards.
        const double distanceM = std::floor(wheelEvent.angleDelta().y() * 0.125 + 0.5);
        // A delta of 120 moves 15 m forward and -120 moves 15 m back, while -4 rounds to 0 and
        // leaves the camera where it is.
        cam = cam.moveForward(distanceM);
        m_sceneView->setViewpointCameraAndWait(cam);
        wheelTimer = QTime::currentTime();
        wheelEvent.accept();
    });

    connect(view, &SceneQuickView::identifyGraphicsOverlayCompleted, this,
            [this](QUuid taskId, IdentifyGraphicsOverlayResult *identifyResult) {
                onIdentifyCompleted(taskId, identifyResult);
            });
}

// Receives the results of both press and click requests and tells them apart by clickPending
// rather than by taskId. A null result is handled like an empty one.
void SkyvaneDronesoftware::onIdentifyCompleted(QUuid taskId, IdentifyGraphicsOverlayResult *result)
{
    Q_UNUSED(taskId)
    const QList<Graphic *> graphics = result ? result->graphics() : QList<Graphic *>();

    if (graphics.isEmpty()) {
        // An empty result matters only for a click: a press on bare ground adds nothing, nor does
        // a click while a drag is on.
        if (!clickPending || dragging)
            return;
        // In the tilted view a click on the ground adds no waypoint and is simply used up.
        if (!viewMode) {
            emit AddWaypointTriggered(Point(clickX, clickY, kNewWaypointAltitudeM));
            addWaypoint(Point(clickX, clickY, kNewWaypointAltitudeM));
        }
        clickPending = false;
        return;
    }

    Graphic *g = graphics.first();
    const QStringList names = g->attributes()->attributeNames();
    const QString name = names.isEmpty() ? QString() : names.first();
    if (name.contains(QStringLiteral("Symbol")) && !clickPending) {
        const int id = g->attributes()->attributeValue(name).toInt();
        // The first press on a marker only selects it; another press on the selected marker starts
        // a drag. The size test keeps markerPosition from reading past the last marker.
        if (id == selected && selected < markerOverlay->graphics()->size()) {
            dragging = true;
            // The altitude at the start is kept so that dragMove can add the whole mouse travel to
            // it, instead of summing up small steps.
            dragStartZ = markerPosition(markerOverlay, selected).z();
        } else {
            dragging = false;
        }
        // This runs before the symbol is read: if the pressed marker was already selected, the
        // call deletes its symbol and gives it a red one. Read earlier, replaced would point to
        // the deleted symbol. The green set afterwards then stands.
        selectWaypoint(id);
        Symbol *replaced = g->symbol();
        g->setSymbol(
            new SimpleMarkerSymbol(SimpleMarkerSymbolStyle::Circle, QColor("green"), 20.0f, this));
        delete replaced;
    } else {
        dragging = false;
    }
    clickPending = false;
}

// Moves the selected waypoint with all its graphics: up and down in the tilted view, across the
// ground in plan view. Without a drag the event is left unaccepted for the view's own navigation.
void SkyvaneDronesoftware::dragMove(QMouseEvent &event)
{
    if (!dragging)
        return;
    GraphicListModel *markers = markerOverlay->graphics();
    if (selected < 0 || selected >= markers->size()) {
        qCWarning(lcScene) << "No waypoint" << selected << "to drag";
        return;
    }

    const Point wp = markerPosition(markerOverlay, selected);
    Point p;
    if (viewMode) {
        // Screen y grows downwards, so moving up raises the waypoint. Pressed at y = 300 and now
        // at 250, it gains 50 / 5 = 10 m, which takes a start altitude of 50 m to 60 m. Below the
        // ground it stops at 0.
        double z = (pressY - double(event.y())) / kPixelsPerMetre + dragStartZ;
        if (z < 0.0)
            z = 0.0;
        p = Point(wp.x(), wp.y(), z);
    } else {
        const Point g = m_sceneView->screenToBaseSurface(double(event.x()), double(event.y()));
        // Off the globe the waypoint stays, and the view still does not navigate.
        if (g.isEmpty()) {
            event.accept();
            return;
        }
        p = Point(g.x(), g.y(), wp.z());
    }

    // The marker moves first, because the path lines below take the waypoint positions from the
    // markers.
    markers->at(selected)->setGeometry(p);
    labelOverlay->graphics()->at(selected)->setGeometry(p);

    auto *altitudeSymbol =
        new TextSymbol(altitudeText(p.z()), QColor("white"), 20.0f, HorizontalAlignment::Center,
                       VerticalAlignment::Middle, this);
    altitudeSymbol->setOffsetX(40.0f);
    Graphic *altitudeLabel = altitudeOverlay->graphics()->at(selected);
    Symbol *replaced = altitudeLabel->symbol();
    altitudeLabel->setSymbol(altitudeSymbol);
    delete replaced;
    altitudeLabel->setGeometry(p);

    pinOverlay->graphics()->at(selected)->setGeometry(p);
    groundLineOverlay->graphics()->at(selected)->setGeometry(makeLine(p, Point(p.x(), p.y(), 0.0)));

    GraphicListModel *paths = pathOverlay->graphics();
    if (selected > 0) {
        paths->at(selected - 1)
            ->setGeometry(makeLine(markerPosition(markerOverlay, selected - 1),
                                   markerPosition(markerOverlay, selected)));
    }
    if (selected >= 0 && selected < paths->size()) {
        paths->at(selected)->setGeometry(makeLine(markerPosition(markerOverlay, selected),
                                                  markerPosition(markerOverlay, selected + 1)));
    }

    emit UpdateWaypoints(selected, markerPosition(markerOverlay, selected));
    event.accept();
}

// Appends two lines: previous to corner, then corner to next. The calls must follow the waypoint
// order, starting with waypoint 1, because updateMidpointLines works out a pair's place from the
// waypoint number.
void SkyvaneDronesoftware::drawMidpointLines(const QVector<double> &corner,
                                             const QVector<double> &previous,
                                             const QVector<double> &next)
{
    if (!isSetUp("drawMidpointLines"))
        return;
    GraphicListModel *lines = midpointOverlay->graphics();

    auto *firstSymbol =
        new SimpleLineSymbol(SimpleLineSymbolStyle::Dash, QColor("blue"), 3.0f, this);
    lines->append(new Graphic(makeLine(pointOf(previous), pointOf(corner)), firstSymbol, this));

    auto *secondSymbol =
        new SimpleLineSymbol(SimpleLineSymbolStyle::Dash, QColor("blue"), 3.0f, this);
    lines->append(new Graphic(makeLine(pointOf(corner), pointOf(next)), secondSymbol, this));

    QMessageLogger().debug() << "Number of midpointlines: " << lines->size();
}

void SkyvaneDronesoftware::updateMidpointLines(int waypoint, const QVector<double> &corner,
                                               const QVector<double> &previous,
                                               const QVector<double> &next)
{
    if (!isSetUp("updateMidpointLines"))
        return;
    GraphicListModel *lines = midpointOverlay->graphics();
    const int first = 2 * waypoint - 2;
    const int second = 2 * waypoint - 1;
    if (waypoint < 1 || second >= lines->size()) {
        qCWarning(lcScene) << "No expected-path lines for waypoint" << waypoint;
        return;
    }

    Graphic *oldFirst = lines->at(first);
    Graphic *oldSecond = lines->at(second);
    // The two old lines may share one symbol.
    QSet<Symbol *> oldSymbols;
    for (Graphic *old : {oldFirst, oldSecond}) {
        if (old->symbol())
            oldSymbols.insert(old->symbol());
    }

    auto *symbol = new SimpleLineSymbol(SimpleLineSymbolStyle::Dash, QColor("blue"), 3.0f, this);
    const Point cornerPoint = pointOf(corner);

    // Each removal is followed at once by an insertion at the same index, so second still names
    // the right line and the pairs of later waypoints keep their places.
    lines->removeAt(first);
    lines->insert(first, new Graphic(makeLine(pointOf(previous), cornerPoint), symbol, this));

    lines->removeAt(second);
    lines->insert(second, new Graphic(makeLine(cornerPoint, pointOf(next)), symbol, this));

    // The old lines are deleted only after they have left the list, and their symbols only after
    // the lines that used them.
    delete oldFirst;
    delete oldSecond;
    qDeleteAll(oldSymbols);
}

// Longitude comes before latitude here, as in Point. The values are stored even without a view,
// but setSceneView puts the start values back.
void SkyvaneDronesoftware::updateDrone(double longitude, double latitude, double altitude,
                                       double heading)
{
    droneLongitude = longitude;
    droneLatitude = latitude;
    droneAltitude = altitude;
    droneHeading = heading;
    if (!isSetUp("updateDrone"))
        return;

    GraphicListModel *graphics = droneOverlay->graphics();
    for (int i = 0; i < graphics->size(); ++i) {
        Graphic *graphic = graphics->at(i);
        if (graphic->attributes()->containsAttribute(QStringLiteral("Pointer"))) {
            graphic->setGeometry(Point(droneLongitude, droneLatitude, droneAltitude));
            graphic->attributes()->replaceAttribute(QStringLiteral("Heading"),
                                                    QVariant(droneHeading));
        }
    }
}

// Shows the overlay as a whole, so updateDrone can go on moving the airframe while it is hidden.
void SkyvaneDronesoftware::showDrone()
{
    if (isSetUp("showDrone"))
        droneOverlay->setVisible(true);
}

void SkyvaneDronesoftware::hideDrone()
{
    if (isSetUp("hideDrone"))
        droneOverlay->setVisible(false);
}
