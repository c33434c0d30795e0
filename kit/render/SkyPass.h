#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <memory>

#include "scene/ViewProjection.h"

namespace Globe {

/// Fills the background: a daylight sky gradient seen from within the air, fading to black
/// space with a blue glow along the globe's rim as the camera climbs.
class SkyPass
{
public:
    bool initialize();
    void draw(const ViewProjection &projection);

    /// Whether the globe fills the whole view, so that no sky shows: the corner rays all meet
    /// the lowest surface, and the rays between them do as well, the globe being convex.
    static bool coveredByGlobe(const ViewProjection &projection);
    /// How far down from the top the sky can show, in logical pixels: below that every ray
    /// meets the lowest surface. The globe being convex, the top edge of what it covers lies
    /// lowest at one of the view's sides, and where a bottom corner misses it the sky may show
    /// anywhere.
    static double skyBottomPx(const ViewProjection &projection);

private:
    static bool meetsLowestSurface(const ViewProjection &projection, const QPointF &pixel);

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vertices{QOpenGLBuffer::VertexBuffer};
};

} // namespace Globe
