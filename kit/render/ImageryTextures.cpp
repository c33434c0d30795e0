#include "render/ImageryTextures.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

#include "render/RenderLog.h"

namespace Globe {

namespace {

constexpr int kLevels = 9; // 256 pixels down to 1

} // namespace

ImageryTextures::~ImageryTextures()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (m_texture && context) {
        context->functions()->glDeleteTextures(1, &m_texture);
    }
}

qint64 ImageryTextures::layerBytes()
{
    qint64 bytes = 0;
    for (int side = kSidePx; side >= 1; side /= 2) {
        bytes += qint64(side) * side * 4;
    }
    return bytes;
}

int ImageryTextures::layerCount()
{
    return int(kBudgetBytes / layerBytes());
}

int ImageryTextures::use(quint64 key)
{
    const auto found = m_slots.find(key);
    if (found == m_slots.end()) {
        return -1;
    }
    found->lastUsedFrame = m_frame;
    return found->layer;
}

bool ImageryTextures::reserve()
{
    return m_texture != 0 || (!m_failed && create());
}

bool ImageryTextures::create()
{
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    while (gl->glGetError() != GL_NO_ERROR) {
    }
    gl->glGenTextures(1, &m_texture);
    gl->glBindTexture(GL_TEXTURE_2D_ARRAY, m_texture);
    for (int level = 0; level < kLevels; ++level) {
        const int side = kSidePx >> level;
        gl->glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GL_RGBA8, side, side, layerCount(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, nullptr);
    }
    gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, kLevels - 1);
    gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl->glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    if (gl->glGetError() != GL_NO_ERROR) {
        qCWarning(lcGlobeRender) << "The imagery textures of" << kBudgetBytes / (1024 * 1024)
                                 << "MB cannot be made; the globe keeps its offline imagery";
        gl->glDeleteTextures(1, &m_texture);
        m_texture = 0;
        m_failed = true;
        return false;
    }
    for (int layer = layerCount() - 1; layer >= 0; --layer) {
        m_freeLayers.push_back(layer);
    }
    return true;
}

int ImageryTextures::freeLayer()
{
    if (!m_freeLayers.empty()) {
        const int layer = m_freeLayers.back();
        m_freeLayers.pop_back();
        return layer;
    }
    auto oldest = m_slots.end();
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
        if (it->lastUsedFrame < m_frame &&
            (oldest == m_slots.end() || it->lastUsedFrame < oldest->lastUsedFrame)) {
            oldest = it;
        }
    }
    if (oldest == m_slots.end()) {
        return -1;
    }
    const int layer = oldest->layer;
    m_slots.erase(oldest);
    return layer;
}

bool ImageryTextures::upload(quint64 key, const TiledImageryProvider::Tile &tile)
{
    if (m_slots.contains(key)) {
        return true;
    }
    if (int(tile.levels.size()) != kLevels || !reserve()) {
        return false;
    }
    const int layer = freeLayer();
    if (layer < 0) {
        return false;
    }
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    gl->glBindTexture(GL_TEXTURE_2D_ARRAY, m_texture);
    gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int level = 0; level < kLevels; ++level) {
        const QImage &image = tile.levels[size_t(level)];
        gl->glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, image.width(), image.height(),
                            1, GL_RGBA, GL_UNSIGNED_BYTE, image.constBits());
    }
    gl->glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    m_slots.insert(key, Slot{layer, m_frame});
    return true;
}

} // namespace Globe
