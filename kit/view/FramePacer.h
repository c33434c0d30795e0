#pragma once

#include <QElapsedTimer>
#include <QObject>

#include <mutex>

class QQuickWindow;

namespace Globe {

/// Paces a window's frames so that the GUI thread does not wait for the render thread.
///
/// With Qt Quick's threaded render loop every change to an item of the window (the scene,
/// but also a text beside it) ends in a sync, and a sync waits while the render thread still
/// draws the frame before. A timer that changes the window on every short tick is then held
/// back by the whole frame. The pacer holds the window's update requests while a frame is in
/// flight and lets one through when that frame is shown, so that the changes of those ticks
/// go into the next frame together. Nothing is drawn that was not asked for.
class FramePacer : public QObject
{
    Q_OBJECT

public:
    /// Paces `window` (once: a window already paced keeps its pacer, which it owns).
    static void pace(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FramePacer(QQuickWindow *window);
    /// Render thread: a frame begins to be drawn.
    void frameStarted();
    /// Render thread: the frame is shown (or the scene graph went away).
    void frameEnded();

    QQuickWindow *m_window;
    std::mutex m_mutex;
    bool m_inFlight = false;
    bool m_held = false;
    QElapsedTimer m_frameClock;
};

} // namespace Globe
