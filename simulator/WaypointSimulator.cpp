#include "simulator/WaypointSimulator.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

Q_LOGGING_CATEGORY(lcSimulator, "skyvane.simulator")

constexpr int kTickMs = 10;
constexpr double kDefaultHorSpeedDegPerS = 0.0001;
constexpr double kDefaultVerSpeedMPerS = 10.0;
constexpr double kDefaultHeadingRateDegPerS = 10.0;
// An axis closer than its band to the target counts as arrived and is snapped onto it.
constexpr double kHorizontalBandDeg = 1e-5;
constexpr double kVerticalBandM = 0.05;
constexpr double kHeadingBandDeg = 2.0;
// Speed limits come in metres per second; degrees per second = limit * 360 / this (no 2 pi).
constexpr double kSpeedLimitDivisorM = 6371071.03;
// A tick's step must still move a coordinate this large: a longitude, an altitude far above
// any airframe's.
constexpr double kFarthestDeg = 180.0;
constexpr double kFarthestAltitudeM = 100000.0;

} // namespace

WaypointSimulator::WaypointSimulator(QQuickItem *parent) : QQuickItem(parent)
{
    simTimer = new QTimer;
    simTime = 0;
    emit simTimeChanged();
    connect(simTimer, SIGNAL(timeout()), this, SLOT(SimulationStep()));
}

WaypointSimulator::~WaypointSimulator()
{
    // Once setWorld has handed the timer to the controller, the controller deletes it.
    if (simTimer && !simTimer->parent()) {
        delete simTimer;
    }
}

void WaypointSimulator::setWorld(SkyvaneDronesoftware *_3DWorld_IN)
{
    if (!_3DWorld_IN) {
        qCWarning(lcSimulator) << "setWorld without a controller; ignored";
        return;
    }
    world = _3DWorld_IN;
    warnedNoController = false;
    connect(world, SIGNAL(AddWaypointTriggered(Point)), this, SLOT(AddPoint(Point)));
    connect(world, SIGNAL(UpdateWaypoints(int, Point)), this,
            SLOT(UpdateWaypointLocation(int, Point)));
    connect(world, SIGNAL(SimulateClicked()), this, SLOT(StartSim()));
    connect(world, SIGNAL(RemoveAllTriggered()), this, SLOT(ClearWaypointContainer()));
    connect(world, SIGNAL(updateSimSpeedLimits(double, double)), this,
            SLOT(SetMaxSpeed(double, double)));
    if (!simTimer) {
        // The timer went with an earlier controller.
        simTimer = new QTimer;
        connect(simTimer, SIGNAL(timeout()), this, SLOT(SimulationStep()));
    }
    simTimer->setParent(world);
    horSpeed = kDefaultHorSpeedDegPerS;
    verSpeed = kDefaultVerSpeedMPerS;
    headingRate = kDefaultHeadingRateDegPerS;
    resetSimulation();
}

SkyvaneDronesoftware *WaypointSimulator::controller()
{
    // The controller's operations need its scene, which its first scene view sets up; a QML
    // binding may hand the controller over before that.
    if (world && world->sceneView()) {
        return world;
    }
    if (!warnedNoController) {
        qCWarning(lcSimulator).noquote()
            << (world ? "The controller has no scene view yet;"
                      : "No controller (setWorld not called, or the controller is gone);")
            << "simulator operations do nothing";
        warnedNoController = true;
    }
    return nullptr;
}

void WaypointSimulator::AddPoint(Point position_IN)
{
    SkyvaneDronesoftware *c = controller();
    if (!c || c->viewMode) {
        return;
    }
    waypointContainer.append({position_IN.x(), position_IN.y(), position_IN.z(), 0.0});
    const int n = waypointContainer.size();
    if (n > 1) {
        c->drawMidpointLines(computeMidpoint(n - 1), waypointContainer.at(n - 2),
                             waypointContainer.at(n - 1));
    }
}

void WaypointSimulator::UpdateWaypointLocation(int waypointID_IN, Point waypoint_IN)
{
    SkyvaneDronesoftware *c = controller();
    if (!c) {
        return;
    }
    const int count = waypointContainer.size();
    if (waypointID_IN < 0 || waypointID_IN >= count) {
        qCWarning(lcSimulator) << "Move of waypoint" << waypointID_IN << "ignored: the list holds"
                               << count << "waypoints";
        return;
    }
    waypointContainer[waypointID_IN] = {waypoint_IN.x(), waypoint_IN.y(), waypoint_IN.z(), 0.0};
    if (waypointID_IN > 0) {
        c->updateMidpointLines(waypointID_IN, computeMidpoint(waypointID_IN),
                               waypointContainer.at(waypointID_IN - 1),
                               waypointContainer.at(waypointID_IN));
    }
    if (waypointID_IN < count - 1) {
        c->updateMidpointLines(waypointID_IN + 1, computeMidpoint(waypointID_IN + 1),
                               waypointContainer.at(waypointID_IN),
                               waypointContainer.at(waypointID_IN + 1));
    }
}

void WaypointSimulator::ClearWaypointContainer()
{
    resetSimulation();
    waypointContainer.clear();
}

void WaypointSimulator::SetMaxSpeed(double horMax_IN, double verMax_IN)
{
    // What the run uses is checked, not only what came in: 1e308 m/s is infinite in degrees
    // per second (and 0 * inf makes NaN corners), 5e-324 m/s is 0 and never arrives.
    const double horDegPerS = (horMax_IN * 360) / kSpeedLimitDivisorM;
    const double tickS = kTickMs / 1000.0;
    const auto moves = [](double speed, double step, double farthest) {
        return std::isfinite(speed) && speed > 0 && std::isfinite(step) &&
               farthest + step > farthest;
    };
    if (!moves(horDegPerS, horDegPerS * tickS, kFarthestDeg) ||
        !moves(verMax_IN, verMax_IN * tickS, kFarthestAltitudeM)) {
        qCWarning(lcSimulator) << "Speed limits" << horMax_IN << verMax_IN
                               << "refused: both must be finite and above 0, and large enough "
                                  "to move the airframe in a tick";
        return;
    }
    verSpeed = verMax_IN;
    horSpeed = horDegPerS;
}

QVector<double> WaypointSimulator::computeMidpoint(int i) const
{
    QVector<double> corner{0, 0, 0};
    if (waypointContainer.size() < 2) {
        return corner;
    }
    const Record &a = waypointContainer.at(i - 1);
    const Record &b = waypointContainer.at(i);
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double angle = std::atan2(dy, dx);
    const double sign = a[2] > b[2] ? -1.0 : 1.0;
    const double tH = std::sqrt(dx * dx + dy * dy) / horSpeed;
    const double tV = std::abs((b[2] - a[2]) / verSpeed);
    // Seconds until the first of the two motions ends.
    const double t = tH > tV ? tV : tH;
    corner[0] = a[0] + std::cos(angle) * t * horSpeed;
    corner[1] = a[1] + std::sin(angle) * t * horSpeed;
    corner[2] = a[2] + sign * t * verSpeed;
    return corner;
}

std::optional<WaypointSimulator::Record> WaypointSimulator::waypointAt(int i) const
{
    if (waypointContainer.isEmpty() || i >= waypointContainer.size()) {
        QMessageLogger().info("Waypoint list empty or out of index.");
        return std::nullopt;
    }
    return waypointContainer.at(i);
}

void WaypointSimulator::StartSim()
{
    SkyvaneDronesoftware *c = controller();
    if (!c || waypointContainer.isEmpty()) {
        return;
    }
    // A start during a run begins afresh rather than inheriting the interrupted segment.
    if (simTimer->isActive()) {
        resetSimulation();
    }
    segmentStart = waypointContainer.at(0);
    const Record &first = waypointContainer.at(0);
    currentX = first[0];
    currentY = first[1];
    currentZ = first[2];
    currentHeading = first[3];
    segmentTarget = waypointAt(targetIndex);
    if (!segmentTarget) {
        return;
    }
    c->showDrone();
    simTimer->start(kTickMs);
}

void WaypointSimulator::SimulationStep()
{
    SkyvaneDronesoftware *c = controller();
    if (!c) {
        return;
    }
    if (!segmentTarget) {
        qCWarning(lcSimulator) << "Simulation step without a segment to fly; ignored";
        return;
    }
    const int intervalMs = simTimer->interval();
    const double dt = intervalMs / 1000.0;
    simTime += intervalMs;
    emit simTimeChanged();

    const Record &target = *segmentTarget;

    // Each axis heads for the target from where the airframe is, and never steps past it, so
    // it arrives also when the airframe started off the segment or the speeds are high.
    const double remDeg = std::hypot(currentX - target[0], currentY - target[1]);
    if (remDeg > kHorizontalBandDeg) {
        const double stepDeg = std::min(horSpeed * dt, remDeg);
        currentX += (target[0] - currentX) / remDeg * stepDeg;
        currentY += (target[1] - currentY) / remDeg * stepDeg;
    } else if (!horizontalDone) {
        currentX = target[0];
        currentY = target[1];
        horizontalDone = true;
    }

    const double remM = target[2] - currentZ;
    if (std::abs(remM) > kVerticalBandM) {
        currentZ += std::copysign(std::min(verSpeed * dt, std::abs(remM)), remM);
    } else if (!verticalDone) {
        currentZ = target[2];
        verticalDone = true;
    }

    // Signed turn in [-180, 180]: the shorter way round.
    const double turnDeg = std::remainder(target[3] - currentHeading, 360.0);
    if (std::abs(turnDeg) > kHeadingBandDeg) {
        currentHeading += std::copysign(std::min(headingRate * dt, std::abs(turnDeg)), turnDeg);
    } else if (!headingDone) {
        currentHeading = target[3];
        headingDone = true;
    }

    c->updateDrone(currentX, currentY, currentZ, currentHeading);

    if (horizontalDone && verticalDone && headingDone) {
        horizontalDone = false;
        verticalDone = false;
        headingDone = false;
        ++targetIndex;
        if (targetIndex >= waypointContainer.size()) {
            resetSimulation();
            return;
        }
        segmentStart = waypointAt(targetIndex - 1);
        segmentTarget = waypointAt(targetIndex);
    }
}

void WaypointSimulator::resetSimulation()
{
    // The run's own state resets even without a controller to show it, so that the list and
    // the run never disagree once a controller is back.
    SkyvaneDronesoftware *c = controller();
    if (simTimer) {
        simTimer->stop();
    }
    simTime = 0;
    emit simTimeChanged();
    horizontalDone = false;
    verticalDone = false;
    headingDone = false;
    targetIndex = 1;
    if (c) {
        c->hideDrone();
    }
    if (waypointContainer.isEmpty()) {
        segmentStart.reset();
        segmentTarget.reset();
        return;
    }
    segmentStart = waypointContainer.at(0);
    segmentTarget = waypointAt(1);
    if (c) {
        const Record &first = waypointContainer.at(0);
        c->updateDrone(first[0], first[1], first[2], first[3]);
    }
}

double WaypointSimulator::getSimulationTime() const
{
    return simTime;
}

QString WaypointSimulator::simTimeString() const
{
    return QString::number(simTime / 1000.0, 'g', 6);
}
