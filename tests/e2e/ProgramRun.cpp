/*
 * Drives the program as a child process and watches it from outside, by polling its output and the
 * X window tree. Output gathers in m_output through the readyRead handler, which runs while the
 * waiting methods let the event loop turn. Call start() first, then waitForWindow(), whose stored
 * rectangle grab() needs; stop() may come at any point and is repeated by the destructor.
 */
#include "ProgramRun.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QtTest>

namespace {

constexpr int kStopTimeoutMs = 5000;
constexpr int kPollMs = 100;
constexpr int kMinUsableWidthPx = 640;
constexpr int kMinUsableHeightPx = 480;

/// Geometry of the program's largest top-level window on the X screen, from xwininfo.
QRect findProgramWindow()
{
    QProcess xwininfo;
    xwininfo.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!xwininfo.waitForFinished(kStopTimeoutMs))
        return {};
    // e.g.   0x20000c "Vantora": ("SkyvaneDroneSoftware" "Vantora")  1024x640+128+80  +128+80
    static const QRegularExpression line(
        QStringLiteral(R"(\("SkyvaneDroneSoftware" "Vantora"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+))"));
    // Starts with zero area, so any match with a real area replaces it; without a match the result
    // stays empty.
    QRect best;
    auto matches = line.globalMatch(QString::fromLocal8Bit(xwininfo.readAllStandardOutput()));
    while (matches.hasNext()) {
        const auto m = matches.next();
        // The text gives size before position, QRect takes position first: "1024x640+128+80"
        // becomes QRect(128, 80, 1024, 640).
        const QRect r(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(),
                      m.captured(2).toInt());
        if (r.width() * r.height() > best.width() * best.height())
            best = r;
    }
    return best;
}

} // namespace

ProgramRun::ProgramRun(const QString &executable, const QProcessEnvironment &environment)
{
    m_process.setProgram(executable);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    QObject::connect(&m_process, &QProcess::readyRead, [this] { m_output += m_process.readAll(); });
}

ProgramRun::~ProgramRun()
{
    // Ends the process while m_output still exists: declared after m_process, it is destroyed
    // before it, and the handler appends to it.
    stop();
}

void ProgramRun::setWorkingDirectory(const QString &folder)
{
    m_process.setWorkingDirectory(folder);
}

bool ProgramRun::start()
{
    m_process.start();
    return m_process.waitForStarted(kStartTimeoutMs);
}

bool ProgramRun::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QRect ProgramRun::waitForWindow()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kStartTimeoutMs && isRunning()) {
        const QRect geometry = findProgramWindow();
        // A smaller window, say 300x200, does not count and the polling goes on.
        if (geometry.width() >= kMinUsableWidthPx && geometry.height() >= kMinUsableHeightPx) {
            m_window = geometry;
            return geometry;
        }
        QTest::qWait(kPollMs);
    }
    return {};
}

bool ProgramRun::waitForOutput(const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    // The text is looked for before the exit test, so a program that prints it and ends at once
    // still counts. Searching all output so far also finds text that arrived in two pieces.
    while (!output().contains(text)) {
        if (clock.elapsed() >= kStartTimeoutMs || !isRunning())
            return false;
        QTest::qWait(kPollMs);
    }
    return true;
}

QImage ProgramRun::grab() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || m_window.isEmpty())
        return {};
    // Window 0 means the whole screen, cut to the rectangle found earlier; a window moved since
    // then is not followed.
    return screen->grabWindow(0, m_window.x(), m_window.y(), m_window.width(), m_window.height())
        .toImage();
}

QString ProgramRun::stop()
{
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(kStopTimeoutMs);
    }
    // Collects what the handler has not yet taken; a second call adds nothing and returns the same
    // text.
    m_output += m_process.readAll();
    return output();
}

QString ProgramRun::output() const
{
    return QString::fromLocal8Bit(m_output);
}
