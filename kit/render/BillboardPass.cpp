/*
 * Draws screen-facing pictures, and the attribution picture, as textured quads from one shared
 * atlas in a single draw call. prepare() projects the frame's billboards and keeps those that
 * reach the screen; draw() then lets collect() drop the ones the terrain hides, put the pictures
 * of the others in the atlas and build the vertices it uploads. prepare() must run before draw()
 * with the same frame, because the kept entries point into its billboards. initialize() comes
 * before both.
 */
#include "render/BillboardPass.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cmath>

#include "render/GlBufferSize.h"
#include "render/RenderLog.h"
#include "scene/GroundOcclusion.h"
#include "render/ShaderProgram.h"

namespace Globe {

namespace {

// Logical pixels: at a device pixel ratio of 1.5 the margin is 6 device pixels.
constexpr double kCreditMarginPx = 4.0;
/// Two triangles of position and atlas place.
constexpr int kFloatsPerQuad = 24;

// Positions arrive in device pixels with y downwards and leave in clip space with y upwards: in a
// viewport 800 wide, x 200 becomes -0.5, and y 0 becomes 1, the top edge.
const char *kVertexShader = R"(
in vec2 aPosition;
in vec2 aTexCoord;
uniform vec2 uViewport;
out vec2 vTexCoord;
void main()
{
    vTexCoord = aTexCoord;
    gl_Position = vec4(aPosition.x / uViewport.x * 2.0 - 1.0, 1.0 - aPosition.y / uViewport.y * 2.0,
                       0.0, 1.0);
}
)";

const char *kFragmentShader = R"(
in vec2 vTexCoord;
uniform sampler2D uAtlas;
void main()
{
    vec4 color = texture(uAtlas, vTexCoord);
    // Clear texels would blend to nothing; skipping them spares the blend.
    if (color.a < 0.004) {
        discard;
    }
    fragColor = color;
}
)";

} // namespace

bool BillboardPass::initialize()
{
    m_program = ShaderProgram::build("billboard", kVertexShader, kFragmentShader,
                                     {"aPosition", "aTexCoord"});
    m_vao.create();
    m_vertices.create();
    return m_program != nullptr;
}

// False means there is nothing to draw for this key, and `rect` is then left untouched.
bool BillboardPass::place(const QString &key, SymbolImages &images, QRect *rect)
{
    if (!m_atlas.contains(key)) {
        const QImage image = images.image(key);
        // One that could never fit is no reason to empty the atlas of everything else.
        if (image.isNull() || !TextureAtlas::canHold(image.size())) {
            return false;
        }
        while (!m_atlas.add(key, image)) {
            // Full: a larger atlas while there is one, else (once a frame) start again with
            // this frame's pictures only.
            if (m_atlas.grow()) {
                m_quadsStale = true;
                continue;
            }
            // The atlas was already emptied for this frame, so this frame's pictures alone
            // overfill it. Emptying it again would repeat without end; the picture is left out
            // instead.
            if (m_atlasClearedThisFrame) {
                return false;
            }
            m_atlas.clear();
            m_atlasClearedThisFrame = true;
            m_quadsStale = true;
            if (!m_atlas.add(key, image)) {
                qCWarning(lcGlobeRender)
                    << "Symbol picture" << image.size() << "does not fit the atlas";
                return false;
            }
            break;
        }
    }
    *rect = m_atlas.rectOf(key);
    return true;
}

bool BillboardPass::appendQuad(const QRectF &devicePx, const QRect &atlasPx)
{
    // Tested before the insert, so a refused quad leaves the data whole, and draw() can narrow the
    // byte count to int.
    if (!GlBufferSize::fits(qint64(m_data.size()) + kFloatsPerQuad, sizeof(float))) {
        if (m_failures.first(QStringLiteral("symbols"), QStringLiteral("too many"))) {
            qCWarning(lcGlobeRender) << "Symbols of more than" << GlBufferSize::kMaxBytes
                                     << "bytes of vertices do not fit one GL buffer: the symbols "
                                        "beyond are drawn as nothing";
        }
        return false;
    }
    // Texture coordinates depend on the atlas size: pixel 512 is 0.5 in an atlas of 1024 but 0.25
    // once it has grown to 2048, so growth makes earlier quads stale.
    const float scale = 1.0f / float(m_atlas.sizePx());
    const float u0 = atlasPx.x() * scale;
    const float v0 = atlasPx.y() * scale;
    const float u1 = (atlasPx.x() + atlasPx.width()) * scale;
    const float v1 = (atlasPx.y() + atlasPx.height()) * scale;
    const float x0 = float(devicePx.left());
    const float y0 = float(devicePx.top());
    const float x1 = float(devicePx.left() + devicePx.width());
    const float y1 = float(devicePx.top() + devicePx.height());
    m_data.insert(m_data.end(), {x0, y0, u0, v0, x1, y0, u1, v0, x0, y1, u0, v1,
                                 x1, y0, u1, v0, x1, y1, u1, v1, x0, y1, u0, v1});
    return true;
}

void BillboardPass::prepare(const FrameDescription &frame, const QSize &viewportPx)
{
    // Emptied before the early return, so that a frame without a projection keeps no pointers into
    // an earlier one.
    m_onScreen.clear();
    m_anchors.clear();
    if (!frame.projection) {
        return;
    }
    const ViewProjection &projection = *frame.projection;
    const double ratio = frame.devicePixelRatio;
    const QRectF screen(QPointF(0, 0), QSizeF(viewportPx));
    const Vec3d eye = projection.eye();
    for (const BillboardItem &item : frame.billboards) {
        QPointF pixel;
        double depthM = 0.0;
        if (!projection.project(item.ecef, &pixel, &depthM) ||
            GroundOcclusion::hiddenByGlobe(eye, item.ecef)) {
            continue;
        }
        // Anchor and rectangle are logical pixels and are added before scaling: anchor 100 with
        // left -8 at ratio 1.5 gives 138.
        const QPointF topLeft((pixel.x() + item.rect.left()) * ratio,
                              (pixel.y() + item.rect.top()) * ratio);
        // The whole rectangle counts, so a symbol whose anchor lies off screen is kept while part
        // of it still shows.
        if (screen.intersects(QRectF(topLeft, item.rect.size() * ratio))) {
            m_onScreen.push_back({&item, depthM});
            // Entry i here belongs to entry i of m_onScreen; collect() relies on both growing
            // together.
            m_anchors.push_back(pixel);
        }
    }
}

void BillboardPass::collect(const FrameDescription &frame, SymbolImages &images,
                            const QSize &viewportPx, const TerrainDepth &terrain)
{
    const ViewProjection &projection = *frame.projection;
    const double ratio = frame.devicePixelRatio;
    m_data.clear();
    m_quadsStale = false;
    for (size_t i = 0; i < m_onScreen.size(); ++i) {
        const BillboardItem &item = *m_onScreen[i].item;
        const QPointF &pixel = m_anchors[i];
        QRect atlasRect;
        // The terrain test comes first so that hidden symbols take no room in the atlas.
        if (terrain.hides(projection, ratio, pixel, m_onScreen[i].depthM) ||
            !place(item.imageKey, images, &atlasRect)) {
            continue;
        }
        const QPointF topLeft((pixel.x() + item.rect.left()) * ratio,
                              (pixel.y() + item.rect.top()) * ratio);
        // Whole device pixels, with the size taken from the atlas rectangle, map each texel onto
        // one pixel; a fractional corner such as 137.6 would blur the picture.
        const QPointF snapped(std::round(topLeft.x()), std::round(topLeft.y()));
        if (!appendQuad(QRectF(snapped, QSizeF(atlasRect.size())), atlasRect)) {
            break;
        }
    }
    QRect creditRect;
    if (!frame.attributionKey.isEmpty() && place(frame.attributionKey, images, &creditRect)) {
        // Bottom left: programs tend to put their own panels on the right.
        const QPointF topLeft(kCreditMarginPx * ratio,
                              viewportPx.height() - creditRect.height() - kCreditMarginPx * ratio);
        // Added last, so it is drawn over any symbol beneath it.
        appendQuad(QRectF(QPointF(std::round(topLeft.x()), std::round(topLeft.y())),
                          QSizeF(creditRect.size())),
                   creditRect);
    }
}

void BillboardPass::draw(const FrameDescription &frame, SymbolImages &images,
                         const QSize &viewportPx, const TerrainDepth &terrain)
{
    if (!m_program || !frame.projection) {
        return;
    }
    m_atlasClearedThisFrame = false;
    // Again while the atlas grew or was refilled part way: quads made before point at old
    // places. It grows to its largest size and is emptied at most once a frame, so this ends.
    do {
        collect(frame, images, viewportPx, terrain);
    } while (m_quadsStale);
    if (m_data.empty()) {
        return;
    }
    QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
    // collect() has already decided visibility by anchor, so a symbol shows whole or not at all,
    // and later quads cover earlier ones.
    gl->glDisable(GL_DEPTH_TEST);
    gl->glDepthMask(GL_FALSE);
    gl->glEnable(GL_BLEND);
    // This blend expects colours already multiplied by their alpha.
    gl->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_vao.bind();
    m_vertices.bind();
    m_vertices.allocate(m_data.data(), int(m_data.size() * sizeof(float)));
    m_program->bind();
    m_program->enableAttributeArray(0);
    m_program->enableAttributeArray(1);
    m_program->setAttributeBuffer(0, GL_FLOAT, 0, 2, 4 * sizeof(float));
    m_program->setAttributeBuffer(1, GL_FLOAT, 2 * sizeof(float), 2, 4 * sizeof(float));
    m_program->setUniformValue("uViewport", QVector2D(viewportPx.width(), viewportPx.height()));
    m_program->setUniformValue("uAtlas", 0);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, m_atlas.textureId());
    // Four floats make a vertex, so a quad's 24 floats give 6 vertices.
    gl->glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_data.size() / 4));
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    m_program->release();
    m_vertices.release();
    m_vao.release();
}

} // namespace Globe
