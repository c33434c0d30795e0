#include <QtTest>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include "ProgramRun.h"

/// The program as a user starts it: its window comes up with a usable size showing the scene
/// view and both panels, clicks on the ground plan a mission, its executable carries no QML
/// source, and a window document that cannot be loaded ends it with an error instead of
/// leaving it running without a window.
class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void executableHoldsNoDocumentSource_data();
    void executableHoldsNoDocumentSource();
    void executableHoldsCompiledUnits();
    void showsWindowWithViewAndPanels();
    void plansMissionByClicks();
    void missingKitModuleEndsWithError();
};

namespace {

constexpr int kStartTimeoutMs = ProgramRun::kStartTimeoutMs;
// Generous: it only bounds a failure, a machine with every core busy draws slowly.
constexpr int kPictureTimeoutMs = 60000;
constexpr int kPicturePollMs = 250;
constexpr int kSimulationPanelWidthPx = 300;
// Distinct colours in the view's area beyond which it shows a scene rather than a fill.
constexpr int kSceneColoursMin = 20;
// A marker is a 20 px disc at the waypoint 50 m above the clicked ground, which perspective
// moves a little away from the view's centre.
constexpr int kMarkerSearchPx = 40;
constexpr int kMarkerPixelsMin = 60;
// The path between two waypoints crosses the box around their midpoint.
constexpr int kPathPixelsMin = 10;
// The README's picture of a mission.
constexpr int kMissionPictureWidthPx = 800;

QByteArray executableBytes()
{
    QFile file(QStringLiteral(SKYVANE_PROGRAM));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString artifactPath(const QString &name)
{
    const QString artifacts = qEnvironmentVariable("GLOBE_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    return artifacts + QLatin1Char('/') + name;
}

bool near(const QColor &a, const QColor &b, int tolerance = 24)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

/// Share of the view's area (left of the simulation panel, above the info panel) that is not
/// the root rectangle's white: where the view draws nothing, the white shows through.
double drawnShare(const QImage &window)
{
    const int top = int(window.height() * 0.02) + 2;
    const int bottom = window.height() - 140;
    const int right = window.width() - kSimulationPanelWidthPx - 2;
    int drawn = 0;
    int total = 0;
    for (int y = top; y < bottom; y += 4) {
        for (int x = 0; x < right; x += 4) {
            ++total;
            if (!near(window.pixelColor(x, y), Qt::white, 8))
                ++drawn;
        }
    }
    return total ? double(drawn) / total : 0.0;
}

/// Distinct colours in the view's area left of the simulation panel.
int distinctColours(const QImage &window)
{
    QSet<QRgb> colours;
    for (int y = int(window.height() * 0.02) + 2; y < window.height() - 140; y += 3)
        for (int x = 0; x < window.width() - kSimulationPanelWidthPx - 2; x += 3)
            colours.insert(window.pixel(x, y) & 0xFFFFFF);
    return colours.size();
}

QPoint startButton(const QImage &window)
{
    return QPoint(window.width() - 150, 85 + 15 + 3);
}

/// Whether at least that many pixels of the colour are drawn around the window position.
bool colourNear(const QImage &window, QPoint at, const QColor &colour, int pixelsMin)
{
    int pixels = 0;
    const QRect box = QRect(at - QPoint(kMarkerSearchPx, kMarkerSearchPx),
                            QSize(2 * kMarkerSearchPx, 2 * kMarkerSearchPx))
                          .intersected(window.rect());
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (near(window.pixelColor(x, y), colour, 16))
                ++pixels;
    return pixels >= pixelsMin;
}

bool markerNear(const QImage &window, QPoint at, const QColor &colour)
{
    return colourNear(window, at, colour, kMarkerPixelsMin);
}

/// The window's picture once it shows what is wanted, or the last one when that never comes.
template <typename Wanted> QImage waitForPicture(const ProgramRun &run, Wanted wanted)
{
    QElapsedTimer clock;
    clock.start();
    QImage window = run.grab();
    while (!wanted(window) && clock.elapsed() < kPictureTimeoutMs && run.isRunning()) {
        QTest::qWait(kPicturePollMs);
        window = run.grab();
    }
    return window;
}

/// The first frames come before the scene's base data: the picture once the panels are drawn
/// and the view shows more than a flat fill.
QImage waitForScene(const ProgramRun &run)
{
    return waitForPicture(run, [](const QImage &window) {
        return !window.isNull() &&
               near(window.pixelColor(startButton(window)), QColor("#00a2ff")) &&
               distinctColours(window) > kSceneColoursMin;
    });
}

} // namespace

void ProgramTest::executableHoldsNoDocumentSource_data()
{
    // Only source text has these; a compiled unit keeps names and string literals, not these.
    QTest::addColumn<QByteArray>("marker");
    QTest::newRow("import line") << QByteArray("import QtQuick");
    QTest::newRow("own module import") << QByteArray("import SkyvaneDronesoftware");
    QTest::newRow("folder import") << QByteArray("import \"flightscape/\"");
    QTest::newRow("root object") << QByteArray("ApplicationWindow {");
    QTest::newRow("binding") << QByteArray("anchors.fill: parent");
    QTest::newRow("font loader") << QByteArray("readonly property FontLoader");
    QTest::newRow("handler") << QByteArray("onClicked: droneSoftware.simulate()");
    QTest::newRow("geometry binding") << QByteArray("height: parent.height * 0.98");
}

void ProgramTest::executableHoldsNoDocumentSource()
{
    QFETCH(QByteArray, marker);
    const QByteArray bytes = executableBytes();
    QVERIFY2(!bytes.isEmpty(), SKYVANE_PROGRAM);
    QVERIFY2(!bytes.contains(marker), marker.constData());
    // The same text spelled as UTF-16, as some tables store strings.
    const QString text = QString::fromLatin1(marker);
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QVERIFY2(!bytes.contains(utf16), marker.constData());
}

void ProgramTest::executableHoldsCompiledUnits()
{
    // Each compiled unit starts with this magic; both documents must be there.
    const QByteArray bytes = executableBytes();
    QVERIFY(bytes.count("qv4cdata") >= 2);
}

void ProgramTest::showsWindowWithViewAndPanels()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty(),
             "xwininfo (x11-utils) is needed to find the program's window");
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);

    ProgramRun run(QStringLiteral(SKYVANE_PROGRAM));
    QVERIFY(run.start());
    const QRect geometry = run.waitForWindow();
    QVERIFY2(run.isRunning(), qPrintable(run.output()));
    QVERIFY2(
        geometry.width() >= 640 && geometry.height() >= 480,
        qPrintable(QStringLiteral("window %1x%2").arg(geometry.width()).arg(geometry.height())));
    // The platform gave no size, so the program took a share of the screen, centred.
    QVERIFY(screen->geometry().contains(geometry));
    QVERIFY((geometry.center() - screen->availableGeometry().center()).manhattanLength() <= 2);

    const QImage window = waitForScene(run);
    window.save(artifactPath(QStringLiteral("program-window.png")));

    const int w = window.width();
    // The root rectangle shows in the strip above the view.
    QVERIFY(near(window.pixelColor(w / 4, 2), Qt::white));
    // The simulation panel: black over the right 300 units, buttons in their box.
    QVERIFY(near(window.pixelColor(w - 290, window.height() / 2), Qt::black));
    QVERIFY(near(window.pixelColor(startButton(window)), QColor("#00a2ff")));
    QVERIFY(near(window.pixelColor(w - 150, 85 + 65 + 3), QColor("gray")));
    QVERIFY(near(window.pixelColor(w - 300 + 30, 90), QColor("#1a1a1a"), 8));
    // The view draws the scene over the whole of its area, not a flat fill.
    QVERIFY2(drawnShare(window) > 0.9, qPrintable(QString::number(drawnShare(window))));
    QVERIFY2(distinctColours(window) > kSceneColoursMin,
             qPrintable(QString::number(distinctColours(window))));

    const QString log = run.stop();
    // No document reported a warning, and the airframe identifier was read once, by its text.
    QVERIFY2(!log.contains(QStringLiteral("qrc:/SkyvaneDroneSoftware/")), qPrintable(log));
    QCOMPARE(log.count(QStringLiteral("Sys autostart default value executed.")), 1);
}

void ProgramTest::plansMissionByClicks()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(),
             "xdotool is needed to click in the program's window");
    ProgramRun run(QStringLiteral(SKYVANE_PROGRAM));
    QVERIFY(run.start());
    const QRect geometry = run.waitForWindow();
    QVERIFY2(!geometry.isEmpty(), qPrintable(run.output()));
    const QImage scene = waitForScene(run);

    // Far enough apart that no click lands within the marker pick tolerance of another.
    const QSize view(scene.width() - kSimulationPanelWidthPx, scene.height());
    const QVector<QPoint> clicks = {{int(view.width() * 0.14), int(view.height() * 0.62)},
                                    {int(view.width() * 0.36), int(view.height() * 0.24)},
                                    {int(view.width() * 0.60), int(view.height() * 0.50)},
                                    {int(view.width() * 0.82), int(view.height() * 0.20)}};
    QImage window;
    for (int i = 0; i < clicks.size(); ++i) {
        const QPoint at = geometry.topLeft() + clicks[i];
        QProcess xdotool;
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                       QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                       QStringLiteral("1")});
        QVERIFY(xdotool.waitForFinished(kStartTimeoutMs));
        QCOMPARE(xdotool.exitCode(), 0);
        // The newest waypoint is selected (green); the one before turns red.
        window = waitForPicture(run, [&clicks, i](const QImage &picture) {
            return markerNear(picture, clicks[i], QColor("green")) &&
                   (i == 0 || markerNear(picture, clicks[i - 1], QColor("red")));
        });
        QVERIFY2(markerNear(window, clicks[i], QColor("green")),
                 qPrintable(QStringLiteral("no selected marker near click %1").arg(i)));
        if (i > 0)
            QVERIFY2(markerNear(window, clicks[i - 1], QColor("red")),
                     qPrintable(QStringLiteral("marker %1 still selected").arg(i - 1)));
    }
    for (int i = 1; i < clicks.size(); ++i)
        QVERIFY2(
            colourNear(window, (clicks[i - 1] + clicks[i]) / 2, QColor("#FFA500"), kPathPixelsMin),
            qPrintable(QStringLiteral("no path from waypoint %1").arg(i - 1)));
    window.scaledToWidth(kMissionPictureWidthPx, Qt::SmoothTransformation)
        .save(artifactPath(QStringLiteral("program-mission.png")));
    QVERIFY2(!run.stop().contains(QStringLiteral("qrc:/SkyvaneDroneSoftware/")),
             qPrintable(run.output()));
}

void ProgramTest::missingKitModuleEndsWithError()
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(SKYVANE_PROGRAM_WITHOUT_KIT), QStringList());
    QVERIFY(program.waitForStarted(kStartTimeoutMs));
    const bool finished = program.waitForFinished(kStartTimeoutMs);
    if (!finished)
        program.kill();
    QVERIFY2(finished, "the program kept running without a window");
    const QString log = QString::fromLocal8Bit(program.readAll());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    QVERIFY2(log.contains(QStringLiteral("module \"Globe\" is not installed")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("failed to load")), qPrintable(log));
}

QTEST_MAIN(ProgramTest)
#include "ProgramTest.moc"
