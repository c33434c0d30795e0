/*
 * Drives a real simulator through a real controller and view, and checks the drawn path, the
 * airframe, the simulated time and the log. Input arrives as the controller's own signals, and
 * most runs advance by calling the tick slot by hand, so results are exact tick counts and not
 * wall-clock times. One last case leaves the ticking to the real timer. The expected values in the
 * row tables follow from the default speeds, 10 m/s vertically and 0.0001 degrees per second
 * horizontally, and from a 10 ms tick.
 */
#include <QMetaMethod>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>

#include "Globe/Graphic.h"
#include "Globe/GraphicListModel.h"
#include "Globe/GraphicsOverlay.h"
#include "Globe/Polyline.h"
#include "Globe/SceneQuickView.h"
#include "MessageRecorder.h"
#include "scene/SkyvaneDronesoftware.h"
#include "simulator/WaypointSimulator.h"

using Record = QVector<double>;
using Records = QVector<Record>;

namespace {

// Compared with the logged text as a whole, so it has to stay in step with the wording the
// simulator uses.
const QString kMissingRecord = QStringLiteral("Waypoint list empty or out of index.");

// A controller set up on a view that is in no window, and a simulator beside it.
struct Rig
{
    // Members are destroyed in reverse order: the simulator first, then the controller, then the
    // view. The tests that need another order build the objects themselves.
    Globe::SceneQuickView view;
    SkyvaneDronesoftware controller;
    WaypointSimulator simulator;

    // With join false the simulator exists but has not met the controller, so a test can send
    // signals and call slots ahead of setWorld.
    explicit Rig(bool join = true)
    {
        controller.setSceneView(&view);
        if (join) {
            simulator.setWorld(&controller);
        }
    }

    // On joining, the simulator's timer becomes a direct child of the controller, so it is looked
    // up there. The result is null before the join, which running() reads as not running.
    QTimer *timer() const
    {
        return controller.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    }
    bool running() const { return timer() && timer()->isActive(); }
    // A record is longitude and latitude in degrees, then altitude in metres; it must hold all
    // three, as the indexing is not guarded here. The objects share one thread, so the connected
    // slots have finished when the emit returns.
    void add(const Record &r) { emit controller.AddWaypointTriggered(Point(r[0], r[1], r[2])); }
    void addAll(const Records &records)
    {
        for (const Record &r : records) {
            add(r);
        }
    }
    void move(int index, const Record &r)
    {
        emit controller.UpdateWaypoints(index, Point(r[0], r[1], r[2]));
    }
    // Runs the slot at once, in the same thread. True means only that the slot was found and
    // called, not that the airframe moved. A started timer cannot add ticks of its own between
    // steps, because these tests do not return to the event loop while stepping.
    bool step() { return QMetaObject::invokeMethod(&simulator, "SimulationStep"); }
    Globe::GraphicListModel *lines() const { return controller.midpointOverlay->graphics(); }
    Globe::Polyline line(int i) const { return Globe::Polyline(lines()->at(i)->geometry()); }
    bool droneShown() const { return controller.droneOverlay->isVisible(); }
    // The point can be read while the overlay is hidden, which is how the tests see where a
    // finished run has parked the airframe.
    Point drone() const { return Point(controller.droneOverlay->graphics()->at(0)->geometry()); }
};

bool near(const Point &p, const Record &r)
{
    // One tolerance serves degrees and metres alike. It is a thousandth of the 1e-6 degrees flown
    // in a default tick, so an airframe one tick off does not pass. A NaN coordinate makes the
    // comparison false and so counts as not near.
    const double eps = 1e-9;
    return std::abs(p.x() - r[0]) < eps && std::abs(p.y() - r[1]) < eps &&
           std::abs(p.z() - r[2]) < eps;
}

QString show(const Point &p)
{
    // Longitude and latitude get twelve significant digits, since the default six would print
    // 47.0000844 as 47.0001 and hide the difference a failure is about.
    return QStringLiteral("(%1, %2, %3)").arg(p.x(), 0, 'g', 12).arg(p.y(), 0, 'g', 12).arg(p.z());
}

} // namespace

/// The simulator against a real controller: expected-path overlay, airframe and timer.
class TestWaypointSimulator : public QObject
{
    Q_OBJECT

private slots:
    void metaObjectFace();
    void construction();
    void joinedFromQml();
    void nothingReachesItBeforeSetWorld();
    void setWorldJoins();
    // Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
    // name once for each row.
    void corner_data();
    void corner();
    void refusedSpeedLimits_data();
    void refusedSpeedLimits();
    void moveRedrawsNeighbourPairs_data();
    void moveRedrawsNeighbourPairs();
    void planningModeOnly();
    void runs_data();
    void runs();
    void singleRecord();
    void simTimeString_data();
    void simTimeString();
    void restartDuringRun();
    void clearDuringRun();
    void addedDuringRunIsFlownTo();
    void movedDuringRunKeepsSegmentAndArrives();
    void controllerDestroyedFirst();
    void viewDestroyedFirst();
    void realTimerSmoke();

private:
    // Steps until the run ends; the tick on which it ended, or -1 past maxTicks.
    static int flyToEnd(Rig &rig, int maxTicks);
};

// Checks for the end after each step, so the count includes the tick that stopped the run, as
// endTick does in runs_data(). A run that is already stopped still takes one step and gives 1. A
// step that cannot be invoked also gives -1.
int TestWaypointSimulator::flyToEnd(Rig &rig, int maxTicks)
{
    for (int tick = 1; tick <= maxTicks; ++tick) {
        if (!rig.step()) {
            return -1;
        }
        if (!rig.running()) {
            return tick;
        }
    }
    return -1;
}

void TestWaypointSimulator::metaObjectFace()
{
    // Pins what QML and invokeMethod see of the class. They look members up by name at run time,
    // so a renamed slot or property would still compile and fail only when used.
    const QMetaObject &mo = WaypointSimulator::staticMetaObject;
    QCOMPARE(mo.className(), "WaypointSimulator");
    QCOMPARE(mo.superClass(), &QQuickItem::staticMetaObject);
    // moc lists signals first, then slots, then invokable methods, each group in declaration
    // order. The comparison by index therefore fixes the order as well as the signatures; moving a
    // declaration within its group fails this test.
    const QList<QByteArray> methods{"simTimeChanged()",
                                    "SimulationStep()",
                                    "AddPoint(Point)",
                                    "UpdateWaypointLocation(int,Point)",
                                    "StartSim()",
                                    "SetMaxSpeed(double,double)",
                                    "ClearWaypointContainer()",
                                    "setWorld(SkyvaneDronesoftware*)",
                                    "resetSimulation()",
                                    "getSimulationTime()"};
    // The offset skips what is inherited from QQuickItem, so a method added to the class fails
    // here until it is listed above.
    QCOMPARE(mo.methodCount() - mo.methodOffset(), methods.size());
    for (int i = 0; i < methods.size(); ++i) {
        QCOMPARE(mo.method(mo.methodOffset() + i).methodSignature(), methods.at(i));
    }
    QCOMPARE(mo.method(mo.methodOffset() + 7).parameterNames().value(0), "_3DWorld_IN");

    QCOMPARE(mo.propertyCount() - mo.propertyOffset(), 2);
    // Write-only: QML can assign the controller to this property but cannot read it back.
    const QMetaProperty world = mo.property(mo.propertyOffset());
    QCOMPARE(world.name(), "_3DWorld_IN");
    QVERIFY(world.isWritable());
    QVERIFY(!world.isReadable());
    const QMetaProperty text = mo.property(mo.propertyOffset() + 1);
    QCOMPARE(text.name(), "simTimeString");
    QVERIFY(text.isReadable());
    QVERIFY(!text.isWritable());
    QCOMPARE(text.notifySignal().methodSignature(), QByteArray("simTimeChanged()"));
}

void TestWaypointSimulator::construction()
{
    WaypointSimulator simulator;
    QCOMPARE(simulator.getSimulationTime(), 0.0);
    QCOMPARE(simulator.simTimeString(), QStringLiteral("0"));
    QVERIFY(!simulator.parentItem());
}

void TestWaypointSimulator::joinedFromQml()
{
    qmlRegisterType<Globe::SceneQuickView>("SimulatorTest", 1, 0, "SceneView");
    qmlRegisterType<SkyvaneDronesoftware>("SimulatorTest", 1, 0, "SkyvaneDronesoftware");
    qmlRegisterType<WaypointSimulator>("SimulatorTest", 1, 0, "WaypointSimulator");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // Covers both ways of joining from QML: one simulator calls setWorld() once it is complete,
    // the other gets the controller through its property. The controller's sceneView is bound in
    // the same document. The root's property reads simTimeString through a binding, which also
    // shows that the text reaches QML.
    component.setData("import QtQuick 2.15\n"
                      "import SimulatorTest 1.0\n"
                      "Item {\n"
                      "    property string shown: byCall.simTimeString\n"
                      "    SceneView { id: view }\n"
                      "    SkyvaneDronesoftware { id: controller; objectName: 'controller';"
                      " sceneView: view }\n"
                      "    WaypointSimulator { id: byCall;"
                      " Component.onCompleted: setWorld(controller) }\n"
                      "    WaypointSimulator { _3DWorld_IN: controller }\n"
                      "}\n",
                      QUrl());
    // Declared after the engine, so the created objects are destroyed before the engine they
    // belong to.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    auto *controller = root->findChild<SkyvaneDronesoftware *>("controller");
    QVERIFY(controller);
    // Each simulator handed its timer to the controller.
    QCOMPARE(controller->findChildren<QTimer *>(QString(), Qt::FindDirectChildrenOnly).size(), 2);
    QCOMPARE(root->property("shown").toString(), QStringLiteral("0"));
}

void TestWaypointSimulator::nothingReachesItBeforeSetWorld()
{
    Rig rig(false);
    // Copied before anything is sent, to show later that neither the calls nor the refused null
    // world moved the airframe.
    const Point parked = rig.drone();
    {
        MessageRecorder log;
        rig.add({0, 47, 50});
        rig.add({0, 47, 60});
        emit rig.controller.SimulateClicked();
        QVERIFY(QMetaObject::invokeMethod(&rig.simulator, "StartSim"));
        rig.simulator.resetSimulation();
        QVERIFY(rig.step());
        // All the calls above together leave exactly one warning; the null world below adds the
        // second.
        QCOMPARE(log.count(QtWarningMsg), 1);

        rig.simulator.setWorld(nullptr);
        QCOMPARE(log.count(QtWarningMsg), 2);
    }
    QVERIFY(!rig.timer());
    QCOMPARE(rig.lines()->size(), 0);
    QVERIFY(near(rig.drone(), {parked.x(), parked.y(), parked.z()}));

    // The two waypoints announced before the join never reached the list.
    MessageRecorder log;
    rig.simulator.setWorld(&rig.controller);
    // The silence is the proof that the list is empty. Two records would start a run, and a single
    // one would log the missing-record message, as singleRecord() shows.
    emit rig.controller.SimulateClicked();
    QVERIFY(!rig.running());
    QVERIFY(!rig.droneShown());
    QCOMPARE(log.count(QtInfoMsg), 0);
    QCOMPARE(log.count(QtWarningMsg), 0);
}

void TestWaypointSimulator::setWorldJoins()
{
    Rig rig(false);
    // Shown beforehand so that the check after the join proves setWorld() hid the airframe, and
    // not that it was hidden all along.
    rig.controller.showDrone();
    QSignalSpy timeChanged(&rig.simulator, &WaypointSimulator::simTimeChanged);
    QVERIFY(!rig.timer());

    rig.simulator.setWorld(&rig.controller);

    QVERIFY(rig.timer());
    QVERIFY(!rig.timer()->isActive());
    QVERIFY(!rig.droneShown());
    QCOMPARE(timeChanged.count(), 1);
    // Each signal is connected once: two announcements, two records, one pair of lines.
    rig.add({0, 47, 50});
    rig.add({0.001, 47, 50});
    // With each signal connected twice, the two announcements would leave four records, hence
    // three pairs and six lines.
    QCOMPARE(rig.lines()->size(), 2);
}

// The corner is where the slanted part of a leg ends. Both motions start together at their own
// speeds, and the corner is the point reached when the shorter one is done; the other then
// continues alone. With no height or no distance to cover, that motion takes no time and the
// corner is the start itself.
void TestWaypointSimulator::corner_data()
{
    QTest::addColumn<Record>("a");
    QTest::addColumn<Record>("b");
    QTest::addColumn<Record>("limits"); // horizontal m/s, vertical m/s; empty: defaults
    QTest::addColumn<Record>("corner");

    QTest::newRow("same altitude")
        << Record{0, 47, 50} << Record{0.001, 47.001, 50} << Record{} << Record{0, 47, 50};
    QTest::newRow("same place") << Record{0, 47, 50} << Record{0, 47, 80} << Record{}
                                << Record{0, 47, 50};
    // The 10 m climb takes 1 s at 10 m/s. In that second the airframe covers 0.0001 of the 0.001
    // degrees, so the rest is flown level at 60 m.
    QTest::newRow("climb, vertical ends first")
        << Record{0, 47, 50} << Record{0.001, 47, 60} << Record{} << Record{0.0001, 47, 60};
    // The horizontal distance is 0.005 degrees, or 50 s, and the 20 m descent takes 2 s. The
    // corner therefore lies 2/50 of the way along both axes.
    QTest::newRow("descent, vertical ends first")
        << Record{0, 0, 50} << Record{0.003, 0.004, 30} << Record{}
        << Record{0.003 * 2 / 50, 0.004 * 2 / 50, 30};
    // 0.0001 degrees takes 1 s, in which the airframe climbs 10 of the 50 m. The corner is above
    // the target's position at 60 m and the rest is a vertical climb.
    QTest::newRow("climb, horizontal ends first")
        << Record{0, 47, 50} << Record{0, 47.0001, 100} << Record{} << Record{0, 47.0001, 60};
    // 10 m/s is 3600 / 6371071.03 deg/s: the horizontal motion takes 1.7697 s, the climb 2 s.
    const double tH = 0.001 / (3600 / 6371071.03);
    QTest::newRow("speed limits 10 and 5") << Record{0, 47, 50} << Record{0.001, 47, 60}
                                           << Record{10, 5} << Record{0.001, 47, 50 + 5 * tH};
}

void TestWaypointSimulator::corner()
{
    QFETCH(Record, a);
    QFETCH(Record, b);
    QFETCH(Record, limits);
    QFETCH(Record, corner);
    Rig rig;
    // The limits go out before the waypoints, so the pair is drawn with them from the start.
    if (!limits.isEmpty()) {
        emit rig.controller.updateSimSpeedLimits(limits[0], limits[1]);
    }
    rig.add(a);
    // A lone waypoint has no neighbour to be joined to, so lines appear only from the second on.
    QCOMPARE(rig.lines()->size(), 0);
    rig.add(b);
    QCOMPARE(rig.lines()->size(), 2);
    // The first line runs from waypoint a to the corner and the second from the corner to b. Both
    // ends at the corner are checked, so a gap between the lines fails.
    const Globe::Polyline first = rig.line(0);
    const Globe::Polyline second = rig.line(1);
    QVERIFY2(near(first.pointAt(0), a), qPrintable(show(first.pointAt(0))));
    QVERIFY2(near(first.pointAt(1), corner), qPrintable(show(first.pointAt(1))));
    QVERIFY2(near(second.pointAt(0), corner), qPrintable(show(second.pointAt(0))));
    QVERIFY2(near(second.pointAt(1), b), qPrintable(show(second.pointAt(1))));
}

void TestWaypointSimulator::refusedSpeedLimits_data()
{
    QTest::addColumn<double>("horizontal");
    QTest::addColumn<double>("vertical");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("zero horizontal") << 0.0 << 5.0;
    QTest::newRow("negative horizontal") << -10.0 << 5.0;
    // NaN needs its own row: it compares false with everything, so a check for values at or below
    // zero does not catch it.
    QTest::newRow("NaN horizontal") << std::nan("") << 5.0;
    QTest::newRow("zero vertical") << 10.0 << 0.0;
    QTest::newRow("infinite vertical") << 10.0 << inf;
    // Finite in metres per second, but infinite or 0 in degrees per second.
    QTest::newRow("1e308 horizontal") << 1e308 << 5.0;
    QTest::newRow("largest horizontal") << std::numeric_limits<double>::max() << 5.0;
    QTest::newRow("smallest horizontal") << 5e-324 << 5.0;
    // Above 0, but a tick's step moves nothing.
    QTest::newRow("1e-300 horizontal") << 1e-300 << 5.0;
    QTest::newRow("smallest vertical") << 10.0 << 5e-324;
}

void TestWaypointSimulator::refusedSpeedLimits()
{
    QFETCH(double, horizontal);
    QFETCH(double, vertical);
    Rig rig;
    {
        MessageRecorder log;
        emit rig.controller.updateSimSpeedLimits(horizontal, vertical);
        QCOMPARE(log.count(QtWarningMsg), 1);
    }
    // The default speeds still make the climb's corner.
    rig.add({0, 47, 50});
    rig.add({0.001, 47, 60});
    // Each row has one bad value, and the pair must be refused as a whole. Had the good vertical 5
    // been kept, the climb would take 2 s and put the corner at 0.0002; a kept horizontal 10 m/s
    // would put it near 0.000565.
    QVERIFY(near(rig.line(0).pointAt(1), {0.0001, 47, 60}));
}

void TestWaypointSimulator::moveRedrawsNeighbourPairs_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("moved");
    QTest::addColumn<QVector<int>>("replacedPairs"); // pair a holds lines 2a - 2 and 2a - 1

    // Pair a joins waypoints a - 1 and a, so moving waypoint i touches pairs i and i + 1 where
    // they exist. The first and last waypoints have a single pair, and a lone one has none.
    QTest::newRow("first of three") << 3 << 0 << QVector<int>{1};
    QTest::newRow("middle of three") << 3 << 1 << QVector<int>{1, 2};
    QTest::newRow("last of three") << 3 << 2 << QVector<int>{2};
    QTest::newRow("only waypoint") << 1 << 0 << QVector<int>{};
    // Index 3 is one past the end of three waypoints: the move is refused with a warning and no
    // line is replaced.
    QTest::newRow("no such waypoint") << 3 << 3 << QVector<int>{};
}

void TestWaypointSimulator::moveRedrawsNeighbourPairs()
{
    QFETCH(int, count);
    QFETCH(int, moved);
    QFETCH(QVector<int>, replacedPairs);
    Rig rig;
    Records records;
    for (int i = 0; i < count; ++i) {
        records.append({0.001 * i, 47, 50});
    }
    rig.addAll(records);
    // QPointer turns null when its graphic is deleted. With raw pointers, a new graphic allocated
    // at the old address could pass for the one that was there before.
    QVector<QPointer<Globe::Graphic>> before;
    for (int i = 0; i < rig.lines()->size(); ++i) {
        before.append(rig.lines()->at(i));
    }

    MessageRecorder log;
    const Record target{0.0005, 47.002, 50};
    rig.move(moved, target);
    const bool exists = moved < count;
    QCOMPARE(log.count(QtWarningMsg), exists ? 0 : 1);
    if (exists) {
        records[moved] = target;
    }

    QCOMPARE(rig.lines()->size(), 2 * (count - 1));
    for (int pair = 1; pair < count; ++pair) {
        for (int line = 2 * pair - 2; line <= 2 * pair - 1; ++line) {
            // Kept means the same living object at the same index. Untouched pairs must not be
            // rebuilt, and replaced lines must go in where the old ones were, or the pairs after
            // them would shift.
            const bool kept = before.at(line) && rig.lines()->at(line) == before.at(line);
            QCOMPARE(kept, !replacedPairs.contains(pair));
        }
        // Same altitudes: the corner is the previous waypoint.
        QVERIFY(near(rig.line(2 * pair - 2).pointAt(0), records.at(pair - 1)));
        QVERIFY(near(rig.line(2 * pair - 2).pointAt(1), records.at(pair - 1)));
        QVERIFY(near(rig.line(2 * pair - 1).pointAt(1), records.at(pair)));
    }
}

void TestWaypointSimulator::planningModeOnly()
{
    Rig rig;
    // With viewMode set, the announcements draw nothing and the simulate signal starts no run,
    // without even the missing-record message.
    rig.controller.viewMode = true;
    rig.add({0, 47, 50});
    rig.add({0.001, 47, 50});
    QCOMPARE(rig.lines()->size(), 0);
    MessageRecorder log;
    emit rig.controller.SimulateClicked();
    QVERIFY(!rig.running());
    QCOMPARE(log.count(QtInfoMsg), 0);
}

void TestWaypointSimulator::runs_data()
{
    QTest::addColumn<Records>("records");
    QTest::addColumn<Record>("limits"); // horizontal m/s, vertical m/s; empty: defaults
    // The tick that stops the run. Coming within tolerance of a target does not end a segment; the
    // next tick does, by snapping to it. A run whose waypoints coincide is within tolerance from
    // the start and so ends on tick 1.
    QTest::addColumn<int>("endTick");

    QTest::newRow("same place") << Records{{0, 47, 50}, {0, 47, 50}} << Record{} << 1;
    // 0.1 m a tick: within 0.05 m after tick 100, snapped on 101.
    QTest::newRow("climb 10 m") << Records{{0, 47, 50}, {0, 47, 60}} << Record{} << 101;
    QTest::newRow("descent 10 m") << Records{{0, 47, 60}, {0, 47, 50}} << Record{} << 101;
    // 1.055e-4 deg at 1e-6 deg a tick: within 1e-5 deg after tick 96, snapped on 97.
    QTest::newRow("diagonal") << Records{{0, 47, 50}, {0.0000633, 47.0000844, 50}} << Record{}
                              << 97;
    // Each 1 m leg takes ten ticks of 0.1 m plus one to snap, so 11 per segment and 22 in all.
    QTest::newRow("two segments") << Records{{0, 47, 50}, {0, 47, 51}, {0, 47, 50}} << Record{}
                                  << 22;
    // One step would carry both axes past the target: each lands on it, then is snapped.
    QTest::newRow("fast") << Records{{0, 47, 50}, {0.0001055, 47, 50.5}} << Record{1000, 100} << 2;
}

void TestWaypointSimulator::runs()
{
    QFETCH(Records, records);
    QFETCH(Record, limits);
    QFETCH(int, endTick);
    Rig rig;
    if (!limits.isEmpty()) {
        emit rig.controller.updateSimSpeedLimits(limits[0], limits[1]);
    }
    rig.addAll(records);
    emit rig.controller.SimulateClicked();
    QVERIFY(rig.running());
    QVERIFY(rig.droneShown());
    // The tick counts in the table and the times below rest on this interval of 10 ms.
    QCOMPARE(rig.timer()->interval(), 10);

    // Stops one tick short, so that the last step can be watched alone. Ending early fails inside
    // the loop and ending late fails after the last step.
    for (int tick = 1; tick < endTick; ++tick) {
        QVERIFY(rig.step());
        QVERIFY2(rig.running(), qPrintable(QStringLiteral("ended on tick %1").arg(tick)));
    }
    QCOMPARE(rig.simulator.getSimulationTime(), 10.0 * (endTick - 1));
    QVERIFY(rig.droneShown());

    QVector<double> reported;
    // Reads the time inside the signal, because by the time step() returns the closing reset has
    // already put it back to 0.
    connect(&rig.simulator, &WaypointSimulator::simTimeChanged, this,
            [&] { reported.append(rig.simulator.getSimulationTime()); });
    QVERIFY(rig.step());
    QVERIFY(!rig.running());
    // The last tick first reports its own time and the reset then reports 0. For the 10 m climb
    // that is 1010, then 0.
    QCOMPARE(reported, (QVector<double>{10.0 * endTick, 0.0}));
    QCOMPARE(rig.simulator.simTimeString(), QStringLiteral("0"));
    QVERIFY(!rig.droneShown());
    // The reset parks the airframe on the first waypoint, not on the last one it reached.
    QVERIFY2(near(rig.drone(), records.first()), qPrintable(show(rig.drone())));
}

void TestWaypointSimulator::singleRecord()
{
    Rig rig;
    // With an empty list, both starting and resetting are silent and leave the airframe where the
    // set-up put it.
    const Point parked = rig.drone();
    {
        MessageRecorder log;
        emit rig.controller.SimulateClicked();
        rig.simulator.resetSimulation();
        QCOMPARE(log.count(QtInfoMsg), 0);
    }
    QVERIFY(near(rig.drone(), {parked.x(), parked.y(), parked.z()}));

    const Record only{1, 2, 30};
    rig.add(only);
    MessageRecorder log;
    // One waypoint makes no segment: the start logs the missing second record and no run begins.
    emit rig.controller.SimulateClicked();
    QCOMPARE(log.count(QtInfoMsg, kMissingRecord), 1);
    QVERIFY(!rig.running());
    QVERIFY(!rig.droneShown());

    rig.simulator.resetSimulation();
    QCOMPARE(log.count(QtInfoMsg, kMissingRecord), 2);
    // The reset logs the message again but still places the airframe on the one record there is.
    QVERIFY(near(rig.drone(), only));
    QVERIFY(!rig.droneShown());
}

void TestWaypointSimulator::simTimeString_data()
{
    // Time is kept in milliseconds and shown in seconds with up to six significant digits, so
    // 999999 s is still written out and 1000000 s switches to exponent form.
    QTest::addColumn<int>("tickMs"); // 0: no tick
    QTest::addColumn<QString>("text");
    QTest::newRow("start") << 0 << "0";
    QTest::newRow("one tick") << 10 << "0.01";
    QTest::newRow("920 ms") << 920 << "0.92";
    QTest::newRow("999999 s") << 999999000 << "999999";
    QTest::newRow("1e6 s") << 1000000000 << "1e+06";
}

void TestWaypointSimulator::simTimeString()
{
    QFETCH(int, tickMs);
    QFETCH(QString, text);
    Rig rig;
    rig.addAll({{0, 47, 50}, {0, 47, 60}});
    emit rig.controller.SimulateClicked();
    // A tick adds the timer's interval, read afresh every tick.
    if (tickMs > 0) {
        // One long tick stands in for a very long run. The climb does not end on this first tick,
        // which matters because the closing reset would put the time back to 0.
        rig.timer()->setInterval(tickMs);
        QVERIFY(rig.step());
    }
    QCOMPARE(rig.simulator.getSimulationTime(), double(tickMs));
    QCOMPARE(rig.simulator.property("simTimeString").toString(), text);
}

void TestWaypointSimulator::restartDuringRun()
{
    Rig rig;
    rig.addAll({{0, 47, 50}, {0, 47, 60}});
    emit rig.controller.SimulateClicked();
    for (int tick = 0; tick < 50; ++tick) {
        QVERIFY(rig.step());
    }
    // A second start halfway begins again from the first waypoint: 101 more ticks are needed,
    // where resuming after 50 would take 51.
    emit rig.controller.SimulateClicked();
    QCOMPARE(rig.simulator.getSimulationTime(), 0.0);
    QVERIFY(rig.running());
    QVERIFY(rig.droneShown());
    QCOMPARE(flyToEnd(rig, 200), 101);
}

void TestWaypointSimulator::clearDuringRun()
{
    Rig rig;
    rig.addAll({{0, 47, 50}, {0, 47, 60}});
    emit rig.controller.SimulateClicked();
    for (int tick = 0; tick < 10; ++tick) {
        QVERIFY(rig.step());
    }
    emit rig.controller.RemoveAllTriggered();
    QVERIFY(!rig.running());
    QCOMPARE(rig.simulator.getSimulationTime(), 0.0);
    QVERIFY(!rig.droneShown());
    // Ten ticks had raised the airframe to 51 m, so it was put back. A reset on an empty list
    // leaves the airframe alone, so the first waypoint has to be used before the list is cleared.
    QVERIFY(near(rig.drone(), {0, 47, 50}));

    MessageRecorder log;
    emit rig.controller.SimulateClicked();
    QVERIFY(!rig.running());
    // No message means no record is left; a single leftover would log the missing-record text.
    QCOMPARE(log.count(QtInfoMsg), 0);
}

void TestWaypointSimulator::addedDuringRunIsFlownTo()
{
    Rig rig;
    rig.addAll({{0, 47, 50}, {0, 47, 60}});
    emit rig.controller.SimulateClicked();
    QVERIFY(rig.step());
    rig.add({0, 47, 50});
    // 101 ticks up to the second waypoint and 101 down to the third, one of them done.
    QCOMPARE(flyToEnd(rig, 300), 201);
}

void TestWaypointSimulator::movedDuringRunKeepsSegmentAndArrives()
{
    Rig rig;
    const double lon = 0.0000305;
    rig.addAll({{0, 47, 50}, {lon, 47, 50}, {lon, 47.00005, 50}});
    emit rig.controller.SimulateClicked();
    QVERIFY(rig.step());
    // The segment under way keeps its copy; the next one starts from the moved record, which
    // leaves the airframe below the line from there to the last waypoint.
    rig.move(1, {lon, 47.0001, 50});

    // Starts at the lowest possible latitude, so the first sampled position replaces it.
    double highestLat = -90;
    int ticks = 0;
    // The limit of 1000 ticks turns a run that never arrives into a failure instead of a hang.
    while (rig.running() && ticks < 1000) {
        QVERIFY(rig.step());
        ++ticks;
        if (rig.running()) {
            highestLat = std::max(highestLat, rig.drone().y());
        }
    }
    QVERIFY2(!rig.running(), "the run did not end");
    // The last waypoint is the northernmost point the airframe may reach. Flying to the moved
    // waypoint first would take it towards 47.0001. The 1e-12 allows for rounding only.
    QVERIFY2(highestLat <= 47.00005 + 1e-12, qPrintable(QString::number(highestLat, 'g', 12)));
}

void TestWaypointSimulator::controllerDestroyedFirst()
{
    auto view = std::make_unique<Globe::SceneQuickView>();
    auto controller = std::make_unique<SkyvaneDronesoftware>();
    controller->setSceneView(view.get());
    WaypointSimulator simulator;
    simulator.setWorld(controller.get());
    emit controller->AddWaypointTriggered(Point(0, 47, 50));
    emit controller->AddWaypointTriggered(Point(0, 47, 60));
    emit controller->SimulateClicked();
    // Destroyed in mid-run, and its child timer goes with it. The simulator, declared last,
    // outlives it here, against the usual order.
    controller.reset();

    MessageRecorder log;
    QVERIFY(QMetaObject::invokeMethod(&simulator, "SimulationStep"));
    QVERIFY(QMetaObject::invokeMethod(&simulator, "StartSim"));
    simulator.resetSimulation();
    // The tick, the start and the reset must all cope without a controller, and together they log
    // one warning.
    QCOMPARE(log.count(QtWarningMsg), 1);
}

void TestWaypointSimulator::viewDestroyedFirst()
{
    auto view = std::make_unique<Globe::SceneQuickView>();
    SkyvaneDronesoftware controller;
    controller.setSceneView(view.get());
    WaypointSimulator simulator;
    simulator.setWorld(&controller);
    emit controller.AddWaypointTriggered(Point(0, 47, 50));
    emit controller.AddWaypointTriggered(Point(0, 47, 60));
    emit controller.SimulateClicked();
    // The view goes while a run is under way and the controller still stands, so both remaining
    // objects must notice the loss.
    view.reset();

    MessageRecorder log;
    QCOMPARE(controller.sceneView(), nullptr);
    controller.setCameraView(true);
    QVERIFY(QMetaObject::invokeMethod(&simulator, "SimulationStep"));
    emit controller.RemoveAllTriggered();
    QVERIFY(log.count(QtWarningMsg) >= 2);

    // A new view gets the whole set-up, and the simulator's list starts empty with it.
    Globe::SceneQuickView second;
    controller.setSceneView(&second);
    QCOMPARE(second.graphicsOverlays()->size(), 9);
    QCOMPARE(simulator.getSimulationTime(), 0.0);
    emit controller.AddWaypointTriggered(Point(0, 47, 50));
    // This proves the old list is gone: had the two earlier waypoints survived, this one would
    // have made a third and drawn a pair at once.
    QCOMPARE(controller.midpointOverlay->graphics()->size(), 0);
    emit controller.AddWaypointTriggered(Point(0, 47, 60));
    QCOMPARE(controller.midpointOverlay->graphics()->size(), 2);
}

void TestWaypointSimulator::realTimerSmoke()
{
    Rig rig;
    rig.addAll({{0, 47, 50}, {0, 47, 51}});
    // Created before the start, so that it counts every change of time in the run.
    QSignalSpy timeChanged(&rig.simulator, &WaypointSimulator::simTimeChanged);
    emit rig.controller.SimulateClicked();
    // Waiting here runs the event loop, which lets the timer fire by itself. The flight needs
    // about 110 ms, so 5 s leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.running(), 5000);
    // Eleven ticks, then the closing reset.
    QCOMPARE(timeChanged.count(), 12);
    QVERIFY(!rig.droneShown());
    QVERIFY(near(rig.drone(), {0, 47, 50}));
}

// Creates the application object and runs the private slots as tests. The .moc include below is
// needed because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestWaypointSimulator)
#include "WaypointSimulatorTest.moc"
