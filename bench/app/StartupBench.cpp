#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <utility>

namespace {

constexpr int kFirstFrameTimeoutMs = 30000;

// The kit logs this when it sets up its passes, in the frame that first draws a whole scene.
constexpr char kPassesSetUp[] = "OpenGL ";

// Milliseconds from starting the executable to its scene graph reporting the first rendered
// frame (the render loop's own timing log) after a log line holding `after` (any frame for
// an empty one), or a negative value when none came in time. The threaded loop also reports
// the pass it skips while the window is not ready yet: that one draws nothing and does not
// count.
double msToFirstFrame(const QString &executable, const QByteArray &after)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("qt.scenegraph.time.renderloop.debug=true\n"
                                      "qt.scenegraph.renderloop.debug=true\n"
                                      "globe.render.debug=true"));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);

    QElapsedTimer clock;
    clock.start();
    process.start(executable, QStringList());
    double elapsedMs = -1.0;
    QByteArray pending;
    bool skipped = false;
    bool seen = after.isEmpty();
    while (elapsedMs < 0 && clock.elapsed() < kFirstFrameTimeoutMs &&
           process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(5);
        pending += process.readAll();
        int end = 0;
        while (elapsedMs < 0 && (end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (!seen) {
                seen = line.contains(after);
            } else if (line.contains("skipping render")) {
                skipped = true;
            } else if (line.contains("Frame rendered")) {
                if (!std::exchange(skipped, false))
                    elapsedMs = double(clock.nsecsElapsed()) / 1e6;
            }
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return elapsedMs;
}

void startToFrame(benchmark::State &state, const char *executable, const QByteArray &after)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        const double ms = msToFirstFrame(QString::fromLocal8Bit(executable), after);
        if (ms < 0) {
            state.SkipWithError("no frame was rendered");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void startToFirstFrame(benchmark::State &state, const char *executable)
{
    startToFrame(state, executable, QByteArray());
}

// The first frame may show the ground's plain colour only; this one shows the whole scene.
void startToWholeScene(benchmark::State &state, const char *executable)
{
    startToFrame(state, executable, kPassesSetUp);
}

} // namespace

BENCHMARK_CAPTURE(startToFirstFrame, minimal_quick_window, MINIMAL_QUICK_WINDOW)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(startToFirstFrame, program, SKYVANE_PROGRAM)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(startToWholeScene, program, SKYVANE_PROGRAM)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
