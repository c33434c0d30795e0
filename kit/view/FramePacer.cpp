/*
 * Swallows a window's update requests while a frame is in flight and asks for a single new one
 * when that frame ends. The filter runs on the GUI thread, the start and end of a frame on the
 * thread that renders, so the flags and the clock are touched under the mutex alone.
 */
#include "view/FramePacer.h"

#include <QEvent>
#include <QQuickWindow>

#include <utility>

namespace Globe {

namespace {

// A frame that was started and never shown (the window went away meanwhile) holds nothing
// back for longer than this.
constexpr qint64 kLongestFrameMs = 250;

} // namespace

void FramePacer::pace(QQuickWindow *window)
{
    if (window && !window->findChild<FramePacer *>(QString(), Qt::FindDirectChildrenOnly)) {
        new FramePacer(window);
    }
}

FramePacer::FramePacer(QQuickWindow *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
    // Direct, so that the state changes at the moment the frame starts; a queued call would wait
    // for a busy GUI thread.
    connect(
        window, &QQuickWindow::beforeRendering, this, [this]() { frameStarted(); },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this, [this]() { frameEnded(); },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::sceneGraphInvalidated, this, [this]() { frameEnded(); },
        Qt::DirectConnection);
}

void FramePacer::frameStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_inFlight = true;
    m_frameClock.start();
}

void FramePacer::frameEnded()
{
    bool held = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_inFlight = false;
        held = std::exchange(m_held, false);
    }
    if (held) {
        // requestUpdate belongs to the GUI thread, so the call is queued to it.
        QMetaObject::invokeMethod(
            this, [this]() { m_window->requestUpdate(); }, Qt::QueuedConnection);
    }
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::UpdateRequest) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_inFlight && m_frameClock.elapsed() < kLongestFrameMs) {
            m_held = true;
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Globe
