#pragma once

#include <QPoint>
#include <QPointF>
#include <QSize>

#include <unordered_map>
#include <vector>

#include "scene/ViewProjection.h"

namespace Globe {

/// The depth of the drawn ground under the screen-facing symbols' points, read back right
/// after the globe pass, so that a symbol whose point lies behind terrain (a mountain between
/// it and the eye) can be left out. Only the few pixels each test looks at are read: a read of
/// the whole screen costs a software rasterizer more than the test saves. Only desktop OpenGL
/// can read depth; elsewhere nothing counts as hidden.
class TerrainDepth
{
public:
    /// Reads the bound framebuffer's depth (`viewportPx` device pixels) where `hides` will
    /// look for the points seen at `pixels` (logical pixels).
    void read(const QSize &viewportPx, double devicePixelRatio, const std::vector<QPointF> &pixels);
    void clear();
    bool isValid() const { return m_valid; }

    /// Whether the drawn ground hides a point seen at `pixel` (logical pixels) at `depthM`
    /// along the view direction. A pixel that was not asked for in `read` has no ground.
    bool hides(const ViewProjection &projection, double devicePixelRatio, const QPointF &pixel,
               double depthM) const;

private:
    /// The device pixel a point seen at `pixel` is tested at, rows counted from the top.
    static QPoint anchorPx(const QPointF &pixel, double devicePixelRatio);
    /// How many device pixels above the anchor the drawn ground may still stand for it.
    static int risesPx(double devicePixelRatio);
    static quint64 keyOf(int x, int yDown);
    /// Whether the rows `topDown` to `bottomDown` of column `x` have been read.
    bool holds(int x, int topDown, int bottomDown) const;
    /// Distance along the view direction of the ground at a device pixel; infinite where
    /// nothing was drawn or read.
    double groundDepthAt(const ViewProjection &projection, int x, int yDown) const;

    std::unordered_map<quint64, quint32> m_depthStencil;
    std::vector<quint32> m_column;
    QSize m_size;
    bool m_valid = false;
};

} // namespace Globe
