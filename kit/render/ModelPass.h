#pragma once

#include <QHash>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <memory>
#include <unordered_map>
#include <vector>

#include "data/LruCache.h"
#include "graphics/FrameDescription.h"

namespace Globe {

/// Draws the frame's 3D models with their material colours and a fixed sun, depth-tested
/// against the terrain. Each mesh is uploaded once and kept while it is in use.
class ModelPass
{
public:
    bool initialize();
    void draw(const ViewProjection &projection, const std::vector<ModelItem> &models);

    /// The model's placement relative to the eye: model metres (+Y up, -Z nose) to ECEF
    /// metres from the eye, turned by heading (clockwise from north), pitch (nose up) and
    /// roll (right wing down), then scaled.
    static QMatrix4x4 placement(const ModelItem &model, const Vec3d &eye);

private:
    struct GpuMesh
    {
        std::shared_ptr<const ModelMesh> mesh;
        std::unique_ptr<QOpenGLBuffer> buffer;
    };

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLVertexArrayObject m_vao;
    /// Uploaded models no frame drew for this long are dropped.
    static constexpr quint64 kKeepUnusedFrames = 600;
    LruCache<const ModelMesh *, GpuMesh> m_meshes{0, kKeepUnusedFrames};
};

} // namespace Globe
