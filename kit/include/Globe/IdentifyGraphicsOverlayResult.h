#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include "Globe/Graphic.h"
#include "Globe/GraphicsOverlay.h"

namespace Globe {

/// The graphics of one overlay found under a screen position, nearest first. Owned by the
/// view that answers with it, which deletes it once its signal has returned.
class IdentifyGraphicsOverlayResult : public QObject
{
    Q_OBJECT

public:
    IdentifyGraphicsOverlayResult(GraphicsOverlay *overlay, const QList<Graphic *> &graphics,
                                  QObject *parent = nullptr);

    /// Null when the overlay was destroyed before the answer.
    GraphicsOverlay *graphicsOverlay() const { return m_overlay; }
    /// Graphics destroyed since the answer was made are left out.
    QList<Graphic *> graphics() const;

private:
    QPointer<GraphicsOverlay> m_overlay;
    QList<QPointer<Graphic>> m_graphics;
};

} // namespace Globe
