/*
 * Draws models from vertex buffers that are filled on a mesh's first use and then shared by all
 * models with that mesh. initialize has to succeed first, or draw does nothing but count the
 * frame. For each model, draw finds or fills the buffer, points the attributes at it, and sets the
 * matrices and the sun. Positions are taken relative to the eye, while normals and sun are
 * compared in earth-centred axes.
 */
#include "render/ModelPass.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "render/GlBufferSize.h"
#include "render/RenderLog.h"
#include "render/ShaderProgram.h"

namespace Globe {

namespace {

const char *kVertexShader = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec3 aColor;
uniform mat4 uModelViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec3 vColor;
void main()
{
    vNormal = uNormalMatrix * aNormal;
    vColor = aColor;
    gl_Position = uModelViewProjection * vec4(aPosition, 1.0);
}
)";

const char *kFragmentShader = R"(
in vec3 vNormal;
in vec3 vColor;
uniform vec3 uSun;
void main()
{
    // Normals turned towards the viewer: models whose faces wind either way light the same.
    vec3 normal = gl_FrontFacing ? normalize(vNormal) : -normalize(vNormal);
    float diffuse = max(dot(normal, uSun), 0.0);
    fragColor = vec4(vColor * (0.4 + 0.6 * diffuse), 1.0);
}
)";

QVector3D toVector(const Vec3d &v)
{
    return QVector3D(float(v.x), float(v.y), float(v.z));
}

} // namespace

bool ModelPass::initialize()
{
    m_program = ShaderProgram::build("model", kVertexShader, kFragmentShader,
                                     {"aPosition", "aNormal", "aColor"});
    m_vao.create();
    return m_program != nullptr;
}

// Each rotate and scale multiplies from the right, so a vertex is scaled first, then rolled,
// pitched, turned to its heading and last moved to its place. Heading and roll are negated because
// positive angles turn anticlockwise about the axis: at a heading of 90 the nose, -Z, ends on +X,
// which is east.
QMatrix4x4 ModelPass::placement(const ModelItem &model, const Vec3d &eye)
{
    const Vec3d offset = model.ecef - eye;
    const Vec3d &east = model.frame.east;
    const Vec3d &north = model.frame.north;
    const Vec3d &up = model.frame.up;
    // Columns: model +X to east, +Y to up, +Z to south (the nose, -Z, points north).
    QMatrix4x4 matrix(float(east.x), float(up.x), float(-north.x), float(offset.x), float(east.y),
                      float(up.y), float(-north.y), float(offset.y), float(east.z), float(up.z),
                      float(-north.z), float(offset.z), 0.0f, 0.0f, 0.0f, 1.0f);
    matrix.rotate(float(-model.headingDeg), 0.0f, 1.0f, 0.0f);
    matrix.rotate(float(model.pitchDeg), 1.0f, 0.0f, 0.0f);
    matrix.rotate(float(-model.rollDeg), 0.0f, 0.0f, 1.0f);
    matrix.scale(float(model.scale));
    return matrix;
}

void ModelPass::draw(const ViewProjection &projection, const std::vector<ModelItem> &models)
{
    // Counted in frames without models too, so that meshes no longer drawn still age and evict can
    // drop them.
    m_meshes.nextFrame();
    if (!m_program) {
        return;
    }
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    if (!models.empty()) {
        gl->glEnable(GL_DEPTH_TEST);
        gl->glDepthFunc(GL_LESS);
        gl->glDepthMask(GL_TRUE);
        gl->glDisable(GL_BLEND);
        m_vao.bind();
        m_program->bind();
        const QMatrix4x4 viewProjection = projection.projectionMatrix() * projection.viewMatrix();
        for (const ModelItem &model : models) {
            // Keyed by address. The entry also holds a shared pointer to the mesh, so the address
            // cannot pass to another mesh while the entry lives.
            GpuMesh &gpu = m_meshes[model.mesh.get()];
            // Nine floats a vertex; positions hold three.
            if (!gpu.buffer &&
                !GlBufferSize::fits(qint64(model.mesh->positions.size()) * 3, sizeof(float))) {
                // An entry with a mesh but no buffer marks a model already reported, which keeps
                // the warning from repeating in each frame while the entry is kept.
                if (!gpu.mesh) {
                    gpu.mesh = model.mesh;
                    qCWarning(lcGlobeRender) << "A model of" << model.mesh->positions.size() / 3
                                             << "vertices is too large for one GL buffer and is "
                                                "drawn as nothing";
                }
                continue;
            }
            if (!gpu.buffer) {
                std::vector<float> interleaved;
                const int count = model.mesh->vertexCount();
                interleaved.reserve(size_t(count) * 9);
                // Normals and colours are read at the same indexes as positions, so all three
                // arrays need three floats for each vertex.
                for (int v = 0; v < count; ++v) {
                    for (const std::vector<float> *source :
                         {&model.mesh->positions, &model.mesh->normals, &model.mesh->colors}) {
                        interleaved.insert(interleaved.end(), source->begin() + v * 3,
                                           source->begin() + v * 3 + 3);
                    }
                }
                gpu.mesh = model.mesh;
                gpu.buffer = std::make_unique<QOpenGLBuffer>(QOpenGLBuffer::VertexBuffer);
                gpu.buffer->create();
                gpu.buffer->bind();
                gpu.buffer->allocate(interleaved.data(), int(interleaved.size() * sizeof(float)));
            } else {
                gpu.buffer->bind();
            }
            const int stride = 9 * sizeof(float);
            // Set for each model because the meshes share one vertex array object, and an
            // attribute refers to the buffer bound when it was set.
            m_program->enableAttributeArray(0);
            m_program->enableAttributeArray(1);
            m_program->enableAttributeArray(2);
            m_program->setAttributeBuffer(0, GL_FLOAT, 0, 3, stride);
            m_program->setAttributeBuffer(1, GL_FLOAT, 3 * sizeof(float), 3, stride);
            m_program->setAttributeBuffer(2, GL_FLOAT, 6 * sizeof(float), 3, stride);
            QMatrix4x4 turn = placement(model, projection.eye());
            m_program->setUniformValue("uModelViewProjection", viewProjection * turn);
            // Normals turn with the model but do not move. The normal matrix is the inverse
            // transpose, so a scale of 2 halves their length; the fragment shader normalises them.
            turn.setColumn(3, QVector4D(0, 0, 0, 1));
            m_program->setUniformValue("uNormalMatrix", turn.normalMatrix());
            // Built from the model's own east, north and up, so the sun stands about 53 degrees
            // high for a model anywhere on the globe.
            const Vec3d sun =
                (model.frame.up * 0.8 + model.frame.east * 0.35 + model.frame.north * 0.5)
                    .normalized();
            m_program->setUniformValue("uSun", toVector(sun));
            gl->glDrawArrays(GL_TRIANGLES, 0, model.mesh->vertexCount());
            gpu.buffer->release();
        }
        m_program->release();
        m_vao.release();
    }
    // Runs after the draw calls and with the context still current, as dropping an entry destroys
    // its GL buffer.
    m_meshes.evict();
}

} // namespace Globe
