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

private:
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vertices{QOpenGLBuffer::VertexBuffer};
};

} // namespace Globe
