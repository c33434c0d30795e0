/*
 * Turns polylines into screen-space quads on the CPU and draws them all with a single call. For
 * each line, build projects the points to clip space, cuts segments at the near plane, widens them
 * in device pixels and converts the corners back to clip coordinates. draw hands the resulting
 * floats to the GPU, where the fragment shader cuts the dash gaps and fades the edges. The vertex
 * layout of twelve floats (clip position, colour, then distance, pattern, width and offset across)
 * is shared by build, the attribute setup in draw and the shaders, so a change to one must reach
 * the others.
 */
#include "render/LinePass.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QVector4D>

#include <cmath>

#include "render/GlBufferSize.h"
#include "render/RenderLog.h"
#include "render/ShaderProgram.h"

namespace Globe {

namespace {

/// How far past its edge a line's quad reaches, in device pixels, for a smooth edge.
constexpr double kSmoothingPx = 1.0;

// The distance along the line and the offset across it are measured in screen pixels, so they are
// interpolated without perspective; otherwise dashes would stretch along a segment that runs away
// from the eye. Pattern and width are the same at all six vertices of a quad and are passed flat.
const char *kVertexShader = R"(
in vec4 aClip;
in vec4 aColor;
in vec4 aDash;
out vec4 vColor;
noperspective out float vDistance;
noperspective out float vAcross;
flat out float vPattern;
flat out float vWidth;
void main()
{
    vColor = aColor;
    vDistance = aDash.x;
    vAcross = aDash.w;
    vPattern = aDash.y;
    vWidth = aDash.z;
    gl_Position = aClip;
}
)";

// Patterns in units of the line width: 0 solid, 1 dash, 2 dash-dot, 3 dash-dot-dot, 4 dot.
const char *kFragmentShader = R"(
in vec4 vColor;
noperspective in float vDistance;
noperspective in float vAcross;
flat in float vPattern;
flat in float vWidth;
bool inked(float pattern, float u)
{
    if (pattern < 0.5) {
        return true;
    }
    if (pattern < 1.5) {
        return mod(u, 7.0) < 4.0;
    }
    if (pattern < 2.5) {
        float m = mod(u, 9.0);
        return m < 4.0 || (m >= 6.0 && m < 7.0);
    }
    if (pattern < 3.5) {
        float m = mod(u, 12.0);
        return m < 4.0 || (m >= 6.0 && m < 7.0) || (m >= 9.0 && m < 10.0);
    }
    return mod(u, 2.0) < 1.0;
}
void main()
{
    if (!inked(vPattern, vDistance / max(vWidth, 1.0))) {
        discard;
    }
    // Pixels from the centre line; the quad reaches a pixel beyond the edge to smooth it.
    float coverage = clamp(vWidth * 0.5 + 0.5 - abs(vAcross), 0.0, 1.0);
    fragColor = vColor * coverage;
}
)";

// The numbers must agree with the thresholds in inked(), which lie halfway between them. For a
// dash 3 pixels wide the period of 7 units is 21 pixels, 12 inked and 9 blank. Null shares the
// solid value, but build skips such lines before it asks.
float patternOf(SimpleLineSymbolStyle style)
{
    switch (style) {
    case SimpleLineSymbolStyle::Dash:
        return 1.0f;
    case SimpleLineSymbolStyle::DashDot:
        return 2.0f;
    case SimpleLineSymbolStyle::DashDotDot:
        return 3.0f;
    case SimpleLineSymbolStyle::Dot:
        return 4.0f;
    case SimpleLineSymbolStyle::Null:
    case SimpleLineSymbolStyle::Solid:
        break;
    }
    return 0.0f;
}

} // namespace

bool LinePass::initialize()
{
    // The names stand in the order of the attribute indexes 0, 1 and 2 that draw sets up.
    m_program =
        ShaderProgram::build("line", kVertexShader, kFragmentShader, {"aClip", "aColor", "aDash"});
    m_vao.create();
    m_vertices.create();
    return m_program != nullptr;
}

bool LinePass::build(const ViewProjection &projection, const std::vector<LineItem> &lines,
                     double devicePixelRatio, const QSize &viewportPx, std::vector<float> *vertices)
{
    const QMatrix4x4 viewProjection = projection.projectionMatrix() * projection.viewMatrix();
    const Vec3d eye = projection.eye();
    // Slightly beyond the near plane, so that a cut end keeps a positive w for the divisions below
    // and is not clipped again by the GPU.
    const double minW = projection.nearPlaneM() * 1.001;
    const double width = viewportPx.width();
    const double height = viewportPx.height();
    std::vector<QVector4D> clip;
    bool allFit = true;
    for (const LineItem &line : lines) {
        // Written as a negated comparison so that a NaN width is skipped too.
        if (!line.points || line.points->size() < 2 || line.style == SimpleLineSymbolStyle::Null ||
            !(line.width > 0.0f)) {
            continue;
        }
        // Six vertices a segment at most.
        const qint64 most =
            qint64(vertices->size()) + qint64(line.points->size() - 1) * 6 * kFloatsPerVertex;
        // Checked with the upper bound before anything is appended, so a line is left out whole
        // rather than cut. The loop goes on, since a shorter line later may still fit.
        if (!GlBufferSize::fits(most, sizeof(float))) {
            allFit = false;
            continue;
        }
        const float halfPx = float(line.width * devicePixelRatio / 2.0);
        const float pattern = patternOf(line.style);
        const float widthPx = float(line.width * devicePixelRatio);
        const QColor c = line.color;
        const float alpha = float(c.alphaF());
        // Colours are premultiplied by alpha here, which the blend function in draw and the
        // scaling by coverage in the shader rely on.
        const float rgba[4] = {float(c.redF()) * alpha, float(c.greenF()) * alpha,
                               float(c.blueF()) * alpha, alpha};
        const std::vector<Vec3d> &points = *line.points;
        clip.resize(points.size());
        for (size_t k = 0; k < points.size(); ++k) {
            // The eye is subtracted in double precision before the cast: at the earth's radius
            // neighbouring floats lie half a metre apart, which would make near lines jitter.
            const Vec3d r = points[k] - eye;
            clip[k] = viewProjection * QVector4D(float(r.x), float(r.y), float(r.z), 1.0f);
        }
        // Runs on over the whole line in device pixels, so the dash pattern does not start anew at
        // each vertex. Parts cut off by the near plane add nothing to it.
        double travelled = 0.0;
        for (size_t k = 0; k + 1 < clip.size(); ++k) {
            QVector4D a = clip[k];
            QVector4D b = clip[k + 1];
            if (a.w() < minW && b.w() < minW) {
                continue;
            }
            // Moves the end behind the plane along the segment to where w equals minW. With w of
            // -1 and 3 and a minW of 1 the factor is 2 / 4, so the cut falls halfway. The divisor
            // is not zero, as the two w lie on different sides of minW.
            if (a.w() < minW) {
                a = a + (b - a) * float((minW - a.w()) / (b.w() - a.w()));
            } else if (b.w() < minW) {
                b = b + (a - b) * float((minW - b.w()) / (a.w() - b.w()));
            }
            const double ax = (a.x() / a.w() * 0.5 + 0.5) * width;
            const double ay = (a.y() / a.w() * 0.5 + 0.5) * height;
            const double bx = (b.x() / b.w() * 0.5 + 0.5) * width;
            const double by = (b.y() / b.w() * 0.5 + 0.5) * height;
            double dx = bx - ax;
            double dy = by - ay;
            const double length = std::hypot(dx, dy);
            // A segment wholly off one side of the screen draws nothing; its length still
            // carries the dash pattern on.
            const double reach = halfPx + kSmoothingPx;
            if (std::max(ax, bx) < -reach || std::min(ax, bx) > width + reach ||
                std::max(ay, by) < -reach || std::min(ay, by) > height + reach) {
                travelled += length;
                continue;
            }
            // Two points on the same pixel give no direction; any unit vector will do, and the
            // segment becomes a square as large as the line is wide.
            if (length > 1e-9) {
                dx /= length;
                dy /= length;
            } else {
                dx = 1.0;
                dy = 0.0;
            }
            // Square caps half a width long close the joints between segments.
            const double nx = -dy * reach;
            const double ny = dx * reach;
            const double ex = dx * halfPx;
            const double ey = dy * halfPx;
            // Undoes the viewport mapping and the division by w, so that the GPU's own division
            // lands on this pixel while the end keeps its depth. In a viewport 800 wide, pixel 600
            // at a w of 10 gives (1.5 - 1) * 10 = 5.
            auto corner = [&](const QVector4D &at, double px, double py, double distance,
                              double across) {
                const float x = float((px / width * 2.0 - 1.0) * at.w());
                const float y = float((py / height * 2.0 - 1.0) * at.w());
                vertices->insert(vertices->end(),
                                 {x, y, at.z(), at.w(), rgba[0], rgba[1], rgba[2], rgba[3],
                                  float(distance), pattern, widthPx, float(across)});
            };
            const double startDistance = travelled - halfPx;
            const double endDistance = travelled + length + halfPx;
            const double a0x = ax - ex + nx, a0y = ay - ey + ny;
            const double a1x = ax - ex - nx, a1y = ay - ey - ny;
            const double b0x = bx + ex + nx, b0y = by + ey + ny;
            const double b1x = bx + ex - nx, b1y = by + ey - ny;
            corner(a, a0x, a0y, startDistance, reach);
            corner(a, a1x, a1y, startDistance, -reach);
            corner(b, b0x, b0y, endDistance, reach);
            corner(b, b0x, b0y, endDistance, reach);
            corner(a, a1x, a1y, startDistance, -reach);
            corner(b, b1x, b1y, endDistance, -reach);
            travelled += length;
        }
    }
    return allFit;
}

void LinePass::draw(const ViewProjection &projection, const std::vector<LineItem> &lines,
                    double devicePixelRatio, const QSize &viewportPx)
{
    if (!m_program || lines.empty()) {
        return;
    }
    // Clearing keeps the vector's capacity, so later frames of similar size need no new
    // allocation.
    m_data.clear();
    if (!build(projection, lines, devicePixelRatio, viewportPx, &m_data) &&
        m_failures.first(QStringLiteral("lines"), QStringLiteral("too large"))) {
        qCWarning(lcGlobeRender) << "Lines of more than" << GlBufferSize::kMaxBytes
                                 << "bytes of vertices do not fit one GL buffer: the lines "
                                    "beyond are drawn as nothing";
    }
    if (m_data.empty()) {
        return;
    }
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glDepthMask(GL_TRUE);
    gl->glEnable(GL_BLEND);
    // The source factor is one because the shader's output is already multiplied by alpha and
    // coverage.
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Lines lying on the ground win against it.
    gl->glEnable(GL_POLYGON_OFFSET_FILL);
    gl->glPolygonOffset(-1.0f, -4.0f);
    m_vao.bind();
    m_vertices.bind();
    m_vertices.allocate(m_data.data(), int(m_data.size() * sizeof(float)));
    m_program->bind();
    // Strides and offsets are in bytes: 48 a vertex, with the three attributes at 0, 16 and 32.
    const int stride = kFloatsPerVertex * sizeof(float);
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->enableAttributeArray(2);
    m_program->setAttributeBuffer(0, GL_FLOAT, 0, 4, stride);
    m_program->setAttributeBuffer(1, GL_FLOAT, 4 * sizeof(float), 4, stride);
    m_program->setAttributeBuffer(2, GL_FLOAT, 8 * sizeof(float), 4, stride);
    gl->glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_data.size() / kFloatsPerVertex));
    m_program->release();
    m_vertices.release();
    m_vao.release();
    // Switched off again so that filled triangles drawn later are not pulled towards the viewer as
    // well.
    gl->glDisable(GL_POLYGON_OFFSET_FILL);
}

} // namespace Globe
