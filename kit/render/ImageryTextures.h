#pragma once

#include <QtGlobal>

#include <vector>

#include "data/LruCache.h"
#include "data/TiledImageryProvider.h"

namespace Globe {

/// The imagery tiles on the GPU: one texture array whose layers each hold a tile with all
/// its levels, as many layers as the byte budget allows; when all are taken, the tile drawn
/// least recently gives its layer up (never one drawn in this frame). Made by `reserve` (or
/// the first upload), so that a globe without an imagery service costs nothing. Every call
/// but the queries needs the renderer's context current.
class ImageryTextures
{
public:
    static constexpr qint64 kBudgetBytes = 96ll * 1024 * 1024;
    static constexpr int kSidePx = TiledImageryProvider::kTileSidePx;

    ImageryTextures() = default;
    ~ImageryTextures();
    ImageryTextures(const ImageryTextures &) = delete;
    ImageryTextures &operator=(const ImageryTextures &) = delete;

    /// Bytes of one layer with all its levels.
    static qint64 layerBytes();
    /// Layers that fit the budget.
    static int layerCount();

    /// Makes the texture array unless it is made; false when it cannot be. Under a software
    /// rasterizer this costs about a tenth of a second (the memory is cleared), so it is
    /// done before the first tile arrives rather than in the frame that uploads it.
    bool reserve();
    /// Starts a frame: what is marked used from now on is kept through it.
    void beginFrame() { m_layers.nextFrame(); }
    /// The layer holding a tile, marked used in this frame; -1 when it is not uploaded.
    int use(quint64 key);
    bool holds(quint64 key) const { return m_layers.peek(key) != nullptr; }
    /// Uploads a tile into a free layer, or one not used in this frame; false when there is
    /// none (the tile waits for a later frame).
    bool upload(quint64 key, const TiledImageryProvider::Tile &tile);

    /// The texture array; 0 before the first upload.
    unsigned textureId() const { return m_texture; }
    int tileCount() const { return int(m_layers.size()); }
    /// Bytes the uploaded tiles take on the GPU.
    qint64 bytes() const { return tileCount() * layerBytes(); }

private:
    bool create();

    unsigned m_texture = 0;
    bool m_failed = false;
    /// The layer of each uploaded tile; one not used in this frame may go.
    LruCache<quint64, int> m_layers{size_t(layerCount()), 0};
    std::vector<int> m_freeLayers;
};

} // namespace Globe
