#pragma once

#include <QPointF>
#include <QSize>

#include <vector>

#include "scene/ViewProjection.h"

namespace Globe {

/// The depth of the drawn ground, read back right after the globe pass, so that
/// screen-facing symbols whose point lies behind terrain (a mountain between it and the eye)
/// can be left out. Only desktop OpenGL can read depth; elsewhere nothing counts as hidden.
class TerrainDepth
{
public:
    /// Reads the bound framebuffer's depth (`viewportPx` device pixels).
    void read(const QSize &viewportPx);
    void clear() { m_valid = false; }
    bool isValid() const { return m_valid; }

    /// Whether the drawn ground hides a point seen at `pixel` (logical pixels) at `depthM`
    /// along the view direction.
    bool hides(const ViewProjection &projection, double devicePixelRatio, const QPointF &pixel,
               double depthM) const;

private:
    /// Distance along the view direction of the ground at a device pixel; infinite where
    /// nothing was drawn.
    double groundDepthAt(const ViewProjection &projection, int x, int yDown) const;

    std::vector<quint32> m_depthStencil;
    QSize m_size;
    bool m_valid = false;
};

} // namespace Globe
