#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <memory>
#include <vector>

#include "data/LogOnce.h"
#include "graphics/FrameDescription.h"

namespace Globe {

/// Draws every line of a frame in one call, as screen-space quads of their width in pixels
/// (core profiles refuse wide GL lines), dashed in the fragment shader and depth-tested
/// against the terrain. Quads are made on the CPU from clip coordinates clipped to the near
/// plane, so lines that pass behind the eye stay whole in front of it.
class LinePass
{
public:
    static constexpr int kFloatsPerVertex = 12;

    bool initialize();
    void draw(const ViewProjection &projection, const std::vector<LineItem> &lines,
              double devicePixelRatio, const QSize &viewportPx);

    /// Appends the triangles of `lines` to `vertices` (exposed for tests and benchmarks). A
    /// line that would take the vertices beyond one GL buffer is left out: false then.
    static bool build(const ViewProjection &projection, const std::vector<LineItem> &lines,
                      double devicePixelRatio, const QSize &viewportPx,
                      std::vector<float> *vertices);

private:
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vertices{QOpenGLBuffer::VertexBuffer};
    std::vector<float> m_data;
    LogOnce m_failures;
};

} // namespace Globe
