#include <QtTest>

#include <QQuickWindow>

#include "view/FramePacer.h"

using namespace Globe;

namespace {

/// Counts the update requests that reach the window past the pacer.
class UpdateRecorder : public QObject
{
public:
    int updates = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            ++updates;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

/// The pacer holds a window's update requests while a frame is in flight and lets exactly one
/// through once that frame is shown, and none when none was held.
class FramePacerTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void passesRequestsBetweenFrames();
    void holdsRequestsDuringAFrameAndReleasesOne();
    void aFrameShownWithNothingHeldAsksForNothing();
    void pacesAWindowOnce();

private:
    void requestUpdate() { QCoreApplication::sendEvent(m_window.get(), &m_request); }

    std::unique_ptr<QQuickWindow> m_window;
    // Installed before the pacer, so that it sees what the pacer lets through.
    UpdateRecorder m_recorder;
    QEvent m_request{QEvent::UpdateRequest};
};

void FramePacerTest::init()
{
    m_window = std::make_unique<QQuickWindow>();
    m_window->create();
    m_recorder.updates = 0;
    m_window->installEventFilter(&m_recorder);
    FramePacer::pace(m_window.get());
}

void FramePacerTest::cleanup()
{
    m_window.reset();
}

void FramePacerTest::passesRequestsBetweenFrames()
{
    requestUpdate();
    requestUpdate();
    QCOMPARE(m_recorder.updates, 2);
}

void FramePacerTest::holdsRequestsDuringAFrameAndReleasesOne()
{
    emit m_window->beforeRendering();
    for (int i = 0; i < 5; ++i) {
        requestUpdate();
    }
    QCOMPARE(m_recorder.updates, 0);
    emit m_window->frameSwapped();
    QTRY_COMPARE(m_recorder.updates, 1);
    // The released request reaches the window once.
    QTest::qWait(50);
    QCOMPARE(m_recorder.updates, 1);
}

void FramePacerTest::aFrameShownWithNothingHeldAsksForNothing()
{
    emit m_window->beforeRendering();
    emit m_window->frameSwapped();
    QTest::qWait(50);
    QCOMPARE(m_recorder.updates, 0);
}

void FramePacerTest::pacesAWindowOnce()
{
    FramePacer::pace(m_window.get());
    QCOMPARE(m_window->findChildren<FramePacer *>().size(), 1);
    FramePacer::pace(nullptr);
}

QTEST_MAIN(FramePacerTest)
#include "FramePacerTest.moc"
