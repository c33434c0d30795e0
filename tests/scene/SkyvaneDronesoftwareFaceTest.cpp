/*
 * Pins the controller's interface as Qt's meta-object system exposes it, and its behaviour while
 * it has no scene view. The first tests compare the static meta-object's methods, signals and
 * properties by position, text and type, because string-based connections and QML depend on
 * exactly these. The later ones build a controller of their own and go through its properties,
 * signals and public fields, with a WaypointRecorder as the receiving side. Where a warning is
 * expected, it is announced before the call that logs it.
 */
#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <QtTest>

#include "Globe/ElevationSourceListModel.h"
#include "Globe/Scene.h"
#include "Globe/Surface.h"
#include "Globe/TiledElevationSource.h"
#include "MessageRecorder.h"
#include "WaypointRecorder.h"
#include "scene/SkyvaneDronesoftware.h"

/// The controller's meta-object face as QML and the simulator use it, and what it offers
/// before any scene view is set.
class SkyvaneDronesoftwareFaceTest : public QObject
{
    Q_OBJECT

private slots:
    void methodsInDeclarationOrder();
    void signaturesAsTheSimulatorConnects();
    void propertiesAndTheirTypes();
    void classFace();
    void sysAutoStartReadsNotAvailable();
    // Qt Test fills the table from this first, then runs speedLimitsFormatted() once per row.
    void speedLimitsFormatted_data();
    void speedLimitsFormatted();
    void displayStringsAreReadOnly();
    void simulateAndSpeedLimitsReachTheSimulator();
    void withoutViewHasSceneAndNoOverlays();
    void operationsWithoutViewDoNothing();
};

void SkyvaneDronesoftwareFaceTest::methodsInDeclarationOrder()
{
    const QMetaObject &mo = SkyvaneDronesoftware::staticMetaObject;
    // moc lists signals ahead of invokable methods, with the order of declaration kept inside both
    // groups.
    const QList<QByteArray> expected = {"sceneViewChanged()",
                                        "AddWaypointTriggered(Point)",
                                        "UpdateWaypoints(int,Point)",
                                        "RemoveAllTriggered()",
                                        "SimulateClicked()",
                                        "sysAutoStartChanged()",
                                        "verSpeedMaxChanged()",
                                        "horSpeedMaxChanged()",
                                        "updateSimSpeedLimits(double,double)",
                                        "setCameraView(bool)",
                                        "simulate()",
                                        "removeAll(int)"};
    // methodCount() includes the methods inherited from QQuickItem; taking off the offset leaves
    // the class's own twelve.
    QCOMPARE(mo.methodCount() - mo.methodOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaMethod method = mo.method(mo.methodOffset() + i);
        QCOMPARE(method.methodSignature(), expected.at(i));
        // Indexes 0 to 8 are signals; the last three are invokable methods, not slots.
        QCOMPARE(method.methodType(), i < 9 ? QMetaMethod::Signal : QMetaMethod::Method);
        QCOMPARE(method.access(), QMetaMethod::Public);
        QCOMPARE(method.returnType(), int(QMetaType::Void));
    }

    // Signatures carry no parameter names, so swapping the two doubles of updateSimSpeedLimits
    // would show up here but not above.
    const auto names = [&](int i) { return mo.method(mo.methodOffset() + i).parameterNames(); };
    QCOMPARE(names(1), QList<QByteArray>{"position_IN"});
    QCOMPARE(names(2), (QList<QByteArray>{"waypointID_IN", "waypoint_IN"}));
    QCOMPARE(names(8), (QList<QByteArray>{"horizontal_IN", "vertical_IN"}));
    QCOMPARE(names(9), QList<QByteArray>{"viewMode_IN"});
    QCOMPARE(names(11), QList<QByteArray>{"mode_IN"});
}

void SkyvaneDronesoftwareFaceTest::signaturesAsTheSimulatorConnects()
{
    const QMetaObject &mo = SkyvaneDronesoftware::staticMetaObject;
    const auto signalIndex = [&](const char *signature) {
        // An unknown signature yields -1, which stays negative after the subtraction and so
        // matches no expected index. Normalizing drops the blank in "int, Point".
        return mo.indexOfSignal(QMetaObject::normalizedSignature(signature).constData()) -
               mo.methodOffset();
    };
    QCOMPARE(signalIndex("AddWaypointTriggered(Point)"), 1);
    QCOMPARE(signalIndex("UpdateWaypoints(int, Point)"), 2);
    QCOMPARE(signalIndex("RemoveAllTriggered()"), 3);
    QCOMPARE(signalIndex("SimulateClicked()"), 4);
    QCOMPARE(signalIndex("updateSimSpeedLimits(double, double)"), 8);
    // The lookup compares text, so the qualified type name makes a different signature.
    QVERIFY(mo.indexOfSignal("AddWaypointTriggered(Globe::Point)") < 0);

    // The position type is matched by its name, never through a registered meta-type.
    QCOMPARE(QMetaType::type("Point"), int(QMetaType::UnknownType));

    SkyvaneDronesoftware controller;
    WaypointRecorder recorder(&controller);
    QVERIFY(recorder.connectedAll());
    // SIGNAL and SLOT strings are matched at run time: a mismatch compiles, logs a warning and
    // returns an invalid connection. Qt Test also fails the test if the announced warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("QObject::connect: .*"));
    QVERIFY(!QObject::connect(&controller, SIGNAL(AddWaypointTriggered(Globe::Point)), &recorder,
                              SLOT(AddPoint(Point))));
}

void SkyvaneDronesoftwareFaceTest::propertiesAndTheirTypes()
{
    const QMetaObject &mo = SkyvaneDronesoftware::staticMetaObject;
    QCOMPARE(mo.propertyCount() - mo.propertyOffset(), 4);
    struct Expected
    {
        const char *name;
        const char *type;
        const char *notify;
        bool writable;
    };
    const Expected expected[] = {
        {"sceneView", "Globe::SceneQuickView*", "sceneViewChanged()", true},
        {"sysAutoStartString", "QString", "sysAutoStartChanged()", false},
        {"horSpeedMaxString", "QString", "horSpeedMaxChanged()", false},
        {"verSpeedMaxString", "QString", "verSpeedMaxChanged()", false}};
    for (int i = 0; i < 4; ++i) {
        const QMetaProperty property = mo.property(mo.propertyOffset() + i);
        QCOMPARE(property.name(), expected[i].name);
        QCOMPARE(property.typeName(), expected[i].type);
        // A property without a notify signal would give an empty signature here and fail.
        QCOMPARE(property.notifySignal().methodSignature(), QByteArray(expected[i].notify));
        QCOMPARE(property.isWritable(), expected[i].writable);
        // These are the defaults of a plain Q_PROPERTY; a RESET, CONSTANT, FINAL or USER in the
        // declaration would fail one of them.
        QVERIFY(property.isReadable());
        QVERIFY(property.isDesignable());
        QVERIFY(property.isScriptable());
        QVERIFY(property.isStored());
        QVERIFY(!property.isUser());
        QVERIFY(!property.isResettable());
        QVERIFY(!property.isConstant());
        QVERIFY(!property.isFinal());
    }
}

void SkyvaneDronesoftwareFaceTest::classFace()
{
    const QMetaObject &mo = SkyvaneDronesoftware::staticMetaObject;
    QCOMPARE(mo.className(), "SkyvaneDronesoftware");
    QCOMPARE(mo.superClass(), &QQuickItem::staticMetaObject);
    QCOMPARE(mo.classInfoCount() - mo.classInfoOffset(), 0);
    QCOMPARE(mo.enumeratorCount() - mo.enumeratorOffset(), 0);
    // Counts constructors marked Q_INVOKABLE, not the ordinary C++ ones.
    QCOMPARE(mo.constructorCount(), 0);

    SkyvaneDronesoftware controller;
    QCOMPARE(controller.qt_metacast("SkyvaneDronesoftware"), static_cast<void *>(&controller));
    // qt_metacast() returns an untyped pointer, so the expected one has to be converted to
    // QQuickItem before it becomes void *: the two addresses may differ.
    QCOMPARE(controller.qt_metacast("QQuickItem"),
             static_cast<void *>(static_cast<QQuickItem *>(&controller)));
}

void SkyvaneDronesoftwareFaceTest::sysAutoStartReadsNotAvailable()
{
    SkyvaneDronesoftware controller;
    const QString line = QStringLiteral("Sys autostart default value executed.");
    {
        MessageRecorder log(MessageRecorder::Forward::AllButDebug);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(controller.property("sysAutoStartString").toString(), QStringLiteral("N.A."));
        // Three reads give three equal lines, so the text is worked out at each read and nothing
        // else is logged at debug level.
        QCOMPARE(log.messages(QtDebugMsg), QStringList({line, line, line}));
    }
    controller.sysAutoStart = 0;
    {
        MessageRecorder log(MessageRecorder::Forward::AllButDebug);
        QCOMPARE(controller.sysAutoStartString(), QStringLiteral("0"));
        // Another negative number is shown as it is, so being below zero does not by itself mean
        // "N.A."; the initial -1 does.
        controller.sysAutoStart = -7;
        QCOMPARE(controller.sysAutoStartString(), QStringLiteral("-7"));
        QVERIFY(log.messages(QtDebugMsg).isEmpty());
    }
}

void SkyvaneDronesoftwareFaceTest::speedLimitsFormatted_data()
{
    QTest::addColumn<double>("limit");
    QTest::addColumn<QString>("text");
    QTest::newRow("initial zero") << 0.0 << "0";
    QTest::newRow("fraction") << 2.5 << "2.5";
    // Six significant digits are kept: 123.4567 has seven and is rounded to 123.457.
    QTest::newRow("six digits kept") << 123.4567 << "123.457";
    QTest::newRow("below a million") << 999999.0 << "999999";
    // With six digits, the 'g' format changes to an exponent from 1e6 upwards and below 1e-4, so
    // these rows sit on both sides of each limit.
    QTest::newRow("a million") << 1e6 << "1e+06";
    QTest::newRow("ten-thousandth") << 0.0001 << "0.0001";
    QTest::newRow("below a ten-thousandth") << 0.00001 << "1e-05";
    QTest::newRow("negative") << -0.00002 << "-2e-05";
}

void SkyvaneDronesoftwareFaceTest::speedLimitsFormatted()
{
    QFETCH(double, limit);
    QFETCH(QString, text);
    SkyvaneDronesoftware controller;
    QCOMPARE(controller.property("horSpeedMaxString").toString(), QStringLiteral("0"));
    QCOMPARE(controller.property("verSpeedMaxString").toString(), QStringLiteral("0"));
    // Plain fields, with no setter or signal in between: the strings follow because they are
    // formatted when read.
    controller.horSpeedMax = limit;
    controller.verSpeedMax = limit;
    QCOMPARE(controller.property("horSpeedMaxString").toString(), text);
    QCOMPARE(controller.property("verSpeedMaxString").toString(), text);
}

void SkyvaneDronesoftwareFaceTest::displayStringsAreReadOnly()
{
    SkyvaneDronesoftware controller;
    QVERIFY(!controller.setProperty("horSpeedMaxString", QStringLiteral("9")));
    QVERIFY(!controller.setProperty("verSpeedMaxString", QStringLiteral("9")));
    QVERIFY(!controller.setProperty("sysAutoStartString", QStringLiteral("9")));
    // setProperty() also returns false when it creates a dynamic property, so a value is read back
    // as well.
    QCOMPARE(controller.horSpeedMaxString(), QStringLiteral("0"));
}

void SkyvaneDronesoftwareFaceTest::simulateAndSpeedLimitsReachTheSimulator()
{
    SkyvaneDronesoftware controller;
    WaypointRecorder recorder(&controller);
    // One call by name, as QML makes it, and one direct call: each has to reach the recorder once.
    QVERIFY(QMetaObject::invokeMethod(&controller, "simulate"));
    controller.simulate();
    QCOMPARE(recorder.simulations, 2);

    // Invoking a signal by name emits it. The two values differ, so a swap would be seen.
    QVERIFY(QMetaObject::invokeMethod(&controller, "updateSimSpeedLimits", Q_ARG(double, 1.5),
                                      Q_ARG(double, 2.5)));
    QCOMPARE(recorder.speedLimits.size(), 1);
    QCOMPARE(recorder.speedLimits.first(), qMakePair(1.5, 2.5));
}

void SkyvaneDronesoftwareFaceTest::withoutViewHasSceneAndNoOverlays()
{
    SkyvaneDronesoftware controller;
    QVERIFY(controller.scene);
    QVERIFY(controller.scene->basemap());
    // Parented to the controller, the scene is deleted along with it.
    QCOMPARE(controller.scene->parent(), &controller);
    QCOMPARE(controller.sceneView(), nullptr);
    QCOMPARE(controller.property("sceneView").value<QObject *>(), nullptr);
    QVERIFY(!controller.markerOverlay);
    QVERIFY(!controller.droneOverlay);
    QVERIFY(!controller.pinSymbol);
    QVERIFY(!controller.graphicParent);
    // A null time means the wheel stopwatch has not been started yet.
    QVERIFY(controller.wheelTimer.isNull());

    Globe::ElevationSourceListModel *sources = controller.scene->baseSurface()->elevationSources();
    QCOMPARE(sources->size(), 1);
    auto *elevation = qobject_cast<Globe::TiledElevationSource *>(sources->at(0));
    QVERIFY(elevation);
    // Scheme and path are compared but not the host, so moving the service to another host leaves
    // the test passing.
    QCOMPARE(elevation->url().scheme(), QStringLiteral("https"));
    QCOMPARE(elevation->url().path(), QStringLiteral("/services/world-elevation/terrain"));
    QVERIFY(!elevation->url().hasQuery());
    QVERIFY(!elevation->url().hasFragment());

    QCOMPARE(controller.cameraLatitude, 0.0);
    QCOMPARE(controller.cameraLongitude, 0.0);
    QCOMPARE(controller.cameraAltitude, 1000.0);
    QCOMPARE(controller.sysAutoStart, -1);
}

void SkyvaneDronesoftwareFaceTest::operationsWithoutViewDoNothing()
{
    SkyvaneDronesoftware controller;
    WaypointRecorder recorder(&controller);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setCameraView needs a scene view.*"));
    controller.setCameraView(true);
    // The refusal comes before any state changes: neither the mode nor the stored angles move.
    QVERIFY(!controller.viewMode);
    QCOMPARE(controller.cameraHeading, 0.0);
    QCOMPARE(controller.cameraPitch, 0.0);
    QVERIFY(!controller.camera.isValid());

    // The QML-facing and the simulator's operations refuse likewise instead of crashing.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("removeAll needs a scene view.*"));
    controller.removeAll(0);
    QCOMPARE(recorder.removals, 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("drawMidpointLines needs .*"));
    controller.drawMidpointLines({0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("updateDrone needs .*"));
    controller.updateDrone(1, 2, 3, 4);
    // The altitude, the third argument, is stored even though the drone cannot be drawn.
    QCOMPARE(controller.droneAltitude, 3.0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("showDrone needs .*"));
    controller.showDrone();

    // The operations behind a click and a press: nothing drawn, nothing selected.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("addWaypoint needs .*"));
    controller.addWaypoint(Globe::Point(1, 2, 50));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("selectWaypoint needs .*"));
    controller.selectWaypoint(0);
    // Index 0 names no waypoint yet, and -1 stands for no selection.
    QCOMPARE(controller.selected, -1);
    QVERIFY(!controller.markerOverlay);
}

QTEST_MAIN(SkyvaneDronesoftwareFaceTest)
#include "SkyvaneDronesoftwareFaceTest.moc"
