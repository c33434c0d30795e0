#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTime>
#include <QUuid>
#include <QVector>

#include "Globe/Camera.h"
#include "Globe/Geometry.h"
#include "Globe/Point.h"

class QMouseEvent;
class QWheelEvent;

namespace Globe {
class GraphicsOverlay;
class IdentifyGraphicsOverlayResult;
class ModelSceneSymbol;
class PictureMarkerSymbol;
class Scene;
class SceneQuickView;
} // namespace Globe

// Signals and slots between the controller and the simulator name the position by this short
// name, so that their signature strings match without a registered meta-type.
using Point = Globe::Point;

/// The mission scene controller: builds the 3D scene on a scene view, keeps every waypoint as
/// kit graphics, turns mouse input on the view into adding, selecting and dragging waypoints,
/// and shows the airframe that the simulator flies.
///
/// Positions are `Point`s with x longitude and y latitude in degrees and z metres; a waypoint's
/// number is its index in the per-waypoint overlays.
class SkyvaneDronesoftware : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(
        Globe::SceneQuickView *sceneView READ sceneView WRITE setSceneView NOTIFY sceneViewChanged)
    Q_PROPERTY(QString sysAutoStartString READ sysAutoStartString NOTIFY sysAutoStartChanged)
    Q_PROPERTY(QString horSpeedMaxString READ horSpeedMaxString NOTIFY horSpeedMaxChanged)
    Q_PROPERTY(QString verSpeedMaxString READ verSpeedMaxString NOTIFY verSpeedMaxChanged)

public:
    explicit SkyvaneDronesoftware(QQuickItem *parent = nullptr);
    ~SkyvaneDronesoftware() override;

    Globe::SceneQuickView *sceneView() const;
    void setSceneView(Globe::SceneQuickView *view);

    QString sysAutoStartString() const;
    QString horSpeedMaxString() const;
    QString verSpeedMaxString() const;

signals:
    void sceneViewChanged();
    void AddWaypointTriggered(Point position_IN);
    void UpdateWaypoints(int waypointID_IN, Point waypoint_IN);
    void RemoveAllTriggered();
    void SimulateClicked();
    void sysAutoStartChanged();
    void verSpeedMaxChanged();
    void horSpeedMaxChanged();
    void updateSimSpeedLimits(double horizontal_IN, double vertical_IN);

public:
    Q_INVOKABLE void setCameraView(bool viewMode_IN);
    Q_INVOKABLE void simulate();
    Q_INVOKABLE void removeAll(int mode_IN);

    // Called by the simulator. Corners are {longitude, latitude, altitude}; waypoint records
    // {longitude, latitude, altitude, heading}, of which the first three values are read.
    void drawMidpointLines(const QVector<double> &corner, const QVector<double> &previous,
                           const QVector<double> &next);
    void updateMidpointLines(int waypoint, const QVector<double> &corner,
                             const QVector<double> &previous, const QVector<double> &next);
    void updateDrone(double longitude, double latitude, double altitude, double heading);
    void showDrone();
    void hideDrone();

    void addWaypoint(Point position);
    static Globe::Geometry makeLine(Point a, Point b);
    void selectWaypoint(int id);

    void connectSceneViewSignals();
    void onIdentifyCompleted(QUuid taskId, Globe::IdentifyGraphicsOverlayResult *result);
    void dragMove(QMouseEvent &event);

    // Planning mode (false) or 3D mode (true); the simulator reads it through its pointer.
    bool viewMode = false;
    Globe::Scene *scene;
    // The QML engine owns the view and may destroy it first.
    QPointer<Globe::SceneQuickView> m_sceneView;
    Globe::GraphicsOverlay *droneOverlay;
    Globe::GraphicsOverlay *labelOverlay;
    Globe::GraphicsOverlay *altitudeOverlay;
    Globe::GraphicsOverlay *groundLineOverlay;
    Globe::GraphicsOverlay *markerOverlay;
    Globe::GraphicsOverlay *pathOverlay;
    Globe::GraphicsOverlay *midpointOverlay;
    Globe::GraphicsOverlay *pinOverlay;
    Globe::GraphicsOverlay *spareOverlay;
    // Shared by every pin graphic.
    Globe::PictureMarkerSymbol *pinSymbol;
    // Parent of the point graphics; has no Qt parent and is deleted with the controller.
    QObject *graphicParent;
    Globe::Camera camera;
    double cameraLatitude;
    double cameraLongitude;
    double cameraAltitude;
    double cameraHeading;
    double cameraPitch;
    double cameraRoll;
    double droneLatitude = 0.0;
    double droneLongitude = 0.0;
    double droneAltitude = 0.0;
    double droneHeading = 0.0;
    Globe::ModelSceneSymbol *modelSymbol = nullptr;
    int previousSelected = -1;
    int selected = -1;
    bool clickPending = false;
    bool dragging = false;
    double clickX = 0.0;
    double clickY = 0.0;
    // View pixels.
    double pressY = 0.0;
    // Metres.
    double dragStartZ = 0.0;
    QTime wheelTimer;
    int sysAutoStart;
    double horSpeedMax;
    double verSpeedMax;

private:
    // The overlays and symbols exist from the first scene view on; false, with a warning,
    // before that.
    bool isSetUp(const char *operation) const;
};
