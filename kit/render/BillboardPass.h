#pragma once

#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <memory>
#include <vector>

#include "data/LogOnce.h"
#include "graphics/FrameDescription.h"
#include "graphics/SymbolImages.h"
#include "render/TerrainDepth.h"
#include "render/TextureAtlas.h"

namespace Globe {

/// Draws the frame's screen-facing pictures (place labels, markers, pictures, texts, the
/// credit line) in order, from one atlas texture in one call. Each lies where the shared
/// projection puts its point, moved by its footprint, snapped to whole device pixels; one
/// whose point is behind the eye or hidden by the globe is left out.
class BillboardPass
{
public:
    bool initialize();
    /// `terrain`, when valid, is the depth of the ground drawn this frame.
    void draw(const FrameDescription &frame, SymbolImages &images, const QSize &viewportPx,
              const TerrainDepth &terrain);

private:
    void collect(const FrameDescription &frame, SymbolImages &images, const QSize &viewportPx,
                 const TerrainDepth &terrain);
    bool place(const QString &key, SymbolImages &images, QRect *rect);
    /// False (logged once) when the quads would no longer fit one GL buffer.
    bool appendQuad(const QRectF &devicePx, const QRect &atlasPx);

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vertices{QOpenGLBuffer::VertexBuffer};
    TextureAtlas m_atlas;
    std::vector<float> m_data;
    bool m_atlasClearedThisFrame = false;
    bool m_quadsStale = false;
    LogOnce m_failures;
};

} // namespace Globe
