#include "render/SkyPass.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <array>

#include "render/ShaderProgram.h"

namespace Globe {

namespace {

/// No terrain lies lower than this, in metres above the ellipsoid.
constexpr double kLowestSurfaceM = -500.0;

const char *kVertexShader = R"(
in vec2 aPosition;
in vec3 aDirection;
out vec3 vDirection;
void main()
{
    vDirection = aDirection;
    gl_Position = vec4(aPosition, 0.0, 1.0);
}
)";

// Heights in metres; the eye is in ECEF metres, which float holds to about half a metre.
const char *kFragmentShader = R"(
in vec3 vDirection;
uniform vec3 uEye;
uniform float uRadius;
void main()
{
    vec3 d = normalize(vDirection);
    float r = length(uEye);
    vec3 up = uEye / r;
    float altitude = r - uRadius;
    float t = max(-dot(uEye, d), 0.0);
    float rayFloor = length(uEye + d * t) - uRadius;
    float elevation = clamp(dot(d, up), 0.0, 1.0);
    vec3 airSky = mix(vec3(0.72, 0.83, 0.95), vec3(0.23, 0.43, 0.78), pow(elevation, 0.45));
    float glow = exp(-max(rayFloor, 0.0) / 90000.0);
    vec3 spaceSky = vec3(0.30, 0.55, 1.0) * glow + vec3(0.01, 0.01, 0.03);
    float inSpace = smoothstep(15000.0, 150000.0, altitude);
    fragColor = vec4(mix(airSky, spaceSky, inSpace), 1.0);
}
)";

} // namespace

bool SkyPass::coveredByGlobe(const ViewProjection &projection)
{
    const QSizeF size = projection.viewportSize();
    for (const QPointF &corner :
         {QPointF(0, 0), QPointF(size.width(), 0), QPointF(0, size.height()),
          QPointF(size.width(), size.height())}) {
        const Ray ray = projection.rayThroughPixel(corner);
        if (Geodesy::rayEllipsoidIntersection(ray.origin, ray.direction, kLowestSurfaceM) < 0.0) {
            return false;
        }
    }
    return true;
}

bool SkyPass::initialize()
{
    m_program =
        ShaderProgram::build("sky", kVertexShader, kFragmentShader, {"aPosition", "aDirection"});
    m_vao.create();
    m_vertices.create();
    return m_program != nullptr;
}

void SkyPass::draw(const ViewProjection &projection)
{
    if (!m_program) {
        return;
    }
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    const QSizeF size = projection.viewportSize();
    // Rays through the corners, scaled to unit depth so that they interpolate linearly.
    const std::array<QPointF, 4> pixels = {QPointF(0, size.height()),
                                           QPointF(size.width(), size.height()), QPointF(0, 0),
                                           QPointF(size.width(), 0)};
    const std::array<float, 8> ndc = {-1, -1, 1, -1, -1, 1, 1, 1};
    std::array<float, 20> data{};
    for (int k = 0; k < 4; ++k) {
        Vec3d direction = projection.rayThroughPixel(pixels[size_t(k)]).direction;
        direction = direction * (1.0 / direction.dot(projection.forward()));
        const size_t base = size_t(k) * 5;
        data[base] = ndc[size_t(k) * 2];
        data[base + 1] = ndc[size_t(k) * 2 + 1];
        data[base + 2] = float(direction.x);
        data[base + 3] = float(direction.y);
        data[base + 4] = float(direction.z);
    }
    m_vao.bind();
    m_vertices.bind();
    m_vertices.allocate(data.data(), int(sizeof(data)));
    m_program->bind();
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->setAttributeBuffer(0, GL_FLOAT, 0, 2, 5 * sizeof(float));
    m_program->setAttributeBuffer(1, GL_FLOAT, 2 * sizeof(float), 3, 5 * sizeof(float));
    const Vec3d eye = projection.eye();
    m_program->setUniformValue("uEye", QVector3D(float(eye.x), float(eye.y), float(eye.z)));
    m_program->setUniformValue("uRadius", float(Geodesy::equatorialRadius()));
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_FALSE);
    gl->glDisable(GL_BLEND);
    gl->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    m_program->release();
    m_vertices.release();
    m_vao.release();
}

} // namespace Globe
