#pragma once

#include <QHash>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLShaderProgram>
#include <QOpenGLVertexArrayObject>

#include <memory>
#include <unordered_map>
#include <vector>

#include "render/FrameDescription.h"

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
        quint64 lastUsedFrame = 0;
    };

    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLVertexArrayObject m_vao;
    std::unordered_map<const ModelMesh *, GpuMesh> m_meshes;
    quint64 m_frame = 0;
};

} // namespace Globe
