#include "render/TerrainDepth.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QRectF>

#include <cmath>
#include <limits>

#include "scene/GroundOcclusion.h"

namespace Globe {

void TerrainDepth::read(const QSize &viewportPx)
{
    m_valid = false;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context || context->isOpenGLES() || viewportPx.isEmpty()) {
        return;
    }
    QOpenGLExtraFunctions *gl = context->extraFunctions();
    m_size = viewportPx;
    m_depthStencil.resize(size_t(viewportPx.width()) * size_t(viewportPx.height()));
    // The framebuffer's own format: packed depth/stencil reads back without conversion.
    gl->glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, viewportPx.width(), viewportPx.height(), GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, m_depthStencil.data());
    m_valid = gl->glGetError() == GL_NO_ERROR;
}

double TerrainDepth::groundDepthAt(const ViewProjection &projection, int x, int yDown) const
{
    if (x < 0 || yDown < 0 || x >= m_size.width() || yDown >= m_size.height()) {
        return std::numeric_limits<double>::infinity();
    }
    // OpenGL rows count upwards from the bottom.
    const int row = m_size.height() - 1 - yDown;
    const quint32 value = m_depthStencil[size_t(row) * size_t(m_size.width()) + size_t(x)] >> 8;
    if (value >= GroundOcclusion::kDepthSteps) {
        return std::numeric_limits<double>::infinity();
    }
    const double n = projection.nearPlaneM();
    const double f = projection.farPlaneM();
    const double ndc = 2.0 * (value / GroundOcclusion::kDepthSteps) - 1.0;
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
    const int x = int(std::floor(pixel.x() * devicePixelRatio));
    const double y = pixel.y() * devicePixelRatio;
    const int rises = int(std::ceil(GroundOcclusion::kMeshErrorPx * devicePixelRatio));
    for (int rise = 0; rise <= rises; ++rise) {
        if (depthM <= groundDepthAt(projection, x, int(std::floor(y)) - rise) + tolerance) {
            return false;
        }
    }
    return true;
}

} // namespace Globe
