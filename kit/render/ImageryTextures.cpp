/*
 * Keeps map tiles in the layers of one mipmapped texture array and reuses layers once the byte
 * budget is spent. m_layers maps a tile's key to its layer, and m_freeLayers holds the layers no
 * tile has taken yet. The array is made by the first reserve or upload; upload then takes a free
 * layer or evicts a tile for one. beginFrame has to come before a frame's use and upload calls,
 * because eviction spares what was marked used since.
 */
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

// With a side of 256 a layer takes 349524 bytes (87381 texels over nine levels, four bytes each),
// so the budget of 100663296 bytes gives 288 layers.
int ImageryTextures::layerCount()
{
    return int(kBudgetBytes / layerBytes());
}

int ImageryTextures::use(quint64 key)
{
    const int *layer = m_layers.find(key);
    return layer ? *layer : -1;
}

bool ImageryTextures::reserve()
{
    // A failure is remembered in m_failed, so the allocation and its warning are not repeated for
    // each tile that arrives.
    return m_texture != 0 || (!m_failed && create());
}

bool ImageryTextures::create()
{
    QOpenGLExtraFunctions *gl = QOpenGLContext::currentContext()->extraFunctions();
    // Errors left by earlier GL calls are drained first; otherwise the check after the allocation
    // would blame them on it.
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
    // Pushed from the highest down, so that pop_back hands out layer 0 first.
    for (int layer = layerCount() - 1; layer >= 0; --layer) {
        m_freeLayers.push_back(layer);
    }
    return true;
}

bool ImageryTextures::upload(quint64 key, const TiledImageryProvider::Tile &tile)
{
    if (holds(key)) {
        return true;
    }
    // The copy loop below indexes one image per level, so a tile with another number of levels is
    // refused before it takes a layer.
    if (int(tile.levels.size()) != kLevels || !reserve()) {
        return false;
    }
    int layer = -1;
    if (!m_freeLayers.empty()) {
        layer = m_freeLayers.back();
        m_freeLayers.pop_back();
        m_layers.insert(key, layer);
    } else {
        // Over the budget by this one: the least recently drawn tile not drawn in this frame
        // gives its layer up.
        m_layers.insert(key, -1);
        m_layers.evict([&layer](const quint64 &, int &freed) { layer = freed; });
        // Nothing could be evicted. The placeholder entry has to go again, or holds() would report
        // a tile that has no layer.
        if (layer < 0) {
            m_layers.eraseIf([key](const quint64 &held) { return held == key; });
            return false;
        }
        *m_layers.find(key) = layer;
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
    return true;
}

} // namespace Globe
