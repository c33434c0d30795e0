/*
 * Loads the program's main document once into a real window and checks the result from outside,
 * through item properties, geometry and synthetic mouse input. The first slot builds the engine
 * and window and keeps pointers into the item tree; the last deletes the engine. In between, the
 * tests find items by shown text or object name and measure them against each other. They share
 * that one window in declaration order, so its size, waypoints and simulated time carry over from
 * one test to the next. The closing test drives the whole chain of button, scene click, controller
 * and simulator timer.
 */
#include <QtTest>

#include <QFontDatabase>
#include <QFontInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include "Globe/SceneQuickView.h"
#include "MessageRecorder.h"
#include "scene/SkyvaneDronesoftware.h"
#include "simulator/WaypointSimulator.h"

/// The compiled window and component documents, loaded as the program loads them: font
/// loaders, the layout of the view and both panels over any window size, the buttons, and
/// the panels letting mouse input through to the view.
class DocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fontLoadersReportKorvexFamilies_data();
    void fontLoadersReportKorvexFamilies();
    void textsUseTheirLoadersFamilies();
    void layoutFollowsTheWindow_data();
    void layoutFollowsTheWindow();
    void infoPanelShowsInitialValues();
    void resetButtonLogsAndZeroesTime();
    void panelsPassMouseInputToTheView_data();
    void panelsPassMouseInputToTheView();
    void missionFliesFromTheButtons();

private:
    QQuickItem *textItem(const QString &text) const;
    QRectF rectIn(QQuickItem *item, QQuickItem *reference) const;

    // Owns the window and all items under it; the three pointers below are borrowed and die with
    // it.
    QQmlApplicationEngine *m_engine = nullptr;
    QQuickWindow *m_window = nullptr;
    QQuickItem *m_root = nullptr;
    Globe::SceneQuickView *m_view = nullptr;
};

void DocumentsTest::initTestCase()
{
    // The types must be registered before the load: a document that uses an unknown type fails to
    // load, and the root object list stays empty.
    qmlRegisterType<Globe::SceneQuickView>("SkyvaneDronesoftware", 1, 0, "SceneView");
    qmlRegisterType<SkyvaneDronesoftware>("SkyvaneDronesoftware", 1, 0, "SkyvaneDronesoftware");
    qmlRegisterType<WaypointSimulator>("SkyvaneDronesoftware", 1, 0, "WaypointSimulator");

    m_engine = new QQmlApplicationEngine;
    m_engine->addImportPath(QStringLiteral(GLOBE_QML_MODULE_DIR));
    m_engine->load(QUrl(QStringLiteral("qrc:/SkyvaneDroneSoftware/main.qml")));
    QCOMPARE(m_engine->rootObjects().size(), 1);
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    QVERIFY(m_window);
    m_window->resize(1280, 800);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    m_view = m_window->findChild<Globe::SceneQuickView *>();
    QVERIFY(m_view);
    // The view's parent item also holds both panels and the font loader properties, so the other
    // tests search from here.
    m_root = m_view->parentItem();
    QVERIFY(m_root);
}

void DocumentsTest::cleanupTestCase()
{
    // Also runs when the setup failed early; the pointer is then still null or holds an engine
    // without a usable window, and both can be deleted.
    delete m_engine;
}

void DocumentsTest::fontLoadersReportKorvexFamilies_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("family");
    QTest::newRow("black") << "font_korvexBlack"
                           << "Korvex-Black.otf"
                           << "Korvex-Black";
    QTest::newRow("bold") << "font_korvexBold"
                          << "Korvex-Bold.otf"
                          << "Korvex-Bold";
    QTest::newRow("condensed black") << "font_korvexCondensedBlack"
                                     << "KorvexCondensed-Black.otf"
                                     << "KorvexCondensed-Black";
    QTest::newRow("condensed bold") << "font_korvexCondensedBold"
                                    << "KorvexCondensed-Bold.otf"
                                    << "KorvexCondensed-Bold";
    QTest::newRow("condensed light") << "font_korvexCondensedLight"
                                     << "KorvexCondensed-Light.otf"
                                     << "KorvexCondensed-Light";
    QTest::newRow("condensed medium") << "font_korvexCondensedMedium"
                                      << "KorvexCondensed-Medium.otf"
                                      << "KorvexCondensed-Medium";
    QTest::newRow("condensed regular") << "font_korvexCondensedRegular"
                                       << "KorvexCondensed-Regular.otf"
                                       << "KorvexCondensed-Regular";
    // The one row where property and file disagree in weight: the regular property loads the light
    // file, so expecting a regular face here would fail.
    QTest::newRow("regular is the light face") << "font_korvexRegular"
                                               << "Korvex-Light.otf"
                                               << "Korvex-Light";
    QTest::newRow("medium") << "font_korvexMedium"
                            << "Korvex-Medium.otf"
                            << "Korvex-Medium";
}

void DocumentsTest::fontLoadersReportKorvexFamilies()
{
    QFETCH(QString, property);
    QFETCH(QString, file);
    QFETCH(QString, family);

    auto *loader = m_root->property(qPrintable(property)).value<QObject *>();
    QVERIFY(loader);
    QCOMPARE(loader->property("source").toUrl(),
             QUrl("qrc:/SkyvaneDroneSoftware/flightscape/Resources/Fonts/" + file));
    QCOMPARE(loader->property("status").toInt(), 1); // FontLoader.Ready
    QCOMPARE(loader->property("name").toString(), family);
    // The loader's name is only a request; the loaded file itself must carry that family.
    QVERIFY2(QFontDatabase().families().contains(family), qPrintable(family));
}

void DocumentsTest::textsUseTheirLoadersFamilies()
{
    // QFontInfo gives the family the font system really matched, while the QFont itself would only
    // repeat the requested name and hide a fallback.
    const auto resolved = [](QQuickItem *item) {
        return QFontInfo(item->property("font").value<QFont>()).family();
    };
    QCOMPARE(resolved(textItem("MAX SPEED VERT.")), QStringLiteral("Korvex-Medium"));
    QCOMPARE(resolved(textItem("SIMULATION TIME [S]")), QStringLiteral("Korvex-Medium"));
    QCOMPARE(resolved(textItem("SIMULATION")), QStringLiteral("Korvex-Bold"));
    auto *start = m_root->findChild<QQuickItem *>(QStringLiteral("simulateButton"));
    QVERIFY(start);
    QCOMPARE(resolved(start), QStringLiteral("Korvex-Medium"));
}

void DocumentsTest::layoutFollowsTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    // The widths decide whether the panels overlap. The info panel ends at (w + 500) / 2 and the
    // simulation panel starts at w - 300: 890 and 980 at width 1280, but 700 and 600 at width 900,
    // an overlap of 100.
    QTest::newRow("wide") << QSize(1280, 800);
    QTest::newRow("narrow") << QSize(900, 600);
    QTest::newRow("tall") << QSize(1000, 1000);
}

void DocumentsTest::layoutFollowsTheWindow()
{
    QFETCH(QSize, size);
    m_window->resize(size);
    // The window system may apply a resize later, so the geometry is read only once the content
    // item has the new size.
    QTRY_COMPARE(m_window->contentItem()->size(), QSizeF(size));
    const double w = size.width();
    const double h = size.height();

    QCOMPARE(rectIn(m_root, m_window->contentItem()), QRectF(0, 0, w, h));
    QCOMPARE(rectIn(m_view, m_root), QRectF(0, 0.02 * h, w, 0.98 * h));

    // The info panel: bottom centre, 50 above the bottom edge.
    QQuickItem *info = textItem("AIRFRAME ID")->parentItem();
    // At 1280 x 800 this is x 390, y 670, 500 wide and 80 high.
    QCOMPARE(rectIn(info, m_root), QRectF((w - 500) / 2, h - 50 - 80, 500, 80));

    // The simulation panel: the right 300 units over the full height, its box and buttons.
    QQuickItem *start = m_root->findChild<QQuickItem *>(QStringLiteral("simulateButton"));
    QQuickItem *reset = m_root->findChild<QQuickItem *>(QStringLiteral("resetSimButton"));
    QVERIFY(start && reset);
    // Box and panel are reached by climbing from the button, so an extra item wrapped around the
    // button would shift both and fail the rectangles below.
    QQuickItem *box = start->parentItem();
    QQuickItem *panel = box->parentItem();
    QCOMPARE(rectIn(panel, m_root), QRectF(w - 300, 0, 300, h));
    QCOMPARE(rectIn(box, panel), QRectF(25, 85, 250, 120));
    // Measured against the panel, not the box: with the box at (25, 85), the button sits at (25,
    // 15) inside it.
    QCOMPARE(rectIn(start, panel), QRectF(50, 100, 200, 40));
    QCOMPARE(rectIn(reset, panel), QRectF(50, 150, 200, 40));
    QCOMPARE(start->property("text").toString(), QStringLiteral("START SIMULATION"));
    QCOMPARE(reset->property("text").toString(), QStringLiteral("RESET"));

    // Declared later, drawn above: the simulation panel covers the info panel's right end.
    QVERIFY(info->z() == panel->z());
    // Siblings with equal z are painted in child order, so the larger index lies on top.
    QVERIFY(m_root->childItems().indexOf(panel) > m_root->childItems().indexOf(info));
    QVERIFY(m_root->childItems().indexOf(info) > m_root->childItems().indexOf(m_view));
}

void DocumentsTest::infoPanelShowsInitialValues()
{
    // Takes every child of the panel in order, so the comparison also fixes the sequence of labels
    // and values. Other tests rely on the time value being the last child.
    const QList<QQuickItem *> values = textItem("MAX SPEED VERT.")->parentItem()->childItems();
    QStringList texts;
    for (QQuickItem *item : values)
        texts << item->property("text").toString();
    QCOMPARE(texts, (QStringList{"MAX SPEED VERT.", "0", "MAX SPEED HORI.", "0", "AIRFRAME ID",
                                 "N.A.", "SIMULATION TIME [S]", "0"}));
}

void DocumentsTest::resetButtonLogsAndZeroesTime()
{
    QQuickItem *reset = m_root->findChild<QQuickItem *>(QStringLiteral("resetSimButton"));
    QVERIFY(reset);
    const QPoint centre =
        reset->mapToScene(QPointF(reset->width() / 2, reset->height() / 2)).toPoint();

    int lines = 0;
    {
        // The line comes from console.log, a debug line: it stays out of the test log.
        MessageRecorder log(MessageRecorder::Forward::AllButDebug);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre);
        // Read inside the block, while the recorder still exists.
        lines = log.count(QStringLiteral("Reset button clicked. QML."));
    }

    QCOMPARE(lines, 2);
    QCOMPARE(textItem("SIMULATION TIME [S]")->parentItem()->childItems().last()->property("text"),
             QVariant(QStringLiteral("0")));
}

void DocumentsTest::panelsPassMouseInputToTheView_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("reachesView");
    QTest::newRow("info panel") << "info" << true;
    QTest::newRow("info panel text") << "info text" << true;
    QTest::newRow("simulation panel") << "panel" << true;
    QTest::newRow("button box") << "box" << true;
    QTest::newRow("start button") << "button" << false;
}

void DocumentsTest::panelsPassMouseInputToTheView()
{
    QFETCH(QString, where);
    QFETCH(bool, reachesView);
    // At this width the panels lie apart, so a press meets only the panel its row names.
    m_window->resize(1280, 800);
    QTRY_COMPARE(m_window->contentItem()->width(), 1280.0);

    QQuickItem *start = m_root->findChild<QQuickItem *>(QStringLiteral("simulateButton"));
    QQuickItem *info = textItem("AIRFRAME ID")->parentItem();
    QPointF local;
    QQuickItem *item = nullptr;
    if (where == "info") {
        item = info;
        // Points are local to the chosen item. Here (10, 70) becomes (400, 740) in the window, as
        // the panel starts at (390, 670).
        local = QPointF(10, 70);
    } else if (where == "info text") {
        item = textItem("AIRFRAME ID");
        local = QPointF(5, 5);
    } else if (where == "panel") {
        item = start->parentItem()->parentItem();
        // Far below the button box, which ends at 205 in the panel.
        local = QPointF(150, 600);
    } else if (where == "box") {
        item = start->parentItem();
        // Left of both buttons, which start 25 into the box.
        local = QPointF(10, 60);
    } else {
        // Catches every other name, so a new row needs its own branch above or it will press the
        // start button instead.
        item = start;
        local = QPointF(100, 20);
    }
    const QPoint point = item->mapToScene(local).toPoint();

    int presses = 0;
    const auto connection = connect(m_view, &Globe::SceneQuickView::mousePressed, this,
                                    [&presses](QMouseEvent &) { ++presses; });
    QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, point);
    // The lambda holds a reference to the local counter, so it must be gone before this function
    // returns. A check that can return early must not stand between connecting and this line.
    disconnect(connection);
    QCOMPARE(presses, reachesView ? 1 : 0);
}

void DocumentsTest::missionFliesFromTheButtons()
{
    auto *controller = m_root->findChild<SkyvaneDronesoftware *>();
    QVERIFY(controller);
    // Presses of the preceding test reached the view and may have added waypoints, so this comes
    // before the check that relies on having none.
    QVERIFY(QMetaObject::invokeMethod(controller, "removeAll", Q_ARG(int, 0)));
    QQuickItem *time = textItem("SIMULATION TIME [S]")->parentItem()->childItems().last();
    // A failed QVERIFY in here leaves only the lambda; the test is marked as failed but its
    // remaining steps still run. The point (100, 20) is the middle of a 200 x 40 button.
    const auto clickButton = [this](const char *name) {
        QQuickItem *button = m_root->findChild<QQuickItem *>(QLatin1String(name));
        QVERIFY(button);
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier,
                          button->mapToScene(QPointF(100, 20)).toPoint());
    };

    // With no waypoint a start changes nothing.
    clickButton("simulateButton");
    // Ten ticks of the 10 ms timer, enough for a wrongly started run to show in the time text.
    QTest::qWait(100);
    QCOMPARE(time->property("text").toString(), QStringLiteral("0"));

    // Two clicks on the scene give two waypoints; the answer to each click comes later, and
    // a press before it would drop the pending click.
    QSignalSpy added(controller, &SkyvaneDronesoftware::AddWaypointTriggered);
    // Both points lie inside the view, left of the simulation panel and above the info panel.
    for (const QPoint point : {QPoint(300, 300), QPoint(520, 420)}) {
        const int before = added.count();
        QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, point);
        QTRY_COMPARE(added.count(), before + 1);
    }
    clickButton("simulateButton");
    // The text is in seconds, so the timer must have ticked more than ten times.
    QTRY_VERIFY(time->property("text").toString().toDouble() > 0.1);

    clickButton("resetSimButton");
    QCOMPARE(time->property("text").toString(), QStringLiteral("0"));
    // The zero above could be a cleared counter under a timer that still runs; a second zero after
    // this wait shows that the timer has stopped too.
    QTest::qWait(100);
    QCOMPARE(time->property("text").toString(), QStringLiteral("0"));
}

// Returns the first text item whose text matches exactly, so "SIMULATION" does not find
// "SIMULATION TIME [S]". The class name is compared by prefix because QML may append a suffix to
// it. A miss aborts the whole program, which is why callers use the result without a null check.
QQuickItem *DocumentsTest::textItem(const QString &text) const
{
    const auto items = m_root->findChildren<QQuickItem *>();
    for (QQuickItem *item : items) {
        if (QByteArray(item->metaObject()->className()).startsWith("QQuickText") &&
            item->property("text").toString() == text)
            return item;
    }
    qFatal("no text item \"%s\"", qPrintable(text));
}

// Maps the item's own rectangle, from (0, 0) to its size, so the result holds both position and
// size in the reference's coordinates, however deeply the item is nested.
QRectF DocumentsTest::rectIn(QQuickItem *item, QQuickItem *reference) const
{
    return item->mapRectToItem(reference, QRectF(0, 0, item->width(), item->height()));
}

// Supplies a main function with the GUI application object that windows and fonts need.
QTEST_MAIN(DocumentsTest)
#include "DocumentsTest.moc"
