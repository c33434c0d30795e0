/*
 * Reads back short vertical strips of the framebuffer's depth and then answers, point by point,
 * whether the drawn ground stands in front. The reading step fills a map from device pixel to
 * packed depth and stencil; the test turns those values back into distances and compares them.
 * Both derive pixel and strip length from the same helpers, so a point needs the same logical
 * position and device pixel ratio in each. Until a read succeeds, nothing counts as hidden.
 */
#include "render/TerrainDepth.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/GroundOcclusion.h"

namespace Globe {

QPoint TerrainDepth::anchorPx(const QPointF &pixel, double devicePixelRatio)
{
    // Floors instead of truncating, so a point just off the left or top edge lands on -1 and not
    // on pixel 0. At a ratio of 1.5, x = 10.6 gives 15.9 and so column 15.
    return QPoint(int(std::floor(pixel.x() * devicePixelRatio)),
                  int(std::floor(pixel.y() * devicePixelRatio)));
}

int TerrainDepth::risesPx(double devicePixelRatio)
{
    return int(std::ceil(GroundOcclusion::kMeshErrorPx * devicePixelRatio));
}

quint64 TerrainDepth::keyOf(int x, int yDown)
{
    // Going through quint32 keeps a negative row from spilling its sign bits into the column's
    // half. Rows above the screen thus get keys that `read` never stores.
    return (quint64(quint32(x)) << 32) | quint64(quint32(yDown));
}

void TerrainDepth::clear()
{
    m_valid = false;
    m_depthStencil.clear();
}

bool TerrainDepth::holds(int x, int topDown, int bottomDown) const
{
    for (int yDown = topDown; yDown <= bottomDown; ++yDown) {
        if (!m_depthStencil.count(keyOf(x, yDown))) {
            return false;
        }
    }
    return true;
}

void TerrainDepth::read(const QSize &viewportPx, double devicePixelRatio,
                        const std::vector<QPointF> &pixels)
{
    clear();
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context || context->isOpenGLES() || viewportPx.isEmpty()) {
        return;
    }
    QOpenGLExtraFunctions *gl = context->extraFunctions();
    m_size = viewportPx;
    // The framebuffer's own format: packed depth/stencil reads back without conversion.
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const int rises = risesPx(devicePixelRatio);
    const QRect screen(QPoint(0, 0), viewportPx);
    for (const QPointF &pixel : pixels) {
        const QPoint anchor = anchorPx(pixel, devicePixelRatio);
        // Cut off at the top edge: with 4 rises, an anchor in row 2 reads only rows 0 to 2.
        const int topDown = std::max(0, anchor.y() - rises);
        // Symbols of one point share their pixels.
        if (!screen.contains(anchor) || holds(anchor.x(), topDown, anchor.y())) {
            continue;
        }
        const int rows = anchor.y() - topDown + 1;
        m_column.resize(size_t(rows));
        // OpenGL rows count upwards from the bottom: the first row read is the anchor's.
        gl->glReadPixels(anchor.x(), m_size.height() - 1 - anchor.y(), 1, rows, GL_DEPTH_STENCIL,
                         GL_UNSIGNED_INT_24_8, m_column.data());
        for (int rise = 0; rise < rows; ++rise) {
            m_depthStencil[keyOf(anchor.x(), anchor.y() - rise)] = m_column[size_t(rise)];
        }
    }
    // A framebuffer that cannot deliver this format raises a GL error; the map may then hold
    // garbage, and the flag keeps `hides` from using it.
    m_valid = gl->glGetError() == GL_NO_ERROR;
}

double TerrainDepth::groundDepthAt(const ViewProjection &projection, int x, int yDown) const
{
    const auto found = m_depthStencil.find(keyOf(x, yDown));
    if (found == m_depthStencil.end()) {
        return std::numeric_limits<double>::infinity();
    }
    // Depth fills the upper 24 bits, stencil the lower 8.
    const quint32 value = found->second >> 8;
    if (value >= GroundOcclusion::kDepthSteps) {
        return std::numeric_limits<double>::infinity();
    }
    const double n = projection.nearPlaneM();
    const double f = projection.farPlaneM();
    const double ndc = 2.0 * (value / GroundOcclusion::kDepthSteps) - 1.0;
    // Inverts the perspective depth mapping: ndc -1 gives the near distance n, ndc 1 the far
    // distance f.
    return 2.0 * f * n / ((f + n) - ndc * (f - n));
}

bool TerrainDepth::hides(const ViewProjection &projection, double devicePixelRatio,
                         const QPointF &pixel, double depthM) const
{
    // Off the read area (or not a number) no ground was read that could hide it.
    const QRectF read(QPointF(0.0, 0.0), QSizeF(m_size) / devicePixelRatio);
    if (!m_valid || !read.contains(pixel)) {
        return false;
    }
    const double tolerance = GroundOcclusion::toleranceAt(projection, depthM);
    const QPoint anchor = anchorPx(pixel, devicePixelRatio);
    const int rises = risesPx(devicePixelRatio);
    for (int rise = 0; rise <= rises; ++rise) {
        // One row whose ground is not clearly nearer is enough to show the point, and unread rows
        // count as infinitely far. For a point at 1000 m with 10 m tolerance, ground at 995 m in
        // one row shows it; ground at 900 m in every row hides it.
        if (depthM <= groundDepthAt(projection, anchor.x(), anchor.y() - rise) + tolerance) {
            return false;
        }
    }
    return true;
}

} // namespace Globe
