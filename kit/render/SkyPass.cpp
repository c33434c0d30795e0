#include "render/SkyPass.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <algorithm>
#include <array>

#include "render/ShaderProgram.h"

namespace Globe {

namespace {

/// No terrain lies lower than this, in metres above the ellipsoid.
constexpr double kLowestSurfaceM = -500.0;
/// Rows of sky drawn below the lowest surface's horizon: the drawn ground lies within the
/// tile selection's screen error of the true one.
constexpr double kHorizonMarginPx = 4.0;
constexpr int kHorizonSearchSteps = 16;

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

bool SkyPass::meetsLowestSurface(const ViewProjection &projection, const QPointF &pixel)
{
    const Ray ray = projection.rayThroughPixel(pixel);
    return Geodesy::rayEllipsoidIntersection(ray.origin, ray.direction, kLowestSurfaceM) >= 0.0;
}

double SkyPass::skyBottomPx(const ViewProjection &projection)
{
    const QSizeF size = projection.viewportSize();
    double bottom = 0.0;
    for (const double x : {0.0, size.width()}) {
        if (!meetsLowestSurface(projection, QPointF(x, size.height()))) {
            return size.height();
        }
        if (meetsLowestSurface(projection, QPointF(x, 0.0))) {
            continue;
        }
        // Sky at the top of this side, ground at its bottom: bisect for the horizon.
        double sky = 0.0;
        double ground = size.height();
        for (int step = 0; step < kHorizonSearchSteps; ++step) {
            const double middle = 0.5 * (sky + ground);
            (meetsLowestSurface(projection, QPointF(x, middle)) ? ground : sky) = middle;
        }
        bottom = std::max(bottom, std::min(ground + kHorizonMarginPx, size.height()));
    }
    return bottom;
}

bool SkyPass::coveredByGlobe(const ViewProjection &projection)
{
    const QSizeF size = projection.viewportSize();
    const std::array<QPointF, 4> corners = {QPointF(0, 0), QPointF(size.width(), 0),
                                            QPointF(0, size.height()),
                                            QPointF(size.width(), size.height())};
    return std::all_of(corners.begin(), corners.end(), [&projection](const QPointF &corner) {
        return meetsLowestSurface(projection, corner);
    });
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
    // Only the band the sky can show in: a software rasterizer shades every pixel it covers.
    const double bottom = skyBottomPx(projection);
    if (bottom <= 0.0) {
        return;
    }
    const float bottomNdc = float(1.0 - 2.0 * bottom / size.height());
    // Rays through the band's corners, scaled to unit depth so that they interpolate linearly.
    const std::array<QPointF, 4> pixels = {QPointF(0, bottom), QPointF(size.width(), bottom),
                                           QPointF(0, 0), QPointF(size.width(), 0)};
    const std::array<float, 8> ndc = {-1, bottomNdc, 1, bottomNdc, -1, 1, 1, 1};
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
