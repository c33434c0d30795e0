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
    /// Works out which of the frame's pictures land on the screen, and where their points
    /// are seen: `anchors` then tells where the ground's depth is needed.
    void prepare(const FrameDescription &frame, const QSize &viewportPx);
    /// Logical pixels at which the prepared pictures' points are seen.
    const std::vector<QPointF> &anchors() const { return m_anchors; }
    /// Draws the prepared pictures; `terrain`, when valid, is the depth of the ground drawn
    /// this frame under their anchors.
    void draw(const FrameDescription &frame, SymbolImages &images, const QSize &viewportPx,
              const TerrainDepth &terrain);

private:
    /// A picture that lands on the screen, with where and how deep its point is seen.
    struct OnScreen
    {
        const BillboardItem *item;
        double depthM;
    };

    void collect(const FrameDescription &frame, SymbolImages &images, const QSize &viewportPx,
                 const TerrainDepth &terrain);
    bool place(const QString &key, SymbolImages &images, QRect *rect);
    /// False (logged once) when the quads would no longer fit one GL buffer.
    bool appendQuad(const QRectF &devicePx, const QRect &atlasPx);

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLVertexArrayObject m_vao;
    QOpenGLBuffer m_vertices{QOpenGLBuffer::VertexBuffer};
    TextureAtlas m_atlas;
    std::vector<OnScreen> m_onScreen;
    std::vector<QPointF> m_anchors;
    std::vector<float> m_data;
    bool m_atlasClearedThisFrame = false;
    bool m_quadsStale = false;
    LogOnce m_failures;
};

} // namespace Globe
