/*
 * Turns each signal from the controller into an entry in a public list or counter, which a test
 * then reads. String connections are only matched at run time, so the constructor combines their
 * results into one flag for the test to check first.
 */
#include "WaypointRecorder.h"

#include "Globe/GraphicsOverlay.h"

WaypointRecorder::WaypointRecorder(SkyvaneDronesoftware *controller) : m_controller(controller)
{
    // The && chain stops at the first connect that fails, so one mismatched signature leaves the
    // signals after it unconnected too.
    m_connectedAll =
        connect(controller, SIGNAL(AddWaypointTriggered(Point)), this, SLOT(AddPoint(Point))) &&
        connect(controller, SIGNAL(UpdateWaypoints(int, Point)), this,
                SLOT(UpdateWaypointLocation(int, Point))) &&
        connect(controller, SIGNAL(SimulateClicked()), this, SLOT(StartSim())) &&
        connect(controller, SIGNAL(RemoveAllTriggered()), this, SLOT(ClearWaypointContainer())) &&
        connect(controller, SIGNAL(updateSimSpeedLimits(double, double)), this,
                SLOT(SetMaxSpeed(double, double)));
}

void WaypointRecorder::AddPoint(Point position_IN)
{
    added.append(position_IN);
    // -1 stands for no overlay at all, as distinct from an overlay with 0 markers.
    markersWhenAdded.append(
        m_controller->markerOverlay ? m_controller->markerOverlay->graphics()->size() : -1);
}

void WaypointRecorder::UpdateWaypointLocation(int waypointID_IN, Point waypoint_IN)
{
    updated.append({waypointID_IN, waypoint_IN});
}

void WaypointRecorder::ClearWaypointContainer()
{
    ++removals;
    markersWhenRemoved =
        m_controller->markerOverlay ? m_controller->markerOverlay->graphics()->size() : -1;
}

void WaypointRecorder::StartSim()
{
    ++simulations;
}

void WaypointRecorder::SetMaxSpeed(double horMax_IN, double verMax_IN)
{
    speedLimits.append({horMax_IN, verMax_IN});
}
