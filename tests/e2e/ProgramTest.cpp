#include <QtTest>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>

/// The program as a user starts it: its window comes up with a usable size showing the scene
/// view and both panels, its executable carries no QML source, and a window document that
/// cannot be loaded ends it with an error instead of leaving it running without a window.
class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void executableHoldsNoDocumentSource_data();
    void executableHoldsNoDocumentSource();
    void executableHoldsCompiledUnits();
    void showsWindowWithViewAndPanels();
    void missingKitModuleEndsWithError();
};

namespace {

constexpr int kStartTimeoutMs = 30000;
constexpr int kFirstPictureTimeoutMs = 20000;
constexpr int kSimulationPanelWidthPx = 300;
// Distinct colours in the view's area beyond which it shows a scene rather than a fill.
constexpr int kSceneColoursMin = 20;

QByteArray executableBytes()
{
    QFile file(QStringLiteral(SKYVANE_PROGRAM));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

/// Geometry of the program's top-level window on the X screen, from xwininfo.
QRect findProgramWindow()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!xwininfo.waitForFinished(5000))
        return {};
    // e.g.   0x20000c "Vantora": ("SkyvaneDroneSoftware" "Vantora")  1024x640+128+80  +128+80
    static const QRegularExpression line(
        QStringLiteral(R"(\("SkyvaneDroneSoftware" "Vantora"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))"));
    QRect best;
    auto matches = line.globalMatch(QString::fromLocal8Bit(xwininfo.readAllStandardOutput()));
    while (matches.hasNext()) {
        const auto m = matches.next();
        const QRect r(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                      m.captured(2).toInt());
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    }
    return best;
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

    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(SKYVANE_PROGRAM), QStringList());
    QByteArray output;
    connect(&program, &QProcess::readyRead, this,
            [&program, &output] { output += program.readAll(); });
    QVERIFY(program.waitForStarted(kStartTimeoutMs));
    auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(5000);
        }
    });

    QRect geometry;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStartTimeoutMs && program.state() == QProcess::Running) {
        geometry = findProgramWindow();
        if (geometry.width() >= 640 && geometry.height() >= 480)
            break;
        QTest::qWait(100);
    }
    QVERIFY2(program.state() == QProcess::Running, output.constData());
    QVERIFY2(
        geometry.width() >= 640 && geometry.height() >= 480,
        qPrintable(QStringLiteral("window %1x%2").arg(geometry.width()).arg(geometry.height())));
    // The platform gave no size, so the program took a share of the screen, centred.
    QVERIFY(screen->geometry().contains(geometry));
    QVERIFY((geometry.center() - screen->availableGeometry().center()).manhattanLength() <= 2);

    // The first frames come before the scene's base data; wait for the panels to be drawn
    // and the view to show more than a flat fill.
    const auto grab = [screen, geometry] {
        return screen
            ->grabWindow(0, geometry.x(), geometry.y(), geometry.width(), geometry.height())
            .toImage();
    };
    const QPoint startButton(geometry.width() - 150, 85 + 15 + 3);
    QImage window;
    clock.restart();
    do {
        QTest::qWait(250);
        window = grab();
    } while (clock.elapsed() < kFirstPictureTimeoutMs &&
             (!near(window.pixelColor(startButton), QColor("#00a2ff")) ||
              distinctColours(window) <= kSceneColoursMin));

    const QString artifacts = qEnvironmentVariable("GLOBE_TEST_ARTIFACTS", QDir::tempPath());
    QDir().mkpath(artifacts);
    window.save(artifacts + QStringLiteral("/program-window.png"));

    const int w = window.width();
    // The root rectangle shows in the strip above the view.
    QVERIFY(near(window.pixelColor(w / 4, 2), Qt::white));
    // The simulation panel: black over the right 300 units, buttons in their box.
    QVERIFY(near(window.pixelColor(w - 290, window.height() / 2), Qt::black));
    QVERIFY(near(window.pixelColor(startButton), QColor("#00a2ff")));
    QVERIFY(near(window.pixelColor(w - 150, 85 + 65 + 3), QColor("gray")));
    QVERIFY(near(window.pixelColor(w - 300 + 30, 90), QColor("#1a1a1a"), 8));
    // The view draws the scene over the whole of its area, not a flat fill.
    QVERIFY2(drawnShare(window) > 0.9, qPrintable(QString::number(drawnShare(window))));
    QVERIFY2(distinctColours(window) > kSceneColoursMin,
             qPrintable(QString::number(distinctColours(window))));

    program.kill();
    program.waitForFinished(5000);
    output += program.readAll();
    const QString log = QString::fromLocal8Bit(output);
    // No document reported a warning, and the airframe identifier was read once, by its text.
    QVERIFY2(!log.contains(QStringLiteral("qrc:/SkyvaneDroneSoftware/")), qPrintable(log));
    QCOMPARE(log.count(QStringLiteral("Sys autostart default value executed.")), 1);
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
