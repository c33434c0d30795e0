#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QVector>

#include <optional>

#include "Globe/Point.h"
#include "scene/SkyvaneDronesoftware.h"

class QTimer;

/// Flight simulator: mirrors the controller's waypoints, has it draw the expected flight path
/// and flies the airframe model from waypoint to waypoint on a 10 ms timer.
class WaypointSimulator : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(SkyvaneDronesoftware *_3DWorld_IN WRITE setWorld)
    Q_PROPERTY(QString simTimeString READ simTimeString NOTIFY simTimeChanged)

public:
    explicit WaypointSimulator(QQuickItem *parent = nullptr);
    ~WaypointSimulator() override;

    Q_INVOKABLE void setWorld(SkyvaneDronesoftware *_3DWorld_IN);
    Q_INVOKABLE void resetSimulation();
    Q_INVOKABLE double getSimulationTime() const;

    /// Simulated time in seconds, at most six significant digits.
    QString simTimeString() const;

signals:
    void simTimeChanged();

private slots:
    void SimulationStep();
    void AddPoint(Point position_IN);
    void UpdateWaypointLocation(int waypointID_IN, Point waypoint_IN);
    void StartSim();
    void SetMaxSpeed(double horMax_IN, double verMax_IN);
    void ClearWaypointContainer();

private:
    using Record = QVector<double>;

    /// Corner of the expected path from record i - 1 to record i: where the first of the
    /// horizontal and the vertical motion ends. {longitude, latitude, altitude}.
    QVector<double> computeMidpoint(int i) const;
    std::optional<Record> waypointAt(int i) const;
    /// The controller once it is set up, else null (with one warning until the next setWorld).
    SkyvaneDronesoftware *controller();

    // Records {longitude deg, latitude deg, altitude m, heading deg}; index = waypoint number.
    QVector<Record> waypointContainer;
    // Owned until setWorld, then a Qt child of the controller (and gone with it).
    QPointer<QTimer> simTimer;
    double simTime = 0; // ms, whole ticks
    double currentX = 0;
    double currentY = 0;
    double currentZ = 0;
    double currentHeading = 0;
    std::optional<Record> segmentStart;
    std::optional<Record> segmentTarget;
    double horSpeed = 0;    // deg/s over longitude and latitude
    double verSpeed = 0;    // m/s
    double headingRate = 0; // deg/s
    int targetIndex = 1;
    bool horizontalDone = false;
    bool verticalDone = false;
    bool headingDone = false;
    bool warnedNoController = false;
    QPointer<SkyvaneDronesoftware> world;
};
