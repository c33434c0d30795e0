#pragma once

#include <QList>
#include <QObject>
#include <QPair>

#include "scene/SkyvaneDronesoftware.h"

/// Stands in for the simulator: connects to the controller by the same signature strings and
/// records what arrives, with the controller's marker count at the moment of each call.
class WaypointRecorder : public QObject
{
    Q_OBJECT

public:
    explicit WaypointRecorder(SkyvaneDronesoftware *controller);

    bool connectedAll() const { return m_connectedAll; }

    QList<Point> added;
    QList<int> markersWhenAdded;
    QList<QPair<int, Point>> updated;
    int removals = 0;
    int markersWhenRemoved = -1;
    int simulations = 0;
    QList<QPair<double, double>> speedLimits;

public slots:
    void AddPoint(Point position_IN);
    void UpdateWaypointLocation(int waypointID_IN, Point waypoint_IN);
    void ClearWaypointContainer();
    void StartSim();
    void SetMaxSpeed(double horMax_IN, double verMax_IN);

private:
    SkyvaneDronesoftware *m_controller;
    bool m_connectedAll;
};
