/*
 * Keeps the graphics found in an overlay through QPointers, so the result can outlive them.
 */
#include "Globe/IdentifyGraphicsOverlayResult.h"

namespace Globe {

IdentifyGraphicsOverlayResult::IdentifyGraphicsOverlayResult(GraphicsOverlay *overlay,
                                                             const QList<Graphic *> &graphics,
                                                             QObject *parent)
    : QObject(parent), m_overlay(overlay)
{
    m_graphics.reserve(graphics.size());
    for (Graphic *graphic : graphics) {
        m_graphics.append(graphic);
    }
}

QList<Graphic *> IdentifyGraphicsOverlayResult::graphics() const
{
    // Rebuilt on each call, in the original order, so the list can be shorter than it was.
    QList<Graphic *> alive;
    alive.reserve(m_graphics.size());
    for (const QPointer<Graphic> &graphic : m_graphics) {
        // A QPointer turns null when its graphic is deleted; such entries are skipped, and callers
        // get no null pointers.
        if (graphic) {
            alive.append(graphic);
        }
    }
    return alive;
}

} // namespace Globe
